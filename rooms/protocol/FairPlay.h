// The sums of a fair match, shared by the service (the blind referee) and every client: the
// per-piece commitments, the salts and the draw seed derived from a side's secret match seed,
// the draw proof of each fight and the copycat's drawn rank made of both sides' proofs. The
// byte layouts are written out in docs/protocol.md ("Fair matches") so another client can
// compute the same values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horde::rooms {

class FairPlay {
 public:
  /// A SHA-256 or HMAC-SHA256 value, a seed or a salt: 32 bytes.
  using Bytes = std::array<unsigned char, 32>;

  /// The kinds of a piece as they are committed (the rules' numbering).
  static constexpr int ZOMBIE = 1;
  static constexpr int BOMB = 2;
  static constexpr int FLAG = 3;

  /// A side's secret seed of one match, from OpenSSL's RAND_bytes.
  static Bytes NewSeed();

  /// The salt of piece `piece` of `side` (0 LeftSide, 1 RightSide):
  /// HMAC-SHA256(seed, "HH-salt-v1" || match id || side || piece).
  static Bytes Salt(const Bytes& seed, std::string_view matchId, int side, int piece);
  /// The side's seed of the copycat's draws: HMAC-SHA256(seed, "HH-draw-seed-v1" || match id || side).
  static Bytes DrawSeed(const Bytes& seed, std::string_view matchId, int side);
  /// SHA-256("HH-commit-v1" || match id || side || piece || kind || rank || salt).
  static Bytes Commitment(std::string_view matchId, int side, int piece, int kind, int rank, const Bytes& salt);
  /// SHA-256("HH-draw-v1" || match id || side || draw seed).
  static Bytes DrawCommitment(std::string_view matchId, int side, const Bytes& drawSeed);
  /// The side's share of fight `fight`'s draw: HMAC-SHA256(draw seed, "HH-fight-v1" || match id || fight).
  static Bytes DrawProof(const Bytes& drawSeed, std::string_view matchId, int fight);
  /// The copycat's rank in a fight: the first byte of SHA-256(left proof || right proof), mod 16.
  static int DrawnRank(const Bytes& leftProof, const Bytes& rightProof);

  /// Whether an opening names the piece it was committed as.
  static bool Opens(std::string_view matchId, int side, int piece, int kind, int rank, const Bytes& salt,
                    const Bytes& commitment);

  /// What a side sends to commit: one commitment per piece, in the order of its layout, and
  /// the commitment to its draw seed. kinds and ranks are the pieces in that order.
  struct Sealed {
    std::vector<Bytes> commitments;
    Bytes drawCommitment{};
  };
  static Sealed Seal(const Bytes& seed, std::string_view matchId, int side, const std::vector<int>& kinds,
                     const std::vector<int>& ranks);

  /// Lower-case hex of the 32 bytes, and back (none unless exactly 64 hex characters).
  static std::string Hex(const Bytes& bytes);
  static std::optional<Bytes> FromHex(std::string_view text);

  /// A piece as openings write it: "Z7" for a zombie of rank 7, "B" a bomb, "F" the flag.
  static std::string PieceText(int kind, int rank);
  /// Reads PieceText back; false for anything else (ranks 0 to 15, no leading zeros).
  static bool ParsePieceText(std::string_view text, int& kind, int& rank);

  /// Compares two values in time independent of where they differ.
  static bool Equal(const Bytes& a, const Bytes& b);
};

}  // namespace horde::rooms
