#pragma once
// One computer opponent at its level: its army and its decision on each of its turns, on the
// rules model alone. The match scene (every level), horde-sim's bots, the model's matches and
// the benchmarks all ask it for the computer's move.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/Army.h"
#include "rules/PieceCatalog.h"
#include "rules/computer/ArmyLimits.h"
#include "rules/computer/Chance.h"
#include "rules/computer/Decision.h"
#include "rules/computer/HardSettings.h"
#include "rules/computer/Level.h"
#include "rules/computer/PieceValues.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/Roster.h"

namespace horde::computer {

class ComputerPlayer {
 public:
  ComputerPlayer(Level level, const rules::PieceCatalog& catalog, HardSettings hard = {});

  Level GetLevel() const { return level_; }
  const PieceValues& Values() const { return values_; }
  const HardSettings& Hard() const { return hard_; }

  /// The move of this level on `view`, its draws from `chance`; none when no zombie of the
  /// viewer can step.
  Decision ChooseMove(const PlayerView& view, Chance& chance) const;
  /// The move of this level from a seed of its own (Normal's draws, Hard's search; Hard may
  /// run it on a worker thread), so the model repeats the scene's choice given the seed.
  Decision ChooseMove(const PlayerView& view, std::uint64_t seed) const;
  /// Easy's move in the match scene, drawn from `roster` (the army's order, the steps open
  /// now) with `chance`, the game's generator; the other levels decide on `view` alone.
  Decision ChooseMove(const PlayerView& view, const Roster& roster, Chance& chance) const;
  /// This level's army on columns 8 to 11: Easy's random one, Normal's planned one, one of
  /// Hard's plans (UsePlans; Normal's kind of army while it has none).
  rules::Army Setup(Chance& chance, const std::string& flagName) const;
  /// What an opponent knows of how this level's army was made.
  ArmyLimits OwnArmyLimits() const;
  /// Plays `army` instead of its level's own, as a player brings one: an army file's form
  /// (columns 0 to 3, column 0 the back). Its opponent then knows only a player's limits.
  void UseArmy(rules::Army army) { army_ = std::move(army); }
  /// Hard's plans, army files' form, one drawn for each match (the game's assets/armies/hard).
  void UsePlans(std::vector<rules::Army> plans) { plans_ = std::move(plans); }

 private:
  Level level_;
  PieceValues values_;
  rules::PieceCatalog catalog_;
  HardSettings hard_;
  std::optional<rules::Army> army_;
  std::vector<rules::Army> plans_;
};

}  // namespace horde::computer
