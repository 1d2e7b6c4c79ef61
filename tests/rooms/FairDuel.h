// Two stand-in players of a fair match over real sockets against the real service, with a
// director that knows both armies: it picks each move from the rules (seeded, so a match can
// be played again move for move), sends it from the mover, has both sides open a fight's
// pieces and follows the service's outcomes on a full board. A third user watches. The cheat
// tests bend one step of it; the record test plays one match twice.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestService.h"
#include "WsTestClient.h"
#include "rooms/protocol/FairPlay.h"
#include "rooms/protocol/FairRecord.h"
#include "rules/Army.h"
#include "rules/PieceCatalog.h"
#include "rules/Position.h"

namespace horde::rooms::test {

/// A service for whole matches played at machine speed: pings far apart (the stand-ins read
/// their sockets only while they wait) and no rate limit on hundreds of moves a second.
ServiceSettings FairSettings();

/// The game's piece templates, read from its data as the service reads them.
const rules::PieceCatalog& GameTemplates();
/// The game's built-in army.
rules::Army BuiltInArmy();

/// An army as a fair match commits it: the layout and each piece's kind and rank.
struct FairArmy {
  std::vector<rules::Square> layout;
  std::vector<FairPiece> pieces;
};
FairArmy FairArmyOf(const rules::Army& army);

/// One player: its connection, its army and its secret seed, and what it sends.
struct FairPlayer {
  FairPlayer(TestService& service, std::string user, FairArmy army, int seedNumber);

  std::unique_ptr<WsTestClient> client;
  std::string user;
  FairArmy army;
  FairPlay::Bytes seed{};
  std::string matchId;
  std::string resumeToken;  ///< as the join (or the last resume) gave it
  int side = -1;
  /// Commits with empty salts, as a build that left them out would.
  bool saltsLeftOut = false;
  /// Makes every sum under this match id instead of the service's (openings of another match).
  std::string foreignMatchId;

  std::string SumsId() const { return foreignMatchId.empty() ? matchId : foreignMatchId; }
  FairPlay::Bytes Salt(int piece) const;
  nlohmann::json Commit(const std::string& room) const;
  /// The opening of `piece` in fight `fight`; `claimed` replaces what is opened.
  nlohmann::json Opening(const std::string& room, int fight, int piece,
                         std::optional<FairPiece> claimed = std::nullopt) const;
  nlohmann::json OpenArmy(const std::string& room) const;
};

class FairDuel {
 public:
  /// Ann plays LeftSide (she creates and starts), Bob RightSide; Wes watches.
  FairDuel(TestService& service, FairArmy left, FairArmy right, unsigned moveSeed = 1);

  /// Connects all three, opens the room and the match up to the commitments.
  void OpenMatch();
  /// Both commit; gameStarted reaches both.
  void Commit();
  /// The next move: `forced` or the seeded choice. Sends it, has both open a fight (left
  /// first) and follows the service's outcome. False once the rules end the match.
  bool PlayMove(std::optional<rules::Move> forced = std::nullopt);
  /// Plays until the rules end the match or `maxMoves` have been made (the side to move then
  /// gives up), opens both armies and answers the matchEnded both players received (the
  /// test fails if the two differ).
  nlohmann::json PlayToEnd(int maxMoves = 800);
  /// The end part alone: both players open their armies; the verdict.
  nlohmann::json OpenArmiesAndJudge();

  /// The move text the game sends.
  static std::string MoveText(const std::string& user, rules::Move move);
  /// The first move of `side` from `from` toward the opponent, for scripted steps.
  int PieceAt(rules::Square square) const { return pieceAt[square.Index()]; }

  /// Called before a side sends its opening of a fight, with the honest request: may change
  /// it, or answer false to send none (a refusal; it may also drop the player's connection).
  std::function<bool(int side, int fight, int piece, nlohmann::json& request)> onOpening;
  /// Called once a move has been sent, before its opponent reads it (the opponent's client
  /// may be replaced meanwhile).
  std::function<void(int mover)> afterSend;
  /// The room's turn clock in seconds (0: none), set before OpenMatch.
  int turnTime = 30;
  /// The verdict, once the service decided the match in the middle of play.
  nlohmann::json ended;
  /// The side the rules make the winner when the match ended on the board.
  std::optional<int> rulesWinner;

  TestService& service;
  std::array<std::unique_ptr<FairPlayer>, 2> players;
  std::unique_ptr<WsTestClient> watcher;
  std::string room;
  rules::Position position;                 // the full board, as the director knows it
  std::vector<std::pair<int, int>> fought;  // (side, piece) of every fighter
  int fights = 0;
  int moves = 0;

 private:
  std::array<std::int8_t, rules::SQUARES> pieceAt{};
  std::mt19937 choice;
};

}  // namespace horde::rooms::test
