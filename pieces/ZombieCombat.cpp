// The fights of a zombie: what its contact with the piece it attacks starts, the fight by
// rank, the attack on a bomb, reaching the flag, and the death.

#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchEvents.h"
#include "pieces/PieceSignals.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// Ends the trigger state that GetCloser set for the approach.
void SetSolid(PlayerSoldier& piece) {
  if (auto* shape = piece.PlayerCollider()) shape->SetTrigger(false);
}

void SortAtTileRow(PlayerSoldier& piece) {
  Tile* tile = piece.CurrentTile();
  if (auto* sprite = piece.SpriteRendererOf(); sprite && tile) sprite->SetSortingOrder(tile->Row());
}

// The fight as the position decided it: both ranks as they were compared (a copycat's drawn
// rank, an exploder's taken from its attacker) and the outcome.
void ReportFight(const Zombie& attacker, const Zombie& defender, const rules::Fight& fight) {
  MatchEvents::Report(MatchEventKind::Fight, Time().time, [&](MatchEvent& event) {
    event.piece = attacker.AsShownPiece();
    event.piece.rank = fight.attackerRank;
    event.other = defender.AsShownPiece();
    event.other.rank = fight.defenderRank;
    event.result = fight.result;
  });
}

// The attacked tile has shown its outcome: its pieces may be selected and stepped on again.
void Settle(const Tile* tile) {
  if (TileManager* board = tile ? tile->Board() : nullptr) board->Match().Settle(*tile);
}

}  // namespace

void Zombie::OnContactStart(PolygonCollider& other) {
  if (!isInWar) return;
  SceneObject& otherObject = other.Object();
  // Only the attacked piece starts the fight: the one still standing on the tile the attacker
  // is bound for. Another attacked piece gliding past (one that was attacked while it was
  // still walking) would otherwise be fought in its place.
  Tile* target = CurrentTile();
  if (!target || !target->Soldier() || &target->Soldier()->Object() != &otherObject) return;
  // What the contact shows is what the position decided for the attack.
  switch (decidedFight.result) {
    case rules::MoveResult::AttackerWins:
    case rules::MoveResult::DefenderWins:
    case rules::MoveResult::BothDie: {
      auto* enemy = otherObject.GetComponent<Zombie>();
      if (!enemy) return;
      isInWar = false;
      SetSolid(*this);
      SetSolid(*enemy);
      StartSequence(Kill(enemy));
      break;
    }
    case rules::MoveResult::Defused:
    case rules::MoveResult::Exploded: {
      auto* bomb = otherObject.GetComponent<Bomb>();
      if (!bomb) return;
      isInWar = false;
      SetSolid(*this);
      SetSolid(*bomb);
      StartSequence(Explode(bomb));
      break;
    }
    case rules::MoveResult::FlagTaken: {
      auto* flag = otherObject.GetComponent<Flag>();
      if (!flag) return;
      isInWar = false;
      PieceSignals::Current().flagReached.Raise(*flag);
      MatchEvents::Report(MatchEventKind::Flag, Time().time, [&](MatchEvent& event) {
        event.piece = AsShownPiece();
        event.other = flag->AsShownPiece();
      });
      SortAtTileRow(*this);
      SetSolid(*this);
      SetSolid(*flag);
      StartSequence(CollectFlag());
      break;
    }
    case rules::MoveResult::Walked:
      break;
  }
}

