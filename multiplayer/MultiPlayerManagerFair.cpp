// The online manager's part of a fair room's match (docs/protocol.md, "Fair rooms"): the army
// committed when the match opens, the opponent's army as stand-ins on its public layout, each
// fight played once the service has opened both pieces, and the end the service decides.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "match/ReplayRecorder.h"
#include "multiplayer/MultiPlayerManager.h"
#include "multiplayer/ReceivedMove.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/services/Log.h"
#include "presentation/Globals.h"
#include "rules/Square.h"

namespace horde {

namespace {

constexpr const char* BAD_LAYOUT_TEXT = "The opponent's army cannot be played.";
constexpr const char* BAD_FIGHT_TEXT = "The room service opened a fight this game cannot play.";
constexpr const char* FORGED_FIGHT_TEXT =
    "The room service opened a piece its player never committed to: the match was cut off.";
// ShowVerdict appends the reason for the refusal and a full stop, so this text ends with a colon
// and a space.
constexpr const char* VERDICT_UNFOUNDED_TEXT = "The room service's verdict does not hold, so the match has no winner: ";
// The local player's turn ran out on the service's clock.
constexpr const char* TURN_TIME_OVER_TEXT = "You didn't make a move!";
constexpr const char* ARMY_CHANGED_TEXT =
    "The match cannot be resumed: the army on this device is not the one it was played with.";
constexpr const char* REBUILD_FAILED_TEXT = "The resumed match could not be rebuilt on this device.";

// The piece kinds as a fair match numbers them.
constexpr int ZOMBIE_KIND = 1;
constexpr int BOMB_KIND = 2;
constexpr int FLAG_KIND = 3;

// Null when there is no manager or no match is being played; callers test the result before they
// touch the match.
GameManager* RunningMatch() {
  GameManager* match = GameManager::Instance();
  return match && Globals::IS_IN_GAME ? match : nullptr;
}

// "Z7", "B" or "F" as the service writes an opened piece.
bool ReadPiece(const std::string& text, rules::PieceKind& kind, int& rank) {
  // Bombs and flags keep rank 0, the same rank FairPieceOf gives them when the army is committed.
  rank = 0;
  if (text == "B" || text == "F") {
    kind = text == "B" ? rules::PieceKind::Bomb : rules::PieceKind::Flag;
    return true;
  }
  // A zombie is Z and one or two digits. "Z10" gives 1, then 1 * 10 + 0 = 10; "Z" and "Z123" fail
  // on length.
  if (text.size() < 2 || text.size() > 3 || text[0] != 'Z') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    rank = rank * 10 + (text[i] - '0');
  }
  kind = rules::PieceKind::Zombie;
  // A leading zero is refused in a two-digit rank, so each rank has one spelling: "Z7" passes,
  // "Z07" does not, and "Z0" still reads as rank 0.
  return rank < rules::RANK_LIMIT && (text.size() == 2 || text[1] != '0');
}

// "row,column" of a layout: a tile of the sender's own home columns.
bool ReadTile(const nlohmann::json& value, int& row, int& column) {
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  // For "3,12" the comma is at index 1, giving row 3 and column 12. A comma at either end leaves a
  // number empty, and the text is refused before it is converted.
  const auto comma = text.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) return false;
  // Everything but that first comma must be a digit, which also refuses a minus sign, spaces and a
  // second comma. Row and column therefore cannot be negative, and the return below checks only
  // their upper bounds.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != comma && (text[i] < '0' || text[i] > '9')) return false;
  row = std::stoi(text.substr(0, comma));
  column = std::stoi(text.substr(comma + 1));
  return row < Globals::ROWS && column < rules::HOME_COLUMNS;
}

}  // namespace

