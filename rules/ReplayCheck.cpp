/*
 * Plays a replay again by the rules and holds each recorded line against what they give. Checker
 * places the armies, then takes the lines in order: MakeMove applies a move and queues its
 * outcomes in due_, Outcome strikes them off as their own lines come, and End tests the final
 * position. position_, owners_ and moves_ have to advance together with each move, since names and
 * snapshots are read from them. The first fault stops the run and leaves its reason in the
 * result's error.
 */
#include "rules/ReplayCheck.h"

#include <array>

#include "rules/ArmyPlacement.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/SideText.h"

namespace horde::rules {

namespace {

const char* KindWord(EventKind kind) {
  switch (kind) {
    case EventKind::Reveal:
      return "reveal";
    case EventKind::Fight:
      return "fight";
    case EventKind::Bomb:
      return "bomb";
    case EventKind::Flag:
      return "flag";
    case EventKind::Death:
      return "death";
    default:
      return "step";
  }
}

// Turn, Move and End have no outcome event and fall to Step; Line handles those three itself and
// never brings them here.
EventKind EventKindOf(ReplayLineKind kind) {
  switch (kind) {
    case ReplayLineKind::Reveal:
      return EventKind::Reveal;
    case ReplayLineKind::Fight:
      return EventKind::Fight;
    case ReplayLineKind::Bomb:
      return EventKind::Bomb;
    case ReplayLineKind::Flag:
      return EventKind::Flag;
    case ReplayLineKind::Death:
      return EventKind::Death;
    default:
      return EventKind::Step;
  }
}

// Ends the position itself shows; any other (a player left, a clock ran out, a connection was
// cut, the match was not finished) is taken as the file says.
bool IsCheckableEnd(const std::string& reason) {
  return reason == "flag" || reason == "no movable zombie" || reason == "stalled";
}

// Good for a single Run, which moves the result out. It keeps references to the replay and the
// catalog, so both must outlive it.
class Checker {
 public:
  Checker(const Replay& replay, const PieceCatalog& catalog) : replay_(replay), catalog_(catalog) {}

  CheckedReplay Run() {
    if (!PlaceArmies()) return std::move(out_);
    for (std::size_t i = 0; i < replay_.lines.size(); ++i)
      if (!Line(static_cast<int>(i))) return std::move(out_);
    // Outcomes can be left over after a good run only when no checkable end was recorded, for
    // instance in a match that broke off; End refuses them otherwise.
    for (const Due& due : due_) out_.due.push_back(due.event);
    return std::move(out_);
  }

 private:
  // An outcome the rules call for and no line has recorded yet. The names are kept with it because
  // owners_ has already changed by the time its line is read.
  struct Due {
    MoveEvent event;
    std::string name, otherName;
  };

  // Returns false so that a caller can record the fault and stop in one statement. A null line
  // leaves the line number out.
  bool Fail(const ReplayLine* line, const std::string& why) {
    out_.error = (line ? "line " + std::to_string(line->lineNumber) + ": " : std::string()) + why;
    return false;
  }

  bool PlaceArmies() {
    for (GameSide side : {GameSide::LeftSide, GameSide::RightSide}) {
      const Army& army = replay_.armies[static_cast<int>(side)];
      const std::string fault = PlaceArmy(position_, army, catalog_, side);
      if (!fault.empty()) return Fail(nullptr, std::string("the army of ") + SideText(side) + ": " + fault);
      for (std::size_t i = 0; i < army.entries.size(); ++i)
        owners_[Square(army.entries[i].row, army.entries[i].column).Index()] = {side, static_cast<int>(i)};
    }
    position_.Turn(replay_.first);
    // The starting position comes first and each move adds one, so positions[n] is the board after
    // n moves.
    out_.positions.push_back(position_);
    return true;
  }

