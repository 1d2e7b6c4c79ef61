// The main of every test program: Google Test's, run inside a home folder of the program's own
// that is removed when the tests end (ScratchHome).

#include <gtest/gtest.h>

#include "tests/platform/ScratchHome.h"

int main(int argc, char** argv) {
  const horde::ScratchHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
