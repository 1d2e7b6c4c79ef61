/*
 * Walks a JSON object with a single cursor and hands out views into the original text, one member
 * for each call of Next. Next picks a token reader by the first character of the value, and any
 * fault ends the walk for good. Strings are only delimited during the walk; their escapes and
 * UTF-8 are checked when the caller passes a value to DecodeString. ReadWholeAndValid has an
 * answer only after Next has been called until it returns empty.
 */
#include "rooms/protocol/FlatObjectReader.h"

#include "rooms/protocol/Utf8Text.h"

namespace horde::rooms {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a code point into six-bit groups, highest first, behind a lead byte that tells the
// length: U+00E9 becomes c3 a9. DecodeString passes no surrogates and nothing above U+10FFFF, so
// four bytes are enough.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

}  // namespace

// Only the view is kept, so the caller's buffer must outlive the reader and every Member taken
// from it.
FlatObjectReader::FlatObjectReader(std::string_view text) : text(text) {}

void FlatObjectReader::SkipSpace() {
  while (at < text.size() && IsSpace(text[at])) ++at;
}

// Finds the end of a string token; its content is checked by DecodeString.
bool FlatObjectReader::ReadString(std::string_view& token) {
  const std::size_t start = at;
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\') {
      // Steps over the escaped character, so the quote in \" does not end the token.
      ++at;
    } else if (c == '"') {
      token = text.substr(start, ++at - start);
      return true;
    }
  }
  return false;
}

// Follows the JSON number grammar and stops at the first character that does not fit. For 01 it
// returns the token 0, and the following Next fails on the 1 because it expects a comma or a
// closing brace.
bool FlatObjectReader::ReadNumber(std::string_view& token) {
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  if (at >= text.size() || !IsDigit(text[at])) return false;
  if (text[at] == '0') {
    ++at;
  } else {
    while (at < text.size() && IsDigit(text[at])) ++at;
  }
  if (at < text.size() && text[at] == '.') {
    if (++at >= text.size() || !IsDigit(text[at])) return false;
    while (at < text.size() && IsDigit(text[at])) ++at;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at >= text.size() || !IsDigit(text[at])) return false;
    while (at < text.size() && IsDigit(text[at])) ++at;
  }
  token = text.substr(start, at - start);
  return true;
}

// Skips an array or object by counting brackets outside strings; no recursion, so any depth
// is safe.
bool FlatObjectReader::SkipNested(std::string_view& token) {
  // The cursor must stand on an opening bracket, so that depth is at least 1 before the first
  // closing one. Bracket types are not matched: [} passes as a complete value.
  const std::size_t start = at;
  std::size_t depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    // Strings are skipped as a unit, so a bracket inside one, as in ["]"], is not counted.
    if (c == '"') {
      std::string_view ignored;
      if (!ReadString(ignored)) return false;
      continue;
    }
    ++at;
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (--depth == 0) {
        token = text.substr(start, at - start);
        return true;
      }
    }
  }
  return false;
}

// The first call expects the opening brace, later ones a comma or the closing brace. Duplicate
// keys are returned as separate members, and a member already returned says nothing about the text
// after it.
std::optional<FlatObjectReader::Member> FlatObjectReader::Next() {
  const auto fail = [this]() -> std::optional<Member> {
    valid = false;
    done = true;
    return std::nullopt;
  };
  if (done) return std::nullopt;
  SkipSpace();
  if (!started) {
    started = true;
    if (at >= text.size() || text[at] != '{') return fail();
    ++at;
    SkipSpace();
    if (at < text.size() && text[at] == '}') {
      ++at;
      SkipSpace();
      done = true;
      // Only whitespace may follow the closing brace; {} x ends the walk as invalid.
      valid = at == text.size();
      return std::nullopt;
    }
  } else {
    if (at >= text.size()) return fail();
    if (text[at] == '}') {
      ++at;
      SkipSpace();
      done = true;
      valid = at == text.size();
      return std::nullopt;
    }
    if (text[at] != ',') return fail();
    ++at;
    SkipSpace();
  }
  std::string_view key;
  // After a comma a key is required, so {"a":1,} fails here on the brace.
  if (!ReadString(key)) return fail();
  SkipSpace();
  if (at >= text.size() || text[at] != ':') return fail();
  ++at;
  SkipSpace();
  if (at >= text.size()) return fail();
  Member member{key.substr(1, key.size() - 2), Kind::Literal, {}};
  const char c = text[at];
  bool read = false;
  if (c == '"') {
    member.kind = Kind::String;
    read = ReadString(member.value);
  } else if (c == '-' || IsDigit(c)) {
    member.kind = Kind::Number;
    read = ReadNumber(member.value);
  } else if (c == '[' || c == '{') {
    member.kind = Kind::Nested;
    // Stays set for the rest of the walk, so ReadWholeAndValid is false for an object whose nested
    // content was skipped unchecked.
    nested = true;
    read = SkipNested(member.value);
  } else {
    for (std::string_view literal : {"true", "false", "null"}) {
      // substr clips at the end of the text, so a cut-off literal such as tru simply does not
      // match.
      if (text.substr(at, literal.size()) == literal) {
        member.value = text.substr(at, literal.size());
        at += literal.size();
        read = true;
        break;
      }
    }
  }
  if (!read) return fail();
  return member;
}

// Ordinary bytes are not copied one at a time: runStart marks where the pending run begins, and
// the run is appended when an escape or the end is reached. On failure out may hold the part
// decoded so far.
bool FlatObjectReader::DecodeString(std::string_view quoted, std::string& out) {
  out.clear();
  // The length check matters for a lone quote, which is both front and back.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < body.size()) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c < 0x80 && c != '\\' && c != '"') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = Utf8Text::SequenceLength(body, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    if (c != '\\') return false;  // a raw control character or quote
    out.append(body, runStart, i - runStart);
    // A backslash as the last character of the body has nothing to escape.
    if (++i >= body.size()) return false;
    const char escape = body[i++];
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        out.push_back(escape);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        const auto hex4 = [&](std::uint32_t& value) {
          if (i + 4 > body.size()) return false;
          value = 0;
          for (int k = 0; k < 4; ++k) {
            const int digit = HexValue(body[i++]);
            if (digit < 0) return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
          }
          return true;
        };
        std::uint32_t code;
        if (!hex4(code)) return false;
        if (code >= 0xdc00 && code <= 0xdfff) return false;  // a low surrogate alone
        if (code >= 0xd800 && code <= 0xdbff) {
          std::uint32_t low;
          if (i + 2 > body.size() || body[i] != '\\' || body[i + 1] != 'u') return false;
          i += 2;
          if (!hex4(low) || low < 0xdc00 || low > 0xdfff) return false;
          code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        return false;
    }
    // The next run begins after the whole escape, including the second half of a surrogate pair.
    runStart = i;
  }
  out.append(body, runStart, body.size() - runStart);
  return true;
}

std::optional<std::uint64_t> FlatObjectReader::ReadCount(std::string_view number, std::uint64_t max) {
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so the loop cannot
  // overflow and max can be checked afterwards. A sign, fraction or exponent is refused as a
  // non-digit, even in -0 or 1e3.
  if (number.empty() || number.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : number) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

}  // namespace horde::rooms
