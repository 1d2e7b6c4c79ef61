// The UTF-8 check every text message passes before the service reads it.
#include <gtest/gtest.h>

#include <string>

#include "rooms/protocol/Utf8Text.h"

namespace horde::rooms::test {
namespace {

TEST(Utf8TextTest, AcceptsUtf8AndRejectsEveryIllFormedSequence) {
  const std::string ascii = R"({"op":"sendMove","room":"r1","move":"a2-a3"})";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {ascii, true},
      {ascii + "Zombi\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\xa7\x9f \xf4\x8f\xbf\xbf", true},
      {ascii + "\xc3", false},              // cut off at the end
      {"\xc3(" + ascii, false},             // a lead byte without its continuation
      {ascii + "\x80", false},              // a continuation alone
      {"abc\xc0\xaf", false},               // an overlong '/'
      {"abcdefghij\xe0\x80\xaf", false},    // overlong in three bytes
      {"abcdefgh\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80" + ascii, false},  // above U+10FFFF
      {ascii + "\xff", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(Utf8Text::IsValid(text), valid) << text;
}

}  // namespace
}  // namespace horde::rooms::test
