/*
 * Keeps three records of the match in step: the two piece lists, the tiles, and the match position
 * held by the board's TileManager. PlaceSoldier writes a new piece into all three, while
 * BuildPosition derives the position afresh from the lists. Signals from the pieces drive
 * selection and removal from the lists. Templates must be resolved by name before FindPrototype or
 * Catalog can offer them, and Awake does this. Questions about possible steps and deaths go to the
 * position, not to the pieces.
 */
#include "armies/SoldierManager.h"

#include <algorithm>

#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchState.h"
#include "pieces/OnlineMatch.h"
#include "pieces/PieceSignals.h"
#include "pieces/TemplateCatalog.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// An empty name gives null silently, while a name that finds no object, or an object lacking a T,
// gives null with a log line.
template <class T>
T* TemplateComponent(const std::string& name) {
  if (name.empty()) return nullptr;
  SceneObject* object = FindTemplate(name);
  T* component = object ? object->GetComponent<T>() : nullptr;
  if (!component) Log::Write("SoldierManager: no piece template \"" + name + "\"");
  return component;
}

}  // namespace

rules::Cell CellOfPiece(const PlayerSoldier& piece) {
  rules::PieceKind kind = rules::PieceKind::Zombie;
  if (dynamic_cast<const Bomb*>(&piece)) kind = rules::PieceKind::Bomb;
  if (dynamic_cast<const Flag*>(&piece)) kind = rules::PieceKind::Flag;
  // Bombs and flags get rank 0 whatever their Rank() says, so only a zombie's rank reaches the
  // position.
  const int rank = kind == rules::PieceKind::Zombie ? piece.Rank() : 0;
  return rules::Cell::Piece(kind, rank, piece.CurrentSide());
}

SoldierManager::SoldierManager() {
  // The armies bound in the engine when a signal comes take it.
  static constexpr char owner = 0;
  // The handlers capture nothing and look the manager up when the signal comes, so they hold no
  // pointer to this instance.
  PieceSignals& signals = PieceSignals::Current();
  signals.selecting.Connect(&owner, [](Zombie& zombie) {
    if (SoldierManager* armies = Instance()) armies->MarkSelectedSoldier(zombie);
  });
  signals.selected.Connect(&owner, [](Zombie& zombie) {
    if (SoldierManager* armies = Instance()) zombie.StartSequence(armies->MarkEnemyTiles());
  });
  signals.leftBoard.Connect(&owner, [](const PlayerSoldier& piece) {
    if (SoldierManager* armies = Instance()) armies->RemoveSoldierFromList(piece);
  });
}

void SoldierManager::Awake() {
  DontDestroyOnLoad(Object());
  ResolvePrototypes();
  pcHardSettings.playouts = Settings::Shared().HardPlayouts();
  pcHardSettings.threads = Settings::Shared().ComputerThreads();
}

void SoldierManager::ResolvePrototypes() {
  // Cleared first, so that resolving again does not append every zombie a second time.
  zombiePrototypes.clear();
  // List order matters, because CONCEALED_LOOK_TEMPLATE is an index into it. A name that resolves
  // to nothing is left out, which moves each later template down by one.
  for (const auto& name : zombiePrototypeNames)
    if (auto* zombie = TemplateComponent<Zombie>(name)) zombiePrototypes.emplace_back(zombie);
  bombPrototype = TemplateComponent<Bomb>(bombPrototypeName);
  enemyFlagPrototype = TemplateComponent<Flag>(enemyFlagPrototypeName);
  localFlagPrototype = TemplateComponent<Flag>(localFlagPrototypeName);
}

PlayerSoldier* SoldierManager::PlaceSoldier(Tile& tile, const PlayerSoldier& soldier, bool isEnemy) {
  SceneObject& copy = Instantiate(soldier.Object(), &Object());
  auto* piece = copy.GetComponent<PlayerSoldier>();
  if (!piece) return nullptr;
  if (isEnemy) {
    // The flip has to come before CellOfPiece below, which reads the piece's current side for the
    // position.
    piece->FlipSide(true);
    enemyList.emplace_back(piece);
  } else {
    localPlayerList.emplace_back(piece);
  }
  piece->PlaceAt(tile);
  // Higher rows draw over lower ones: row 0 gets order 1, row 5 gets order 6.
  if (auto* sprite = piece->SpriteRendererOf()) sprite->SetSortingOrder(tile.Row() + 1);
  piece->CurrentTile(&tile);
  tile.Soldier(piece);
  tile.MarkTileInUse();
  if (TileManager* board = TileManager::Instance()) board->Match().Put(tile, CellOfPiece(*piece));
  return piece;
}