void MultiPlayerManager::OnFairMatchEvent(const RoomEvent& event) {
  // Events of another room are dropped, so a late one cannot touch the state of the room now held.
  if (event.roomId != roomId) return;
  switch (event.kind) {
    case RoomEventKind::MatchOpened:
      return CommitArmy(event.fields);
    case RoomEventKind::GameStarted:
      return StartFairMatch(event);
    case RoomEventKind::MatchEnding:
      // Play is over: the service checks the whole match from both armies.
      if (phase == Phase::InMatch && link) link->OpenArmy(roomId);
      return;
    case RoomEventKind::FightOpened:
    case RoomEventKind::MatchEnded:
      // A fight opened outside a running match is dropped. A match that ends while this side is
      // still starting or joining has no board to show a verdict on, so it is refused with the
      // service's text instead.
      if (phase != Phase::InMatch) {
        // Decided before it began (a resignation, a player who left while committing).
        if (event.kind == RoomEventKind::MatchEnded && (phase == Phase::Starting || phase == Phase::Joining))
          RefuseBeforeMatch(InPlayersNames(event.fields.value("text", "The match ended before it began.")));
        return;
      }
      // It comes after the moves before it, on the board they left.
      if (!queuedMoves.empty() || !CanApply(event)) {
        queuedMoves.push_back(event);
        return;
      }
      return ApplyFairEvent(event);
    default:
      return;
  }
}

void MultiPlayerManager::OnComebackEvent(const RoomEvent& event) {
  if (event.roomId != roomId || phase == Phase::Idle || phase == Phase::Over) return;
  const double now = Time().unscaledTime;
  switch (event.kind) {
    case RoomEventKind::Reconnecting:
      Log::Write("The connection to the room service dropped: coming back (" + std::to_string(event.secondsLeft) +
                 " s left): " + event.reason);
      return notice.Reconnecting(event.secondsLeft, now);
    case RoomEventKind::Reconnected:
      Log::Write("Back in room " + roomId);
      return notice.Reconnected();
    case RoomEventKind::PlayerAway:
      // Only the opponent's absence raises the notice; an event naming any other user is ignored.
      if (event.fields.value("user", "") != opponentUser) return;
      Log::Write(realEnemyUsername + " is away: the seat is kept for " +
                 std::to_string(event.fields.value("graceMs", 0LL) / 1000) + " s");
      return notice.OpponentAway(realEnemyUsername, event.fields.value("graceMs", 0LL), now);
    case RoomEventKind::PlayerBack:
      if (event.fields.value("user", "") == opponentUser) notice.OpponentBack();
      return;
    case RoomEventKind::MatchClock: {
      // The clock stands after the events missed while away: it applies once they have played
      // out here, less the time they took.
      const long long turnLeftMs = event.fields.value("turnLeftMs", 0LL);
      // The time left is stored as a moment on this device's clock, so time spent playing out
      // missed events is taken off by itself. With 30000 ms left at second 100, the turn runs out
      // at second 130; applied at 112.5, it leaves 17.5 and shows 18.
      serviceClock = ServiceClock{event.fields.value("turn", ""), now + static_cast<double>(turnLeftMs) / 1000.0};
      const auto away = event.fields.find("awayLeftMs");
      // This refreshes the countdown of a notice that is already up. It does not raise one, since
      // PlayerAway does that.
      if (away != event.fields.end() && away->is_object() && away->contains(opponentUser) &&
          (*away)[opponentUser].is_number() && notice.OpponentIsAway())
        notice.OpponentAway(realEnemyUsername, (*away)[opponentUser].get<long long>(), now);
      return ApplyServiceClock();
    }
    default:
      return;
  }
}

// Applies the stored clock once the board has caught up. OnComebackEvent calls it as soon as the
// clock arrives; if moves are still queued or no match runs, it returns with the clock still
// stored, so a later call can apply it.
void MultiPlayerManager::ApplyServiceClock() {
  GameManager* match = RunningMatch();
  if (!serviceClock || !match || !queuedMoves.empty()) return;
  // Copied before the reset, so the clock is applied at most once and its values stay usable
  // below.
  const ServiceClock clock = *serviceClock;
  serviceClock.reset();
  // The clock follows the whole match a resume sent: the board stands where the service's does.
  if (rebuilding) EndRebuild();
  // The rebuild has been closed by now in any case. The countdown is set only on this side's own
  // turn, and only where the service and the local board agree whose turn it is.
  if (phase != Phase::InMatch || match->IsGameOver() || clock.turn != username || !IsMyTurn()) return;
  // Time already past counts as zero, and part of a second is rounded up.
  const double left = clock.runsOutAt - Time().unscaledTime;
  match->ShowTurnSecondsLeft(static_cast<std::int32_t>(std::ceil(std::max(0.0, left))));
}

