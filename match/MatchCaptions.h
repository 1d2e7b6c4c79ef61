#pragma once
// The match told in words, beside the pictures: whose turn it is ("Your turn" or the other
// player's name), the ranks and the outcome of a fight near its tile while the fight plays,
// how the match ended under the result's title, and a ring under the selected zombie.
// It reads the match events and the match's state; it decides nothing.

#include <string>
#include <vector>

#include "core/GameSide.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/Combat.h"

namespace horde {

class SceneObject;
struct MatchEvent;

class MatchCaptions : public ComponentOf<MatchCaptions> {
 public:
  /// Seconds of game time a fight's caption stays up: the decision to the loser's end.
  static constexpr double FIGHT_CAPTION_SECONDS = 2.0;

  MatchCaptions() { WantHooks(HookUpdate); }
  MatchCaptions(const MatchCaptions& other) : ComponentOf(other) {}

  /// Listens to the match only when its frames are drawn: a simulation that nobody watches
  /// is told nothing.
  void Awake() override;
  /// Takes the elements it writes from the registry.
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  /// "Your turn" when `turn` is the local player's, else the name shown for that side
  /// followed by "'s turn".
  static std::string TurnText(GameSide turn, GameSide localSide, const std::string& otherName);
  /// "14 beats 9", "9 loses to 14" or "9 ties 9": the attacker's rank first.
  static std::string FightText(int attackerRank, int defenderRank, rules::MoveResult result);
  /// How a match ended, from what the match reports ("flag", "no movable zombie"); empty for
  /// the message of an online end, which the window's message line shows already.
  static std::string ReasonText(const std::string& how);

 private:
  void Heard(const MatchEvent& event);
  // Lit tiles get a marker that stands out from the free tiles' white (none once decided).
  void ShowStepMarkers(bool shown);
  int listener = -1;
  double fightCaptionUntil = -1;
  Ref<SceneObject> turnText, leftName, rightName, fightCaption, fightText, reasonText, ring;
  std::vector<Ref<SceneObject>> stepMarkers;
};

}  // namespace horde
