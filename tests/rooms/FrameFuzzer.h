// Throws random and mutated frames at a room service over many raw connections, and ends
// connections in every rude way (resets in the middle of the replies, half-closes, plain
// closes), to show that nothing the wire can carry crashes the service, holds it up or leaks a
// socket. The suite runs a small round of it; bench/rooms runs a million frames.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace horde::rooms::test {

struct FuzzSettings {
  std::uint16_t port = 0;
  std::string appKey;  ///< the service's keys, so that some connections connect for real
  std::string secretKey;
  std::uint64_t frames = 2000;  ///< frames to send in all
  int connections = 16;         ///< open at once, per thread
  int threads = 1;
  unsigned seed = 1;
};

struct FuzzReport {
  std::uint64_t frames = 0;       ///< frames sent
  std::uint64_t connections = 0;  ///< connections opened
  std::uint64_t resets = 0;       ///< connections ended by a reset
  std::uint64_t refused = 0;      ///< connections the service would not take (it may be full)
};

/// Runs the fuzz to its end; every connection it opened is closed when it returns.
FuzzReport RunFrameFuzz(const FuzzSettings& settings);

/// Valid requests of every kind, the seeds that mutations start from.
std::vector<std::string> FuzzSeeds(const std::string& appKey, const std::string& secretKey);
/// A few random edits of text: bytes changed, cut, inserted, tokens of JSON put in.
std::string Mutate(std::string text, std::mt19937& random);
/// text in a frame whose length field lies: the largest lengths, a top bit set, a few bytes
/// off, any number, in any of the three forms; often as the continuation of a message under
/// way, so that the lie adds to what came before.
std::string LyingFrame(const std::string& text, std::mt19937& random);
/// Up to 64 random bytes.
std::string RandomBytes(std::mt19937& random);

}  // namespace horde::rooms::test