std::string MultiPlayerManager::NoticeText() const { return notice.TextAt(Time().unscaledTime); }

// Takes the match's identity from the opening message and clears what the previous match left: the
// fight count, the held attack, the cannot-move flags and both records of the armies. It returns
// false, with nothing changed, when this player is on neither side. CommitArmy and TakeKeptArmy
// both fill ownLayout after it, so it has to run first.
bool MultiPlayerManager::OpenFairMatch(const nlohmann::json& opened) {
  const std::string left = opened.value("left", "");
  const std::string right = opened.value("right", "");
  if (left != username && right != username) return false;
  matchId = opened.value("matchId", "");
  playerSide = left == username ? GameSide::LeftSide : GameSide::RightSide;
  opponentUser = left == username ? right : left;
  realEnemyUsername = ParseUsername(opponentUser);
  // Counts the fights for which this side has sent an opening. Attacks and defences share it, and
  // its value before each increment is the number sent with the opening, so each fight must raise
  // it exactly once.
  fightsBegun = 0;
  heldAttack.reset();
  defenceOpened = false;
  saidCannotMove = false;
  owesCannotMove = false;
  openedArmy = OpenedArmy{};
  ownLayout.clear();
  return true;
}

// Commits the pieces as they stand on the board. The army sent and ownLayout are filled in the
// same loop, so a piece's index in ownLayout is its index in the commitment; OpenPiece later names
// pieces by that index. A resumed match is not committed again but goes to TakeKeptArmy.
void MultiPlayerManager::CommitArmy(const nlohmann::json& opened) {
  if (phase == Phase::Resuming) return TakeKeptArmy(opened);
  if (phase != Phase::Starting && phase != Phase::Joining) return;
  if (!OpenFairMatch(opened)) return;
  std::vector<FairPiece> army;
  for (PlayerSoldier* piece : PlacedPieces()) {
    army.push_back(FairPieceOf(*piece));
    ownLayout.emplace_back(piece);
  }
  // The start waits for both commitments; its clock starts again.
  EnterPhase(Phase::Starting);
  link->CommitArmy(roomId, matchId, playerSide == GameSide::LeftSide ? 0 : 1, army);
}

// Checks a resumed match against the army kept from before: match, side, number of pieces, and
// then the tile, kind and rank of each. ownLayout is filled in the kept army's order, not the
// order of placement, so that the piece numbers still mean what they meant when the army was
// committed.
void MultiPlayerManager::TakeKeptArmy(const nlohmann::json& opened) {
  if (!resuming || !OpenFairMatch(opened)) return;
  const std::vector<PlayerSoldier*> placed = PlacedPieces();
  const bool sameMatch = matchId == resuming->matchId && (playerSide == GameSide::LeftSide ? 0 : 1) == resuming->side &&
                         placed.size() == resuming->army.size();
  // The pieces must stand as they were committed: this device cannot place another army for
  // the service's match.
  for (std::size_t i = 0; sameMatch && i < resuming->army.size(); ++i) {
    const FairPiece& kept = resuming->army[i];
    for (PlayerSoldier* piece : placed) {
      const FairPiece here = FairPieceOf(*piece);
      if (here.row == kept.row && here.column == kept.column && here.kind == kept.kind && here.rank == kept.rank) {
        ownLayout.emplace_back(piece);
        break;
      }
    }
  }
  // A kept piece with no match on the board adds nothing to ownLayout, so a shorter list means
  // that the army differs. With 30 pieces kept and 29 found, the match is refused.
  if (!sameMatch || ownLayout.size() != resuming->army.size()) {
    Log::Write("The kept match does not fit this device's army");
    rebuilding = false;
    return RefuseBeforeMatch(ARMY_CHANGED_TEXT);
  }
  EnterPhase(Phase::Starting);
}

