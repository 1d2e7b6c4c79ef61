// The order of the edit screen's lists: numbers by value, letters without regard to case, and
// still a total order (two different names never count as equal).

#include "menu/NaturalOrder.h"

#include <gtest/gtest.h>

namespace horde {
namespace {

TEST(NaturalOrder, NumbersByValueLettersWithoutCase) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"army2", "army10"},
      {"army9", "army10"},
      {"army1", "Army2"},
      {"Army1", "army01x"},                                 // equal numbers: the rest decides
      {"army01", "army1"},                                  // equal everywhere: the bytes decide
      {"a", "army"},                                        // a prefix first
      {"7", "army"},                                        // digits before letters
      {"x99999999999999999999", "x100000000000000000000"},  // wider than any integer
      {"x000000000000000000000009", "x10"},                 // leading zeros do not count
      {"Zoë 2", "Zoë 10"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(NaturalOrder::Less(c.before, c.after)) << c.before << " before " << c.after;
    EXPECT_FALSE(NaturalOrder::Less(c.after, c.before)) << c.after << " not before " << c.before;
  }
  EXPECT_FALSE(NaturalOrder::Less("same", "same"));
  EXPECT_EQ(NaturalOrder::Sorted({"army10", "army1", "army2"}), (std::vector<std::string>{"army1", "army2", "army10"}));
}

}  // namespace
}  // namespace horde
