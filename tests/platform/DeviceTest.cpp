/*
 * Follows a URL from Device::OpenUrl to the program that opens it. IsWebUrl judges the text alone;
 * OpenUrl refuses what fails that test and hands the rest to an opener. The fixture swaps in an
 * opener that only records, while the launcher tests use the real one, which looks for xdg-open
 * along PATH. The opener is shared by the whole process, so the fixture has to reset it for the
 * tests that follow.
 */
#include "platform/services/Device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

TEST(DeviceTest, OnlyWebUrlsAreOpenable) {
  struct Case {
    std::string url;
    bool openable;
  };
  // The refused addresses include ones close to the allowed: a raw space where %20 passes, port
  // 99999 above the highest possible 65535, a host starting with a dash like a command option, and
  // one that is simply too long.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://github.com/", true},
      {"HTTPS://Example.com:8443/a/b?x=1&y=%20#top", true},
      {"https://example.com/path;param=1", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"; rm -rf ~", false},
      {"https://example.com/; rm -rf ~", false},  // a space
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/`id`", false},
      {"https://example.com/\nsecond-line", false},
      {"https://", false},
      {"https:///path", false},
      {"https://-flag.example.com", false},
      {"https://user@example.com", false},
      {"https://example.com:99999", false},
      {"ftp://example.com", false},
      {"http:example.com", false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Device::IsWebUrl(c.url), c.openable) << c.url;
}

class DeviceOpenUrlTest : public ::testing::Test {
 protected:
  // The recording opener holds a pointer to this fixture, so it must be gone before the fixture
  // is.
  ~DeviceOpenUrlTest() override { Device::SetUrlOpener(nullptr); }
  std::vector<std::string> opened;
  void RecordOpens(bool result) {
    Device::SetUrlOpener([this, result](const std::string& url) {
      opened.push_back(url);
      return result;
    });
  }
};

TEST_F(DeviceOpenUrlTest, WebUrlReachesTheOpenerUnchanged) {
  RecordOpens(true);
  EXPECT_TRUE(Device::OpenUrl("https://github.com/someone?tab=repositories"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://github.com/someone?tab=repositories");
}

TEST_F(DeviceOpenUrlTest, RefusedUrlNeverReachesTheOpenerAndIsLoggedWithoutItsText) {
  RecordOpens(true);
  LogCapture log;
  EXPECT_FALSE(Device::OpenUrl("file:///etc/passwd"));
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  // One line is logged, but the refused text must not be copied into it.
  EXPECT_FALSE(log.Contains("passwd"));
}

TEST_F(DeviceOpenUrlTest, FailedLaunchIsReported) {
  RecordOpens(false);
  EXPECT_FALSE(Device::OpenUrl("https://example.com/cv"));
}

// The real launcher path, with a stand-in xdg-open that records its arguments: the URL must
// arrive as one argument, with no shell reading it on the way.
TEST(DeviceLauncherTest, UrlIsPassedAsOneArgumentWithoutAShell) {
  ScratchFolder folder;
  const std::string record = folder / "arguments";
  const std::string launcher = folder / "xdg-open";
  // The script writes its argument count and first argument to a .part file and then renames it,
  // so the waiting loop can't see a half-written record.
  WriteWholeFile(launcher, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + ".part'\nmv '" + record +
                               ".part' '" + record + "'\n");
  chmod(launcher.c_str(), 0700);
  ScopedEnvironment path("PATH", folder.Path().string() + ":/usr/bin:/bin");

  // Holds characters a shell would act on, such as $( ), &, ; and quotes, and no raw space, which
  // IsWebUrl would refuse.
  const std::string url = "https://example.com/?q=$(touch%20x)&a=1;b='2'";
  ASSERT_TRUE(Device::OpenUrl(url));
  // The launcher runs detached; wait for its record (not a timing assertion).
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadWholeFile(record), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

TEST(DeviceLauncherTest, MissingLauncherIsLogged) {
  ScratchFolder folder;
  // The only folder on PATH is empty, so the search must fail before anything is launched.
  ScopedEnvironment path("PATH", folder.Path().string());
  LogCapture log;
  EXPECT_FALSE(Device::OpenUrl("https://example.com/"));
  EXPECT_TRUE(log.Contains("not found"));
}

TEST(DeviceTest, QuitWithoutAnEngineDoesNothing) { Device::QuitApplication(); }

#if defined(__linux__)
TEST(DeviceTest, LinuxBuildIsADesktopThatIsNotWindows) {
  EXPECT_STREQ(Device::PlatformName(), "Linux");
  EXPECT_FALSE(Device::IsWindows());
  EXPECT_TRUE(Device::IsDesktop());
}
#endif

}  // namespace
}  // namespace horde