// Plays again a move this side made before the match was resumed. A step onto a tile without an
// opposing piece is played at once; an attack is held, as in HoldsAttack, until PlayOpenedFight
// receives its fight. The move itself is not sent from here.
void MultiPlayerManager::ReplayOwnMove(const ReceivedMove& move) {
  TileManager* board = TileManager::Instance();
  SoldierManager* soldiers = SoldierManager::Instance();
  Tile* from = board ? board->TileAt(move.move.from.row, move.move.from.column) : nullptr;
  Tile* to = board ? board->TileAt(move.move.to.row, move.move.to.column) : nullptr;
  const int piece = from ? OwnPieceIndex(*from) : -1;
  // The starting tile must hold one of this side's committed pieces. If it does not, the rebuilt
  // board has parted from the service's and the match is ended rather than played on.
  if (piece < 0 || !to || !soldiers) {
    Log::Write("This side's own move does not fit the rebuilt board");
    return EndMatchWithMessage(Opposite(playerSide), REBUILD_FAILED_TEXT);
  }
  if (to->Soldier() && OwnPieceIndex(*to) < 0) {
    // An attack: its fight follows as for any attack of this side. Its opening may not have
    // gone out before the game was closed; sent again, the service refuses it and nothing
    // changes.
    link->OpenPiece(roomId, fightsBegun++, piece);
    heldAttack = HeldAttack{move.move, true, true};
    return;
  }
  // Raised only around this call and lowered before the refusal is looked at, so a failed move
  // does not leave it set for the next one.
  replayingOwnMove = true;
  const char* refusal = soldiers->PlayReceivedMove(move.move, rules::NO_DRAW);
  replayingOwnMove = false;
  if (refusal) {
    Log::Write(std::string("This side's own move cannot be played again: ") + refusal);
    return EndMatchWithMessage(Opposite(playerSide), REBUILD_FAILED_TEXT);
  }
  if (GameManager* match = RunningMatch()) CurrentEngine().StartSequence(Object(), match->CountTime());
}

// Ends the catching up after a resume: the kept match is dropped and game time runs at its normal
// rate again. ApplyServiceClock calls it only when the queue is empty.
void MultiPlayerManager::EndRebuild() {
  rebuilding = false;
  resuming.reset();
  Time().timeScale = 1;
  Log::Write("The resumed match stands as the service has it");
}

// Lists the local pieces that stand on a tile. FairPieceOf reads the tile without a check, so
// callers should pass it pieces from this list.
std::vector<PlayerSoldier*> MultiPlayerManager::PlacedPieces() const {
  std::vector<PlayerSoldier*> placed;
  if (const SoldierManager* soldiers = SoldierManager::Instance())
    for (const auto& entry : soldiers->localPlayerList)
      if (PlayerSoldier* piece = entry.Get(); piece && piece->CurrentTile()) placed.push_back(piece);
  return placed;
}

// Describes a piece as the commitment needs it. Anything that is neither a bomb nor a flag counts
// as a zombie, and only a zombie's rank is kept. The piece must stand on a tile.
FairPiece MultiPlayerManager::FairPieceOf(const PlayerSoldier& piece) {
  const int kind = dynamic_cast<const Bomb*>(&piece)   ? BOMB_KIND
                   : dynamic_cast<const Flag*>(&piece) ? FLAG_KIND
                                                       : ZOMBIE_KIND;
  return {piece.CurrentTile()->Row(), piece.CurrentTile()->Column(), kind, kind == ZOMBIE_KIND ? piece.Rank() : 0};
}

