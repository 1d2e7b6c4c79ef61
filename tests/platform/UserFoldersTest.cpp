#include "platform/services/UserFolders.h"

#include <gtest/gtest.h>

#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

TEST(UserFoldersTest, FollowsTheXdgRules) {
  struct Case {
    std::optional<std::string> xdgData, xdgConfig, home;
    std::string data, config;
  };
  const Case cases[] = {
      {"/x/data", "/x/config", "/home/ann", "/x/data/hidden-horde", "/x/config/hidden-horde"},
      {std::nullopt, std::nullopt, "/home/ann", "/home/ann/.local/share/hidden-horde",
       "/home/ann/.config/hidden-horde"},
      // Empty and relative values are to be ignored.
      {"", "relative/config", "/home/ann", "/home/ann/.local/share/hidden-horde", "/home/ann/.config/hidden-horde"},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
      {std::nullopt, std::nullopt, "relative-home", "", ""},
  };
  for (const auto& c : cases) {
    ScopedEnvironment data("XDG_DATA_HOME", c.xdgData);
    ScopedEnvironment config("XDG_CONFIG_HOME", c.xdgConfig);
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(UserFolders::DataFolder(), c.data) << c.home.value_or("(no home)");
    EXPECT_EQ(UserFolders::ConfigFolder(), c.config) << c.home.value_or("(no home)");
  }
}

// Every test program runs in a home folder of its own (tests/TestMain.cpp): what a test saves
// lands in a fresh temporary folder, never in the real user's.
TEST(UserFoldersTest, TestsRunInAHomeOfTheirOwn) {
  const std::filesystem::path home = getenv("HOME");
  EXPECT_EQ(home.parent_path(), std::filesystem::temp_directory_path()) << home;
  EXPECT_EQ(home.filename().string().rfind("horde-home-", 0), 0u) << home;
  EXPECT_TRUE(std::filesystem::is_directory(home)) << home;
  EXPECT_EQ(UserFolders::DataFolder(), (home / ".local/share/hidden-horde").string());
  EXPECT_EQ(UserFolders::ConfigFolder(), (home / ".config/hidden-horde").string());
}

}  // namespace
}  // namespace horde
