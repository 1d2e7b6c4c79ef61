#pragma once
// Reading UTF-8 text one character at a time, for every reader of outside text (army files,
// army names, names sent by a peer): one rule for what a well-formed character is.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace horde {

/// The length of the well-formed UTF-8 character at text[at] with its code point in `point`;
/// 0 when the bytes there are not one (a stray continuation byte, a cut sequence, an overlong
/// form, a surrogate, past U+10FFFF).
inline std::size_t Utf8CharacterLength(std::string_view text, std::size_t at, std::uint32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xe  ? 3
                             : (lead >> 3) == 0x1e ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return 0;
  point = length == 1 ? lead : lead & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    point = (point << 6) | (byte(at + i) & 0x3f);
  }
  static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool wellFormed = point >= SMALLEST[length] && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
  return wellFormed ? length : 0;
}

}  // namespace horde
