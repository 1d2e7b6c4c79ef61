// horde-bot's levels over the bot protocol, line by line: the handshake, an army that passes
// the army rules, and for every level the same move the level makes on the same view.

#include <gtest/gtest.h>

#include <set>

#include "LevelFixtures.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"
#include "rules/computer/BotText.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/LevelBot.h"

namespace horde::computer::test {
namespace {

const char* KindWord(rules::PieceKind kind) {
  return kind == rules::PieceKind::Bomb ? "bomb" : kind == rules::PieceKind::Flag ? "flag" : "zombie";
}

// Says the handshake and the templates; the answers to "hordebot" and "army?".
std::pair<std::string, std::string> Introduce(LevelBot& bot, const rules::PieceCatalog& catalog) {
  std::string error;
  const auto hello = bot.Hear("hordebot 1", error);
  for (const rules::PieceType& type : catalog.Types())
    EXPECT_FALSE(bot.Hear("piece " + type.name + " " + KindWord(type.kind) + " " + std::to_string(type.rank) + " " +
                              std::to_string(type.price),
                          error));
  const auto army = bot.Hear("army? RedFlag", error);
  EXPECT_TRUE(error.empty()) << error;
  return {hello.value_or(""), army.value_or("")};
}

TEST(LevelBot, EachLevelAnswersTheHandshakeAnArmyAndTheLevelsOwnMove) {
  const auto catalog = GameCatalog();
  const rules::Position board = RevealedSkirmish();
  // No cap but the time "go" gives, and that long: a search cut on a loaded machine would
  // make another move.
  HardSettings hard = QuickHard();
  hard.timeCapMs = 0;
  for (const Level level : ALL_LEVELS) {
    SCOPED_TRACE(LevelName(level));
    LevelBot bot(level, 9, hard);
    const auto [hello, armyLine] = Introduce(bot, catalog);
    EXPECT_EQ(hello, std::string("hordebot 1 horde-bot ") + LevelName(level));
    ASSERT_EQ(armyLine.rfind("army ", 0), 0u) << armyLine;
    std::string text, error;
    for (char c : armyLine.substr(5)) text += c == ' ' ? '\n' : c;
    rules::Army army;
    ASSERT_TRUE(rules::ParseArmyText(text, army, error)) << error;
    const rules::ArmyVerdict verdict = rules::CheckArmy(army, catalog);
    EXPECT_TRUE(verdict.valid) << verdict.fault;

    // The bot's draws after its army, replayed: the level on the same view with the same
    // chance gives the move the bot answers.
    SeededChance chance(9);
    const ComputerPlayer player(level, catalog, hard);
    player.Setup(chance, "RedFlag");
    const PlayerView view(board, GameSide::RightSide, ArmyLimits::OfPlayer());
    const Decision expected = player.ChooseMove(view, chance);
    EXPECT_FALSE(bot.Hear("side right", error));
    EXPECT_FALSE(bot.Hear("opponent player", error));
    EXPECT_FALSE(bot.Hear("attack left 4,6 4,7", error));
    EXPECT_FALSE(bot.Hear(bot::ViewLine(view), error));
    EXPECT_FALSE(bot.Hear(bot::LostLine(view), error));
    const auto move = bot.Hear("go 600000", error);
    ASSERT_TRUE(move) << error;
    EXPECT_EQ(*move, "move " + rules::ToText(expected.move));
    EXPECT_FALSE(bot.Ended());
    EXPECT_FALSE(bot.Hear("end win flag", error));
    EXPECT_TRUE(bot.Ended());
  }
}

TEST(LevelBot, HardAnswersArmyWithOneOfItsPlans) {
  const auto catalog = GameCatalog();
  // One plan in an army file's form; the answer is in that form too, either way up.
  const rules::Army plan{{{1, 0, "BlueFlag"}, {0, 0, "Bomb"}, {2, 0, "Bomb"}, {1, 1, "Bomb"}, {4, 3, "Zombie15"}}};
  std::set<std::string> ways;
  for (bool upsideDown : {false, true}) {
    std::string line = "army";
    for (rules::ArmyEntry entry : plan.entries) {
      if (upsideDown) entry.row = rules::ROWS - 1 - entry.row;
      if (entry.name == "BlueFlag") entry.name = "RedFlag";
      line += " " + rules::ToText(entry);
    }
    ways.insert(line);
  }
  std::set<std::string> answers;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    LevelBot bot(Level::Hard, seed, QuickHard());
    bot.UsePlans({plan});
    answers.insert(Introduce(bot, catalog).second);
  }
  EXPECT_EQ(answers, ways);
}

TEST(LevelBot, AViewThatIsNoViewIsAnError) {
  LevelBot bot(Level::Normal, 1, QuickHard());
  std::string error;
  bot.Hear("view left . . .", error);
  EXPECT_FALSE(bot.Hear("go 100", error));
  EXPECT_NE(error.find("108 cells"), std::string::npos) << error;
}

}  // namespace
}  // namespace horde::computer::test
