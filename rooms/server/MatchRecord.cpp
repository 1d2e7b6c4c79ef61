/*
 * Writes the steps of a match as entries, each a kind and a JSON text, and plays a list of such
 * entries back into a fresh Room. The makers and Replay share the kind words and JSON keys, so a
 * change to one side needs the same change on the other. Rebuild feeds the entries in order to one
 * Replay: the match entry opens the room, later ones drive its log, seats and FairMatch, and
 * Finish hands the room over. Bad data is reported by throwing, which Rebuild turns into a problem
 * text and no room.
 */
#include "rooms/server/MatchRecord.h"

#include <nlohmann/json.hpp>

namespace horde::rooms {

using nlohmann::json;

namespace {

// dump() throws on a string that is not valid UTF-8, so the texts put into data must be.
RecordEntry Entry(const char* kind, const json& data) { return {kind, data.dump()}; }

// Reverses EndName by trying each listed end. An end left out of this list could still be written
// by Ending, but its entry would be refused on replay.
std::optional<FairEnd> EndNamed(const std::string& name) {
  for (const FairEnd end : {FairEnd::FlagTaken, FairEnd::NoMoves, FairEnd::Resigned, FairEnd::TimeOver,
                            FairEnd::Forfeit, FairEnd::Cheat, FairEnd::Absent}) {
    if (name == EndName(end)) return end;
  }
  return std::nullopt;
}

FairPlay::Bytes BytesOf(const json& text) {
  const auto bytes = FairPlay::FromHex(text.get<std::string>());
  if (!bytes) throw std::invalid_argument("a sum that is not 64 hex characters");
  return *bytes;
}

rules::Square SquareOf(const json& text) {
  const auto square = rules::ParseSquare(text.get<std::string>());
  if (!square) throw std::invalid_argument("a tile off the board");
  return *square;
}

// Checks the number here because callers go on to pick a seat or a side of the match with it.
int SideOf(const json& data) {
  const int side = data.at("side").get<int>();
  if (side != LEFT && side != RIGHT) throw std::invalid_argument("a side that is neither");
  return side;
}

// Replays one record into a room; any step the match refuses ends it with the reason.
class Replay {
 public:
  // sessions follows the order of the recorded users, not LEFT and RIGHT. now and nowMs must be
  // the same instant read from the two clocks, since At measures from both.
  Replay(std::array<SessionId, 2> sessions, MatchRecord::Clock::time_point now, std::int64_t nowMs)
      : sessions(sessions), now(now), nowMs(nowMs) {}

  // The steady-clock moment of a wall-clock time of the record, as seen from here.
  MatchRecord::Clock::time_point At(const json& data) const {
    // A steady clock's values mean nothing on another machine, so only the age is carried over:
    // with nowMs 100000 and ms 97500 the moment is 2500 ms before now.
    return now - std::chrono::milliseconds(nowMs - data.at("ms").get<std::int64_t>());
  }

