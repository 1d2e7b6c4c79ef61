#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

using nlohmann::json;

const std::string API_KEY(64, 'a');
const std::string SECRET_KEY = std::string(32, 'B') + std::string(32, '7');

json ValidFile() {
  return {{"server", "rooms.example.org"},
          {"port", 9000},
          {"apiKey", API_KEY},
          {"secretKey", SECRET_KEY},
          {"roomPassword", "04321"},
          {"githubProfileUrl", "https://github.com/someone"},
          {"cvUrl", "http://example.org/cv.pdf"}};
}

// How each value looks once it has fallen back to its default.
const std::map<std::string, std::function<bool(const Settings&)>> FELL_BACK = {
    {"server", [](const Settings& s) { return s.IsEmbeddedServer(); }},
    {"port", [](const Settings& s) { return s.Port() == Settings::DEFAULT_PORT; }},
    {"apiKey", [](const Settings& s) { return Settings::IsHexKey(s.ApiKey()) && s.ApiKey() != API_KEY; }},
    {"secretKey", [](const Settings& s) { return Settings::IsHexKey(s.SecretKey()) && s.SecretKey() != SECRET_KEY; }},
    {"roomPassword", [](const Settings& s) { return Settings::IsRoomPassword(s.RoomPassword()); }},
    {"githubProfileUrl",
     [](const Settings& s) { return s.GithubProfileUrl() == Settings::DEFAULT_GITHUB_PROFILE_URL; }},
    {"cvUrl", [](const Settings& s) { return s.CvUrl() == Settings::DEFAULT_CV_URL; }},
};

int FileMode(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return static_cast<int>(status.st_mode & 0777);
}

class SettingsTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path().string()};
  std::string path = folder / "settings.json";

  /// The secrets of `settings` never reach the log.
  static void ExpectNoSecretIn(const LogCapture& log, const Settings& settings) {
    for (const auto& line : log.Lines()) {
      EXPECT_EQ(line.find(settings.ApiKey()), std::string::npos) << line;
      EXPECT_EQ(line.find(settings.SecretKey()), std::string::npos) << line;
      EXPECT_EQ(line.find(settings.RoomPassword()), std::string::npos) << line;
    }
  }
};

TEST_F(SettingsTest, FirstRunWritesPrivateDefaultsWithFreshKeys) {
  const std::string defaultPath = Settings::DefaultPath();
  EXPECT_EQ(defaultPath, folder / "hidden-horde/settings.json");
  LogCapture log;
  const Settings settings = Settings::Load(defaultPath);

  EXPECT_TRUE(settings.IsEmbeddedServer());
  EXPECT_EQ(settings.Port(), 7171);
  EXPECT_TRUE(Settings::IsHexKey(settings.ApiKey()));
  EXPECT_TRUE(Settings::IsHexKey(settings.SecretKey()));
  EXPECT_NE(settings.ApiKey(), settings.SecretKey());
  EXPECT_TRUE(Settings::IsRoomPassword(settings.RoomPassword()));
  EXPECT_EQ(settings.GithubProfileUrl(), Settings::DEFAULT_GITHUB_PROFILE_URL);
  EXPECT_EQ(settings.CvUrl(), Settings::DEFAULT_CV_URL);

  EXPECT_EQ(FileMode(defaultPath), 0600);
  const json written = json::parse(ReadWholeFile(defaultPath));
  EXPECT_EQ(written["apiKey"], settings.ApiKey());
  EXPECT_EQ(written["secretKey"], settings.SecretKey());
  EXPECT_EQ(written["roomPassword"], settings.RoomPassword());
  EXPECT_EQ(written["server"], "embedded");
  EXPECT_TRUE(log.Contains("created"));
  ExpectNoSecretIn(log, settings);
}

TEST_F(SettingsTest, LaterRunsKeepTheKeysAndOtherInstallationsGetTheirOwn) {
  const Settings first = Settings::Load(path);
  LogCapture log;
  const Settings again = Settings::Load(path);
  EXPECT_EQ(again.ApiKey(), first.ApiKey());
  EXPECT_EQ(again.SecretKey(), first.SecretKey());
  EXPECT_EQ(again.RoomPassword(), first.RoomPassword());
  EXPECT_TRUE(log.Lines().empty());

  const Settings other = Settings::Load(folder / "other/settings.json");
  EXPECT_NE(other.ApiKey(), first.ApiKey());
  EXPECT_NE(other.SecretKey(), first.SecretKey());
}

