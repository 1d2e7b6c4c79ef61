/*
 * Keeps the current engine's listener list, passes each reported event to it and turns events into
 * JSON lines. Report works on a copy of the list, while adding and removing change the list
 * itself. MatchEventRecorder is one such listener: it registers on construction, appends what it
 * hears to its own vector and unregisters by id when destroyed.
 */
#include "pieces/MatchEvents.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace horde {

namespace {

// The result is a plain json object, which sorts its keys, so a piece prints as column, name,
// rank, row, side even inside the ordered line.
nlohmann::json PieceJson(const ShownPiece& piece) {
  return {{"name", piece.name},
          {"side", MatchEvents::SideName(piece.side)},
          {"rank", piece.rank},
          {"row", piece.row},
          {"column", piece.column}};
}

// Times are printed to the millisecond, so that logs compare equal across machines whatever
// the float formatting of the last digits.
double RoundTime(double seconds) { return static_cast<double>(static_cast<long long>(seconds * 1000 + 0.5)) / 1000; }

}  // namespace

// Each engine has its own listeners: two games in one process keep apart logs.
std::vector<MatchEvents::Entry>& MatchEvents::Listeners() { return Engine::CurrentSlots().Get<std::vector<Entry>>(); }

int MatchEvents::AddListener(Listener listener) {
  // Numbers are unique in the process, so a listener removed from another engine than its
  // own removes nothing.
  static std::atomic<int> nextId = 0;
  // The atomic increment gives each caller its own number, starting at 1, even when engines run on
  // different threads.
  const int id = ++nextId;
  Listeners().push_back({id, std::move(listener)});
  return id;
}

// An unknown id matches no entry and is ignored, so removing twice is harmless.
void MatchEvents::RemoveListener(int id) {
  std::erase_if(Listeners(), [id](const Entry& entry) { return entry.id == id; });
}

bool MatchEvents::HasListeners() { return !Listeners().empty(); }

void MatchEvents::Report(const MatchEvent& event) {
  // A copy, so a listener may remove itself while being told.
  auto listeners = Listeners();
  // The round is fixed by the copy: a listener added meanwhile first hears the next event, and one
  // removed meanwhile is still called for this one.
  for (auto& entry : listeners) entry.listener(event);
}

const char* MatchEvents::KindName(MatchEventKind kind) {
  switch (kind) {
    case MatchEventKind::Step:
      return "step";
    case MatchEventKind::Fight:
      return "fight";
    case MatchEventKind::Death:
      return "death";
    case MatchEventKind::Bomb:
      return "bomb";
    case MatchEventKind::Flag:
      return "flag";
    case MatchEventKind::Reveal:
      return "reveal";
    case MatchEventKind::Turn:
      return "turn";
    case MatchEventKind::Win:
      return "win";
  }
  return "unknown";
}

const char* MatchEvents::SideName(GameSide side) { return side == GameSide::LeftSide ? "LeftSide" : "RightSide"; }

// Keys keep the order in which they are written here, so "event" and "time" lead every line. Each
// kind writes just the fields it carries.
std::string MatchEvents::ToJson(const MatchEvent& event) {
  nlohmann::ordered_json line;
  line["event"] = KindName(event.kind);
  // For example, 12.3456 becomes 12346 thousandths and is written as 12.346.
  line["time"] = RoundTime(event.time);
  switch (event.kind) {
    case MatchEventKind::Step:
      line["piece"] = PieceJson(event.piece);
      line["to"] = {event.toRow, event.toColumn};
      // An empty name means the destination held no piece, so the step is a walk.
      line["attack"] = !event.other.name.empty();
      break;
    case MatchEventKind::Fight:
      line["attacker"] = PieceJson(event.piece);
      line["defender"] = PieceJson(event.other);
      line["result"] = rules::ResultWord(event.result);
      break;
    case MatchEventKind::Death:
    case MatchEventKind::Reveal:
      line["piece"] = PieceJson(event.piece);
      break;
    case MatchEventKind::Bomb:
      line["attacker"] = PieceJson(event.piece);
      line["bomb"] = PieceJson(event.other);
      line["result"] = rules::ResultWord(event.result);
      break;
    case MatchEventKind::Flag:
      line["attacker"] = PieceJson(event.piece);
      line["flag"] = PieceJson(event.other);
      break;
    case MatchEventKind::Turn:
      line["side"] = SideName(event.side);
      break;
    case MatchEventKind::Win:
      line["side"] = SideName(event.side);
      if (!event.how.empty()) line["result"] = event.how;
      break;
  }
  return line.dump();
}

// The listener captures `this`, so the recorder must stay at its address and unregister before it
// goes.
MatchEventRecorder::MatchEventRecorder()
    : id_(MatchEvents::AddListener([this](const MatchEvent& event) { events_.push_back(event); })) {}

MatchEventRecorder::~MatchEventRecorder() { MatchEvents::RemoveListener(id_); }

void MatchEventRecorder::Listen() {
  // Dropping the old id first keeps a second call on the same engine from recording every event
  // twice. Events already recorded stay.
  MatchEvents::RemoveListener(id_);
  id_ = MatchEvents::AddListener([this](const MatchEvent& event) { events_.push_back(event); });
}

}  // namespace horde