void MultiPlayerManager::StartFairMatch(const RoomEvent& started) {
  if (phase != Phase::Starting || matchId.empty()) return;
  SoldierManager* soldiers = SoldierManager::Instance();
  const auto armies = started.fields.find("armies");
  // The armies come left side first, so the opponent is entry 1 when this player is on the left
  // and entry 0 otherwise. The user named there must also be the opponent.
  const std::size_t theirs = playerSide == GameSide::LeftSide ? 1 : 0;
  std::vector<std::string> entries;
  bool readable = soldiers && armies != started.fields.end() && armies->is_array() && armies->size() == 2 &&
                  (*armies)[theirs].value("user", "") == opponentUser;
  if (readable) {
    const auto layout = (*armies)[theirs].find("layout");
    // An army needs at least one piece and cannot have more than the home columns have tiles.
    readable = layout != (*armies)[theirs].end() && layout->is_array() && !layout->empty() &&
               layout->size() <= static_cast<std::size_t>(Globals::ROWS * rules::HOME_COLUMNS);
    std::set<std::pair<int, int>> used;
    for (std::size_t i = 0; readable && i < layout->size(); ++i) {
      int row = 0, column = 0;
      // A tile named twice would stand two pieces on it.
      readable = ReadTile((*layout)[i], row, column) && used.emplace(row, column).second;
      entries.push_back(std::to_string(row) + "," + std::to_string(column) + "," + soldiers->StandInName());
    }
  }
  if (readable) {
    soldiers->InitEnemyBoard(entries);
    enemyLayout.assign(soldiers->EnemyList().begin(), soldiers->EnemyList().end());
    readable = enemyLayout.size() == entries.size();
    openedArmy->pieces.assign(enemyLayout.size(), soldiers->StandInName());
  }
  if (!readable) {
    Log::Write("The opponent's layout was refused");
    return RefuseBeforeMatch(BAD_LAYOUT_TEXT);
  }
  Log::Write("OnGameStartedOccured: " + started.sender + " " + roomId + " " + started.nextTurn + " (fair match)");
  BeginMatch();
}

// Puts the manager straight into a running match, from the pieces both armies already have. No
// commitment or start event is involved: the room's name serves as the match id, and piece numbers
// follow the order of the soldier lists.
void MultiPlayerManager::PlayMatchOf(const std::string& room, const std::string& opponent) {
  roomId = room;
  opponentUser = opponent;
  matchId = room;
  fightsBegun = 0;
  heldAttack.reset();
  defenceOpened = saidCannotMove = owesCannotMove = false;
  ownLayout.clear();
  enemyLayout.clear();
  if (SoldierManager* soldiers = SoldierManager::Instance()) {
    for (const auto& piece : soldiers->localPlayerList) ownLayout.push_back(piece);
    for (const auto& piece : soldiers->EnemyList()) enemyLayout.push_back(piece);
  }
  openedArmy = OpenedArmy{};
  openedArmy->pieces.assign(enemyLayout.size(), "");
  phase = Phase::InMatch;
}

// Finds the commitment number of the piece on a tile by comparing pointers. An empty tile and an
// opponent's piece both give -1, which callers use to tell whether the tile is held by this side.
int MultiPlayerManager::OwnPieceIndex(const Tile& tile) const {
  const PlayerSoldier* piece = tile.Soldier();
  for (std::size_t i = 0; piece && i < ownLayout.size(); ++i)
    if (ownLayout[i].Get() == piece) return static_cast<int>(i);
  return -1;
}

// Sends this side's attack and its piece's opening, then returns true to say that the attack waits
// for PlayOpenedFight. False leaves the move to the caller. It does not look at who stands on the
// target, so the caller must already know that the move is an attack.
bool MultiPlayerManager::HoldsAttack(Tile& from, Tile& to) {
  // PlayOpenedFight raises playingOpenedFight while it plays this side's held attack; without that
  // test the attack would be sent and held a second time.
  if (phase != Phase::InMatch || playingOpenedFight || !IsMyTurn()) return false;
  const int piece = OwnPieceIndex(from);
  if (piece < 0) return false;
  const std::string text = MoveText(from, to);
  Log::Write(text);
  link->SendMove(roomId, text);
  link->OpenPiece(roomId, fightsBegun++, piece);
  heldAttack = HeldAttack{{MatchPosition::SquareOf(from), MatchPosition::SquareOf(to)}, true, true};
  return true;
}

