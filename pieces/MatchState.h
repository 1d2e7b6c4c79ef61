#pragma once
// What the armies ask of the match that is running: the computer's side, whether the
// computer is thinking, whether the match is paused or over, and the seed of the computer's
// army. GameManager implements it, so the folders below the match reach it without including
// it. (What a piece tells the match goes out as a signal: pieces/PieceSignals.h.)

#include <cstdint>
#include <functional>

#include "core/GameSide.h"
#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class MatchState : public Component {
 public:
  /// The match of the current engine (its bound GameManager), or nullptr outside a match.
  static MatchState* Instance() { return ManagerInterface<MatchState>::Instance(); }

  /// Where each single-player match takes its seed from: the millisecond part of the clock.
  /// horde-sim and tests replace it (once their engine exists) so that a run can be repeated.
  static inline EngineValue<std::function<std::uint32_t()>> seedSource{nullptr};
  /// The seed for the next single-player match (the clock's millisecond unless replaced).
  static std::uint32_t NextSeed();

  virtual bool IsPcPlaying() const = 0;
  virtual GameSide PcSide() const = 0;
  virtual bool IsPaused() const = 0;
  virtual bool IsGameOver() const = 0;
};

}  // namespace horde
