// Concealment and sides of SoldierManager: the opponent's pieces behind one common look, the
// reveal, the exchange of the board's halves and the flash of the revealed opponents' tiles.

#include <algorithm>
#include <map>
#include <string>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/BoardTags.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchState.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/render/Animator.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

Tile* MirrorOf(const Tile& tile) {
  TileManager* board = TileManager::Instance();
  return board ? board->TileAt(tile.Row(), Globals::COLUMNS - 1 - tile.Column()) : nullptr;
}

std::string TileKey(const Tile& tile) { return std::to_string(tile.Row()) + std::to_string(tile.Column()); }

}  // namespace

void SoldierManager::HideAllSoldiers() {
  for (auto& entry : enemyList)
    if (PlayerSoldier* piece = entry.Get()) ConcealSoldier(*piece);
}

void SoldierManager::ConcealSoldier(PlayerSoldier& piece) {
  if (zombiePrototypes.size() <= CONCEALED_LOOK_TEMPLATE) return;
  Zombie* look = zombiePrototypes[CONCEALED_LOOK_TEMPLATE].Get();
  if (!look) return;
  // The template may carry the concealed look on a child of its own, so that its own pieces
  // keep their face; without one its own animator is the look.
  SceneObject* child = look->Object().FindChild(CONCEALED_LOOK_CHILD);
  Animator* animator = child ? child->GetComponent<Animator>() : nullptr;
  if (!animator) animator = look->Object().GetComponent<Animator>();
  if (animator) piece.HideSoldier(*animator, look->OffsetX(), look->OffsetY());
}

std::string SoldierManager::StandInName() const {
  for (const auto& zombie : zombiePrototypes)
    if (zombie) return zombie->Object().Name();
  return "";
}

PlayerSoldier* SoldierManager::OpenEnemyPiece(Tile& tile, rules::PieceKind kind, int rank) {
  TileManager* board = TileManager::Instance();
  PlayerSoldier* standIn = tile.Soldier();
  auto slot =
      std::find_if(enemyList.begin(), enemyList.end(), [&](const auto& entry) { return entry.Get() == standIn; });
  if (!board || !standIn || slot == enemyList.end()) return nullptr;
  const PlayerSoldier* opened = PrototypeOf(rules::Cell::Piece(kind, rank, GameSide::LeftSide), true);
  if (!opened) return nullptr;
  // Opened in an earlier fight (or the stand-in is what it stands for): it stays as it is.
  if (standIn->PieceName() == opened->PieceName()) return standIn;
  const rules::Cell before = board->Match().Position().At(MatchPosition::SquareOf(tile));
  const std::size_t index = static_cast<std::size_t>(slot - enemyList.begin());
  PlayerSoldier* piece = PlaceSoldier(tile, *opened, true);
  if (!piece) return nullptr;
  // Placed as the left side's opponent; the right side's game has turned its board since.
  if (piece->CurrentSide() != standIn->CurrentSide()) {
    piece->FlipSide(true);
    piece->PlaceAt(tile);
  }
  // The opened piece keeps the stand-in's place in the list, so the list stays in layout order.
  enemyList[index] = enemyList.back();
  enemyList.pop_back();
  Destroy(standIn->Object());
  ConcealSoldier(*piece);
  rules::Cell cell = rules::Cell::Piece(kind, rank, before.Side());
  if (before.HasMoved()) cell = cell.Moved();
  if (before.IsRevealed()) cell = cell.Revealed();
  board->Match().Put(tile, cell);
  return piece;
}

const PlayerSoldier* SoldierManager::PrototypeOf(rules::Cell cell, bool opponent) const {
  switch (cell.Kind()) {
    case rules::PieceKind::Bomb:
      return bombPrototype.Get();
    case rules::PieceKind::Flag:
      return opponent ? enemyFlagPrototype.Get() : localFlagPrototype.Get();
    default:
      for (const auto& zombie : zombiePrototypes)
        if (zombie && zombie->Rank() == cell.Rank()) return zombie.Get();
      return nullptr;
  }
}