  // The name of a piece of a move's event: the mover's or the one on the attacked tile.
  const std::string& NameOf(const EventPiece& piece, Move move, GameSide mover) const {
    static const std::string none;
    if (piece.cell.IsEmpty()) return none;
    // The mover's piece is looked up on the tile it left, so this must run before MakeMove updates
    // owners_.
    return NameAt((piece.cell.Side() == mover ? move.from : move.to).Index());
  }
  const std::string& NameAt(int index) const {
    static const std::string none;
    const Owner owner = owners_[static_cast<std::size_t>(index)];
    if (owner.entry < 0) return none;
    return replay_.armies[static_cast<int>(owner.side)].entries[static_cast<std::size_t>(owner.entry)].name;
  }

  bool Line(int index) {
    const ReplayLine& line = replay_.lines[static_cast<std::size_t>(index)];
    CheckedLine checked;
    checked.index = index;
    switch (line.kind) {
      case ReplayLineKind::Turn:
        // Whose turn it is the moves show: each must be the side to move's.
        break;
      case ReplayLineKind::Move:
        if (!MakeMove(line, checked)) return false;
        break;
      case ReplayLineKind::End:
        if (!End(line)) return false;
        break;
      default:
        if (!Outcome(line, checked)) return false;
        break;
    }
    // Taken after the line was handled, so a move counts itself and positions[checked.moves] is
    // the board as the line leaves it.
    checked.moves = moves_;
    out_.lines.push_back(std::move(checked));
    return true;
  }

  bool MakeMove(const ReplayLine& line, CheckedLine& checked) {
    const GameSide mover = position_.Turn();
    // The move must pass before Apply runs, on the position as all earlier moves left it.
    if (const char* why = CheckMove(position_, line.move, line.draw, DrawRuleOf(replay_)))
      return Fail(&line, "the move " + ToText(line.move) + " cannot be made: " + why);
    const Applied applied = Apply(position_, line.move, line.draw);
    // Online the rank is drawn before the move is sent (or arrives with it): the copycat
    // steps with its drawn rank already.
    const bool drawnOnArrival = replay_.mode == "online" && line.draw != NO_DRAW;
    for (MoveEvent event : applied.events) {
      // With an online draw of 7 the mover's Step and Reveal both carry rank 7; the other events
      // keep the cell that Apply gave them.
      if (drawnOnArrival && (event.kind == EventKind::Step || event.kind == EventKind::Reveal) &&
          event.piece.cell.Side() == mover)
        event.piece.cell = event.piece.cell.WithRank(line.draw);
      Due due{event, NameOf(event.piece, line.move, mover), NameOf(event.other, line.move, mover)};
      // The step belongs to the move's own line; the other events wait in due_ for lines of their
      // own.
      if (event.kind == EventKind::Step) {
        checked.event = event;
        checked.name = due.name;
        checked.otherName = due.otherName;
      } else if (event.kind != EventKind::Reveal || event.piece.cell.Side() != replay_.player) {
        // The recording player saw only the other side's pieces revealed: their own were never hidden.
        due_.push_back(std::move(due));
      }
    }
    // The names follow the pieces: the mover onto the tile it holds now, the dead off the board.
    const Owner moverEntry = owners_[line.move.from.Index()];
    owners_[line.move.from.Index()] = {};
    // An empty target means that neither piece is left on it. If the mover's side holds it, the
    // mover's entry goes there. Otherwise the defender stood its ground and its entry stays
    // untouched.
    const Cell at = applied.position.At(line.move.to);
    if (at.IsEmpty())
      owners_[line.move.to.Index()] = {};
    else if (at.Side() == mover)
      owners_[line.move.to.Index()] = moverEntry;
    position_ = applied.position;
    ++moves_;
    out_.positions.push_back(position_);
    return true;
  }

