#include "board/Tile.h"

#include "board/BoardTags.h"
#include "board/TileManager.h"
#include "board/TurnKeeper.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace horde {

void Tile::Soldier(BoardPiece* piece) { soldier = piece; }

Vector3 Tile::Position() const { return Object().Position(); }

// The sprite is taken at creation as well as before the first frame, so that a board built
// and used within one frame (tests, horde-sim) tints its tiles too.
void Tile::Awake() { spriteRenderer = Object().GetComponent<SpriteRenderer>(); }

void Tile::Start() { spriteRenderer = Object().GetComponent<SpriteRenderer>(); }

SpriteRenderer* Tile::Sprite() {
  if (!spriteRenderer) spriteRenderer = Object().GetComponent<SpriteRenderer>();
  return spriteRenderer.Get();
}

void Tile::ResetTile() {
  if (column <= BoardTags::LAST_HOME_COLUMN) {
    Object().SetTag(BoardTags::BUILD_TILE);
  } else if (column >= BoardTags::FIRST_ENEMY_COLUMN) {
    Object().SetTag(BoardTags::ENEMY_TILE);
  } else {
    Object().SetTag(BoardTags::TILE);
  }
  isReadyToStep = false;
  soldier.Reset();
  attackingZombie.Reset();
  UnColorTile();
}

void Tile::MarkTileInUse() { Object().SetTag(BoardTags::BUILD_TILE_FULL); }

void Tile::UnmarkTileInUse() { Object().SetTag(BoardTags::BUILD_TILE); }

bool Tile::IsMarked() const {
  auto* sprite = spriteRenderer.Get();
  return sprite && sprite->GetColor() == markColor;
}

void Tile::ColorTile() {
  if (auto* sprite = Sprite()) sprite->SetColor(markColor);
}

void Tile::UnColorTile() {
  if (auto* sprite = Sprite()) sprite->SetColor(defaultColor);
}

void Tile::MarkSoldierSide() {
  auto* sprite = Sprite();
  BoardPiece* piece = soldier.Get();
  if (!sprite || !piece || IsMarked()) return;
  sprite->SetColor(piece->CurrentSide() == GameSide::RightSide ? redColor : blueColor);
}

void Tile::ReadyToStep(BoardPiece& zombie, bool isPc) {
  isReadyToStep = true;
  if (!isPc) ColorTile();
  BoardPiece* piece = soldier.Get();
  if (piece && piece->CurrentSide() != zombie.CurrentSide()) {
    attackingZombie = &zombie;
  } else if (!piece) {
    soldier = &zombie;
  }
}

void Tile::UnReadyToStep(BoardPiece& zombie, bool isPc) {
  isReadyToStep = false;
  if (!isPc) UnColorTile();
  if (soldier.Is(&zombie)) soldier.Reset();
  attackingZombie.Reset();
}

namespace {

// The zombie whose step this ready tile has been prepared for: the attacker of the piece on
// it, or its tentative occupant.
BoardPiece* MoverOf(const Tile& tile) {
  if (BoardPiece* attacker = tile.attackingZombie.Get(); attacker && attacker->IsMover()) return attacker;
  BoardPiece* occupant = tile.soldier.Get();
  return occupant && occupant->IsMover() ? occupant : nullptr;
}

}  // namespace

void Tile::MakeStep() {
  if (!isReadyToStep) return;
  BoardPiece* mover = MoverOf(*this);
  TileManager* board = Board();
  if (!mover || !mover->CurrentTile() || !board) return MakeStep(rules::NO_DRAW);
  MakeStep(board->Match().DrawFor({MatchPosition::SquareOf(*mover->CurrentTile()), MatchPosition::SquareOf(*this)}));
}

void Tile::MakeStep(int draw) {
  if (!isReadyToStep) return;
  isReadyToStep = false;
  BoardPiece* mover = MoverOf(*this);
  Tile* from = mover ? mover->CurrentTile() : nullptr;
  TileManager* board = Board();
  if (!from || !board) {
    attackingZombie.Reset();
    return;
  }
  MatchPosition& position = board->Match();
  const GameSide side = mover->CurrentSide();
  const rules::Move move{MatchPosition::SquareOf(*from), MatchPosition::SquareOf(*this)};
  // Every way here prepared the tile from the position; a step the position does not allow
  // would show what the rules never decided.
  if (!rules::Reachable(position.Position(), move.from).Contains(move.to)) {
    mover->UnMarkAvailableTilesToStep();
    attackingZombie.Reset();
    return;
  }
  TurnKeeper* keeper = position.turnKeeper;
  // An attack on a piece whose rank this device does not know yet is played once it is known.
  const rules::Cell target = position.Position().At(move.to);
  if (!target.IsEmpty() && target.Side() != side && keeper && keeper->HoldsAttack(side, *from, *this)) {
    mover->UnMarkAvailableTilesToStep();
    attackingZombie.Reset();
    return;
  }
  // Decided before anything moves: the scene only shows the outcome.
  const rules::Applied applied = position.Play(move, draw);
  const bool endsFirst = keeper && keeper->EndsTurnBeforeStep(side);
  if (endsFirst) keeper->EndTurn(side, *from, *this, applied.result);
  if (applied.result == rules::MoveResult::Walked) {
    mover->Walk(*this);
  } else if (BoardPiece* enemy = soldier.Get(); enemy && enemy != mover) {
    mover->Attack(*enemy, applied);
  }
  attackingZombie.Reset();
  if (keeper && !endsFirst) keeper->EndTurn(side, *from, *this, applied.result);
}

void Tile::Press() { MakeStep(); }

void Tile::OnPointerDown(const PointerEvent&) { Press(); }

}  // namespace horde