TEST_F(SettingsTest, ReadsAValidFileAsWritten) {
  WriteWholeFile(path, ValidFile().dump());
  chmod(path.c_str(), 0600);
  LogCapture log;
  const Settings settings = Settings::Load(path);
  EXPECT_EQ(settings.Server(), "rooms.example.org");
  EXPECT_FALSE(settings.IsEmbeddedServer());
  EXPECT_EQ(settings.Port(), 9000);
  EXPECT_EQ(settings.ApiKey(), API_KEY);
  EXPECT_EQ(settings.SecretKey(), SECRET_KEY);
  EXPECT_EQ(settings.RoomPassword(), "04321");
  EXPECT_EQ(settings.GithubProfileUrl(), "https://github.com/someone");
  EXPECT_EQ(settings.CvUrl(), "http://example.org/cv.pdf");
  EXPECT_TRUE(log.Lines().empty());
}

// The Hard computer's budget and threads came after the other settings, so a file without
// them is whole; without them the machine decides: all cores but one, and the budget of that
// many threads.
TEST_F(SettingsTest, HardPlayoutsAndComputerThreadsAreOptionalAndCheckedWhenGiven) {
  const int machineThreads = computer::HardSettings::DefaultThreads();
  const int machinePlayouts = computer::HardSettings::DefaultPlayouts(machineThreads);
  const struct {
    const char* why;
    const char* key;
    nlohmann::json value;  // null: the key is left out
    int playouts;
    int threads;
    bool logged;
  } cases[] = {
      {"an older file without either key takes the machine's defaults, silently", "hardPlayouts", nullptr,
       machinePlayouts, machineThreads, false},
      {"a chosen budget is used", "hardPlayouts", 500, 500, machineThreads, false},
      {"zero playouts would answer no move", "hardPlayouts", 0, machinePlayouts, machineThreads, true},
      {"a text is no number", "hardPlayouts", "fast", machinePlayouts, machineThreads, true},
      {"chosen threads are used, and the budget follows them", "computerThreads", 3,
       computer::HardSettings::DefaultPlayouts(3), 3, false},
      {"one thread thinks as the game always did", "computerThreads", 1, computer::HardSettings::DEFAULT_PLAYOUTS, 1,
       false},
      {"no threads would never think", "computerThreads", 0, machinePlayouts, machineThreads, true},
      {"more threads than the search can use", "computerThreads", 10000, machinePlayouts, machineThreads, true},
  };
  for (const auto& c : cases) {
    nlohmann::json file = ValidFile();
    if (!c.value.is_null()) file[c.key] = c.value;
    WriteWholeFile(path, file.dump());
    chmod(path.c_str(), 0600);
    LogCapture log;
    const Settings settings = Settings::Load(path);
    EXPECT_EQ(settings.HardPlayouts(), c.playouts) << c.why;
    EXPECT_EQ(settings.ComputerThreads(), c.threads) << c.why;
    EXPECT_EQ(!log.Lines().empty(), c.logged) << c.why;
    // A repaired file no longer holds the bad value, and a whole one is left as it was.
    const auto saved = nlohmann::json::parse(ReadWholeFile(path));
    EXPECT_EQ(saved.contains(c.key), !c.value.is_null() && !c.logged) << c.why;
  }
}

TEST_F(SettingsTest, BadOrMissingValueFallsBackWithOneLineNamingIt) {
  struct Case {
    const char* key;
    json bad;  // null: the key is left out
  };
  const Case cases[] = {
      {"server", 42},
      {"server", ""},
      {"server", "a host"},
      {"port", 0},
      {"port", 65536},
      {"port", "7171"},
      {"port", 7171.5},
      {"port", nullptr},
      {"apiKey", "abc"},
      {"apiKey", std::string(64, 'g')},
      {"apiKey", 12345},
      {"secretKey", std::string(65, 'f')},
      {"secretKey", nullptr},
      {"roomPassword", "1234"},
      {"roomPassword", "abcde"},
      {"roomPassword", 12345},
      {"githubProfileUrl", "javascript:alert(1)"},
      {"cvUrl", "file:///etc/passwd"},
      {"cvUrl", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.bad.dump());
    json file = ValidFile();
    file["extra"] = "kept";
    if (c.bad.is_null())
      file.erase(c.key);
    else
      file[c.key] = c.bad;
    const std::string original = file.dump();
    WriteWholeFile(path, original);

    LogCapture log;
    const Settings settings = Settings::Load(path);
    ASSERT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(FELL_BACK.at(c.key)(settings));
    // The good values stay, and a bad key or password never reaches the log.
    if (std::string(c.key) != "apiKey") {
      EXPECT_EQ(settings.ApiKey(), API_KEY);
    }
    if (std::string(c.key) != "roomPassword") {
      EXPECT_EQ(settings.RoomPassword(), "04321");
    }
    const bool secret =
        std::string(c.key) == "apiKey" || std::string(c.key) == "secretKey" || std::string(c.key) == "roomPassword";
    if (secret && c.bad.is_string()) {
      for (std::string line : log.Lines()) {
        // The file's name is random and may hold a short bad value by chance.
        for (auto at = line.find(path); at != std::string::npos; at = line.find(path)) line.erase(at, path.size());
        EXPECT_EQ(line.find(c.bad.get<std::string>()), std::string::npos) << line;
      }
    }
    ExpectNoSecretIn(log, settings);

    // The original is kept and the repaired file reads back the same, without complaint.
    EXPECT_EQ(ReadWholeFile(path + ".bad"), original);
    const json repaired = json::parse(ReadWholeFile(path));
    EXPECT_EQ(repaired["extra"], "kept");
    EXPECT_EQ(FileMode(path), 0600);
    LogCapture second;
    EXPECT_EQ(Settings::Load(path).SecretKey(), settings.SecretKey());
    EXPECT_TRUE(second.Lines().empty());
  }
}