  // Takes the earliest due event of the same kind on the same tile, so outcomes may be recorded in
  // another order than the rules produced them. A fight or bomb with a different result fails at
  // once, without a look at later events.
  bool Outcome(const ReplayLine& line, CheckedLine& checked) {
    const EventKind kind = EventKindOf(line.kind);
    for (auto due = due_.begin(); due != due_.end(); ++due) {
      if (due->event.kind != kind || !(due->event.piece.at == line.square)) continue;
      if ((kind == EventKind::Fight || kind == EventKind::Bomb) && due->event.result != line.result)
        return Fail(&line, std::string("the ") + KindWord(kind) + " on " + ToText(line.square) + " comes to " +
                               ResultWord(due->event.result) + " by the rules, not " + ResultWord(line.result));
      checked.event = due->event;
      checked.name = std::move(due->name);
      checked.otherName = std::move(due->otherName);
      due_.erase(due);
      return true;
    }
    return Fail(&line, std::string("no ") + KindWord(kind) + " on " + ToText(line.square) + " is due by the rules");
  }

  // A win shows every piece still hidden from the recording player, in its army's order.
  void ShowHidden() {
    const GameSide hidden = Opposite(replay_.player);
    // Turns owners_ round, from square to entry into entry to square, with -1 for a piece no
    // longer on the board. If entry 0 stands on square 14 and entry 1 is dead, it begins 14, -1.
    std::vector<int> squareOf(replay_.armies[static_cast<int>(hidden)].entries.size(), -1);
    for (int index = 0; index < SQUARES; ++index)
      if (const Owner owner = owners_[static_cast<std::size_t>(index)]; owner.entry >= 0 && owner.side == hidden)
        squareOf[static_cast<std::size_t>(owner.entry)] = index;
    for (const int index : squareOf) {
      if (index < 0) continue;
      const Cell cell = position_.At(index);
      if (cell.IsEmpty() || cell.IsRevealed()) continue;
      CheckedLine shown;
      // These reveals have no line of their own, so they carry the index of the replay's last
      // line.
      shown.index = static_cast<int>(replay_.lines.size()) - 1;
      shown.event.kind = EventKind::Reveal;
      shown.event.piece = {Square::OfIndex(index), cell};
      shown.name = NameAt(index);
      shown.moves = moves_;
      out_.shownAtEnd.push_back(std::move(shown));
    }
  }

  bool End(const ReplayLine& line) {
    // Comes before the reason is looked at, so a win for a reason the board cannot show reveals
    // the pieces too.
    if (line.hasWinner) ShowHidden();
    if (!IsCheckableEnd(line.reason)) return true;
    if (!due_.empty())
      return Fail(&line, std::string("the match ends before the ") + KindWord(due_.front().event.kind) + " on " +
                             ToText(due_.front().event.piece.at) + " that the rules call for");
    const auto flagWinner = FlagWinner(position_);
    // A flag end needs the named winner to be the one who took it. With no movable zombie, no flag
    // may be taken and the winner's opponent must be unable to step. A stalled match must name no
    // winner.
    bool holds = false;
    if (line.reason == "flag")
      holds = line.hasWinner && flagWinner == line.side;
    else if (line.reason == "no movable zombie")
      holds = line.hasWinner && !flagWinner && !CanStep(position_, Opposite(line.side));
    else
      holds = !line.hasWinner && IsStalled(position_);
    if (!holds) return Fail(&line, "the position does not end the match that way (\"" + line.reason + "\")");
    return true;
  }

  const Replay& replay_;
  const PieceCatalog& catalog_;
  CheckedReplay out_;
  Position position_;
  // Which army entry stands on each square: the names and the order of the armies follow it.
  struct Owner {
    GameSide side = GameSide::LeftSide;
    int entry = -1;
  };
  // Indexed by Square::Index; an entry of -1 marks a square where no piece stands.
  std::array<Owner, SQUARES> owners_{};
  std::vector<Due> due_;
  int moves_ = 0;
};

}  // namespace

// Any mode other than "online" gets the single-player rule.
DrawRule DrawRuleOf(const Replay& replay) {
  return replay.mode == "online" ? DrawRule::OnAnyAttack : DrawRule::OnZombie;
}

CheckedReplay CheckReplay(const Replay& replay, const PieceCatalog& catalog) { return Checker(replay, catalog).Run(); }

}  // namespace horde::rules
