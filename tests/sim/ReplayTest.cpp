// Replays of whole seeded matches: written by the match, read back and checked against the
// rules, they give the match's own event log, for every kind of end; a damaged file is refused
// with its line.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/ReplayShelf.h"
#include "sim/MatchRunner.h"
#include "sim/ReplayRunner.h"
#include "tests/sim/DefaultArmy.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

// A line end at the very end of the text adds no empty line, and a last line without one still
// counts: "a\nb" and "a\nb\n" both give two lines. The cut-off check below counts on that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ends each line with a line end, the last one too, so a damaged replay put together here differs
// from the original by its damage alone.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

class ReplayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder's name, so tests running at the same time
    // do not write into each other's files.
    folder = fs::temp_directory_path() / ("horde-replay-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // The stream is a temporary: it closes at the end of this statement, so the text is on disk
    // before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Runs --replay on `text`: its exit status, standard output and standard error.
  int Replay(const std::string& text, std::string& out, std::string& err) {
    std::ostringstream output, errors;
    const int status = RunReplay(Write("match.replay", text), output, errors);
    out = output.str();
    err = errors.str();
    return status;
  }

  fs::path folder;
};

// The one zombie stands in the corner and both tiles beside it hold bombs, so it has nowhere to
// step; the match is expected to end as "stalled".
const std::vector<ArmyEntry> BOXED_IN = {{0, 0, "Zombie1"}, {0, 1, "Bomb"}, {1, 0, "Bomb"}, {8, 3, "BlueFlag"}};
const std::vector<ArmyEntry> THREE_PIECES = {{4, 0, "BlueFlag"}, {4, 3, "Zombie15"}, {5, 3, "Zombie2"}};

TEST_F(ReplayFiles, AReplayGivesTheMatchsOwnEventsForEveryKindOfEnd) {
  struct Case {
    const char* what;
    std::vector<ArmyEntry> army;
    std::uint32_t seed;
    StandInPlay play;
    computer::Level computer;
    const char* how;
  };
  // A null `how` leaves the kind of end open: the replay must still report whatever winner, end
  // and move count the match itself had.
  const std::vector<Case> cases = {
      {"a flag taken, with copycat draws", DefaultArmy(), 1, StandInPlay::Forward, computer::Level::Easy, "flag"},
      {"the computer at Normal", DefaultArmy(), 3, StandInPlay::Forward, computer::Level::Normal, nullptr},
      {"a side left without a zombie that can step", THREE_PIECES, 1682, StandInPlay::Forward, computer::Level::Easy,
       "no movable zombie"},
      {"a stall", BOXED_IN, 1, StandInPlay::Forward, computer::Level::Easy, "stalled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MatchResult match = PlayMatch(c.army, c.seed, c.play, true, AssetsFolder::Find(), c.computer, {}, true);
    if (c.how) {
      ASSERT_EQ(match.how, c.how) << ResultLine(match, 0);
    }
    // The replay's output carries a match number the match's own log lacks. Dropping the opening
    // brace and putting a new start before the rest turns {"event":... into
    // {"match":0,"event":...; log lines without an "event" key are left out.
    std::vector<std::string> expected;
    for (const auto& line : match.events)
      if (line.find("\"event\"") != std::string::npos) expected.push_back("{\"match\":0," + line.substr(1));
    std::string out, err;
    ASSERT_EQ(Replay(match.replay, out, err), 0) << err;
    std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    // The last line is the result, not an event. It is taken off first so that the rest can be
    // compared whole, in order and in number.
    const std::string result = lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, expected);
    EXPECT_NE(result.find("\"winner\":\"" + match.winner + "\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"how\":\"" + match.how + "\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"moves\":" + std::to_string(match.moves)), std::string::npos) << result;
  }
}

// The first line of `lines` (from `from` on) that starts with the time and then holds `word`.
std::size_t FindRecord(const std::vector<std::string>& lines, const std::string& word, std::size_t from = 0) {
  // A line that holds the word is not empty, so looking at its first character afterwards is in
  // range. The digit test passes over header lines, which do not begin with a time.
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(" " + word + " ") != std::string::npos && lines[i][0] >= '0' && lines[i][0] <= '9') return i;
  // The test is marked failed but runs on, so the last index is returned to keep the caller's
  // access in range.
  ADD_FAILURE() << "no " << word << " line";
  return lines.size() - 1;
}

