// The replay's text form: what is written reads back the same, and a text that is not a
// replay of this version is refused with the line and the reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/Replay.h"

namespace horde::rules {
namespace {

// Builds the replay that the tests below write out, compare and break. Its written header takes 11
// lines and its record 9, and the line numbers expected below rest on that, so a line added here
// shifts them.
Replay EveryKindOfLine() {
  Replay replay;
  replay.date = "2027-01-01T01:20:00Z";
  replay.mode = "online";
  replay.player = GameSide::RightSide;
  // A name from outside may hold anything: a line break must not split the file.
  replay.names = {"Ann\nseed 9", "Bob"};
  // The largest 32-bit unsigned value, which a signed 32-bit read could not hold.
  replay.seed = 4294967295u;
  replay.startMillis = 60;
  replay.first = GameSide::RightSide;
  replay.armies[0].entries = {{0, 0, "BlueFlag"}, {4, 3, "Zombie11"}};
  replay.armies[1].entries = {{0, 11, "RedFlag"}, {4, 8, "Bomb"}};
  auto add = [&](ReplayLineKind kind) -> ReplayLine& {
    // Each line must be filled in before the next add, because growing a vector can move its
    // elements and invalidate the reference returned here.
    ReplayLine& line = replay.lines.emplace_back();
    line.kind = kind;
    // The size already includes the new line, so the first gets 50 + 10 = 60 ms, the same as
    // startMillis, and the ninth gets 140. The times must not decrease or the parser refuses the
    // text.
    line.millis = 50 + 10 * static_cast<std::int64_t>(replay.lines.size());
    return line;
  };
  add(ReplayLineKind::Turn).side = GameSide::RightSide;
  add(ReplayLineKind::Move).move = {{4, 3}, {4, 4}};
  // The move before this one has no draw, so both forms of a move line are written.
  ReplayLine& drawn = add(ReplayLineKind::Move);
  drawn.move = {{4, 4}, {4, 5}};
  drawn.draw = 15;
  add(ReplayLineKind::Reveal).square = {4, 5};
  ReplayLine& fight = add(ReplayLineKind::Fight);
  fight.square = {4, 5};
  fight.result = MoveResult::BothDie;
  ReplayLine& bomb = add(ReplayLineKind::Bomb);
  bomb.square = {4, 8};
  bomb.result = MoveResult::Defused;
  add(ReplayLineKind::Flag).square = {0, 11};
  add(ReplayLineKind::Death).square = {4, 5};
  ReplayLine& end = add(ReplayLineKind::End);
  end.side = GameSide::LeftSide;
  // Makes the end line name the side; a match without a winner has a dash there, as in the
  // unfinished end used below.
  end.hasWinner = true;
  end.reason = "Bob gave up";
  return replay;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
  const std::string text = WriteReplay(EveryKindOfLine());
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("horde-replay 1\n", 0), 0u);
  // The line break in the name came out as a space. Left in, it would have made "seed 9" a header
  // line of its own.
  EXPECT_NE(text.find("name LeftSide Ann seed 9\n"), std::string::npos) << text;
  // The third record line: 50 + 3 * 10 = 80 ms, written as seconds with three decimals.
  EXPECT_NE(text.find("0.080 move 4,4-4,5 draw 15\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0.140 end LeftSide Bob gave up\n"), std::string::npos) << text;
  std::string error;
  const auto read = ParseReplay(text, &error);
  ASSERT_TRUE(read) << error;
  // Texts are compared because the name with the line break does not read back as it was set;
  // writing what was read must still give the same text.
  EXPECT_EQ(WriteReplay(*read), text);
  EXPECT_EQ(read->names[0], "Ann seed 9");
  EXPECT_EQ(read->seed, 4294967295u);
  EXPECT_EQ(read->Moves(), 2);
  ASSERT_NE(read->End(), nullptr);
  // The end is the ninth record line after 11 header lines: 11 + 9 = 20.
  EXPECT_EQ(read->End()->lineNumber, 20);
  // Windows line ends and a later version's header keys are read over.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(ParseReplay(crlf));
  // The unknown key goes in right after the version line. It begins with "fair", so it also shows
  // that keys are matched whole.
  EXPECT_TRUE(ParseReplay("horde-replay 1\nfairplay abc\n" + text.substr(text.find('\n') + 1)));
}

TEST(ReplayFormat, AFairMatchKeepsItsIdAndBothSeedsAndRefusesOthers) {
  Replay fair = EveryKindOfLine();
  fair.fairMatch = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  // Two different seeds of 64 hex digits, so that exchanging the sides would show. The first
  // belongs to LeftSide.
  fair.fairSeeds = {std::string(64, 'a'), std::string(64, '7')};
  const std::string text = WriteReplay(fair);
  EXPECT_NE(text.find("fair 0f1e2d3c4b5a69788796a5b4c3d2e1f0\nfairseed LeftSide " + std::string(64, 'a') +
                      "\nfairseed RightSide " + std::string(64, '7') + "\n"),
            std::string::npos)
      << text;
  const auto read = ParseReplay(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fairMatch, fair.fairMatch);
  EXPECT_EQ(read->fairSeeds, fair.fairSeeds);
  EXPECT_EQ(WriteReplay(*read), text);
  EXPECT_EQ(WriteReplay(EveryKindOfLine()).find("fair"), std::string::npos) << "only a fair match has them";

  const std::string good = WriteReplay(EveryKindOfLine());
  const std::string header = good.substr(0, good.find("0.060 turn"));
  for (const std::string& bad :
       std::vector<std::string>{"fair ../x", "fairseed Up " + std::string(64, 'a'), "fairseed LeftSide 12ab",
                                "fairseed RightSide " + std::string(64, 'g')}) {
    SCOPED_TRACE(bad);
    std::string error;
    // The valid end line after the bad one leaves the bad line as the only fault. Among the seeds,
    // 12ab is hex but too short, and the run of g has the right length but is not hex.
    EXPECT_FALSE(ParseReplay(header + bad + "\n9.000 end - unfinished\n", &error));
    EXPECT_EQ(error.rfind("line 12: a fair", 0), 0u) << error;
  }
}

TEST(ReplayFormat, ATextThatIsNotAReplayIsRefusedWithItsLine) {
  const std::string good = WriteReplay(EveryKindOfLine());
  const std::string header = good.substr(0, good.find("0.060 turn"));
  // Its time is later than those in the cases, so appending it does not make the time run
  // backwards. Cases without it test the ending itself or fail earlier.
  const std::string end = "9.000 end - unfinished\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "line 1: an empty file"},
      {"horde-replay 2\n", "line 1: a replay of version 2, this game reads version 1"},
      {"replay 1\n", "line 1: not a replay"},
      {header + "0.060 move 4,3-4,4\n0.070 move 4,4", "line 13: the line is cut off"},
      {header + "0.060 move 4,3-4,4\n", "line 13: the file ends before the match's end line"},
      {header + "0.060 move 4,3-4,12\n" + end, "line 12: not a move"},
      {header + "0.060 move 4,3-4,4 draw 16\n" + end, "line 12: a move's draw"},
      {header + "0.060 move 4,3-4,4 now\n" + end, "line 12: a move's draw"},
      {header + "0.060 jump 4,3\n" + end, "line 12: not a record line"},
      {header + "0.060 fight 4,3 won\n" + end, "line 12: a fight comes to attacker, defender or both"},
      {header + "0.060 bomb 4,3 attacker\n" + end, "line 12: a bomb comes to exploded or defused"},
      {header + "0.060 death 4,3 4,4\n" + end, "line 12: more on the line"},
      {header + "0.06 death 4,3\n" + end, "line 12: a record line starts with its time"},
      {header + "Seed 1\n" + end, "line 12: not a header line"},
      {header + "0.060 turn Up\n" + end, "line 12: a turn names"},
      {header + "0.060 end LeftSide\n", "line 12: an end says its reason"},
      {header + "0.070 turn LeftSide\n0.060 turn RightSide\n" + end, "line 13: the time runs backwards"},
      {header + "0.060 turn LeftSide\nmode single\n" + end, "line 13: a header line after the record began"},
      {header + end + "9.000 turn LeftSide\n", "line 13: a line after the end"},
      {header + "army LeftSide 0,0,Blue-Flag\n" + end, "line 12: an army entry"},
      {header + "seed -1\n" + end, "line 12: the seed"},
      {"horde-replay 1\ndate x\nname LeftSide A\nname RightSide B\narmy LeftSide\n" + end,
       "line 7: the file has no army of each side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, &error));
    // Only the start of the message is compared, so a case may give just the part that identifies
    // the refusal.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.error << " / " << error;
  }
  std::string error;
  // One byte over the limit. The size is judged before the content, or this text would be refused
  // as not a replay.
  EXPECT_FALSE(ParseReplay(std::string(REPLAY_MAX_BYTES + 1, 'x'), &error));
  EXPECT_EQ(error, "line 1: the file is larger than a replay can be");
}

}  // namespace
}  // namespace horde::rules