  // Takes one entry and passes it to the room or match as its input. The match checks it again, so
  // an entry out of order is refused rather than written into the state.
  void Apply(const std::string& kind, const json& data) {
    if (kind == "match") return Open(data);
    if (!room || !room->Match()) throw std::invalid_argument("an entry before the match opened");
    FairMatch& match = *room->Match();
    std::string problem;
    // problem is captured by reference: the match call in check's argument runs first and may fill
    // it, and only then is the message put together.
    const auto check = [&](ResultCode code) {
      if (code != ResultCode::Success)
        throw std::invalid_argument(kind + " refused: " + std::string(ResultName(code)) + " " + problem);
    };
    // Only logs the frame. MatchLog numbers events by position, so the third sent entry becomes
    // event 3 again only if none is lost or reordered.
    if (kind == "sent") {
      room->Log().Append(std::make_shared<const std::string>(data.at("text").get<std::string>()),
                         data.at("left").get<bool>(), data.at("right").get<bool>());
    } else if (kind == "commit") {
      std::vector<rules::Square> layout;
      std::vector<FairPlay::Bytes> sums;
      for (const auto& tile : data.at("layout")) layout.push_back(SquareOf(tile));
      for (const auto& sum : data.at("commitments")) sums.push_back(BytesOf(sum));
      check(
          match.Commit(SideOf(data), std::move(layout), std::move(sums), BytesOf(data.at("draw")), At(data), problem));
    } else if (kind == "move") {
      const int side = SideOf(data);
      check(match.Move(side, {SquareOf(data.at("from")), SquareOf(data.at("to"))}, At(data), problem));
      // The key is there only when the move was recorded with a number; without it TakeMove is not
      // called.
      if (data.contains("seq")) room->TakeMove(side, data.at("seq").get<std::uint64_t>());
    } else if (kind == "opening") {
      FairOpening opening;
      if (!FairPlay::ParsePieceText(data.at("piece").get<std::string>(), opening.piece.kind, opening.piece.rank)) {
        throw std::invalid_argument("an opening of no piece");
      }
      opening.salt = BytesOf(data.at("salt"));
      opening.drawProof = BytesOf(data.at("draw"));
      check(match.Open(SideOf(data), data.at("fight").get<int>(), opening, problem));
      // Asked after each opening, so the fight is resolved on the entry that completes it and at
      // that entry's time. A true answer means the match is decided, and such a match cannot be
      // taken over.
      if (match.FightComplete() && match.ResolveFight(At(data))) {
        throw std::invalid_argument("a fight that decided the match, yet the record goes on");
      }
    } else if (kind == "ending") {
      // A taken flag begins the end within its fight's replay already.
      const auto end = EndNamed(data.at("end").get<std::string>());
      if (!end) throw std::invalid_argument("an end of no name");
      if (match.State() != FairMatch::Phase::Ending) match.BeginEnd({*end, SideOf(data)}, At(data));
    } else if (kind == "army") {
      std::vector<FairPiece> pieces;
      for (const auto& text : data.at("pieces")) {
        FairPiece piece;
        if (!FairPlay::ParsePieceText(text.get<std::string>(), piece.kind, piece.rank)) {
          throw std::invalid_argument("an army of no pieces");
        }
        pieces.push_back(piece);
      }
      // OpenArmy takes no moment and gives no problem text, so a refusal here shows the result
      // code alone.
      check(match.OpenArmy(SideOf(data), BytesOf(data.at("seed")), std::move(pieces)));
    } else if (kind == "away") {
      room->SetAway(SideOf(data), At(data));
    } else if (kind == "back") {
      const int side = SideOf(data);
      // No connection exists during replay, so the seat resumes with the session it already has;
      // what the entry changes is the token digest and the moment of return.
      room->Resume(side, room->Seat(side).session, data.at("token").get<std::string>(), At(data));
    } else {
      throw std::invalid_argument("an entry of kind '" + kind + "'");
    }
  }

  // Call it last and once, as it moves the room out. Both sides are set away at now, whatever the
  // away and back entries said, because neither player is connected here.
  std::optional<Room> Finish() {
    if (!room || !room->Match()) throw std::invalid_argument("no match on record");
    for (const int side : {LEFT, RIGHT}) room->SetAway(side, now);
    room->MarkTakenOver();
    return std::move(room);
  }

 private:
  void Open(const json& data) {
    if (room) throw std::invalid_argument("a second match in one record");
    const auto& users = data.at("users");
    const auto left = data.at("left").get<std::size_t>();
    // left is an index into users, so just 0 and 1 pass; a negative number turns into a huge
    // unsigned one and is refused too.
    if (users.size() != 2 || left > 1) throw std::invalid_argument("a match not of two");
    room.emplace(data.at("room").get<std::string>(), data.at("name").get<std::string>(),
                 data.at("owner").get<std::string>(), 2, data.at("turnTime").get<int>(), json::object(), true);
    for (std::size_t i = 0; i < users.size(); ++i) {
      room->Join(sessions[i], users[i].at("user").get<std::string>(), users[i].at("token").get<std::string>(),
                 users[i].at("protocol").get<int>());
    }
    // Users join in recorded order, which ties sessions[i] to users[i]; the left player is then
    // named by session, the way Opened found it.
    room->Start(sessions[left]);
    // The units must match those of Opened: openingMs 1500 is a second and a half, turnSeconds 90
    // a minute and a half.
    FairMatch::Timing timing;
    timing.opening = std::chrono::milliseconds(data.at("openingMs").get<std::int64_t>());
    timing.turn = std::chrono::seconds(data.at("turnSeconds").get<std::int64_t>());
    timing.grace = std::chrono::milliseconds(data.at("graceMs").get<std::int64_t>());
    room->OpenMatch(data.at("matchId").get<std::string>(), timing);
  }

