/*
 * Routes each request for a move or an army to the code of the chosen level, passing along the
 * piece values and search settings kept here. Choosing a move changes nothing in the object. An
 * army or plans handed over before Setup change what it returns, and OwnArmyLimits takes a given
 * army into account as well.
 */
#include "rules/computer/ComputerPlayer.h"

#include "rules/computer/ComputerSetup.h"
#include "rules/computer/EasyLevel.h"
#include "rules/computer/HardLevel.h"
#include "rules/computer/NormalLevel.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

ComputerPlayer::ComputerPlayer(Level level, const rules::PieceCatalog& catalog, HardSettings hard)
    : level_(level), values_(catalog), catalog_(catalog), hard_(hard) {}

Decision ComputerPlayer::ChooseMove(const PlayerView& view, Chance& chance) const {
  switch (level_) {
    case Level::Normal:
      return NormalLevel::ChooseMove(view, values_, chance);
    case Level::Hard:
      return HardLevel::ChooseMove(view, values_, chance, hard_);
    default:
      return EasyLevel::ChooseMove(view, chance);
  }
}

Decision ComputerPlayer::ChooseMove(const PlayerView& view, std::uint64_t seed) const {
  // Hard takes the seed as it is; going through a generator would make DrawSeed derive another
  // seed and so another search.
  if (level_ == Level::Hard) return HardLevel::Search(view, values_, seed, hard_);
  SeededChance chance(seed);
  return ChooseMove(view, chance);
}

Decision ComputerPlayer::ChooseMove(const PlayerView& view, const Roster& roster, Chance& chance) const {
  if (level_ == Level::Easy) return EasyLevel::ChooseMove(roster, chance);
  return ChooseMove(view, chance);
}

rules::Army ComputerPlayer::Setup(Chance& chance, const std::string& flagName) const {
  // A player's army is turned onto columns 8 to 11, its back on 11.
  if (army_) return ComputerSetup::OnComputerColumns(*army_, catalog_, flagName);
  if (level_ == Level::Hard) return ComputerSetup::FromPlans(plans_, catalog_, chance, flagName);
  return level_ == Level::Easy ? ComputerSetup::Random(catalog_, chance, flagName)
                               : ComputerSetup::Plan(catalog_, chance, flagName);
}

ArmyLimits ComputerPlayer::OwnArmyLimits() const {
  // A given army replaces Easy's random one in Setup, so Easy's own limits no longer describe it.
  return level_ == Level::Easy && !army_ ? ArmyLimits::OfEasyComputer() : ArmyLimits::OfPlayer();
}

}  // namespace horde::computer
