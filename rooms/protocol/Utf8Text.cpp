/*
 * Validates UTF-8 by jumping over ASCII and handing other bytes to SequenceLength, whose 0 means
 * invalid and ends the check.
 */
#include "rooms/protocol/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace horde::rooms {

std::size_t Utf8Text::SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  std::size_t length;
  // Bounds for the second byte alone, narrowed below for some first bytes: e0 80 would be
  // overlong, ed a0 starts a surrogate, and f4 90 lies above U+10FFFF.
  unsigned char low = 0x80, high = 0xbf;
  if (first < 0x80) return 1;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    if (first == 0xe0) low = 0xa0;
    if (first == 0xed) high = 0x9f;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    if (first == 0xf0) low = 0x90;
    if (first == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // Refuses a sequence cut off by the end of the text before its later bytes are read.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
  }
  return length;
}

bool Utf8Text::IsValid(std::string_view text) {
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.size() - at >= 8) {
      std::uint64_t word;
      // Copying avoids an unaligned read. Byte order does not matter, since the mask is the same
      // for all eight bytes.
      std::memcpy(&word, text.data() + at, 8);
      if ((word & HIGH_BITS) == 0) {
        at += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace horde::rooms
