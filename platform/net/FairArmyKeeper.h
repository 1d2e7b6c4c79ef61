#pragma once
// This side's secret of one fair match (docs/protocol.md, "Fair rooms"): the seed made when the
// match opens and the army committed with it, and the seat's resume token with the user it
// stands for. They stay in a file of the player's data folder, readable by the player alone,
// until the match ends, so that a game started again can take its seat back and still open its
// pieces; neither the seed nor the token is ever written to the log. The network room link owns one per
// match and makes every sum from it.

#include <optional>
#include <string>
#include <vector>

#include "platform/services/RoomLink.h"
#include "rooms/protocol/FairPlay.h"

namespace horde {

class FairArmyKeeper {
 public:
  /// What commitArmy carries: the layout and one commitment per piece, then the draw's.
  struct Commitment {
    std::vector<std::string> layout;
    std::vector<std::string> commitments;
    std::string drawCommitment;
  };
  /// What openPiece carries for one piece in one fight.
  struct Opening {
    std::string piece;
    std::string salt;
    std::string draw;
  };

  /// A fresh seed (OpenSSL's RAND_bytes) for `army` as `side` (0 left, 1 right) of the match.
  FairArmyKeeper(std::string roomId, std::string matchId, int side, std::vector<FairPiece> army);

  /// Writes the file `<folder>/<match id>.json` (the folder is made if need be; mode 0600).
  /// False, with the reason in `error`, when it cannot: the match can still be played, but a
  /// game started again could not open its pieces.
  bool Keep(const std::string& folder, std::string& error);
  /// Reads a kept match back; none when the file is missing or damaged.
  static std::optional<FairArmyKeeper> Load(const std::string& folder, const std::string& matchId);
  /// The newest kept match in `folder` that has a seat's token and was written less than
  /// `withinMs` ago (the player's time away cannot have run out before); none otherwise.
  static std::optional<FairArmyKeeper> Newest(const std::string& folder, long long withinMs);
  /// Removes the kept file: the match has ended.
  void Forget();
  /// Marks the kept file as written now: the match was still being played (Newest counts a
  /// file's age from its last write).
  void Touch();
  /// The seat this match is played from: the service user and its latest resume token (a
  /// resume renews it; Keep writes it again).
  void Seat(std::string seatUser, std::string token) {
    user = std::move(seatUser);
    resumeToken = std::move(token);
  }
  const std::string& User() const { return user; }
  const std::string& ResumeToken() const { return resumeToken; }

  Commitment Commit() const;
  /// The opening of piece `piece` (its index in the layout) in fight `fight`; none for an
  /// index outside the army.
  std::optional<Opening> Open(int piece, int fight) const;
  /// The seed in hex and every piece as text, in layout order (openArmy).
  std::string SeedText() const;
  std::vector<std::string> PieceTexts() const;

  const std::string& RoomId() const { return roomId; }
  const std::string& MatchId() const { return matchId; }
  int Side() const { return side; }
  const std::vector<FairPiece>& Army() const { return army; }
  /// Where Keep wrote the file (empty before).
  const std::string& File() const { return file; }

  /// `<data folder>/fair-matches`, or empty without a data folder.
  static std::string DefaultFolder();

 private:
  FairArmyKeeper(std::string roomId, std::string matchId, int side, std::vector<FairPiece> army,
                 const rooms::FairPlay::Bytes& seed);

  std::string roomId;
  std::string matchId;
  int side = 0;
  std::vector<FairPiece> army;
  rooms::FairPlay::Bytes seed{};
  std::string user;
  std::string resumeToken;
  std::string file;
};

}  // namespace horde