  std::array<SessionId, 2> sessions;
  MatchRecord::Clock::time_point now;
  std::int64_t nowMs;
  std::optional<Room> room;
};

}  // namespace

// The room must already have its match, which is dereferenced unchecked, and its seats, from which
// left is found.
RecordEntry MatchRecord::Opened(const Room& room, std::int64_t nowMs) {
  const FairMatch& match = *room.Match();
  json users = json::array();
  std::size_t left = 0;
  for (std::size_t i = 0; i < room.Users().size(); ++i) {
    const RoomMember& member = room.Users()[i];
    // Sessions belong to this node and are not written; the left player is kept as a position in
    // users instead.
    if (member.session == room.Seat(LEFT).session) left = i;
    users.push_back({{"user", member.user}, {"token", member.resumeTokenHash}, {"protocol", member.protocol}});
  }
  const auto& timing = match.Times();
  return Entry("match", {{"room", room.Id()},
                         {"name", room.Name()},
                         {"owner", room.Owner()},
                         {"turnTime", room.TurnTime()},
                         {"matchId", match.Id()},
                         {"users", std::move(users)},
                         {"left", left},
                         {"openingMs", timing.opening.count()},
                         {"turnSeconds", timing.turn.count()},
                         {"graceMs", timing.grace.count()},
                         {"ms", nowMs}});
}

// The frame is stored as a JSON string, escaped here and restored by parsing, so a returning
// player gets the same text.
RecordEntry MatchRecord::Sent(const std::string& text, bool toLeft, bool toRight) {
  return Entry("sent", {{"text", text}, {"left", toLeft}, {"right", toRight}});
}

RecordEntry MatchRecord::Committed(int side, const FairSide& own, std::int64_t nowMs) {
  json layout = json::array(), sums = json::array();
  for (const auto square : own.layout) layout.push_back(rules::ToText(square));
  for (const auto& sum : own.commitments) sums.push_back(FairPlay::Hex(sum));
  return Entry("commit", {{"side", side},
                          {"layout", std::move(layout)},
                          {"commitments", std::move(sums)},
                          {"draw", FairPlay::Hex(own.drawCommitment)},
                          {"ms", nowMs}});
}

RecordEntry MatchRecord::Moved(int side, rules::Move move, std::optional<std::uint64_t> seq, std::int64_t nowMs) {
  json data = {{"side", side}, {"from", rules::ToText(move.from)}, {"to", rules::ToText(move.to)}, {"ms", nowMs}};
  // Left out rather than written as null, because replay tests for the key's presence.
  if (seq) data["seq"] = *seq;
  return Entry("move", data);
}

// The time matters most on the opening that completes a fight, since replay resolves the fight at
// that moment.
RecordEntry MatchRecord::Opening(int side, int fight, const FairOpening& opening, std::int64_t nowMs) {
  return Entry("opening", {{"side", side},
                           {"fight", fight},
                           {"piece", FairPlay::PieceText(opening.piece.kind, opening.piece.rank)},
                           {"salt", FairPlay::Hex(opening.salt)},
                           {"draw", FairPlay::Hex(opening.drawProof)},
                           {"ms", nowMs}});
}

RecordEntry MatchRecord::Ending(Referee::Trigger trigger, std::int64_t nowMs) {
  return Entry("ending", {{"end", EndName(trigger.end)}, {"side", trigger.side}, {"ms", nowMs}});
}

// Call it once the side's seed is known: value() throws when there is none.
RecordEntry MatchRecord::Army(int side, const FairSide& own) {
  json pieces = json::array();
  for (const FairPiece piece : own.pieces) pieces.push_back(FairPlay::PieceText(piece.kind, piece.rank));
  return Entry("army", {{"side", side}, {"seed", FairPlay::Hex(own.seed.value())}, {"pieces", std::move(pieces)}});
}

RecordEntry MatchRecord::Away(int side, std::int64_t nowMs) { return Entry("away", {{"side", side}, {"ms", nowMs}}); }

RecordEntry MatchRecord::Back(int side, const std::string& user, const std::string& tokenHash, std::int64_t nowMs) {
  return Entry("back", {{"side", side}, {"user", user}, {"token", tokenHash}, {"ms", nowMs}});
}

// Replay has no branch for this kind, so a list that still holds it does not rebuild.
RecordEntry MatchRecord::Forget() { return {"forget", "{}"}; }

// Stops at the first entry that fails; the half-built room goes with replay and the caller gets
// only the problem.
std::optional<Room> MatchRecord::Rebuild(const std::vector<RecordEntry>& entries, std::array<SessionId, 2> sessions,
                                         Clock::time_point now, std::int64_t nowMs, std::string& problem) {
  Replay replay(sessions, now, nowMs);
  std::size_t done = 0;
  try {
    for (const RecordEntry& entry : entries) {
      replay.Apply(entry.kind, json::parse(entry.data));
      ++done;
    }
    return replay.Finish();
  } catch (const std::exception& error) {
    // done counts the entries that succeeded, so a failure in the third of five leaves it at 2 and
    // reads "entry 3 of 5".
    problem = "entry " + std::to_string(done + 1) + " of " + std::to_string(entries.size()) + ": " + error.what();
    return std::nullopt;
  }
}

}  // namespace horde::rooms
