#pragma once
// What the pieces and the armies ask of the match that is running (whose turn, is the
// computer thinking, is the match paused or over) and how they tell it what happened (a
// death to check, a flag taken, the counters to update). GameManager implements it, so the
// folders below the match reach it without including it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/GameSide.h"
#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class Flag;

class MatchRules : public Component {
 public:
  /// The match of the current engine (its bound GameManager), or nullptr outside a match.
  static MatchRules* Instance() { return ManagerInterface<MatchRules>::Instance(); }

  /// Where each single-player match takes its seed from: the millisecond part of the clock.
  /// horde-sim and tests replace it (once their engine exists) so that a run can be repeated.
  static inline EngineValue<std::function<std::uint32_t()>> seedSource{nullptr};
  /// The seed for the next single-player match (the clock's millisecond unless replaced).
  static std::uint32_t NextSeed();

  virtual bool IsPcPlaying() const = 0;
  virtual GameSide PcSide() const = 0;
  virtual bool IsPaused() const = 0;
  virtual bool IsGameOver() const = 0;
  virtual void IsGameOver(bool value) = 0;
  /// Ends the match with `winSide` the winner; `msg`, if given, is shown with the result.
  virtual void WinGame(GameSide winSide, std::optional<std::string> msg = std::nullopt) = 0;
  /// After a death: the side loses if it has no zombie left that can move.
  virtual void CheckWin(GameSide potentialLoserSide) = 0;
  /// Writes both army counters.
  virtual void UpdateStats() = 0;
  /// Hides the piece information bubble if it is open.
  virtual void CloseInfo() = 0;
  /// Plays the capture effect at the captured flag.
  virtual void ShowStars(Flag& flag) = 0;
};

}  // namespace horde
