// Checks that bytes are valid UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF), for text frames as they arrive and for strings inside requests.
#pragma once

#include <cstddef>
#include <string_view>

namespace horde::rooms {

class Utf8Text {
 public:
  /// Length of the valid UTF-8 sequence that starts at text[at] (at < text.size()), or 0.
  static std::size_t SequenceLength(std::string_view text, std::size_t at);
  /// True when the whole of text is valid UTF-8. Runs of ASCII are skipped eight bytes at a
  /// time, so a plain request costs a few loads.
  static bool IsValid(std::string_view text);
};

}  // namespace horde::rooms
