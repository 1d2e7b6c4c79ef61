// The nesting check the readers of the game's files make before parsing: brackets in strings
// and escaped quotes do not count, and it stops at the limit however deep the text goes.

#include "platform/services/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace horde {
namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonNestingTest, CountsOnlyBracketsOutsideStrings) {
  const struct {
    std::string text;
    int limit;
    bool deeper;
  } cases[] = {
      {"{}", 0, true},
      {"{}", 1, false},
      {"{\"a\": [1, {\"b\": 2}]}", 3, false},
      {"{\"a\": [1, {\"b\": 2}]}", 2, true},
      {"[[]] [[]]", 2, false},  // siblings do not add up
      {"{\"a\": \"[[[[[[\"}", 1, false},
      {"{\"a\": \"\\\"[[[[\"}", 1, false},  // an escaped quote does not end the string
      {"{\"a\": \"[[[[", 1, false},         // cut short inside a string
      {Nested(JsonNesting::MAX_DEPTH), JsonNesting::MAX_DEPTH, false},
      {Nested(JsonNesting::MAX_DEPTH + 1), JsonNesting::MAX_DEPTH, true},
      {std::string(100'000, '['), JsonNesting::MAX_DEPTH, true},  // never closed
      {"{\"a\": " + Nested(100'000) + "}", JsonNesting::MAX_DEPTH, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(JsonNesting::DeeperThan(c.text, c.limit), c.deeper);
  }
}

}  // namespace
}  // namespace horde