TEST_F(ReplayFiles, ADamagedReplayIsRefusedWithItsLine) {
  const MatchResult match =
      PlayMatch(DefaultArmy(), 1, StandInPlay::Forward, false, AssetsFolder::Find(), computer::Level::Easy, {}, true);
  const std::vector<std::string> original = Lines(match.replay);
  // The damages below index lines and take the last one without checks of their own, so a short or
  // empty replay stops the test here.
  ASSERT_GT(original.size(), 100u);
  struct Damage {
    const char* what;
    // Changes the lines and returns the index of the line the refusal must name.
    std::size_t (*apply)(std::vector<std::string>&);
    const char* reason;
  };
  const std::vector<Damage> damages = {
      {"a wrong version",
       [](std::vector<std::string>& lines) {
         lines[0] = "horde-replay 2";
         return std::size_t{0};
       },
       "version 2"},
      {"a move changed to a tile it cannot reach",
       [](std::vector<std::string>& lines) {
         const std::size_t at = FindRecord(lines, "move", 0);
         // Everything before the first dash, the time and the starting tile, is kept; only the
         // destination is replaced.
         const std::size_t dash = lines[at].find('-');
         lines[at] = lines[at].substr(0, dash) + "-8,11";
         return at;
       },
       "cannot be made"},
      {"a move of the side that has not the turn",
       [](std::vector<std::string>& lines) {
         const std::size_t first = FindRecord(lines, "move", 0);
         const std::size_t second = FindRecord(lines, "move", first + 1);
         // The first move's time, the second one's move: the other side's zombie.
         const std::string time = lines[first].substr(0, lines[first].find(' '));
         // The text from the first space on keeps that space, so time and move join into a
         // well-formed record and only the turn is wrong.
         const std::string move = lines[second].substr(lines[second].find(' '));
         lines[first] = time + move;
         return first;
       },
       "not this side's turn"},
      {"a fight's outcome changed",
       [](std::vector<std::string>& lines) {
         const std::size_t at = FindRecord(lines, "fight", 0);
         const std::size_t result = lines[at].rfind(' ');
         const std::string was = lines[at].substr(result + 1);
         // "attacker" becomes "defender" and any other outcome becomes "attacker", so the new word
         // differs from the old whatever the fight gave.
         lines[at] = lines[at].substr(0, result + 1) + (was == "attacker" ? "defender" : "attacker");
         return at;
       },
       "by the rules"},
      {"a death left out",
       [](std::vector<std::string>& lines) {
         // The gap is expected to be reported at the last line of the shortened file, not where
         // the death stood, so the index is taken after the erase.
         lines.erase(lines.begin() + static_cast<long>(FindRecord(lines, "death", 0)));
         return lines.size() - 1;
       },
       "ends before the death"},
      {"a reveal of a tile nothing was revealed on",
       [](std::vector<std::string>& lines) {
         const std::size_t at = FindRecord(lines, "reveal", 0);
         lines[at] = lines[at].substr(0, lines[at].find(' ')) + " reveal 4,6";
         return at;
       },
       "no reveal on 4,6"},
      {"the end given to the loser",
       [](std::vector<std::string>& lines) {
         std::string& end = lines.back();
         const bool left = end.find("LeftSide") != std::string::npos;
         // The same army, seed and level end by "flag" in the test above, so the kind of end stays
         // right and only the winner is swapped.
         end = end.substr(0, end.find(" end ")) + (left ? " end RightSide flag" : " end LeftSide flag");
         return lines.size() - 1;
       },
       "does not end the match that way"},
      {"the end cut away",
       [](std::vector<std::string>& lines) {
         lines.pop_back();
         return lines.size();
       },
       "ends before the match's end line"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Each damage starts from a fresh copy, so that one refusal cannot come from an earlier
    // damage.
    std::vector<std::string> lines = original;
    const std::size_t at = damage.apply(lines);
    std::string out, err;
    EXPECT_EQ(Replay(Joined(lines), out, err), 2);
    // Not one event may be printed before a refusal, even when the damage sits on the last line.
    EXPECT_TRUE(out.empty()) << out.substr(0, 200);
    EXPECT_NE(err.find("line " + std::to_string(at + 1) + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(damage.reason), std::string::npos) << err;
  }
  // A line cut in the middle: the file's last line has no end.
  std::string cut = match.replay.substr(0, match.replay.size() / 2);
  // Keeps the last line end within the first half and at most four characters after it, the start
  // of a record that is never finished.
  cut = cut.substr(0, cut.rfind('\n') + 5);
  std::string out, err;
  EXPECT_EQ(Replay(cut, out, err), 2);
  EXPECT_NE(err.find("line " + std::to_string(Lines(cut).size()) + ": the line is cut off"), std::string::npos) << err;
}

// A match cut off before its end is kept with an end that names no winner; it replays up to there.
TEST_F(ReplayFiles, AnUnfinishedMatchReplaysUpToWhereItStopped) {
  const MatchResult match =
      PlayMatch(DefaultArmy(), 2, StandInPlay::Forward, false, AssetsFolder::Find(), computer::Level::Easy, {}, true);
  std::vector<std::string> lines = Lines(match.replay);
  // 40 is an index into the lines, not a move number: the first move record from there on becomes
  // the last one kept.
  const std::size_t move = FindRecord(lines, "move", 40);
  lines.resize(move + 1);
  // The end line borrows the time of that last move, so time does not run backwards, and has a
  // dash where the winner would stand.
  lines.push_back(lines.back().substr(0, lines.back().find(' ')) + " end - unfinished");
  std::string out, err;
  ASSERT_EQ(Replay(Joined(lines), out, err), 0) << err;
  EXPECT_EQ(out.find("\"event\":\"win\""), std::string::npos);
  EXPECT_NE(Lines(out).back().find("\"how\":\"unfinished\""), std::string::npos) << Lines(out).back();
}

TEST_F(ReplayFiles, SeveralMatchesRecordOneFileEachInTheFolder) {
  MatchOptions options;
  // Two matches from seed 7 on use seeds 7 and 8, which name the two files looked for below.
  options.seed = 7;
  options.matches = 2;
  options.quiet = true;
  options.play = StandInPlay::Forward;
  options.record = (folder / "matches").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunMatches(options, out, err), 0) << err.str();
  for (const char* name : {"seed-7.replay", "seed-8.replay"}) {
    SCOPED_TRACE(name);
    std::ostringstream replayOut, replayErr;
    EXPECT_EQ(RunReplay((folder / "matches" / name).string(), replayOut, replayErr), 0) << replayErr.str();
  }
}

// The game keeps the replay of every match in its replay folder: the same record the match made.
TEST_F(ReplayFiles, TheGameKeepsEachMatchInItsReplayFolder) {
  // The shelf's folder is set for the whole process, so it is chosen before the match is played
  // and changed again before TearDown removes it.
  ReplayShelf::UseFolder((folder / "replays").string());
  const MatchResult match =
      PlayMatch(DefaultArmy(), 1, StandInPlay::Forward, false, AssetsFolder::Find(), computer::Level::Easy, {}, true);
  ReplayShelf::WaitAll();
  ReplayShelf::UseFolder("");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder / "replays")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].filename().string().find(" Computer.replay"), std::string::npos) << kept[0];
  std::ifstream in(kept[0]);
  // The extra parentheses around the first argument make this a variable; without them it would be
  // read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // All but the date, which each recorder reads from the clock, and the seed, which only
  // horde-sim's own record knows.
  auto withoutDate = [](std::vector<std::string> lines) {
    // A search that may only match at position 0 is a test for how the line begins. The lines came
    // in by value, so the caller's are not changed.
    std::erase_if(lines,
                  [](const std::string& line) { return line.rfind("date ", 0) == 0 || line.rfind("seed ", 0) == 0; });
    return lines;
  };
  EXPECT_EQ(withoutDate(Lines(text)), withoutDate(Lines(match.replay)));
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay(kept[0].string(), out, err), 0) << err.str();
}

}  // namespace
}  // namespace horde
