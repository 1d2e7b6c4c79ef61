// The desktop game's log file: quiet standard error unless asked, the last few runs kept, and
// the log never lost when no file can be made.

#include "platform/services/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  void TearDown() override { LogFile::Close(); }
  std::string Folder() const { return scratch / "logs"; }
  std::string RunFile(int age) const { return LogFile::PathOf(Folder(), "game", age); }
  // One run of the game: opens the file, writes a line, ends.
  void Run(const std::string& line, bool verbose = false) {
    ASSERT_TRUE(LogFile::Open(Folder(), "game", verbose));
    Log::Write(line);
    LogFile::Close();
  }
  ScratchFolder scratch;
};

TEST_F(LogFileTest, StandardErrorGetsTheLinesOnlyWhenVerbose) {
  struct Case {
    bool verbose;
    bool onStandardError;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.verbose ? "verbose" : "quiet");
    testing::internal::CaptureStderr();
    Run("platform = Linux", c.verbose);
    const std::string standardError = testing::internal::GetCapturedStderr();
    EXPECT_EQ(standardError.find("platform = Linux") != std::string::npos, c.onStandardError);
    EXPECT_EQ(ReadWholeFile(RunFile(0)), "platform = Linux\n") << "the file has the whole log either way";
  }
}

TEST_F(LogFileTest, KeepsTheLastRunsNewestFirstAndDropsTheOldest) {
  for (int run = 1; run <= LogFile::RUNS_KEPT + 2; ++run) Run("run " + std::to_string(run));
  const int last = LogFile::RUNS_KEPT + 2;
  for (int age = 0; age < LogFile::RUNS_KEPT; ++age)
    EXPECT_EQ(ReadWholeFile(RunFile(age)), "run " + std::to_string(last - age) + "\n") << "age " << age;
  EXPECT_FALSE(std::filesystem::exists(RunFile(LogFile::RUNS_KEPT)));
  std::size_t files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(Folder())) ++files;
  EXPECT_EQ(files, static_cast<std::size_t>(LogFile::RUNS_KEPT));
}

TEST_F(LogFileTest, ALogThatCannotBeMadeStaysOnStandardError) {
  // A file where the folder should be: nothing can be made there.
  { std::ofstream(scratch / "blocked") << "x"; }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LogFile::Open(scratch / "blocked", "game", false));
  Log::Write("still seen");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("still seen"), std::string::npos);
}

TEST_F(LogFileTest, ACaptureStillTakesEveryLineWhileAFileIsOpen) {
  ASSERT_TRUE(LogFile::Open(Folder(), "game", false));
  {
    LogCapture capture;
    Log::Write("for the test");
    EXPECT_TRUE(capture.Contains("for the test"));
  }
  Log::Write("for the file");
  LogFile::Close();
  EXPECT_EQ(ReadWholeFile(RunFile(0)), "for the file\n");
}

}  // namespace
}  // namespace horde