// Opens the attacked piece as soon as the opponent's move arrives, without waiting for the move's
// turn to be played. If two fights have begun, this one is sent as number 2 and the count becomes
// 3; HoldsReceivedAttack then finds defenceOpened set and does not open the piece again.
void MultiPlayerManager::OpenIfAttacked(const nlohmann::json& message) {
  std::string problem;
  const auto move = ReceivedMove::Read(message, problem);
  const TileManager* board = TileManager::Instance();
  // While defenceOpened is set, the last attack has not been taken up yet, so no second opening
  // goes out.
  if (!move || !board || defenceOpened) return;
  const Tile* target = board->TileAt(move->move.to.row, move->move.to.column);
  const int piece = target ? OwnPieceIndex(*target) : -1;
  if (piece < 0) return;
  defenceOpened = true;
  link->OpenPiece(roomId, fightsBegun++, piece);
}

// Holds an opponent's move that lands on one of this side's pieces until its fight is opened. Any
// other move returns false, with nothing changed.
bool MultiPlayerManager::HoldsReceivedAttack(const ReceivedMove& move) {
  const TileManager* board = TileManager::Instance();
  const Tile* target = board ? board->TileAt(move.move.to.row, move.move.to.column) : nullptr;
  const int piece = target ? OwnPieceIndex(*target) : -1;
  if (piece < 0) return false;
  // Opened when it arrived, unless the match scene was not running yet.
  if (!defenceOpened) link->OpenPiece(roomId, fightsBegun++, piece);
  // Lowered for every attack held here, so that the next one can be opened on arrival.
  defenceOpened = false;
  heldAttack = HeldAttack{move.move, false, true};
  return true;
}

void MultiPlayerManager::ApplyFairEvent(const RoomEvent& event) {
  GameManager* match = RunningMatch();
  if (!match) return;
  // The verdict is handled before the game-over test, because the local match may already have
  // ended by the time it comes. A fight arriving after the end is dropped.
  if (event.kind == RoomEventKind::MatchEnded) return ShowVerdict(event.fields, event.verdictFault);
  if (match->IsGameOver()) return;
  if (event.kind == RoomEventKind::FightOpened && !event.openingsHold) {
    // Neither player can be held to a fight the service made up: the match has no winner.
    Log::Write("The room service opened a piece that its side never committed to");
    match->CutOff(FORGED_FIGHT_TEXT);
    phase = Phase::Over;
    if (link) link->Disconnect();
    return;
  }
  if (event.kind == RoomEventKind::FightOpened) return PlayOpenedFight(event.fields);
}