TEST_F(SettingsTest, MalformedFileIsKeptAsBadAndReplacedByDefaults) {
  for (const std::string original : {"{\"apiKey\": \"abc\"", "[1, 2]", "", "\"embedded\""}) {
    SCOPED_TRACE(original);
    WriteWholeFile(path, original);
    LogCapture log;
    const Settings settings = Settings::Load(path);
    EXPECT_TRUE(log.Contains("not a JSON object"));
    EXPECT_EQ(ReadWholeFile(path + ".bad"), original);
    EXPECT_TRUE(settings.IsEmbeddedServer());
    EXPECT_EQ(json::parse(ReadWholeFile(path))["secretKey"], settings.SecretKey());
    EXPECT_EQ(FileMode(path), 0600);
    ExpectNoSecretIn(log, settings);
  }
}

TEST_F(SettingsTest, UnusablePlaceStillGivesSettingsForThisRun) {
  WriteWholeFile(folder / "plain-file", "x");
  std::filesystem::create_directory(folder / "folder-named-settings.json");
  for (const std::string& unusable : {folder / "plain-file/settings.json", folder / "folder-named-settings.json"}) {
    SCOPED_TRACE(unusable);
    LogCapture log;
    const Settings settings = Settings::Load(unusable);
    EXPECT_TRUE(log.Contains("for this run only"));
    EXPECT_TRUE(settings.IsEmbeddedServer());
    EXPECT_TRUE(Settings::IsHexKey(settings.SecretKey()));
    ExpectNoSecretIn(log, settings);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "folder-named-settings.json"));
}

TEST_F(SettingsTest, FileReadableByOthersIsMadePrivate) {
  WriteWholeFile(path, ValidFile().dump());
  chmod(path.c_str(), 0644);
  LogCapture log;
  Settings::Load(path);
  EXPECT_EQ(FileMode(path), 0600);
  EXPECT_TRUE(log.Contains("0600"));
}

TEST_F(SettingsTest, SharedSettingsCanBeReplacedWithoutInvalidatingReferences) {
  WriteWholeFile(path, ValidFile().dump());
  chmod(path.c_str(), 0600);
  Settings::UseFile(path);
  Settings& shared = Settings::Shared();
  EXPECT_EQ(shared.Port(), 9000);
  Settings::UseGenerated();
  EXPECT_EQ(&Settings::Shared(), &shared);
  EXPECT_EQ(shared.Port(), Settings::DEFAULT_PORT);
  EXPECT_TRUE(shared.Path().empty());
  EXPECT_TRUE(Settings::IsHexKey(shared.SecretKey()));
}

TEST(SettingsCheckTest, HexKeysAndPasswords) {
  EXPECT_TRUE(Settings::IsHexKey(std::string(64, '0')));
  EXPECT_TRUE(Settings::IsHexKey(std::string(32, 'A') + std::string(32, 'f')));
  EXPECT_FALSE(Settings::IsHexKey(std::string(63, '0')));
  EXPECT_FALSE(Settings::IsHexKey(std::string(63, '0') + " "));
  EXPECT_FALSE(Settings::IsHexKey(""));
  EXPECT_TRUE(Settings::IsRoomPassword("00000"));
  EXPECT_FALSE(Settings::IsRoomPassword("0000"));
  EXPECT_FALSE(Settings::IsRoomPassword("123456"));
  EXPECT_FALSE(Settings::IsRoomPassword("1234a"));
}

}  // namespace
}  // namespace horde
