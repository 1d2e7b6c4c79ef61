#pragma once
// The line over the board that says the match waits on the network: this side's connection
// being got back ("Reconnecting… 42 s", the player's input held meanwhile), the opponent's
// seat waiting for it ("Bob is away… 55 s"), or a move of this side that the room service
// refused as too late. It counts the seconds down itself between the service's words and
// writes "LinkCaption" / "LinkTxt" of the match scene when there is one.

#include <string>

#include "platform/core/Ref.h"

namespace horde {

class SceneObject;

class LinkNotice {
 public:
  /// "Reconnecting… N s" while this side tries to get its seat back, N the whole seconds left
  /// from `now` (seconds of real time).
  void Reconnecting(int secondsLeft, double now);
  /// This side has its seat back.
  void Reconnected();
  /// The opponent's connection dropped; its seat waits `graceMs` at most.
  void OpponentAway(const std::string& name, long long graceMs, double now);
  void OpponentBack();
  /// The room service refused this side's move: its turn's time had run out.
  void MoveTooLate();
  /// The match is over or gone: nothing to say any more.
  void Clear();

  /// This side's connection is being got back: the player's presses wait.
  bool HoldsInput() const { return reconnectingUntil >= 0; }
  bool OpponentIsAway() const { return awayUntil >= 0; }
  /// What the line says at `now`; empty when it is hidden.
  std::string TextAt(double now) const;
  /// Writes the line at `now` into the scene (once a frame; only changes are written).
  void Show(double now);

  static constexpr const char* CAPTION = "LinkCaption";
  static constexpr const char* TEXT = "LinkTxt";
  static constexpr const char* TOO_LATE_TEXT = "Your move came too late: your turn time was over.";

 private:
  double reconnectingUntil = -1;
  double awayUntil = -1;
  std::string awayName;
  bool tooLate = false;
  std::string shown;
  /// The caption last written: a new scene's caption is written afresh.
  Ref<SceneObject> writtenTo;
};

}  // namespace horde