void MultiPlayerManager::PlayOpenedFight(const nlohmann::json& fight) {
  SoldierManager* soldiers = SoldierManager::Instance();
  TileManager* board = TileManager::Instance();
  if (!heldAttack || !soldiers || !board) {
    Log::Write("A fight was opened that no attack waits for");
    return EndMatchWithMessage(Opposite(playerSide), BAD_FIGHT_TEXT);
  }
  // Copied before the reset, so no attack stays held on any way out of this method.
  const HeldAttack attack = *heldAttack;
  heldAttack.reset();
  const nlohmann::json& theirs =
      attack.mine ? fight.value("defender", nlohmann::json()) : fight.value("attacker", nlohmann::json());
  const int index = theirs.is_object() ? theirs.value("piece", -1) : -1;
  rules::PieceKind kind = rules::PieceKind::Zombie;
  int rank = 0;
  // The opponent's piece stands on the target when this side attacks, and on the starting tile
  // when it defends.
  const rules::Square square = attack.mine ? attack.move.to : attack.move.from;
  Tile* tile = board->TileAt(square.row, square.column);
  // The piece number, its text and the tile must agree: the numbered piece has to be the one
  // standing on the held attack's square. A valid number for a piece elsewhere on the board is
  // refused.
  const bool known = index >= 0 && index < static_cast<int>(enemyLayout.size()) && theirs.is_object() &&
                     ReadPiece(theirs.value("kind", ""), kind, rank) && tile &&
                     enemyLayout[static_cast<std::size_t>(index)].Get() == tile->Soldier();
  PlayerSoldier* opened = known ? soldiers->OpenEnemyPiece(*tile, kind, rank) : nullptr;
  if (!opened) {
    Log::Write("The opened fight names no piece of the opponent's on its tile");
    return EndMatchWithMessage(Opposite(playerSide), BAD_FIGHT_TEXT);
  }
  enemyLayout[static_cast<std::size_t>(index)] = opened;
  // The replay holds what has been opened so far, should the match end without a verdict.
  openedArmy->pieces[static_cast<std::size_t>(index)] = opened->PieceName();
  if (GameManager* match = RunningMatch())
    match->KeepOpenedArmy(Opposite(playerSide), openedArmy->pieces, matchId, openedArmy->seeds);
  const int drawn = fight.value("drawnRank", rules::NO_DRAW);
  // A missing rank or one outside 0 to RANK_LIMIT - 1 is played as no draw.
  const int draw = drawn >= 0 && drawn < rules::RANK_LIMIT ? drawn : rules::NO_DRAW;
  // The attack was sent already; played now, it is not sent again.
  playingOpenedFight = attack.mine;
  const char* refusal = soldiers->PlayReceivedMove(attack.move, draw);
  playingOpenedFight = false;
  if (refusal) {
    Log::Write(std::string("The opened fight cannot be played here: ") + refusal);
    return EndMatchWithMessage(Opposite(playerSide), BAD_FIGHT_TEXT);
  }
  // The match passed the turn with the fight.
  SayIfCannotMove();
  if (GameManager* match = RunningMatch()) CurrentEngine().StartSequence(Object(), match->CountTime());
}

// Replaces both players' user names in a service text with the names shown to players.
std::string MultiPlayerManager::InPlayersNames(std::string text) const {
  for (const std::string* user : {&username, &opponentUser}) {
    if (user->empty()) continue;
    const std::string shown = ParseUsername(*user);
    // The search goes on after the inserted name. A shown name that contains the user name, or
    // equals it, is therefore not replaced again, and the loop ends.
    for (std::size_t at = text.find(*user); at != std::string::npos; at = text.find(*user, at + shown.size()))
      text.replace(at, user->size(), shown);
  }
  return text;
}

// Ends the local match as the service decided. A winner who is neither player leaves the side
// empty, so the match has no winner; a verdict that fails the check also ends without one, whoever
// it names.
void MultiPlayerManager::ShowVerdict(const nlohmann::json& ended, const std::string& fault) {
  GameManager* match = RunningMatch();
  if (!match) return;
  const std::string winner = ended.value("winner", "");
  const std::string end = ended.value("end", "");
  const std::string text = InPlayersNames(ended.value("text", ""));
  std::optional<GameSide> side;
  if (winner == username) side = playerSide;
  if (!winner.empty() && winner == opponentUser) side = Opposite(playerSide);
  // Two ends are turned into the game's own short words, and "no movable zombie" is the same text
  // that SawEnd compares with. Any other end uses the service's sentence.
  const std::string how = end == "flagTaken" ? "flag" : end == "noMoves" ? "no movable zombie" : text;
  // This side's own clock ran out: said to the player as the game always has, or, when its
  // move came after the deadline, why that move did not count.
  const std::string shown = end != "timeOver" || ended.value("loser", "") != username ? text
                            : moveCameTooLate                                         ? LinkNotice::TOO_LATE_TEXT
                                                                                      : TURN_TIME_OVER_TEXT;
  Log::Write("The room service's verdict: " + ended.value("verdict", "") + ", " + text);
  // Done before the match is ended, so that the opened army is already on the board and in the
  // replay's data at that point.
  KeepOpenedArmy(ended);
  if (!fault.empty()) {
    // Neither player can be held to a verdict the opened armies do not bear out.
    Log::Write("The room service's verdict does not hold: " + fault);
    match->EndFromOnline(std::nullopt, InPlayersNames(VERDICT_UNFOUNDED_TEXT + fault + "."), "");
  } else {
    match->EndFromOnline(side, shown, how);
  }
  phase = Phase::Over;
}