void SoldierManager::ShowPosition(const rules::Position& position, GameSide opponentSide) {
  TileManager* board = TileManager::Instance();
  if (!board) return;
  // Whatever was being played out (a walk, a fight, a death, the revealed tiles' flash) ends
  // with its pieces, taken off the board at once (a dying zombie has left its army's list
  // already): the position has decided it all.
  StopAllSequences();
  for (PlayerSoldier* piece : FindObjectsOfType<PlayerSoldier>()) {
    piece->Object().SetActive(false);
    Destroy(piece->Object());
  }
  board->ClearTiles();
  localPlayerList.clear();
  enemyList.clear();
  selectedPlayer = nullptr;
  for (int index = 0; index < rules::SQUARES; ++index) {
    const rules::Cell cell = position.At(index);
    const rules::Square square = rules::Square::OfIndex(index);
    Tile* tile = cell.IsEmpty() ? nullptr : board->TileAt(square.row, square.column);
    const bool opponent = !cell.IsEmpty() && cell.Side() == opponentSide;
    const PlayerSoldier* prototype = tile ? PrototypeOf(cell, opponent) : nullptr;
    PlayerSoldier* piece = prototype ? PlaceSoldier(*tile, *prototype, opponent) : nullptr;
    if (!piece) continue;
    // Each side's templates face their home half; the armies stand exchanged when the
    // opponent plays LeftSide.
    if (piece->CurrentSide() != cell.Side()) piece->FlipSide(true);
    if (opponent && !cell.IsRevealed()) ConcealSoldier(*piece);
    // The cell as the position holds it: what has been revealed and what has moved.
    board->Match().Put(*tile, cell);
  }
}

void SoldierManager::CoverAllSoldiers() {
  for (auto* list : {&localPlayerList, &enemyList})
    for (auto& entry : *list)
      if (PlayerSoldier* piece = entry.Get()) piece->CoverSoldier();
}

void SoldierManager::FlipSide() {
  std::map<std::string, Tile*> takenOver;
  for (auto& entry : localPlayerList) {
    PlayerSoldier* piece = entry.Get();
    Tile* from = piece ? piece->CurrentTile() : nullptr;
    Tile* target = from ? MirrorOf(*from) : nullptr;
    if (!target) continue;
    if (target->Soldier()) takenOver[TileKey(*target)] = target;
    piece->FlipSide(true);
    from->ResetTile();
    piece->CurrentTile(target);
    target->Soldier(piece);
    piece->PlaceAt(*target);
  }
  for (auto& entry : enemyList) {
    PlayerSoldier* piece = entry.Get();
    Tile* from = piece ? piece->CurrentTile() : nullptr;
    Tile* target = from ? MirrorOf(*from) : nullptr;
    if (!target) continue;
    if (!takenOver.contains(TileKey(*from))) from->ResetTile();
    piece->FlipSide(true);
    piece->CurrentTile(target);
    target->Soldier(piece);
    piece->PlaceAt(*target);
  }
  if (TileManager* board = TileManager::Instance()) BuildPosition(board->Match().Turn());
}

Sequence SoldierManager::MarkEnemyTiles() {
  std::vector<Ref<Tile>> shown;
  for (auto& entry : enemyList) {
    PlayerSoldier* piece = entry.Get();
    Tile* tile = piece ? piece->CurrentTile() : nullptr;
    if (!tile || piece->IsHidden() || tile->IsMarked()) continue;
    tile->MarkSoldierSide();
    shown.emplace_back(tile);
  }
  // The colours say what the player knows while choosing a move: they go with the turn, and
  // never stay on the opponent's turn or on the result window (whose frozen time would keep
  // them for good).
  // The turn is the match's own, as its position holds it.
  auto turn = [] {
    const TileManager* board = TileManager::Instance();
    return board ? board->Match().Turn() : GameSide::LeftSide;
  };
  const GameSide chooser = turn();
  const double until = Time().time + ENEMY_TILES_SHOWN_SECONDS;
  auto stillChoosing = [&] {
    const MatchState* match = MatchState::Instance();
    return match && !match->IsGameOver() && turn() == chooser;
  };
  while (!shown.empty() && Time().time < until && stillChoosing()) co_await NextFrame();
  // A tile that another selection has highlighted meanwhile keeps its highlight: the player
  // must still see that it can be chosen.
  for (auto& tile : shown)
    if (tile && !tile->IsMarked()) tile->UnColorTile();
}

}  // namespace horde
