// The blind referee's side of the room service: the fair match of a fair room from its
// commitments through its fights to the verdict. The players' ranks reach the service only
// in the openings a fight calls for and in the seeds opened at the end.
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/FlatObjectReader.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/server/MatchRecord.h"
#include "rooms/server/RoomService.h"
#include "rooms/server/ServiceMessages.h"

namespace horde::rooms {

using nlohmann::json;

namespace {

// Bytes of a match id: random, so an opening made for one match never fits another.
constexpr std::size_t MATCH_ID_BYTES = 16;
// How long after its turn's time a move is still taken: the way from the player to us.
constexpr std::chrono::milliseconds TURN_GRACE{500};

// Splits at the first comma, so "2,5" means row 2 and column 5. A text without a comma, or a half
// that is no number within the board, yields nullopt, which the army commitment answers with
// BadRequest.
std::optional<rules::Square> ReadTile(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto row = FlatObjectReader::ReadCount(std::string_view(text).substr(0, comma), rules::ROWS - 1);
  const auto column = FlatObjectReader::ReadCount(std::string_view(text).substr(comma + 1), rules::COLUMNS - 1);
  if (!row || !column) return std::nullopt;
  return rules::Square(static_cast<int>(*row), static_cast<int>(*column));
}

// Makes one half of a fightOpened event. The piece number comes from the fight, not from the
// player's opening, while kind, rank, salt and draw proof are what the player opened, the byte
// values written as hex.
json OpeningFields(const FairOpening& opening, int piece) {
  return {{"piece", piece},
          {"kind", FairPlay::PieceText(opening.piece.kind, opening.piece.rank)},
          {"salt", FairPlay::Hex(opening.salt)},
          {"draw", FairPlay::Hex(opening.drawProof)}};
}

// The result text of a verdict: made from the end the service found, never from a player's words.
std::string ResultText(const FairVerdict& verdict, const std::string& loser, const std::string& cheater) {
  // Every end but Cheat returns its own sentence; Cheat falls out of the switch to the last line,
  // which names the cheater instead of the loser.
  switch (verdict.end) {
    case FairEnd::FlagTaken:
      return loser + "'s flag was captured.";
    case FairEnd::NoMoves:
      return loser + " has no zombie that can move.";
    case FairEnd::Resigned:
      return loser + " gave up.";
    case FairEnd::TimeOver:
      return loser + "'s turn time is over.";
    case FairEnd::Forfeit:
      // The rule is written to follow the loser's name: loser "ann" with the rule "left the match"
      // gives "ann left the match." An empty loser means the verdict had no winner, so nobody can
      // be named.
      return loser.empty() ? std::string("Neither player opened in time.") : loser + " " + verdict.rule + ".";
    case FairEnd::Absent:
      return loser + " did not come back.";
    case FairEnd::Cheat:
      break;
  }
  return cheater + " broke a rule: " + verdict.rule + ".";
}

}  // namespace

// Only queues the text; it leaves with the next FlushNotices. Unlike SendMatchEvent it neither
// numbers nor logs the text, so a player who is away now does not find it in the match's log
// later.
void RoomService::NotifyPlayers(const Room& room, const SharedText& text) {
  std::vector<SessionId> players;
  for (const auto& member : room.Users()) {
    if (!room.IsAwaySession(member.session)) players.push_back(member.session);
  }
  if (!players.empty()) pendingNotices.emplace_back(std::move(players), text);
}

void RoomService::SendMatchEvent(Room& room, std::string_view event, json fields, std::initializer_list<int> to) {
  // The number must be in the fields before the text is built, and read before Append adds this
  // event to the log, so that the text carries its own place in the stream.
  fields["seq"] = room.Log().NextSeq();
  SharedText text = ServiceMessages::Event(event, std::move(fields));
  std::vector<SessionId> present;
  bool toSide[2] = {false, false};
  for (const int side : to) {
    toSide[side] = true;
    // An away player's seat has no live connection to send to. Its side stays marked in toSide all
    // the same, so the event waits for it in the log.
    if (!room.IsAway(side)) present.push_back(room.Seat(side).session);
  }
  room.Log().Append(text, toSide[LEFT], toSide[RIGHT]);
  Record(room, MatchRecord::Sent(*text, toSide[LEFT], toSide[RIGHT]));
  // The text is given away only in this last step, because the log and the record above still read
  // it.
  if (!present.empty()) pendingNotices.emplace_back(std::move(present), std::move(text));
}

// Checks from the general to the particular: the room exists, the connection has joined it, the
// connection holds a seat. The handlers return a failed answer unchanged. On RoomNotFound room is
// null, so room and side are to be used only after Success.
RoomService::Answer RoomService::FindSeat(Connection& connection, const std::string& roomId, Room*& room, int& side) {
  room = rooms.Find(roomId);
  if (!room) return {ResultCode::RoomNotFound};
  if (!room->IsJoined(connection.id)) return {ResultCode::NotJoined};
  side = room->SeatOf(connection.id);
  if (side < 0) return {ResultCode::InvalidState};
  return {ResultCode::Success};
}

// Creates the match first, since the record, the log line and the event all read it. The opening
// time is set in milliseconds and the turn time in seconds. Ids come from settings.matchIds when
// it is set, otherwise they are random.
void RoomService::OpenMatch(Connection& connection, Room& room) {
  FairMatch::Timing timing;
  timing.opening = std::chrono::milliseconds(settings.openingTimeoutMs);
  timing.turn = std::chrono::seconds(room.TurnTime());
  timing.grace = TURN_GRACE;
  FairMatch& match =
      room.OpenMatch(settings.matchIds ? settings.matchIds() : ConnectSignature::RandomHex(MATCH_ID_BYTES), timing);
  // TickMatches walks this set and no other rooms, so without the entry no tick would look at this
  // match's clocks.
  matchRooms.insert(room.Id());
  Record(room, MatchRecord::Opened(room, WallClockMs()));
  Log("room " + room.Id() + " match " + match.Id() + " opened by " + connection.user);
  SendMatchEvent(room, "matchOpened",
                 {{"roomId", room.Id()},
                  {"matchId", match.Id()},
                  {"sender", connection.user},
                  {"left", room.Seat(LEFT).user},
                  {"right", room.Seat(RIGHT).user},
                  {"turnTime", room.TurnTime()}});
}

// Takes one side's hidden army. The first commitment is only stored and answered; the one that
// brings the match to Playing also sends both sides gameStarted. That event carries layouts and
// commitments but no ranks.
RoomService::Answer RoomService::Handle(Connection& connection, const CommitArmyRequest& request) {
  if (!PlaysFair(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = nullptr;
  int side = 0;
  if (Answer found = FindSeat(connection, request.room, room, side); found.code != ResultCode::Success) return found;
  // The whole layout is read into a local list before the match is touched, so one bad tile
  // refuses the request and leaves the match as it was.
  std::vector<rules::Square> layout;
  for (const auto& text : request.layout) {
    const auto tile = ReadTile(text);
    if (!tile) return {ResultCode::BadRequest};
    layout.push_back(*tile);
  }
  std::vector<FairPlay::Bytes> commitments;
  for (const auto& text : request.commitments) commitments.push_back(*FairPlay::FromHex(text));
  FairMatch& match = *room->Match();
  std::string problem;
  const ResultCode code = match.Commit(side, std::move(layout), std::move(commitments),
                                       *FairPlay::FromHex(request.drawCommitment), Clock::now(), problem);
  if (code != ResultCode::Success) {
    if (!problem.empty()) Log(Who(connection) + " commitment refused: " + problem);
    return {code};
  }
  // Reads the side back from the match, because the local layout and commitments were moved into
  // Commit.
  Record(*room, MatchRecord::Committed(side, match.Record().sides[side], WallClockMs()));
  if (match.State() == FairMatch::Phase::Playing) {
    json armies = json::array();
    // The array keeps this order: entry 0 is LEFT's army, entry 1 is RIGHT's. LEFT is also named
    // below as the first to move.
    for (const int each : {LEFT, RIGHT}) {
      const FairSide& own = match.Record().sides[each];
      json layoutText = json::array(), sums = json::array();
      for (const auto square : own.layout) layoutText.push_back(rules::ToText(square));
      for (const auto& sum : own.commitments) sums.push_back(FairPlay::Hex(sum));
      armies.push_back({{"user", room->Seat(each).user},
                        {"layout", std::move(layoutText)},
                        {"commitments", std::move(sums)},
                        {"drawCommitment", FairPlay::Hex(own.drawCommitment)}});
    }
    SendMatchEvent(*room, "gameStarted",
                   {{"roomId", room->Id()},
                    {"sender", room->Seat(LEFT).user},
                    {"nextTurn", room->Seat(LEFT).user},
                    {"turnTime", room->TurnTime()},
                    {"matchId", match.Id()},
                    {"armies", std::move(armies)}});
  }
  return {ResultCode::Success};
}

// Returns no Answer, unlike the other fair handlers: refusals and repeats are answered from here,
// and the opponent's copy goes straight to the outbox.
void RoomService::HandleFairMove(Connection& connection, std::optional<std::uint64_t> id, Room& room,
                                 std::string_view move, std::optional<std::uint64_t> seq) {
  // Stands when the sender has no seat: neither the repeat check nor the match is then consulted.
  ResultCode code = ResultCode::InvalidState;
  const int side = room.SeatOf(connection.id);
  std::string problem;
  // Has to come before the match sees the move, which would otherwise judge the repeat as a fresh
  // move, probably out of turn.
  if (side >= 0 && !room.IsNewMove(side, seq)) {
    // Sent again by a player that could not tell whether it arrived before its connection
    // dropped: it did, and is not played twice.
    outbox.Send(connection.id, *ServiceMessages::Reply("sendMove", id, ResultCode::Success, {{"repeated", true}}));
    return;
  }
  std::optional<rules::Move> tiles;
  if (side >= 0) {
    tiles = ReadMoveTiles(move);
    // Unreadable tiles never reach the match. The problem text goes to the log only; the player
    // gets just the code.
    code = tiles ? room.Match()->Move(side, *tiles, Clock::now(), problem) : ResultCode::BadRequest;
    if (!tiles) problem = "a move holds its four tiles and nothing else";
  }
  if (code != ResultCode::Success) {
    if (!problem.empty()) Log(Who(connection) + " move refused: " + problem);
    counters.Refused(code);
    ServiceMessages::WriteReply(replyText, "sendMove", id, code);
    // Sent at once, while whatever TickMatch announces below is queued, so the player reads the
    // refusal before the news that the turn ran out.
    outbox.Send(connection.id, replyText);
    // The clock has not looked yet, but the turn is over: the end begins now.
    if (code == ResultCode::TooLate) TickMatch(room, Clock::now());
    return;
  }
  // Noted only after the match accepted the move, so a refused move does not make a later one with
  // the same number look like a repeat.
  room.TakeMove(side, seq);
  // The check for a directory spares a single node the building of an entry, as only nodes of a
  // cluster keep a record.
  if (directory) Record(room, MatchRecord::Moved(side, *tiles, seq, WallClockMs()));
  ++counters.movesRelayed;
  const FairMatch& match = *room.Match();
  // While a fight waits for its openings the opponent is named, whatever Turn() says. The
  // fightOpened event later tells whose turn really follows.
  const RoomMember& next = room.Seat(match.State() == FairMatch::Phase::Fighting ? Opponent(side) : match.Turn());
  const int opponent = Opponent(side);
  ServiceMessages::WriteMoveCompleted(moveText, room.Id(), connection.user, move, next.user, room.Log().NextSeq());
  // The log gets its own copy, because moveText is a shared buffer that the next move overwrites.
  // Only the opponent's stream takes the event: when RIGHT moved, the flags are true for LEFT and
  // false for RIGHT.
  room.Log().Append(std::make_shared<const std::string>(moveText), opponent == LEFT, opponent == RIGHT);
  if (directory) Record(room, MatchRecord::Sent(moveText, opponent == LEFT, opponent == RIGHT));
  if (!room.IsAway(opponent)) outbox.Send(room.Seat(opponent).session, moveText);
}

// Each side of a fight calls this once with the piece it reveals. The first opening is stored and
// answered with nothing sent to the other player; the second resolves the fight.
RoomService::Answer RoomService::Handle(Connection& connection, const OpenPieceRequest& request) {
  if (!PlaysFair(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = nullptr;
  int side = 0;
  if (Answer found = FindSeat(connection, request.room, room, side); found.code != ResultCode::Success) return found;
  FairOpening opening;
  if (!FairPlay::ParsePieceText(request.piece, opening.piece.kind, opening.piece.rank)) return {ResultCode::BadRequest};
  opening.salt = *FairPlay::FromHex(request.salt);
  opening.drawProof = *FairPlay::FromHex(request.draw);
  FairMatch& match = *room->Match();
  std::string problem;
  const ResultCode code = match.Open(side, request.fight, opening, problem);
  if (code == ResultCode::Success) Record(*room, MatchRecord::Opening(side, request.fight, opening, WallClockMs()));
  if (code != ResultCode::Success || !match.FightComplete()) return {code};

  // Both openings are in: only now does either leave the service.
  if (const auto verdict = match.ResolveFight(Clock::now())) {
    // A verdict out of the fight itself ends the match here, so no fightOpened event is sent.
    AnnounceVerdict(*room, *verdict);
    return {ResultCode::Success};
  }
  const FairFight& fight = match.LastFight();
  // Openings are indexed by side, not by role: if RIGHT attacked, openings[RIGHT] goes out as the
  // attacker and openings[LEFT] as the defender.
  const int attacker = fight.attacker;
  SendMatchEvent(*room, "fightOpened",
                 {{"roomId", room->Id()},
                  {"fight", fight.number},
                  {"attacker", OpeningFields(*fight.openings[attacker], fight.attackerPiece)},
                  {"defender", OpeningFields(*fight.openings[Opponent(attacker)], fight.defenderPiece)},
                  {"drawnRank", fight.drawnRank},
                  {"result", ResultName(fight.result)},
                  {"nextTurn", match.State() == FairMatch::Phase::Playing ? room->TurnUser() : ""}});
  // The fight may have ended play. Its event then has an empty nextTurn, and matchEnding is queued
  // after it, so players see the result before they are asked for their seeds.
  if (match.State() == FairMatch::Phase::Ending) BeginEnd(*room, match.EndTrigger());
  return {ResultCode::Success};
}

// The claim is not checked here. It only begins the end, and the verdict comes from Judge once
// both armies are open.
RoomService::Answer RoomService::Handle(Connection& connection, const CannotMoveRequest& request) {
  if (!PlaysFair(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = nullptr;
  int side = 0;
  if (Answer found = FindSeat(connection, request.room, room, side); found.code != ResultCode::Success) return found;
  // Refused while a fight waits for its openings or once the end has begun, so a claim cannot
  // replace an earlier trigger.
  if (room->Match()->State() != FairMatch::Phase::Playing) return {ResultCode::InvalidState};
  // Either side may say so: a side can run out of zombies on its own attack, on its move.
  room->Match()->BeginEnd({FairEnd::NoMoves, side}, Clock::now());
  BeginEnd(*room, room->Match()->EndTrigger());
  return {ResultCode::Success};
}

// Records and announces the end but does not change the match's phase: the match must already be
// ending, and callers pass its own EndTrigger().
void RoomService::BeginEnd(Room& room, Referee::Trigger trigger) {
  const FairMatch& match = *room.Match();
  Record(room, MatchRecord::Ending(trigger, WallClockMs()));
  SendMatchEvent(room, "matchEnding",
                 {{"roomId", room.Id()},
                  {"matchId", match.Id()},
                  {"end", EndName(trigger.end)},
                  {"user", room.Seat(trigger.side).user}});
}

RoomService::Answer RoomService::Handle(Connection& connection, const OpenArmyRequest& request) {
  if (!PlaysFair(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = nullptr;
  int side = 0;
  if (Answer found = FindSeat(connection, request.room, room, side); found.code != ResultCode::Success) return found;
  std::vector<FairPiece> pieces;
  // All pieces are parsed before the match is touched, so one bad text refuses the army as a
  // whole.
  for (const auto& text : request.pieces) {
    FairPiece piece;
    if (!FairPlay::ParsePieceText(text, piece.kind, piece.rank)) return {ResultCode::BadRequest};
    pieces.push_back(piece);
  }
  FairMatch& match = *room->Match();
  const ResultCode code = match.OpenArmy(side, *FairPlay::FromHex(request.seed), std::move(pieces));
  if (code == ResultCode::Success) Record(*room, MatchRecord::Army(side, match.Record().sides[side]));
  // Judging waits for both armies; the first is only stored. AnnounceVerdict closes the match, so
  // nothing after this line may use it.
  if (code == ResultCode::Success && match.ArmiesOpen()) AnnounceVerdict(*room, match.Judge(*catalog));
  return {code};
}

// The single way a match ends in this code, whether by judgement, fight, clock or leaving. It
// needs a running match, and callers must not touch that match afterwards.
void RoomService::AnnounceVerdict(Room& room, const FairVerdict& verdict) {
  const FairMatch& match = *room.Match();
  // Without a winner both names stay empty, as the loser is derived as the winner's opponent.
  const std::string winner = verdict.winner ? room.Seat(*verdict.winner).user : "";
  const std::string loser = verdict.winner ? room.Seat(Opponent(*verdict.winner)).user : "";
  const std::string cheater = verdict.cheater ? room.Seat(*verdict.cheater).user : "";
  json fields = {{"roomId", room.Id()},
                 {"matchId", match.Id()},
                 {"end", EndName(verdict.end)},
                 {"verdict", verdict.end == FairEnd::Cheat ? "cheat" : "asPlayed"},
                 {"winner", winner},
                 {"loser", loser},
                 {"text", ResultText(verdict, loser, cheater)}};
  if (verdict.cheater) fields["cheater"] = cheater;
  if (!verdict.rule.empty()) fields["rule"] = verdict.rule;
  // Once the match is decided its seeds are no secret: each game can check the verdict.
  json seeds = json::object(), armies = json::object();
  for (const int side : {LEFT, RIGHT}) {
    const FairSide& own = match.Record().sides[side];
    // A side that never opened its army is left out of both objects, so after a forfeit they may
    // hold one entry or none.
    if (!own.seed) continue;
    seeds[room.Seat(side).user] = FairPlay::Hex(*own.seed);
    json pieces = json::array();
    for (const FairPiece piece : own.pieces) pieces.push_back(FairPlay::PieceText(piece.kind, piece.rank));
    armies[room.Seat(side).user] = std::move(pieces);
  }
  fields["seeds"] = std::move(seeds);
  fields["armies"] = std::move(armies);
  Log("room " + room.Id() + " match " + match.Id() + " decided: " + EndName(verdict.end) +
      (winner.empty() ? ", no winner" : ", won by " + winner) + (cheater.empty() ? "" : ", cheat by " + cheater));
  SendMatchEvent(room, "matchEnded", std::move(fields));
  // Follows the event, which writes to the record itself; the other way round, an entry would be
  // left after Forget.
  Record(room, MatchRecord::Forget());
  // A player away at the decision may still come back for it while its grace lasts.
  if (!room.AnyAway()) matchRooms.erase(room.Id());
  // Closed only now, because the fields and the log line above read the match and its sides.
  room.CloseMatch();
  // Comes after the close, since a room with a running game is not listed as open.
  Relist(room);
}

// Must run while the leaver still has its seat, which is looked up by connection. Does nothing
// without a match or for a member who is not playing.
void RoomService::ForfeitOnLeave(Connection& connection, Room& room) {
  FairMatch* match = room.Match();
  const int side = room.SeatOf(connection.id);
  if (!match || side < 0) return;
  // The opponent wins: if LEFT leaves, the verdict names RIGHT as winner and LEFT as loser.
  AnnounceVerdict(room, match->Finish({FairEnd::Forfeit, Opponent(side), std::nullopt, "left the match"}));
}

void RoomService::TickMatches() {
  const auto now = Clock::now();
  // Walks a copy of the ids, because the loop and AnnounceVerdict erase from matchRooms, which
  // would invalidate the iterator.
  for (const std::string& id : std::vector<std::string>(matchRooms.begin(), matchRooms.end())) {
    Room* room = rooms.Find(id);
    // False means the room was removed, so the pointer is dropped before anything uses it. The
    // match is looked up again afterwards, as an absence may have ended it.
    if (room && !TickAbsences(*room, now)) room = nullptr;
    if (room && room->Match()) {
      TickMatch(*room, now);
    } else if (!room || !room->AnyAway()) {
      // A room whose match is over stays in the set while a player is away, so that TickAbsences
      // can still end the wait.
      matchRooms.erase(id);
    }
  }
  // No reply is being made during a tick, so the notices queued in the loop are sent here.
  FlushNotices();
}

// Needs a room with a match. Check either decides the match outright or sets endBegun when the
// players must now open their armies. The verdict is tried first, because announcing it closes the
// match.
void RoomService::TickMatch(Room& room, Clock::time_point now) {
  bool endBegun = false;
  if (const auto verdict = room.Match()->Check(now, endBegun)) {
    AnnounceVerdict(room, *verdict);
  } else if (endBegun) {
    BeginEnd(room, room.Match()->EndTrigger());
  }
}

}  // namespace horde::rooms
