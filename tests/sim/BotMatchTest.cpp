// Bots in either seat of a horde-sim match, over the bot protocol: a tiny bash bot written
// here plays whole matches; one that answers nonsense, one that is late, one that exits and
// one whose army has no flag each lose with the reason in the result line while the run goes
// on; and what a bot is told of the board never holds a rank it has not seen.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "rules/Position.h"
#include "rules/computer/BotText.h"
#include "rules/computer/PlayerView.h"
#include "sim/BotPlayer.h"
#include "sim/MatchRunner.h"

namespace horde {
namespace {

// The bot: plays when MODE is "play" (an attack if it has one, else a step at random), and
// otherwise misbehaves as MODE says: at its first "go", or with an army without a flag. A copy of every line it is sent
// goes to the file LOG when given.
constexpr const char* TINY_BOT = R"(#!/usr/bin/env bash
set -f
mode=$1 log=${2:-/dev/null} me=L
while IFS= read -r line; do
  echo "$line" >> "$log"
  set -- $line
  case "$1" in
    hordebot) echo "hordebot 1 tiny" ;;
    army?) if [ "$mode" = flagless ]; then echo "army 0,0,Zombie5 0,1,Zombie9"; else echo "army default"; fi ;;
    side) if [ "$2" = left ]; then me=L; else me=R; fi ;;
    view) shift 2; cells=("$@") ;;
    go)
      case "$mode" in
        nonsense) echo "hello" ;;
        late) sleep 5 ;;
        exit) exit 3 ;;
      esac
      attacks=() steps=()
      for ((i = 0; i < 108; i++)); do
        [[ ${cells[i]} =~ ^$me[0-9] ]] || continue
        r=$((i / 12)) c=$((i % 12))
        for d in "-1 0" "0 1" "1 0" "0 -1"; do
          set -- $d
          nr=$((r + $1)) nc=$((c + $2))
          ((nr >= 0 && nr < 9 && nc >= 0 && nc < 12)) || continue
          there=${cells[nr * 12 + nc]}
          [[ $there == $me* ]] && continue
          if [ "$there" = . ]; then steps+=("$r,$c-$nr,$nc"); else attacks+=("$r,$c-$nr,$nc"); fi
        done
      done
      if ((${#attacks[@]})); then echo "move ${attacks[RANDOM % ${#attacks[@]}]}"
      else echo "move ${steps[RANDOM % ${#steps[@]}]}"; fi ;;
    end) exit 0 ;;
  esac
done
)";

// A folder of this test process's own, removed at its end: other checkouts' suites may run
// at the same time.
const std::string& OwnFolder() {
  static const struct Folder {
    std::string path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "horde-bot-test-XXXXXX").string();
      path = mkdtemp(pattern.data());
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

std::string TinyBot() {
  const std::string path = OwnFolder() + "/tiny_bot.sh";
  std::ofstream(path) << TINY_BOT;
  chmod(path.c_str(), 0700);
  return path;
}

std::vector<ArmyEntry> DefaultArmy() {
  std::vector<ArmyEntry> army;
  std::string error;
  EXPECT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
  return army;
}

TEST(BotMatch, ATinyBotPlaysWholeMatchesInEitherSeat) {
  const std::string bot = TinyBot() + " play";
  struct Case {
    const char* seat;
    std::uint32_t seed;
  };
  for (const Case& c : {Case{"player", 3}, Case{"computer", 4}}) {
    MatchSeats seats;
    (std::string(c.seat) == "player" ? seats.playerBot : seats.computerBot) = bot;
    const auto result = PlayMatch(DefaultArmy(), c.seed, StandInPlay::Forward, false, AssetsFolder::Find(),
                                  computer::Level::Easy, seats);
    SCOPED_TRACE(std::string(c.seat) + ": " + ResultLine(result, 0));
    EXPECT_TRUE(result.how == "flag" || result.how == "no movable zombie" || result.how == "stalled") << result.how;
    EXPECT_GT(result.moves, 10);
    EXPECT_TRUE(result.reason.empty());
  }
}

TEST(BotMatch, ABotThatFailsLosesWithTheReasonAndTheRunGoesOn) {
  const std::string bot = TinyBot();
  struct Case {
    const char* mode;
    int answerMs;
    const char* reason;
  };
  // Only the late bot is given a short time, so that a loaded machine cannot make the others
  // late instead.
  for (const Case& c :
       {Case{"nonsense", 5000, "the bot answered \"hello\" to go"}, Case{"late", 300, "no answer within 0.3 s to go"},
        Case{"exit", 5000, "the bot exited (exit status 3) before its answer to go"},
        Case{"flagless", 5000, "the bot's army has no flag"}}) {
    for (const bool playerSeat : {true, false}) {
      MatchOptions options;
      options.matches = 2;
      options.quiet = true;
      options.play = StandInPlay::Forward;
      options.seats.botAnswerTime = std::chrono::milliseconds(c.answerMs);
      (playerSeat ? options.seats.playerBot : options.seats.computerBot) = bot + " " + c.mode;
      std::ostringstream out, err;
      EXPECT_EQ(RunMatches(options, out, err), 0) << c.mode << ": a bot's fault is the bot's loss, not the run's";
      std::istringstream lines(out.str());
      std::string line;
      int results = 0;
      const std::string winner = playerSeat ? "\"winner\":\"computer\"" : "\"winner\":\"local\"";
      while (std::getline(lines, line)) {
        if (line.find("\"summary\"") != std::string::npos) {
          EXPECT_NE(line.find("\"botFaults\":2"), std::string::npos) << line;
          continue;
        }
        ++results;
        EXPECT_NE(line.find("\"how\":\"bot fault\""), std::string::npos) << line;
        EXPECT_NE(line.find(winner), std::string::npos) << line;
        EXPECT_NE(line.find(nlohmann::json(c.reason).dump()), std::string::npos) << line;
      }
      EXPECT_EQ(results, 2) << c.mode << ": both matches were played";
      EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
  }
}

// A whole match with the bot in the player's seat, every line it was sent kept: no view line
// may show a computer piece's rank before that piece has been revealed, which the host's
// events say by "fight" and "bomb" lines. The lines are read back as the bot would, and the
// concealed pieces counted against the position's own.
TEST(BotMatch, ABotIsNeverToldARankItHasNotSeen) {
  const std::string log = OwnFolder() + "/tiny_bot_heard.txt";
  std::remove(log.c_str());
  MatchSeats seats;
  seats.playerBot = TinyBot() + " play " + log;
  const auto result =
      PlayMatch(DefaultArmy(), 5, StandInPlay::Forward, false, AssetsFolder::Find(), computer::Level::Normal, seats);
  ASSERT_TRUE(result.reason.empty()) << ResultLine(result, 0);
  std::ifstream heard(log);
  std::string line, side;
  int views = 0, hiddenBefore = 1000;
  while (std::getline(heard, line)) {
    if (line.rfind("side ", 0) == 0) side = line.substr(5);
    if (line.rfind("view ", 0) != 0) continue;
    ++views;
    const char other = side == "left" ? 'R' : 'L';
    std::istringstream cells(line);
    std::string cell;
    cells >> cell >> cell;  // "view" and the side to move
    int hidden = 0;
    while (cells >> cell) {
      if (cell[0] != other) continue;
      if (cell[1] == '?')
        ++hidden;
      else
        EXPECT_NE(cell.find('*'), std::string::npos) << "an opponent piece shown unrevealed: " << cell;
    }
    // A concealed piece is only ever revealed: the count of hidden ones never grows.
    EXPECT_LE(hidden, hiddenBefore) << line;
    hiddenBefore = hidden;
  }
  EXPECT_GT(views, 10);
  EXPECT_LT(hiddenBefore, 30) << "fights revealed some of the computer's pieces";
}

// Straight from a position: the view line of the side to move shows its own pieces whole and
// the other side's only as far as they were revealed, and reads back into the same view.
TEST(BotText, TheViewLineHidesWhatTheViewerHasNotSeen) {
  std::string error;
  const auto position = rules::ParsePosition(
      "LeftSide to move\n"
      "lost R3\n"
      "LF L7 . . . . . . . . R12 RF\n"
      "LB L9^ . . . . . . . . R5*^ RB\n"
      ". . . . . . . . . . . .\n. . . . . . . . . . . .\n. . . . . . . . . . . .\n"
      ". . . . . . . . . . . .\n. . . . . . . . . . . .\n. . . . . . . . . . . .\n"
      ". . . . . . . . . . . .\n",
      &error);
  ASSERT_TRUE(position) << error;
  const computer::PlayerView view(*position, GameSide::LeftSide, computer::ArmyLimits::OfPlayer());
  const std::string line = computer::bot::ViewLine(view);
  EXPECT_EQ(line.rfind("view left LF L7 . . . . . . . . R? R? LB L9^ . . . . . . . . R5*^ R? . ", 0), 0u) << line;
  for (const char* secret : {"R12", "RF", "RB"}) EXPECT_EQ(line.find(secret), std::string::npos) << secret;
  EXPECT_EQ(computer::bot::LostLine(view), "lost R3");
  const auto back = computer::bot::ReadView(line, computer::bot::LostLine(view), error);
  ASSERT_TRUE(back) << error;
  const computer::PlayerView again(*back, GameSide::LeftSide, computer::ArmyLimits::OfPlayer());
  EXPECT_EQ(computer::bot::ViewLine(again), line);
  EXPECT_EQ(computer::bot::LostLine(again), "lost R3");
  for (const char* bad : {"view left . .", "view up", "lost"})
    EXPECT_FALSE(computer::bot::ReadView(bad, "lost", error)) << bad;
}

}  // namespace
}  // namespace horde
