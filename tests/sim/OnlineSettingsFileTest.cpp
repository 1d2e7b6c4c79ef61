// The settings file horde-sim --online is pointed at: a missing one or another program's is
// refused with exit 2 and the reason before anything connects, and is left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/OnlineRunner.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// OnlineMain with these arguments after "horde-sim --online"; its exit status, and what it
// wrote to standard error in `err`.
int RunOnlineMain(std::vector<std::string> arguments, std::string& err) {
  arguments.insert(arguments.begin(), {"horde-sim", "--online"});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  std::ostringstream captured;
  std::streambuf* previous = std::cerr.rdbuf(captured.rdbuf());
  const int status = OnlineMain(static_cast<int>(argv.size()), argv.data());
  std::cerr.rdbuf(previous);
  err = captured.str();
  return status;
}

TEST(OnlineSettingsFileTest, MissingOrForeignFileIsRefusedUntouched) {
  ScratchFolder folder;
  const std::string service = folder / "horde-rooms.json";
  const std::string serviceText = "{\"listen\": \"127.0.0.1\", \"port\": 7171, \"appKey\": \"" + std::string(64, 'a') +
                                  "\", \"secretKey\": \"" + std::string(64, 'b') + "\"}\n";
  WriteWholeFile(service, serviceText);
  const struct {
    const char* why;
    std::string path;
    const char* reason;
  } cases[] = {
      {"a path with no file", folder / "missing.json", "no settings file"},
      {"the room service's own file", service, "is not a settings file the game made"},
      {"a folder", folder.Path().string(), "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string err;
    EXPECT_EQ(RunOnlineMain({"--settings", c.path, "--timeout", "1"}, err), 2);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(err.find(std::string(64, 'b')), std::string::npos) << "the secret is never shown";
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.json")) << "not created";
  EXPECT_EQ(ReadWholeFile(service), serviceText) << "another program's file is never rewritten";
}

}  // namespace
}  // namespace horde
