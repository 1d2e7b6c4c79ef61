#pragma once
// One of the game's computer levels as a bot (docs/bot.md): it reads the host's lines one at
// a time and answers as the level would, from the lines alone. horde-bot runs it on its
// standard input and output; tests drive it line by line.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameSide.h"
#include "rules/Army.h"
#include "rules/PieceCatalog.h"
#include "rules/computer/ArmyLimits.h"
#include "rules/computer/HardSettings.h"
#include "rules/computer/Level.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

class LevelBot {
 public:
  LevelBot(Level level, std::uint64_t seed, HardSettings hard);
  /// Hard's plans (ComputerPlayer::UsePlans), which its answer to "army?" draws from.
  void UsePlans(std::vector<rules::Army> plans) { plans_ = std::move(plans); }

  /// The answer to `line`, if it asks for one ("hordebot", "army?", "go"); none for the lines
  /// that only tell. `error` is set, and none answered, for a line that should have held
  /// something it does not (a view that is no view).
  std::optional<std::string> Hear(const std::string& line, std::string& error);
  /// The host said "end".
  bool Ended() const { return ended_; }

 private:
  std::optional<std::string> Move(int milliseconds, std::string& error);

  Level level_;
  SeededChance chance_;
  HardSettings hard_;
  rules::PieceCatalog catalog_;
  std::vector<rules::Army> plans_;
  GameSide side_ = GameSide::LeftSide;
  ArmyLimits opponent_ = ArmyLimits::OfPlayer();
  std::string view_;
  std::string lost_ = "lost";
  bool ended_ = false;
};

}  // namespace horde::computer
