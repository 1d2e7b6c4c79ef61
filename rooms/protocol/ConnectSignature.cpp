/*
 * Computes the keyed and plain SHA-256 values used in connecting, all returned as lower-case hex.
 * KeyId and Sign both go through Hmac, which decodes the hex key to bytes first; KeyId uses the
 * application key over a fixed label, Sign the secret key over a message built line by line. Both
 * expect keys that IsKeyText accepts, since decoding does not check the digits again.
 */
#include "rooms/protocol/ConnectSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace horde::rooms {
namespace {

constexpr std::string_view KEY_ID_LABEL = "horde-rooms key id";
constexpr std::string_view SIGNATURE_LABEL = "horde-rooms connect v1";

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = DIGITS[bytes[i] >> 4];
    text[2 * i + 1] = DIGITS[bytes[i] & 0xf];
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key bytes are what the hex text stands for, so "AB" and "ab" are the same key.
std::vector<unsigned char> KeyBytes(std::string_view key) {
  // An odd last digit would be dropped here, and a character that is not hex is not reported, so
  // the text must have passed IsKeyText.
  std::vector<unsigned char> bytes(key.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(HexValue(key[2 * i]) * 16 + HexValue(key[2 * i + 1]));
  }
  return bytes;
}

std::string Hmac(std::string_view key, std::string_view message) {
  const auto keyBytes = KeyBytes(key);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), keyBytes.data(), static_cast<int>(keyBytes.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
  // Wipes the decoded key before the vector frees its memory; a plain memset there could be
  // optimised away.
  OPENSSL_cleanse(const_cast<unsigned char*>(keyBytes.data()), keyBytes.size());
  // SHA-256 fills 32 bytes of the larger buffer, so length cuts the result to 64 characters.
  return ToHex(digest.data(), length);
}

}  // namespace

bool ConnectSignature::IsKeyText(std::string_view key) {
  if (key.size() != 64) return false;
  for (char c : key) {
    if (HexValue(c) < 0) return false;
  }
  return true;
}

std::string ConnectSignature::KeyId(std::string_view appKey) { return Hmac(appKey, KEY_ID_LABEL); }

std::string ConnectSignature::Sign(std::string_view appKey, std::string_view secretKey, std::string_view user,
                                   std::int64_t timestamp, std::string_view nonce) {
  // The application key itself is signed, not only its public id, so the signature proves
  // both keys. Lines cannot run into each other: names and nonces hold no control characters.
  std::string message(SIGNATURE_LABEL);
  message.append("\n");
  // Lower-cases the key so that both spellings of one key give the same signature, as they already
  // give the same key id.
  for (char c : appKey) message.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
  message.append("\n").append(user);
  message.append("\n").append(std::to_string(timestamp));
  message.append("\n").append(nonce);
  std::string signature = Hmac(secretKey, message);
  // The message contains the application key, so it is wiped once the signature exists.
  OPENSSL_cleanse(message.data(), message.size());
  return signature;
}

bool ConnectSignature::Equal(std::string_view a, std::string_view b) {
  // The lengths are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ConnectSignature::Digest(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return ToHex(digest.data(), length);
}

// The text is twice as long as the count asked for: 16 bytes give 32 characters. A failed
// generator throws, so the zeroed buffer is never returned as random text.
std::string ConnectSignature::RandomHex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw std::runtime_error("no random bytes from OpenSSL");
  }
  return ToHex(random.data(), random.size());
}

}  // namespace horde::rooms