Sequence Zombie::Kill(Ref<Zombie> enemy) {
  if (!enemy) co_return;
  // The position decided the fight when the move was made (a copycat's rank drawn, an
  // exploder's taken from its attacker); the scene shows it and changes no rank.
  const rules::Fight fight = decidedFight;
  if (fight.drawn) {
    const Vector3 at = Object().Position();
    GameView::PlayEffectAt("Smoke", {at.x, at.y - SMOKE_DROP});
    SoundManager::PlayEffect(&SoundManager::copycat);
  }
  if (enemy->rank == Globals::RANK_OF_EXPLODER) enemy->isExploder = true;
  PlayState("Attack");
  enemy->PlayState("Attack");
  // One attack sound for each fighter, at the same moment.
  SoundManager::PlayEffect(&SoundManager::zombieAttack);
  SoundManager::PlayEffect(&SoundManager::zombieAttack);

  co_await WaitSeconds(FIGHT_DECISION_SECONDS);
  if (!enemy) {
    // Nothing is left to show: the tile must not stay closed for good.
    Settle(CurrentTile());
    co_return;
  }

  Zombie& defender = *enemy;
  Settle(CurrentTile());
  ReportFight(*this, defender, fight);
  // A copycat that lives on is itself again; one that dies shows its drawn rank at its death.
  showsDraw = false;
  if (fight.result == rules::MoveResult::AttackerWins) {
    if (Tile* tile = CurrentTile()) tile->Soldier(this);
    defender.isDieRunning = true;
    StartSequence(defender.Die(fight.defenderRank));
  } else if (fight.result == rules::MoveResult::DefenderWins) {
    defender.PlayState("Idle");
    if (Tile* tile = defender.CurrentTile()) tile->Soldier(&defender);
    if (defender.isFlipped) {
      defender.FlipSide(false);
      defender.PlaceAtTile();
      defender.isFlipped = false;
    }
    isDieRunning = true;
    StartSequence(Die(fight.attackerRank));
  } else {
    if (Tile* tile = defender.CurrentTile()) tile->Soldier(nullptr);
    isDieRunning = true;
    defender.isDieRunning = true;
    StartSequence(Die(fight.attackerRank));
    StartSequence(defender.Die(fight.defenderRank));
  }
  co_await NextFrame();
}

Sequence Zombie::Explode(Ref<Bomb> bomb) {
  PlayState("Attack");
  SoundManager::PlayEffect(&SoundManager::zombieAttack);
  co_await WaitSeconds(FIGHT_DECISION_SECONDS);

  SortAtTileRow(*this);
  const bool isSapper = decidedFight.result == rules::MoveResult::Defused;
  if (bomb) {
    MatchEvents::Report(MatchEventKind::Bomb, Time().time, [&](MatchEvent& event) {
      event.piece = AsShownPiece();
      event.other = bomb->AsShownPiece();
      event.result = decidedFight.result;
    });
    StartSequence(bomb->Explode(!isSapper));
    showsDraw = false;
  } else {
    Settle(CurrentTile());
  }
  if (isSapper) {
    if (Tile* tile = CurrentTile()) tile->Soldier(this);
    Settle(CurrentTile());
  }
  co_await WaitSeconds(BOMB_AFTERMATH_SECONDS);
  if (!isSapper) {
    isDieRunning = true;
    StartSequence(Die(decidedFight.attackerRank));
  }
}

Sequence Zombie::CollectFlag() {
  co_await WaitSeconds(FLAG_CAPTURE_SECONDS);
  Settle(CurrentTile());
  PieceSignals::Current().flagCaptured.Raise(CurrentSide());
  co_await NextFrame();
}

Sequence Zombie::Die(std::optional<int> foughtRank) {
  if (!isDieRunning) {
    co_await NextFrame();
    co_return;
  }
  isDieRunning = false;
  isDying = true;
  UnMarkAvailableTilesToStep();
  if (isExploder) {
    PlayState("Exploding");
    SoundManager::PlayEffect(&SoundManager::explode);
  } else {
    SortAtTileRow(*this);
    PlayState("Die");
    SoundManager::PlayEffect(&SoundManager::zombieDie);
  }
  MatchEvents::Report(MatchEventKind::Death, Time().time, [&](MatchEvent& event) {
    event.piece = AsShownPiece();
    if (foughtRank) event.piece.rank = *foughtRank;
  });
  if (Tile* tile = CurrentTile(); tile && tile->Board()) tile->Board()->Match().ShowLeaving(CurrentSide());
  PieceSignals& signals = PieceSignals::Current();
  signals.leftBoard.Raise(*this);
  signals.armiesChanged.Raise();

  co_await WaitSeconds(DEATH_SECONDS);
  // Gone first, so the check counts this death as shown; a step it died in never arrived,
  // and is shown with it.
  if (Tile* tile = CurrentTile(); tile && tile->Board()) {
    MatchPosition& match = tile->Board()->Match();
    match.Show(rules::EventKind::Step, *tile, CurrentSide());
    match.Show(rules::EventKind::Death, *tile, CurrentSide());
  }
  Destroy(Object());
  PieceSignals::Current().deathShown.Raise(CurrentSide());
  co_await NextFrame();
}

}  // namespace horde
