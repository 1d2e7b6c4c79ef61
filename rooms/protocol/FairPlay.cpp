/*
 * Derives, commits to and checks the secret values of a fair match. One seed per side yields a
 * salt for each piece and a draw seed; Seal hashes these into the commitments, and Opens later
 * recomputes a commitment from the revealed values. For a fight, each side's DrawProof comes from
 * its draw seed, and DrawnRank mixes the two proofs into one rank. Everything hashed is assembled
 * by Message, whose byte order both ends must reproduce exactly.
 */
#include "rooms/protocol/FairPlay.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace horde::rooms {
namespace {

// Each kind of sum starts with its own label, so a value made for one purpose cannot pass for
// another. Changing a label changes every value derived under it.
constexpr std::string_view SALT_LABEL = "HH-salt-v1";
constexpr std::string_view DRAW_SEED_LABEL = "HH-draw-seed-v1";
constexpr std::string_view COMMIT_LABEL = "HH-commit-v1";
constexpr std::string_view DRAW_COMMIT_LABEL = "HH-draw-v1";
constexpr std::string_view FIGHT_LABEL = "HH-fight-v1";
constexpr int RANKS = 16;

// The message of a sum: a label, the match id and then single bytes and byte strings.
class Message {
 public:
  Message(std::string_view label, std::string_view matchId) {
    bytes.append(label);
    bytes.append(matchId);
  }
  Message& Byte(int value) {
    // Only the low byte is kept, so 256 would encode like 0; sides, pieces, kinds and ranks must
    // fit in 0 to 255.
    bytes.push_back(static_cast<char>(value & 0xff));
    return *this;
  }
  Message& Word(std::uint32_t value) {
    // Most significant byte first, whatever the machine's own order: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) Byte(static_cast<int>(value >> shift));
    return *this;
  }
  Message& Append(const FairPlay::Bytes& value) {
    bytes.append(reinterpret_cast<const char*>(value.data()), value.size());
    return *this;
  }
  // Messages can hold salts and draw seeds, so the bytes are wiped when the temporary ends; the
  // digest has been returned by value before that.
  ~Message() { OPENSSL_cleanse(bytes.data(), bytes.size()); }

  FairPlay::Bytes Sha256() const {
    FairPlay::Bytes digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
  }
  FairPlay::Bytes Hmac(const FairPlay::Bytes& key) const {
    FairPlay::Bytes digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
         bytes.size(), digest.data(), &length);
    return digest;
  }

 private:
  std::string bytes;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

FairPlay::Bytes FairPlay::NewSeed() {
  Bytes seed{};
  if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) {
    throw std::runtime_error("no random bytes from OpenSSL");
  }
  return seed;
}

FairPlay::Bytes FairPlay::Salt(const Bytes& seed, std::string_view matchId, int side, int piece) {
  // The salt depends only on its inputs, so whoever learns the seed can work out every salt of
  // that side again.
  return Message(SALT_LABEL, matchId).Byte(side).Byte(piece).Hmac(seed);
}

FairPlay::Bytes FairPlay::DrawSeed(const Bytes& seed, std::string_view matchId, int side) {
  return Message(DRAW_SEED_LABEL, matchId).Byte(side).Hmac(seed);
}

FairPlay::Bytes FairPlay::Commitment(std::string_view matchId, int side, int piece, int kind, int rank,
                                     const Bytes& salt) {
  // The salt is what hides the piece: with so few kinds and ranks, an unsalted hash could be
  // matched by trying them all.
  return Message(COMMIT_LABEL, matchId).Byte(side).Byte(piece).Byte(kind).Byte(rank).Append(salt).Sha256();
}

FairPlay::Bytes FairPlay::DrawCommitment(std::string_view matchId, int side, const Bytes& drawSeed) {
  return Message(DRAW_COMMIT_LABEL, matchId).Byte(side).Append(drawSeed).Sha256();
}

FairPlay::Bytes FairPlay::DrawProof(const Bytes& drawSeed, std::string_view matchId, int fight) {
  // The fight number makes each proof different, and revealing one does not reveal the draw seed
  // that keys it.
  return Message(FIGHT_LABEL, matchId).Word(static_cast<std::uint32_t>(fight)).Hmac(drawSeed);
}

int FairPlay::DrawnRank(const Bytes& leftProof, const Bytes& rightProof) {
  Message both("", "");
  both.Append(leftProof).Append(rightProof);
  // The left proof must come first, as swapping them changes the hash. A first byte of 92 gives
  // rank 12, and since 256 is a multiple of 16, no rank is favoured.
  return both.Sha256()[0] % RANKS;
}

bool FairPlay::Opens(std::string_view matchId, int side, int piece, int kind, int rank, const Bytes& salt,
                     const Bytes& commitment) {
  return Equal(Commitment(matchId, side, piece, kind, rank, salt), commitment);
}

FairPlay::Sealed FairPlay::Seal(const Bytes& seed, std::string_view matchId, int side, const std::vector<int>& kinds,
                                const std::vector<int>& ranks) {
  Sealed sealed;
  // A piece's number is its position in the lists, so the order must stay the same when pieces are
  // opened. If the lists differ in length, the extra entries get no commitment.
  for (std::size_t i = 0; i < kinds.size() && i < ranks.size(); ++i) {
    const int piece = static_cast<int>(i);
    sealed.commitments.push_back(Commitment(matchId, side, piece, kinds[i], ranks[i], Salt(seed, matchId, side, piece)));
  }
  sealed.drawCommitment = DrawCommitment(matchId, side, DrawSeed(seed, matchId, side));
  return sealed;
}

std::string FairPlay::Hex(const Bytes& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = DIGITS[bytes[i] >> 4];
    text[2 * i + 1] = DIGITS[bytes[i] & 0xf];
  }
  return text;
}

std::optional<FairPlay::Bytes> FairPlay::FromHex(std::string_view text) {
  Bytes bytes{};
  if (text.size() != bytes.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
    // One bad digit rejects the whole text, so no partly decoded value gets out.
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return bytes;
}

std::string FairPlay::PieceText(int kind, int rank) {
  if (kind == BOMB) return "B";
  if (kind == FLAG) return "F";
  return "Z" + std::to_string(rank);
}

bool FairPlay::ParsePieceText(std::string_view text, int& kind, int& rank) {
  if (text == "B" || text == "F") {
    kind = text == "B" ? BOMB : FLAG;
    // The text carries no rank for a bomb or flag, so such a piece opens from it only if it was
    // committed with rank 0.
    rank = 0;
    return true;
  }
  if (text.size() < 2 || text.size() > 3 || text[0] != 'Z') return false;
  int value = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Refuses "Z07" and "Z16" but accepts "Z0", so each rank has one spelling. kind and rank are
  // written only on success.
  if ((text.size() == 3 && text[1] == '0') || value >= RANKS) return false;
  kind = ZOMBIE;
  rank = value;
  return true;
}

bool FairPlay::Equal(const Bytes& a, const Bytes& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace horde::rooms
