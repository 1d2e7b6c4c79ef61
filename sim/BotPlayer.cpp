/*
 * Plays a match seat by trading lines of text with a child process. Begin must succeed first: it
 * settles the protocol version, sends the piece templates and takes the army. StartMatch then
 * subscribes to match events, which Hear turns into lines queued in pending_; ChooseMove sends
 * that queue ahead of the board and the request, and End sends what is left. Faults go through
 * Fail, and once fault_ is set Send and Answer do nothing, so callers can send several lines and
 * check only the answer.
 */
#include "sim/BotPlayer.h"

#include <algorithm>
#include <sstream>

#include "pieces/MatchEvents.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"
#include "rules/computer/BotText.h"
#include "rules/computer/PlayerView.h"

namespace horde {

namespace {

const char* KindWord(rules::PieceKind kind) {
  switch (kind) {
    case rules::PieceKind::Bomb:
      return "bomb";
    case rules::PieceKind::Flag:
      return "flag";
    default:
      return "zombie";
  }
}

std::string SquareOf(int row, int column) { return std::to_string(row) + "," + std::to_string(column); }

std::string Seconds(std::chrono::milliseconds time) {
  std::ostringstream text;
  text << static_cast<double>(time.count()) / 1000;
  return text.str() + " s";
}

}  // namespace

BotPlayer::BotPlayer(std::string command, std::chrono::milliseconds answerTime)
    : command_(std::move(command)), answerTime_(answerTime) {}

// The listener's lambda holds `this`, so it must be gone before the object is; -1 means none is
// registered.
BotPlayer::~BotPlayer() {
  if (listener_ >= 0) MatchEvents::RemoveListener(listener_);
}

// Keeps the first fault only, so a follow-on failure cannot hide the cause. The text must not be
// empty, since Failed() reads an empty fault_ as no failure.
void BotPlayer::Fail(const std::string& fault) {
  if (fault_.empty()) fault_ = fault;
  process_.Stop(std::chrono::milliseconds(0));
}

void BotPlayer::Send(const std::string& line) {
  if (Failed()) return;
  sent_.push_back(line);
  // The argument is evaluated first: this Stop, with its 100 ms, supplies the text in brackets
  // before Fail stops the process with no wait.
  if (!process_.WriteLine(line))
    Fail("the bot stopped reading (" + process_.Stop(std::chrono::milliseconds(100)) + ")");
}

std::optional<std::string> BotPlayer::Answer(const std::string& what, std::chrono::milliseconds time) {
  if (Failed()) return std::nullopt;
  // One deadline covers the whole loop, so a stream of info lines cannot buy the bot more time.
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    std::string line;
    switch (process_.ReadLine(deadline, line)) {
      case ChildProcess::Read::Line:
        // "info" lines are the bot's own notes, for whoever reads a log.
        if (line == "info" || line.rfind("info ", 0) == 0) continue;
        return line;
      case ChildProcess::Read::Late:
        Fail("no answer within " + Seconds(time) + " to " + what);
        return std::nullopt;
      case ChildProcess::Read::Closed:
        Fail("the bot exited (" + process_.Stop(std::chrono::milliseconds(500)) + ") before its answer to " + what);
        return std::nullopt;
      case ChildProcess::Read::TooLong:
        Fail("the bot's answer to " + what + " is longer than " + std::to_string(ChildProcess::MAX_LINE) + " bytes");
        return std::nullopt;
    }
  }
}

bool BotPlayer::Begin(const rules::PieceCatalog& catalog, const std::string& flagName) {
  std::string error;
  const auto words = ChildProcess::SplitCommand(command_, error);
  if (!words || !process_.Start(*words, error)) {
    Fail(error);
    return false;
  }
  const std::string version = std::to_string(computer::bot::PROTOCOL_VERSION);
  Send("hordebot " + version);
  // A program may be slow to start: the handshake and the army have the longer of the two.
  const auto setupTime = std::max(answerTime_, DEFAULT_ANSWER_TIME);
  const auto hello = Answer("hordebot", setupTime);
  if (!hello) return false;
  const std::string expected = "hordebot " + version;
  // The version has to end where the reply ends or at a space. Were it 1, "hordebot 12" would pass
  // the prefix test but be refused for the 2 that follows.
  if (hello->rfind(expected, 0) != 0 || (hello->size() > expected.size() && (*hello)[expected.size()] != ' ')) {
    Fail("the bot answered \"" + hello->substr(0, 80) + "\" to hordebot " + version);
    return false;
  }
  name_ = hello->size() > expected.size() + 1 ? hello->substr(expected.size() + 1) : "";
  for (const rules::PieceType& type : catalog.Types())
    Send("piece " + type.name + " " + KindWord(type.kind) + " " + std::to_string(type.rank) + " " +
         std::to_string(type.price));
  Send("army? " + flagName);
  const auto army = Answer("army?", setupTime);
  return army && ReadArmy(*army, catalog);
}

