#pragma once
// A movable piece with a rank: selected by a press, it steps to a neighbouring tile or attacks
// the opponent's piece there, glides in fixed steps and on contact plays out the fight the
// position has decided.

#include <optional>
#include <vector>

#include "pieces/PlayerSoldier.h"
#include "platform/core/Sequence.h"
#include "rules/Apply.h"

namespace horde {

class Bomb;

class Zombie : public ComponentOf<Zombie, PlayerSoldier> {
 public:
  /// Seconds of game time between two movement updates.
  static constexpr float navigationUpdate = 0.02f;
  /// Distance under which a walk has arrived.
  static constexpr float ARRIVAL_DISTANCE = 0.01f;
  /// Seconds from contact to the decision of a fight, and of an attack on a bomb.
  static constexpr double FIGHT_DECISION_SECONDS = 0.5;
  /// Seconds from the decision on a bomb until a non-sapper starts dying.
  static constexpr double BOMB_AFTERMATH_SECONDS = 1;
  /// Seconds a dying zombie stays on the board.
  static constexpr double DEATH_SECONDS = 3;
  /// Seconds from reaching the flag until the match is won.
  static constexpr double FLAG_CAPTURE_SECONDS = 1.5;
  /// How far below the copycat the "Smoke" appears.
  static constexpr float SMOKE_DROP = 1;

  bool isGridMarked = false;
  bool isFlipped = false;
  /// The prepared tiles; no list while nothing is prepared.
  std::optional<std::vector<Tile*>> tilesToStep;
  float navigationTime = 0;
  bool isWalking = false;
  bool isInWar = false;
  bool isDying = false;
  bool isExploder = false;
  /// Online a copycat's attack shows the rank drawn for it from its step until the fight is
  /// decided (the match's draw rule draws for every attack of a copycat there); the piece
  /// keeps its own rank.
  bool showsDraw = false;
  Vector2 destination;
  bool isDieRunning = false;
  /// What the position decided for the attack this zombie is playing out: the fight its
  /// contact shows.
  rules::Fight decidedFight;

  Zombie() { WantHooks(HookFixedUpdate); }

  const std::optional<std::vector<Tile*>>& TilesToStep() const { return tilesToStep; }
  void TilesToStep(std::vector<Tile*> tiles) { tilesToStep = std::move(tiles); }
  bool IsDying() const { return isDying; }
  bool IsWalking() const { return isWalking; }
  bool IsInWar() const { return isInWar; }
  bool IsGridMarked() const { return isGridMarked; }
  /// From the start of an attack until the scene has shown its outcome, for the attacker and
  /// the defender: neither may be selected meanwhile.
  bool IsFightUndecided() const;

  int ShownRank() const override { return showsDraw ? decidedFight.attackerRank : rank; }

  void SoldierPlacedInEditMode(bool isSoundActivated) override;
  void MakeNoise() override;

  /// Selects or deselects the zombie when the press is allowed.
  void OnPointerDown(const PointerEvent& event) override;
  /// Why a press may not select this zombie now, or null: the board's one rule of selection
  /// for the player at the board (MatchPosition::SelectionRefusal), which the match fills in
  /// with the pause, the computer thinking and the online side.
  const char* SelectionRefusal() const;
  /// The press selects or deselects: nothing refuses it.
  bool CanBeSelected() const { return SelectionRefusal() == nullptr; }
  /// Marks the legal destinations (ready and highlighted).
  void MarkAvailableTilesToStep();
  /// Takes the marks back; nothing while no list is prepared.
  void UnMarkAvailableTilesToStep() override;

  /// Starts a step onto the empty `tile`.
  void Walk(Tile& tile) override;
  /// Starts an attack on `enemy`, whose outcome `decided` the position has already decided.
  void GetCloser(PlayerSoldier& enemy, const rules::Applied& decided);

  /// The board's side of a zombie: it makes the steps tiles are prepared for, and a decided
  /// attack is its GetCloser (every piece on a board is a PlayerSoldier).
  bool IsMover() const override { return true; }
  void Attack(BoardPiece& enemy, const rules::Applied& decided) override {
    GetCloser(static_cast<PlayerSoldier&>(enemy), decided);
  }

  void FixedUpdate() override;
  void OnContactStart(PolygonCollider& other) override;

  /// The fight with a defending zombie.
  Sequence Kill(Ref<Zombie> enemy);
  /// The attack on a bomb.
  Sequence Explode(Ref<Bomb> bomb);
  /// Reaching the opponent's flag.
  Sequence CollectFlag();
  /// The death, once ordered through isDieRunning; `foughtRank` is the rank the deciding
  /// fight compared (a copycat's drawn, an exploder's taken), which its death event shows.
  Sequence Die(std::optional<int> foughtRank = std::nullopt);

 private:
  bool IsBackwardTo(const Tile& tile) const;
  void PlayState(const char* state);
};

}  // namespace horde