// Outside a match (the menu, a rules test) the computer's army stands on the right, as it
// does when a single-player match begins.
std::vector<Ref<PlayerSoldier>>& SoldierManager::ListOfSide(GameSide side) {
  // With the computer on the right, RightSide gives enemyList and LeftSide gives localPlayerList.
  // Online without a match object, the local player counts as left, which gives the same result.
  if (Globals::IS_SINGLE_PLAYER) {
    MatchState* manager = MatchState::Instance();
    GameSide pcSide = manager ? manager->PcSide() : GameSide::RightSide;
    return side == pcSide ? enemyList : localPlayerList;
  }
  OnlineMatch* online = OnlineMatch::Instance();
  GameSide playerSide = online ? online->PlayerSide() : GameSide::LeftSide;
  return side == playerSide ? localPlayerList : enemyList;
}

const std::vector<Ref<PlayerSoldier>>& SoldierManager::ListOfSide(GameSide side) const {
  return const_cast<SoldierManager*>(this)->ListOfSide(side);
}

void SoldierManager::RemoveSoldierFromList(const PlayerSoldier& soldier) {
  auto& list = ListOfSide(soldier.CurrentSide());
  // Matches the very object, not an equal piece. The erase keeps the others in order, which Easy's
  // draw and LocalArmy both follow.
  auto it = std::find_if(list.begin(), list.end(), [&](const Ref<PlayerSoldier>& entry) { return entry.Is(&soldier); });
  if (it != list.end()) list.erase(it);
}

bool SoldierManager::HasZombies(GameSide gameSide) const {
  TileManager* board = TileManager::Instance();
  return board && board->Match().CanStep(gameSide);
}

int SoldierManager::DeathsToShow(GameSide gameSide) const {
  TileManager* board = TileManager::Instance();
  return board ? board->Match().DeathsToShow(gameSide) : 0;
}

void SoldierManager::BuildPosition(GameSide turn) {
  TileManager* board = TileManager::Instance();
  if (!board) return;
  rules::Position position;
  // Entries whose piece is gone or stands on no tile are left out. The position is filled
  // completely, turn included, before Reset hands it to the match.
  for (auto* list : {&localPlayerList, &enemyList})
    for (auto& entry : *list)
      if (PlayerSoldier* piece = entry.Get(); piece && piece->CurrentTile())
        position.Put(MatchPosition::SquareOf(*piece->CurrentTile()), CellOfPiece(*piece));
  position.Turn(turn);
  board->Match().Reset(position);
}

void SoldierManager::MarkSelectedSoldier(Zombie& zombie) {
  // Selecting the same zombie again also clears its marks, since the two are not compared.
  if (Zombie* previous = selectedPlayer.Get()) previous->UnMarkAvailableTilesToStep();
  selectedPlayer = &zombie;
}

void SoldierManager::ClearSoldiers() {
  // Pieces are destroyed before the lists are emptied, because the lists are how they are reached
  // here.
  for (auto* list : {&localPlayerList, &enemyList})
    for (auto& entry : *list)
      if (PlayerSoldier* piece = entry.Get()) Destroy(piece->Object());
  localPlayerList.clear();
  enemyList.clear();
  if (TileManager* board = TileManager::Instance()) board->Match().Reset({});
}

void SoldierManager::Fix() {
  // The piece's own tile is taken as the truth. If two pieces name one tile, the later wins, and
  // enemyList comes last.
  for (auto* list : {&localPlayerList, &enemyList})
    for (auto& entry : *list)
      if (PlayerSoldier* piece = entry.Get())
        if (Tile* tile = piece->CurrentTile()) tile->Soldier(piece);
}

PlayerSoldier* SoldierManager::FindPrototype(const std::string& name) const {
  // The first match wins. The result is the template itself, which PlaceSoldier copies.
  if (bombPrototype && bombPrototype->Object().Name() == name) return bombPrototype.Get();
  if (localFlagPrototype && localFlagPrototype->Object().Name() == name) return localFlagPrototype.Get();
  if (enemyFlagPrototype && enemyFlagPrototype->Object().Name() == name) return enemyFlagPrototype.Get();
  for (const auto& zombie : zombiePrototypes)
    if (zombie && zombie->Object().Name() == name) return zombie.Get();
  return nullptr;
}

rules::PieceCatalog SoldierManager::Catalog() const {
  // A bomb or flag that was not resolved goes in as null.
  std::vector<const PlayerSoldier*> templates = {bombPrototype.Get(), localFlagPrototype.Get(),
                                                 enemyFlagPrototype.Get()};
  for (const auto& zombie : zombiePrototypes) templates.push_back(zombie.Get());
  return TemplateCatalog::Of(templates);
}

}  // namespace horde