// Sets army_ only once the checks have passed. For "army default" it stays unset, so OwnArmy()
// returns none and PlayMatch keeps the army it had for the player's seat. That answer is compared
// first, or "default" would be read as an entry.
bool BotPlayer::ReadArmy(const std::string& line, const rules::PieceCatalog& catalog) {
  if (line == "army default") return true;
  if (line.rfind("army ", 0) != 0) {
    Fail("the bot answered \"" + line.substr(0, 80) + "\" to army?");
    return false;
  }
  // The entries are words; the army file's reader and the one army check judge them.
  std::string text;
  std::istringstream words(line.substr(5));
  for (std::string entry; words >> entry;) text += entry + "\n";
  rules::Army army;
  std::string error;
  if (!rules::ParseArmyText(text, army, error)) {
    Fail("the bot's army is not an army: " + error);
    return false;
  }
  const rules::ArmyVerdict verdict = rules::CheckArmy(army, catalog);
  if (!verdict.valid) {
    Fail("the bot's army breaks the army rules: " + verdict.fault);
    return false;
  }
  // The check allows a small army without its flag (an army file may be one), but a seat
  // without a flag could never lose by it.
  const bool hasFlag = std::any_of(army.entries.begin(), army.entries.end(), [&](const rules::ArmyEntry& entry) {
    const rules::PieceType* type = catalog.Find(entry.name);
    return type && type->kind == rules::PieceKind::Flag;
  });
  if (!hasFlag) {
    Fail("the bot's army has no flag");
    return false;
  }
  army_ = army;
  return true;
}

void BotPlayer::StartMatch(GameSide side, const computer::ArmyLimits& opponentLimits) {
  side_ = side;
  opponentLimits_ = opponentLimits;
  Send(std::string("side ") + computer::bot::SideWord(side));
  Send(std::string("opponent ") + (opponentLimits.flagOnBackColumn ? "easy" : "player"));
  // Dropping the earlier listener keeps a second start from queuing each event twice.
  if (listener_ >= 0) MatchEvents::RemoveListener(listener_);
  listener_ = MatchEvents::AddListener([this](const MatchEvent& event) { Hear(event); });
}

void BotPlayer::Hear(const MatchEvent& event) {
  // Only what both players are shown: where a piece stepped, and the outcome of a fight,
  // whose two pieces are revealed by it. A step never says what stepped.
  switch (event.kind) {
    case MatchEventKind::Step:
      // An empty name in `other` makes it a step, any other name an attack; from row 2, column 3
      // to column 4 the line ends in "2,3 2,4" either way.
      pending_.push_back(std::string(event.other.name.empty() ? "step " : "attack ") +
                         computer::bot::SideWord(event.piece.side) + " " +
                         SquareOf(event.piece.row, event.piece.column) + " " + SquareOf(event.toRow, event.toColumn));
      break;
    case MatchEventKind::Fight:
      pending_.push_back("fight " + std::to_string(event.piece.rank) + " " + std::to_string(event.other.rank) + " " +
                         rules::ResultWord(event.result));
      break;
    case MatchEventKind::Bomb:
      pending_.push_back(std::string("bomb ") + rules::ResultWord(event.result));
      break;
    case MatchEventKind::Flag:
      pending_.push_back(std::string("flag ") + computer::bot::SideWord(event.piece.side));
      break;
    default:
      break;
  }
}

std::optional<rules::Move> BotPlayer::ChooseMove(const rules::Position& position, GameSide side) {
  if (Failed()) return std::nullopt;
  // The board lines sent below and the list the answer is checked against both come from this
  // view, not from the full position.
  const computer::PlayerView view(position, side, opponentLimits_);
  rules::MoveList moves;
  view.Moves(moves);
  // A bot with no step to make is not asked: the match sees its side boxed in.
  if (moves.Empty()) return std::nullopt;
  // Past moves go first, so the bot can follow how the board came about. A return above leaves the
  // queue as it is for the next request or End.
  for (const std::string& line : pending_) Send(line);
  pending_.clear();
  Send(computer::bot::ViewLine(view));
  Send(computer::bot::LostLine(view));
  Send("go " + std::to_string(answerTime_.count()));
  const auto answer = Answer("go", answerTime_);
  if (!answer) return std::nullopt;
  const auto move = answer->rfind("move ", 0) == 0 ? rules::ParseMove(answer->substr(5)) : std::nullopt;
  if (!move) {
    Fail("the bot answered \"" + answer->substr(0, 80) + "\" to go");
    return std::nullopt;
  }
  if (std::find(moves.begin(), moves.end(), *move) == moves.end()) {
    Fail("the bot's move " + rules::ToText(*move) + " is not one it may make");
    return std::nullopt;
  }
  return move;
}

void BotPlayer::End(const std::string& outcome, const std::string& how) {
  // Unsubscribed before the last lines go out, and reset to -1 so the destructor does not remove
  // it a second time.
  if (listener_ >= 0) MatchEvents::RemoveListener(listener_);
  listener_ = -1;
  if (!Failed()) {
    for (const std::string& line : pending_) Send(line);
    pending_.clear();
    Send("end " + outcome + (how.empty() ? "" : " " + how));
  }
  process_.Stop(std::chrono::milliseconds(1000));
}

}  // namespace horde