// Puts the opponent's whole army, as the verdict opens it, on the board and into the replay's data
// together with both seeds. All the texts are read before anything changes, so one unreadable
// piece, or one too many, leaves the board and the earlier record as they were.
void MultiPlayerManager::KeepOpenedArmy(const nlohmann::json& ended) {
  GameManager* match = RunningMatch();
  SoldierManager* soldiers = SoldierManager::Instance();
  const auto armies = ended.find("armies");
  const auto seeds = ended.find("seeds");
  if (!match || !soldiers || armies == ended.end() || !armies->is_object() || seeds == ended.end() ||
      !seeds->is_object())
    return;
  const auto theirs = armies->find(opponentUser);
  if (theirs == armies->end() || !theirs->is_array()) return;
  std::vector<std::string> names;
  std::vector<std::pair<rules::PieceKind, int>> pieces;
  for (const auto& text : *theirs) {
    rules::PieceKind kind = rules::PieceKind::Zombie;
    int rank = 0;
    const PlayerSoldier* opened = text.is_string() && ReadPiece(text.get<std::string>(), kind, rank)
                                      ? soldiers->PrototypeOf(rules::Cell::Piece(kind, rank, GameSide::LeftSide), true)
                                      : nullptr;
    if (!opened || names.size() >= enemyLayout.size()) return;
    names.push_back(opened->PieceName());
    pieces.emplace_back(kind, rank);
  }
  // The end shows the whole army as it was opened, not the stand-ins.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (PlayerSoldier* standIn = enemyLayout[i].Get(); standIn && standIn->CurrentTile())
      if (PlayerSoldier* opened = soldiers->OpenEnemyPiece(*standIn->CurrentTile(), pieces[i].first, pieces[i].second))
        enemyLayout[i] = opened;
  // The seeds come keyed by user but are stored left side first, whichever side this player is on.
  const std::string& left = playerSide == GameSide::LeftSide ? username : opponentUser;
  const std::string& right = playerSide == GameSide::LeftSide ? opponentUser : username;
  openedArmy = OpenedArmy{std::move(names), {seeds->value(left, ""), seeds->value(right, "")}};
  match->KeepOpenedArmy(Opposite(playerSide), openedArmy->pieces, matchId, openedArmy->seeds);
}

void MultiPlayerManager::OpenedArmyInto(ReplayRecorder& recorder) const {
  if (openedArmy) recorder.Opened(Opposite(playerSide), openedArmy->pieces, matchId, openedArmy->seeds);
}

void MultiPlayerManager::SawEnd(GameSide winner, const std::string& how) {
  // Only this side can say that it cannot move; the service sees every other end itself.
  if (how != "no movable zombie" || winner == playerSide || phase != Phase::InMatch) return;
  // Noted first, because it may not be this side's turn yet. The note stays set, and
  // PlayOpenedFight tries again after a fight has passed the turn.
  owesCannotMove = true;
  SayIfCannotMove();
}

void MultiPlayerManager::SayIfCannotMove() {
  // Said on this side's own turn: said while the opponent is to move, it would end play
  // while the opponent's move is on its way, and the move would be refused.
  if (!owesCannotMove || saidCannotMove || !IsMyTurn() || phase != Phase::InMatch) return;
  // Set before sending and cleared only when a new match is set up, so the service is told at most
  // once a match.
  saidCannotMove = true;
  link->CannotMove(roomId);
}

}  // namespace horde
