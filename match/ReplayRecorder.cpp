/*
 * Turns match events into the lines of one replay record. Hear receives the events and lets the
 * first of them start the record through Begin, which copies both armies, the first mover and the
 * names; later events then add lines until an end line closes the record. TakeBack and Opened
 * correct what was recorded, and Finished hands out a copy that has an end line. begun_ and the
 * end line are the two gates: Hear and TakeBack write lines only between them.
 */
#include "match/ReplayRecorder.h"

#include <cctype>
#include <chrono>
#include <ctime>

#include "armies/SoldierManager.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/MatchEvents.h"
#include "pieces/OnlineMatch.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "rules/ReplayCheck.h"

namespace horde {

namespace {

constexpr const char* COMPUTER_NAME = "Computer";

rules::Square SquareOf(const ShownPiece& piece) { return {piece.row, piece.column}; }

}  // namespace

// The listener captures this, so the object must stay at one address until the destructor removes
// the listener by id_.
ReplayRecorder::ReplayRecorder() : id_(MatchEvents::AddListener([this](const MatchEvent& event) { Hear(event); })) {}

ReplayRecorder::~ReplayRecorder() { MatchEvents::RemoveListener(id_); }

std::string ReplayRecorder::UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // A four-digit year gives 20 characters, so 32 leaves room for the closing zero.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void ReplayRecorder::Begin() { Begin(std::nullopt); }

void ReplayRecorder::Begin(std::optional<GameSide> firstMover) {
  // A second run would append the army entries below again and record each piece twice.
  if (begun_) return;
  TileManager* board = TileManager::Instance();
  SoldierManager* soldiers = SoldierManager::Instance();
  if (!board || !soldiers) return;
  // Set only once both managers are found, so a call that comes too early changes nothing and a
  // later event can try again.
  begun_ = true;
  replay_.startMillis = rules::ToMillis(Time().time);
  replay_.date = date.empty() ? UtcNow() : date;
  replay_.seed = seed;
  // Without a known first mover the match's start position decides, not the current one, whose
  // turn may have passed on already.
  replay_.first = firstMover ? *firstMover : board->Match().Match().Start().Turn();
  // The pieces where the scene shows them: the position may have played a first move already
  // (a move that arrives with the match's first frame) while its zombie has yet to step. In
  // the armies' own order, the order in which the end of the match shows the hidden pieces.
  for (auto* list : {&soldiers->LocalPlayerList(), &soldiers->EnemyList()})
    for (const auto& entry : *list) {
      const PlayerSoldier* piece = entry.Get();
      const Tile* tile = piece ? piece->CurrentTile() : nullptr;
      if (!tile) continue;
      // The index is the piece's own side, as the local player may hold either one. Opened later
      // matches names to these entries by position, so nothing may reorder them.
      replay_.armies[static_cast<int>(piece->CurrentSide())].entries.push_back(
          {tile->Row(), tile->Column(), piece->PieceName()});
    }
  if (Globals::IS_SINGLE_PLAYER) {
    replay_.mode = "single";
    const GameManager* manager = GameManager::Instance();
    // Without a manager the computer counts as LeftSide and the player gets the opposite side.
    const GameSide computer = manager ? manager->PcSide() : GameSide::LeftSide;
    replay_.player = Opposite(computer);
    replay_.names[static_cast<int>(computer)] = COMPUTER_NAME;
    replay_.names[static_cast<int>(replay_.player)] =
        PreferenceStore::Shared().GetString(PlayerSettings::USERNAME_KEY, PlayerSettings::DEFAULT_USERNAME);
    // In small letters, as horde-sim's --computer names the levels.
    replay_.level = computer::LevelName(SoldierManager::ChosenLevel());
    // tolower is undefined for negative values and char may be signed, hence the step through
    // unsigned char.
    for (char& c : replay_.level) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  } else if (const OnlineMatch* online = OnlineMatch::Instance()) {
    replay_.mode = "online";
    replay_.player = online->PlayerSide();
    replay_.names[static_cast<int>(replay_.player)] = online->RealUsername();
    replay_.names[static_cast<int>(Opposite(replay_.player))] = online->RealEnemyUsername();
  }
}

void ReplayRecorder::Hear(const MatchEvent& event) {
  // The match's first turn comes once its armies stand: the moment to take them. An online
  // match hears its first turn with its first move (the runner begins it before that); then
  // the mover is the one who moved first.
  if (!begun_) {
    // A Step carries its mover. A Turn carries the side now to move: online one move has been made
    // by then, so a Turn for LeftSide means that its opposite moved first.
    if (event.kind == MatchEventKind::Step)
      Begin(event.piece.side);
    else if (event.kind == MatchEventKind::Turn)
      Begin(Globals::IS_SINGLE_PLAYER ? event.side : Opposite(event.side));
    else
      Begin();
  }
  // Begin may have found no board or no soldiers, and then this event is dropped. Events after the
  // end line are dropped too.
  if (!begun_ || HasEnded()) return;
  rules::ReplayLine line;
  line.millis = rules::ToMillis(event.time);
  switch (event.kind) {
    case MatchEventKind::Turn:
      line.kind = rules::ReplayLineKind::Turn;
      line.side = event.side;
      break;
    case MatchEventKind::Step:
      line.kind = rules::ReplayLineKind::Move;
      line.move = {SquareOf(event.piece), {event.toRow, event.toColumn}};
      // LastDraw is part of the board's present state, so it is read while the step is heard and
      // not when the replay is finished.
      if (const TileManager* board = TileManager::Instance()) line.draw = board->Match().LastDraw();
      break;
    case MatchEventKind::Reveal:
    case MatchEventKind::Death:
      line.kind = event.kind == MatchEventKind::Reveal ? rules::ReplayLineKind::Reveal : rules::ReplayLineKind::Death;
      line.square = SquareOf(event.piece);
      break;
    case MatchEventKind::Fight:
    case MatchEventKind::Bomb:
    case MatchEventKind::Flag:
      line.kind = event.kind == MatchEventKind::Fight  ? rules::ReplayLineKind::Fight
                  : event.kind == MatchEventKind::Bomb ? rules::ReplayLineKind::Bomb
                                                       : rules::ReplayLineKind::Flag;
      // The attacked tile: where the defender, the bomb or the flag stood.
      line.square = SquareOf(event.other);
      // A flag line has a fixed result; the event's own result is not used for it.
      line.result = event.kind == MatchEventKind::Flag ? rules::MoveResult::FlagTaken : event.result;
      break;
    case MatchEventKind::Win:
      line.kind = rules::ReplayLineKind::End;
      line.side = event.side;
      line.hasWinner = true;
      // A win that does not say how it came about gets the reason "flag".
      line.reason = event.how.empty() ? "flag" : event.how;
      break;
  }
  replay_.lines.push_back(std::move(line));
}

void ReplayRecorder::Opened(GameSide opponent, const std::vector<std::string>& pieces, const std::string& matchId,
                            const std::array<std::string, 2>& seeds) {
  auto& entries = replay_.armies[static_cast<int>(opponent)].entries;
  // Names are copied by index, so with lists of different lengths they could land on the wrong
  // pieces; the recorded names then stay.
  if (entries.size() == pieces.size())
    for (std::size_t i = 0; i < pieces.size(); ++i) entries[i].name = pieces[i];
  replay_.fairMatch = matchId;
  replay_.fairSeeds = seeds;
}

void ReplayRecorder::TakeBack(int keptMoves, std::int64_t millis, const rules::PieceCatalog& catalog) {
  if (!begun_ || HasEnded()) return;
  int moves = 0;
  auto cut = replay_.lines.begin();
  // The counter rises only at moves, because && skips it for other kinds. With keptMoves 2 it
  // reads 0, 1 and 2 at the first three moves, so cut stops at the third, and the turns and fights
  // before that stay. With fewer moves recorded, cut reaches the end and nothing is erased.
  for (; cut != replay_.lines.end(); ++cut)
    if (cut->kind == rules::ReplayLineKind::Move && moves++ == keptMoves) break;
  replay_.lines.erase(cut, replay_.lines.end());
  // The outcomes of the kept moves that came after the cut: the rules say which they are.
  for (const rules::MoveEvent& due : rules::CheckReplay(Finished(), catalog).due) {
    rules::ReplayLine line;
    line.millis = millis;
    line.square = due.piece.at;
    line.result = due.result;
    switch (due.kind) {
      case rules::EventKind::Reveal:
        line.kind = rules::ReplayLineKind::Reveal;
        break;
      case rules::EventKind::Fight:
        line.kind = rules::ReplayLineKind::Fight;
        break;
      case rules::EventKind::Bomb:
        line.kind = rules::ReplayLineKind::Bomb;
        break;
      case rules::EventKind::Flag:
        line.kind = rules::ReplayLineKind::Flag;
        break;
      case rules::EventKind::Death:
        line.kind = rules::ReplayLineKind::Death;
        break;
      default:
        // An outcome of another kind gets no line: this skips the push below.
        continue;
    }
    replay_.lines.push_back(std::move(line));
  }
}

// replay_ itself stays open, so a call in mid-match, as in TakeBack, does not stop the recording.
rules::Replay ReplayRecorder::Finished(const std::string& unfinishedReason) const {
  rules::Replay replay = replay_;
  if (!replay.End()) {
    rules::ReplayLine end;
    end.kind = rules::ReplayLineKind::End;
    // With no lines there is no back() to ask, so the start time serves.
    end.millis = replay.lines.empty() ? replay.startMillis : replay.lines.back().millis;
    end.reason = unfinishedReason;
    replay.lines.push_back(std::move(end));
  }
  return replay;
}

}  // namespace horde
