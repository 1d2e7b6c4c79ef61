// Reads the members of a JSON object one level deep without building any value: each member's
// key and the text of its value. It lets the service read its most frequent request (a move,
// whose fields are all plain) straight from the frame, and find the op and id of a request
// too deeply nested to parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horde::rooms {

class FlatObjectReader {
 public:
  enum class Kind { String, Number, Literal, Nested };
  struct Member {
    std::string_view key;  ///< as written, between the quotes (escapes left in)
    Kind kind;
    std::string_view value;  ///< as written; a string with its quotes
  };

  /// Starts at the object in text (whitespace around it allowed).
  explicit FlatObjectReader(std::string_view text);

  /// The next member; empty at the end of the object or at the first fault. A nested value is
  /// skipped by its brackets, without being checked.
  std::optional<Member> Next();
  /// True once the whole text has been read as one valid object of plain (not nested) values.
  bool ReadWholeAndValid() const { return done && valid && !nested; }

  /// Decodes a string value (with its quotes) into out: false when it is not a valid JSON
  /// string of valid UTF-8.
  static bool DecodeString(std::string_view quoted, std::string& out);
  /// A request id: a plain non-negative integer of at most max.
  static std::optional<std::uint64_t> ReadCount(std::string_view number, std::uint64_t max);

 private:
  void SkipSpace();
  bool ReadString(std::string_view& token);
  bool ReadNumber(std::string_view& token);
  bool SkipNested(std::string_view& token);

  std::string_view text;
  std::size_t at = 0;
  bool started = false;
  bool done = false;
  bool valid = true;
  bool nested = false;
};

}  // namespace horde::rooms
