/*
 * Plays a whole match between two scripted players and a watcher over real connections, with each
 * army hidden behind commitments until its pieces are opened. The calls go in a fixed order:
 * OpenMatch fills in room and sides, Commit sends both armies and sets up the full board, PlayMove
 * runs once per move, and OpenArmiesAndJudge reveals everything. PlayToEnd covers the last two
 * steps. The duel plays every move on its own position through the rules and keeps pieceAt in step
 * with it, since openings are asked for by piece number and not by square.
 */
#include "FairDuel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "rooms/protocol/PieceTable.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/ArmyText.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/Reachable.h"

namespace horde::rooms::test {

using nlohmann::json;
using rules::Square;

// Scripted players send their next request as soon as the last one is answered, so both rate
// limits are set to a million to keep them out of the match.
ServiceSettings FairSettings() {
  ServiceSettings settings = TestService::Settings(60000);
  settings.requestsPerSecond = 1e6;
  settings.requestBurst = 1e6;
  return settings;
}

// Read once, on the first call, and shared from then on. If the read fails, the failure is
// recorded once and an empty catalog is kept, so later lookups find no piece.
const rules::PieceCatalog& GameTemplates() {
  static const rules::PieceCatalog catalog = [] {
    std::string problem;
    auto read = PieceTable::Read(HORDE_ASSETS_DIR "/scenes/pieces.json", problem);
    EXPECT_TRUE(read) << problem;
    return read ? *read : rules::PieceCatalog();
  }();
  return catalog;
}

rules::Army BuiltInArmy() {
  std::ifstream file(HORDE_ASSETS_DIR "/armies/default.txt");
  std::stringstream text;
  text << file.rdbuf();
  rules::Army army;
  std::string error;
  EXPECT_TRUE(rules::ParseArmyText(text.str(), army, error)) << error;
  return army;
}

// Index i in layout and in pieces is the same piece, and that index is its piece number in
// commitments, openings and pieceAt. An unknown name is left out of both lists, which keeps them
// aligned.
FairArmy FairArmyOf(const rules::Army& army) {
  FairArmy fair;
  for (const auto& entry : army.entries) {
    const rules::PieceType* type = GameTemplates().Find(entry.name);
    EXPECT_NE(type, nullptr) << entry.name;
    if (!type) continue;
    fair.layout.push_back(Square(entry.row, entry.column));
    fair.pieces.push_back({static_cast<int>(type->kind), type->rank});
  }
  return fair;
}

FairPlayer::FairPlayer(TestService& service, std::string name, FairArmy fairArmy, int seedNumber)
    : client(std::make_unique<WsTestClient>(service.Port())), user(std::move(name)), army(std::move(fairArmy)) {
  // A fixed seed per player, so that a match can be played again with the same salts.
  seed.fill(static_cast<unsigned char>(seedNumber));
  const json reply = client->Request(service.ConnectRequest(user, FAIR_PLAY_SINCE));
  EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
}

// Derived anew on each call instead of stored: Commit and Opening get the same salt for a piece as
// long as seed, SumsId() and side stay unchanged between them.
FairPlay::Bytes FairPlayer::Salt(int piece) const {
  return saltsLeftOut ? FairPlay::Bytes{} : FairPlay::Salt(seed, SumsId(), side, piece);
}

// Squares go out in the clear, while kind and rank go out only inside the sums, in the same order
// as the layout. The draw seed is committed here too, so the proofs sent in later fights come from
// a seed fixed before the first move.
json FairPlayer::Commit(const std::string& room) const {
  json layout = json::array(), sums = json::array();
  for (std::size_t i = 0; i < army.layout.size(); ++i) {
    const int piece = static_cast<int>(i);
    layout.push_back(rules::ToText(army.layout[i]));
    sums.push_back(FairPlay::Hex(
        FairPlay::Commitment(SumsId(), side, piece, army.pieces[i].kind, army.pieces[i].rank, Salt(piece))));
  }
  const auto drawSeed = FairPlay::DrawSeed(seed, SumsId(), side);
  return {{"op", "commitArmy"},
          {"room", room},
          {"layout", layout},
          {"commitments", sums},
          {"drawCommitment", FairPlay::Hex(FairPlay::DrawCommitment(SumsId(), side, drawSeed))}};
}

// A claimed piece replaces only the kind and rank; the salt stays that of the real piece, so a
// false claim does not fit the commitment made for it. The fight number goes into the draw proof,
// which ties the proof to that fight. The piece must be a valid index into the army, not the -1 of
// an empty square.
json FairPlayer::Opening(const std::string& room, int fight, int piece, std::optional<FairPiece> claimed) const {
  const FairPiece opened = claimed ? *claimed : army.pieces[piece];
  const auto drawSeed = FairPlay::DrawSeed(seed, SumsId(), side);
  return {{"op", "openPiece"},
          {"room", room},
          {"fight", fight},
          {"piece", FairPlay::PieceText(opened.kind, opened.rank)},
          {"salt", FairPlay::Hex(Salt(piece))},
          {"draw", FairPlay::Hex(FairPlay::DrawProof(drawSeed, SumsId(), fight))}};
}

// Sends the seed instead of single salts: every salt and the draw seed derive from it, so the
// whole commitment can be recomputed. Pieces keep the order in which they were committed.
json FairPlayer::OpenArmy(const std::string& room) const {
  json pieces = json::array();
  for (const auto& piece : army.pieces) pieces.push_back(FairPlay::PieceText(piece.kind, piece.rank));
  return {{"op", "openArmy"}, {"room", room}, {"seed", FairPlay::Hex(seed)}, {"pieces", pieces}};
}

FairDuel::FairDuel(TestService& service, FairArmy left, FairArmy right, unsigned moveSeed)
    : service(service), choice(moveSeed) {
  players[LEFT] = std::make_unique<FairPlayer>(service, "Ann#1", std::move(left), 11);
  players[RIGHT] = std::make_unique<FairPlayer>(service, "Bob#2", std::move(right), 22);
  watcher = std::make_unique<WsTestClient>(service.Port());
  EXPECT_EQ(watcher->Request(service.ConnectRequest("Wes#3", FAIR_PLAY_SINCE)).value("code", -1), 0);
  // Piece numbers start at 0, so -1 marks a square without a piece.
  pieceAt.fill(-1);
}

// The result is itself JSON text that PlayMove puts into a string field, not a nested object.
std::string FairDuel::MoveText(const std::string& user, rules::Move move) {
  return json{{"UserName", user},
              {"oldTileRow", move.from.row},
              {"oldTileColumn", move.from.column},
              {"newTileRow", move.to.row},
              {"newTileColumn", move.to.column}}
      .dump();
}

void FairDuel::OpenMatch() {
  WsTestClient& ann = *players[LEFT]->client;
  WsTestClient& bob = *players[RIGHT]->client;
  const json created = ann.Request({{"op", "createRoom"},
                                    {"name", "Ann#1"},
                                    {"owner", "Ann#1"},
                                    {"maxUsers", 2},
                                    {"properties", {{"Password", "12345"}}},
                                    {"turnTime", turnTime}});
  room = created["room"].value("id", "");
  ASSERT_FALSE(room.empty()) << created.dump();
  const json annJoined = ann.Request({{"op", "joinRoom"}, {"room", room}});
  EXPECT_EQ(annJoined.value("code", -1), 0);
  players[LEFT]->resumeToken = annJoined.value("resumeToken", "");
  EXPECT_EQ(ann.Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(watcher->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(watcher->Code({{"op", "getRoomInfo"}, {"room", room}}), 0);
  const json bobJoined = bob.Request({{"op", "joinRoom"}, {"room", room}, {"password", "12345"}});
  EXPECT_EQ(bobJoined.value("code", -1), 0);
  players[RIGHT]->resumeToken = bobJoined.value("resumeToken", "");
  EXPECT_EQ(bob.Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(ann.Code({{"op", "startGame"}, {"room", room}}), 0);
  // The sides must be known before Commit, because salts, commitments and draw seeds are all
  // computed from them.
  for (const int side : {LEFT, RIGHT}) {
    const json opened = players[side]->client->NextEvent("matchOpened");
    players[side]->matchId = opened.value("matchId", "");
    players[side]->side = side;
    EXPECT_EQ(opened.value(side == LEFT ? "left" : "right", ""), players[side]->user);
  }
}

// The wait for gameStarted has its own loop, so that it begins only once both armies have been
// sent.
void FairDuel::Commit() {
  for (const int side : {LEFT, RIGHT}) {
    EXPECT_EQ(players[side]->client->Code(players[side]->Commit(room)), 0) << players[side]->user;
  }
  for (const int side : {LEFT, RIGHT}) {
    const json started = players[side]->client->NextEvent("gameStarted");
    EXPECT_EQ(started.value("nextTurn", ""), "Ann#1");
  }
  EXPECT_EQ(watcher->Code({{"op", "getRoomInfo"}, {"room", room}}), 0);
  // The director's full board: both armies as committed, the right one mirrored.
  for (const int side : {LEFT, RIGHT}) {
    const FairArmy& army = players[side]->army;
    for (std::size_t i = 0; i < army.layout.size(); ++i) {
      const Square placed = army.layout[i];
      // Each player lays out an army as if on the left. For the right side column 0 becomes
      // COLUMNS - 1 and column 1 becomes COLUMNS - 2; the row stays.
      const Square square = side == LEFT ? placed : Square(placed.row, rules::COLUMNS - 1 - placed.column);
      const auto gameSide = side == LEFT ? GameSide::LeftSide : GameSide::RightSide;
      position.Put(square, rules::Cell::Piece(static_cast<rules::PieceKind>(army.pieces[i].kind), army.pieces[i].rank,
                                              gameSide));
      pieceAt[square.Index()] = static_cast<std::int8_t>(i);
    }
  }
  position.Turn(GameSide::LeftSide);
}

// True while the match can go on. False means no legal move, a move that never reached the
// opponent, a matchEnded from the service, a winner by the rules, or a stalled position; ended and
// rulesWinner tell some of these apart. A forced move is sent without a legality check here.
bool FairDuel::PlayMove(std::optional<rules::Move> forced) {
  const int mover = position.Turn() == GameSide::LeftSide ? LEFT : RIGHT;
  rules::Move move{};
  if (forced) {
    move = *forced;
  } else {
    // Attacks first, then steps toward the opponent, so that matches end in a few hundred moves.
    rules::MoveList legal;
    rules::LegalMoves(position, legal);
    if (legal.Empty()) return false;
    std::vector<rules::Move> attacks, forward, any(legal.begin(), legal.end());
    for (const rules::Move each : legal) {
      if (!position.At(each.to).IsEmpty()) attacks.push_back(each);
      // The sign turns with the side: for the right player a step from column 7 to 6 gives -1 * -1
      // = 1, which counts as forward.
      if ((each.to.column - each.from.column) * (mover == LEFT ? 1 : -1) > 0) forward.push_back(each);
    }
    // With attacks at hand, about two draws in three pick one: a draw of 7 leaves 1 and attacks, a
    // draw of 6 leaves 0 and steps forward. Without attacks the first draw is not made at all, so
    // the sequence of choices depends on the position.
    const auto& pool = !attacks.empty() && choice() % 3 != 0 ? attacks : (!forward.empty() ? forward : any);
    move = pool[choice() % pool.size()];
  }
  FairPlayer& own = *players[mover];
  FairPlayer& other = *players[Opponent(mover)];
  own.client->SendText(json{{"op", "sendMove"}, {"room", room}, {"move", MoveText(own.user, move)}}.dump());
  if (afterSend) afterSend(mover);
  const json completed = other.client->NextEvent("moveCompleted");
  if (completed.is_null()) {
    std::string log;
    for (const auto& line : service.LogLines()) log += line + "\n";
    ADD_FAILURE() << "move " << moves << " " << rules::ToText(move) << " did not reach the opponent\n" << log;
    return false;
  }
  EXPECT_EQ(completed.value("sender", ""), own.user) << "move " << moves << " " << rules::ToText(move);
  ++moves;
  const bool attack = !position.At(move.to).IsEmpty();
  rules::MoveResult result = rules::MoveResult::Walked;
  if (attack) {
    const int fight = fights++;
    // Ordered by side, not by role: when the right player attacks with piece 5 and the left
    // defends with piece 9, this holds 9, 5.
    const std::array<int, 2> pieces = {mover == LEFT ? pieceAt[move.from.Index()] : pieceAt[move.to.Index()],
                                       mover == LEFT ? pieceAt[move.to.Index()] : pieceAt[move.from.Index()]};
    for (const int side : {LEFT, RIGHT}) {
      fought.emplace_back(side, pieces[side]);
      json request = players[side]->Opening(room, fight, pieces[side]);
      // The hook may change the request, or return false to keep it from being sent here. The
      // fight still counts and is already noted in fought.
      if (onOpening && !onOpening(side, fight, pieces[side], request)) continue;
      EXPECT_EQ(players[side]->client->Code(request), 0);
    }
    json opened;
    // Both connections are read even though one answer would do, so that no fight's notification
    // stays queued and is taken for that of the next.
    for (const int side : {LEFT, RIGHT}) {
      if (!players[side]->client || players[side]->client->IsClosed()) continue;
      opened = players[side]->client->NextEventOf({"fightOpened", "matchEnded"});
      if (opened.value("event", "") == "matchEnded") ended = opened;
    }
    if (!ended.is_null()) return false;
    if (opened.value("drawnRank", -1) >= 0) {
      // Anyone can check the copycat's rank: it is made of the two proofs in the notification.
      const auto left = FairPlay::FromHex(opened[mover == LEFT ? "attacker" : "defender"].value("draw", ""));
      // The notification speaks of attacker and defender, but DrawnRank takes left before right.
      // When the right player moves, the left proof is therefore the defender's.
      const auto right = FairPlay::FromHex(opened[mover == LEFT ? "defender" : "attacker"].value("draw", ""));
      EXPECT_TRUE(left && right);
      if (left && right) {
        EXPECT_EQ(opened.value("drawnRank", -1), FairPlay::DrawnRank(*left, *right));
      }
    }
    // Asked before Play, while both pieces still stand on their squares.
    const bool draws = rules::NeedsDraw(position, move, rules::DrawRule::OnAnyAttack);
    const auto moverSide = position.Turn();
    const int attackerPiece = pieceAt[move.from.Index()], defenderPiece = pieceAt[move.to.Index()];
    result = rules::Play(position, move, draws ? opened.value("drawnRank", 0) : rules::NO_DRAW);
    const rules::Cell after = position.At(move.to);
    // An empty square means that both fell; otherwise the side of the piece standing there tells
    // whose number stays.
    pieceAt[move.to.Index()] =
        static_cast<std::int8_t>(after.IsEmpty() ? -1 : (after.Side() == moverSide ? attackerPiece : defenderPiece));
  } else {
    result = rules::Play(position, move);
    pieceAt[move.to.Index()] = pieceAt[move.from.Index()];
  }
  pieceAt[move.from.Index()] = -1;
  const auto moverSide = mover == LEFT ? GameSide::LeftSide : GameSide::RightSide;
  if (const auto winner = rules::WinnerAfter(position, moverSide, result)) {
    rulesWinner = *winner == GameSide::LeftSide ? LEFT : RIGHT;
    return false;
  }
  return !rules::IsStalled(position);
}

// Both armies are opened before either matchEnded is awaited, and both players must receive the
// same verdict.
json FairDuel::OpenArmiesAndJudge() {
  for (const int side : {LEFT, RIGHT}) players[side]->client->NextEvent("matchEnding");
  for (const int side : {LEFT, RIGHT}) {
    EXPECT_EQ(players[side]->client->Code(players[side]->OpenArmy(room)), 0);
  }
  const json ended = players[LEFT]->client->NextEvent("matchEnded");
  EXPECT_EQ(players[RIGHT]->client->NextEvent("matchEnded"), ended);
  return ended;
}

json FairDuel::PlayToEnd(int maxMoves) {
  bool going = true;
  while (going && moves < maxMoves) going = PlayMove();
  if (!ended.is_null()) return ended;
  // A taken flag ends the match without a request from a player. Otherwise the loser sends
  // cannotMove, or, when maxMoves is reached with play still going, the side to move sends
  // stopGame.
  if (!position.FlagTakenBy()) {
    // The side the rules found unable to move says so; past the bound the side to move gives up.
    const int toMove = position.Turn() == GameSide::LeftSide ? LEFT : RIGHT;
    // A stall leaves no winner behind in PlayMove, so it is settled here against the side to move.
    if (!going && !rulesWinner) rulesWinner = Opponent(toMove);  // stalled
    const int quitter = rulesWinner ? Opponent(*rulesWinner) : toMove;
    const json request = {{"op", going ? "stopGame" : "cannotMove"}, {"room", room}};
    EXPECT_EQ(players[quitter]->client->Code(request), 0);
  }
  return OpenArmiesAndJudge();
}

}  // namespace horde::rooms::test
