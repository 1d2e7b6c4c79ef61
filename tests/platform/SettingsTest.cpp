#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/services/Log.h"
#include "platform/services/RoomLink.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

using nlohmann::json;

const std::string API_KEY(64, 'a');
// Valid but different from API_KEY, so mixing up the two fields would show. Capitals and digits
// must come back as written.
const std::string SECRET_KEY = std::string(32, 'B') + std::string(32, '7');

// A file that loads without complaint; tests spoil one value at a time. The port differs from the
// default, so a fallback is noticed, and the password is text because a number would lose its
// leading zero.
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
  // The status starts zeroed, so a path that cannot be read gives mode 0 and fails a comparison
  // with 0600. The mask drops the file type bits.
  stat(path.c_str(), &status);
  return static_cast<int>(status.st_mode & 0777);
}

class SettingsTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Placed between the folder it needs and the end of the test: members are destroyed in reverse,
  // so the variable is restored before the folder is removed.
  ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path().string()};
  std::string path = folder / "settings.json";

  /// The copies of damaged settings files kept beside `path`.
  std::vector<std::string> KeptCopies() const {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
      if (entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0)
        copies.push_back(entry.path().string());
    return copies;
  }
  /// The text of the one kept copy, which is then removed; "" (a failure) unless exactly one.
  std::string TakeKeptCopy() {
    const std::vector<std::string> copies = KeptCopies();
    EXPECT_EQ(copies.size(), 1u);
    if (copies.size() != 1) return "";
    EXPECT_EQ(FileMode(copies[0]), 0600) << "the copy holds the keys too";
    const std::string text = ReadWholeFile(copies[0]);
    std::filesystem::remove(copies[0]);
    return text;
  }

  /// The secrets of `settings` never reach the log.
  static void ExpectNoSecretIn(const LogCapture& log, const Settings& settings) {
    // The secrets are taken from the loaded settings, which covers freshly generated ones as well
    // as those read from a file.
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
  EXPECT_EQ(written[Settings::MADE_BY_KEY], "hidden-horde") << "the game knows its own file again";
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
  // Silence shows that the file made by the first load is accepted as it stands.
  EXPECT_TRUE(log.Lines().empty());

  const Settings other = Settings::Load(folder / "other/settings.json");
  EXPECT_NE(other.ApiKey(), first.ApiKey());
  EXPECT_NE(other.SecretKey(), first.SecretKey());
}

TEST_F(SettingsTest, ReadsAValidFileAsWritten) {
  WriteWholeFile(path, ValidFile().dump());
  // A new file normally gets wider permissions from the umask, and loading it would then log a
  // line about that and break the check for an empty log.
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

// A key an earlier version of the game wrote and nothing reads now: the file plays as before,
// nothing is repaired or told to the player, and the log says so in one line, whichever of
// its values the key holds.
TEST_F(SettingsTest, AKeyNoLongerReadIsLeftAloneWithOneLineInTheLog) {
  for (const json& value : {json(false), json(true), json("no")}) {
    SCOPED_TRACE(value.dump());
    json file = ValidFile();
    file["fairRooms"] = value;
    const std::string text = file.dump(2);
    WriteWholeFile(path, text);
    chmod(path.c_str(), 0600);
    LogCapture log;
    Settings settings = Settings::Load(path);
    EXPECT_EQ(settings.ApiKey(), API_KEY);
    EXPECT_EQ(settings.TakeNotice(), "") << "nothing to tell the player";
    EXPECT_EQ(ReadWholeFile(path), text) << "not repaired";
    EXPECT_TRUE(KeptCopies().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "Settings: \"fairRooms\" in " + path + " is no longer read: every online match is played in a fair room");
    // A file named to horde-sim is told of the same way.
    LogCapture named;
    std::string refusal;
    EXPECT_TRUE(Settings::LoadNamed(path, refusal).has_value()) << refusal;
    EXPECT_TRUE(named.Contains("\"fairRooms\" in " + path + " is no longer read"));
  }
}

TEST_F(SettingsTest, ServerNamesOneHostOrTheNodesOfACluster) {
  using Servers = std::vector<std::pair<std::string, int>>;
  struct Case {
    std::string server;
    std::optional<Servers> servers;  // empty: refused, the embedded server instead
  };
  const Case cases[] = {
      {"rooms.example.org", Servers{{"rooms.example.org", 9000}}},
      {"10.0.0.1:7201,10.0.0.2:7202,h3", Servers{{"10.0.0.1", 7201}, {"10.0.0.2", 7202}, {"h3", 9000}}},
      {"fe80::1", Servers{{"fe80::1", 9000}}},
      {"[::1]:7201", Servers{{"[::1]", 7201}}},
      {"a,,b", std::nullopt},
      {"a:0", std::nullopt},
      {"a:70000", std::nullopt},
      {"a:", std::nullopt},
      {"a, b", std::nullopt},
  };
  for (const Case& c : cases) {
    json file = ValidFile();
    file["server"] = c.server;
    WriteWholeFile(path, file.dump());
    chmod(path.c_str(), 0600);
    LogCapture log;
    const Settings settings = Settings::Load(path);
    Servers read;
    for (const auto& server : settings.Servers()) read.emplace_back(server.host, server.port);
    EXPECT_EQ(read, c.servers.value_or(Servers{})) << c.server;
    EXPECT_EQ(settings.IsEmbeddedServer(), !c.servers) << c.server;
  }
}

// A game connects to one node of its cluster and keeps the others, in the order of its list
// after that one, for coming back into a match when its node is gone: the players of a match
// go round the nodes in the same order and meet on the same node.
TEST_F(SettingsTest, AGameOfAClusterKeepsTheOtherNodesInTheListsOrderAfterItsOwn) {
  const std::vector<std::string> nodes = {"10.0.0.1:7201", "10.0.0.2:7202", "h3:9000"};
  json file = ValidFile();
  file["server"] = "10.0.0.1:7201,10.0.0.2:7202,h3";
  WriteWholeFile(path, file.dump());
  chmod(path.c_str(), 0600);
  Settings::UseFile(path);
  for (int draw = 0; draw < 20; ++draw) {
    const RoomLinkTarget target = RoomLinks::FromSettings();
    const std::string chosen = target.host + ":" + std::to_string(target.port);
    const auto at = std::find(nodes.begin(), nodes.end(), chosen);
    ASSERT_NE(at, nodes.end()) << chosen;
    std::vector<std::string> round;
    for (std::size_t i = 1; i < nodes.size(); ++i) round.push_back(nodes[(at - nodes.begin() + i) % nodes.size()]);
    EXPECT_EQ(target.otherNodes, round) << "chosen " << chosen;
  }
  file["server"] = "rooms.example.org";
  WriteWholeFile(path, file.dump());
  Settings::UseFile(path);
  EXPECT_TRUE(RoomLinks::FromSettings().otherNodes.empty()) << "one server: nowhere else to go";
  Settings::UseGenerated();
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
        // So may the time stamped on the damaged copy's name (".damaged-20270101-051234").
        const std::string stamp = ".damaged-";
        for (auto at = line.find(stamp); at != std::string::npos; at = line.find(stamp))
          line.erase(at, stamp.size() + std::string("YYYYMMDD-HHMMSS").size());
        EXPECT_EQ(line.find(c.bad.get<std::string>()), std::string::npos) << line;
      }
    }
    ExpectNoSecretIn(log, settings);

    // The original is kept and the repaired file reads back the same, without complaint.
    EXPECT_EQ(TakeKeptCopy(), original);
    const json repaired = json::parse(ReadWholeFile(path));
    EXPECT_EQ(repaired["extra"], "kept");
    EXPECT_EQ(FileMode(path), 0600);
    LogCapture second;
    EXPECT_EQ(Settings::Load(path).SecretKey(), settings.SecretKey());
    EXPECT_TRUE(second.Lines().empty());
  }
}

TEST_F(SettingsTest, MalformedFileIsKeptAsideAndReplacedByDefaults) {
  for (const std::string original : {"{\"apiKey\": \"abc\"", "[1, 2]", "", "\"embedded\""}) {
    SCOPED_TRACE(original);
    WriteWholeFile(path, original);
    LogCapture log;
    const Settings settings = Settings::Load(path);
    EXPECT_TRUE(log.Contains("not a JSON object"));
    EXPECT_EQ(TakeKeptCopy(), original);
    EXPECT_TRUE(settings.IsEmbeddedServer());
    EXPECT_EQ(json::parse(ReadWholeFile(path))["secretKey"], settings.SecretKey());
    EXPECT_EQ(FileMode(path), 0600);
    ExpectNoSecretIn(log, settings);
  }
}

// The game's own file as it writes it, in its order, with the values of ValidFile.
std::string GameFile() {
  nlohmann::ordered_json file;
  file[Settings::MADE_BY_KEY] = "hidden-horde";
  for (const char* key : {"server", "port", "apiKey", "secretKey", "roomPassword", "githubProfileUrl", "cvUrl"})
    file[key] = ValidFile()[key];
  file["hardPlayouts"] = 7000;
  return file.dump(2) + "\n";
}

// A damaged file loses only what cannot be read: the keys and the password above all, or
// online play against the player's own server would fail after the repair.
TEST_F(SettingsTest, DamagedFileKeepsEveryValueThatCanStillBeRead) {
  const std::string whole = GameFile();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    const char* damage;
    std::string text;
    bool serverKept;
    bool apiKeyKept;
    bool secretAndPasswordKept;
  } cases[] = {
      {"cut short after the password", whole.substr(0, whole.find("\"githubProfileUrl\"")), true, true, true},
      {"cut short in the middle of the secret key", whole.substr(0, whole.find(SECRET_KEY) + 10), true, true, false},
      {"starting with a comment", "// my server\n" + whole, true, true, true},
      {"empty", "", false, false, false},
      {"an array", "[1]", false, false, false},
      {"one bad value and an unknown key nested 100,000 deep",
       "{\"server\": \"rooms.example.org\", \"port\": \"x\", \"apiKey\": \"" + API_KEY + "\", \"secretKey\": \"" +
           SECRET_KEY + "\", \"roomPassword\": \"04321\", \"deep\": " + deep + "}",
       true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    WriteWholeFile(path, c.text);
    chmod(path.c_str(), 0600);
    LogCapture log;
    Settings settings = Settings::Load(path);
    EXPECT_EQ(settings.ApiKey() == API_KEY, c.apiKeyKept);
    EXPECT_EQ(settings.SecretKey() == SECRET_KEY, c.secretAndPasswordKept);
    EXPECT_EQ(settings.RoomPassword() == "04321", c.secretAndPasswordKept);
    EXPECT_EQ(settings.Server() == "rooms.example.org", c.serverKept);
    EXPECT_TRUE(Settings::IsHexKey(settings.ApiKey()) && Settings::IsHexKey(settings.SecretKey()));
    ExpectNoSecretIn(log, settings);

    // The player is told which file was damaged and where it is kept, never a key.
    const std::vector<std::string> copies = KeptCopies();
    ASSERT_EQ(copies.size(), 1u);
    const std::string notice = settings.TakeNotice();
    EXPECT_NE(notice.find(Settings::DAMAGED_NOTICE), std::string::npos) << notice;
    EXPECT_NE(notice.find(copies[0]), std::string::npos) << notice;
    for (const std::string& secret : {settings.ApiKey(), settings.SecretKey(), settings.RoomPassword()})
      EXPECT_EQ(notice.find(secret), std::string::npos) << notice;
    EXPECT_EQ(settings.TakeNotice(), "") << "told once";
    EXPECT_EQ(TakeKeptCopy(), c.text);

    // The repair is the game's own whole file now: the next start reads it silently.
    LogCapture second;
    Settings again = Settings::Load(path);
    EXPECT_EQ(again.SecretKey(), settings.SecretKey());
    EXPECT_EQ(again.RoomPassword(), settings.RoomPassword());
    EXPECT_EQ(again.TakeNotice(), "");
    EXPECT_TRUE(second.Lines().empty()) << ::testing::PrintToString(second.Lines());
    EXPECT_EQ(json::parse(ReadWholeFile(path))[Settings::MADE_BY_KEY], "hidden-horde");
  }
}

// A damaged file that still holds the older rooms' key is repaired like any other: the copy is
// kept aside, the keys that can be read are kept, and the repaired file leaves the key out
// (every online match is fair), so nothing is left to tell at the next start.
TEST_F(SettingsTest, DamagedFileWithTheOlderRoomsKeyIsRepairedWithoutIt) {
  const std::string whole = GameFile();
  const std::string cut = whole.substr(0, whole.find("\"githubProfileUrl\""));
  const struct {
    const char* damage;
    std::string text;
  } cases[] = {
      {"older rooms chosen", "{\"fairRooms\": false,\n" + cut.substr(1)},
      {"fair rooms chosen", "{\"fairRooms\": true ,\n" + cut.substr(1)},
      {"the choice itself cut short", cut + "  \"fairRooms\": fals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    WriteWholeFile(path, c.text);
    chmod(path.c_str(), 0600);
    LogCapture log;
    EXPECT_EQ(Settings::Load(path).SecretKey(), SECRET_KEY);
    EXPECT_EQ(TakeKeptCopy(), c.text);
    EXPECT_FALSE(json::parse(ReadWholeFile(path)).contains("fairRooms")) << ReadWholeFile(path);
    LogCapture second;
    EXPECT_EQ(Settings::Load(path).SecretKey(), SECRET_KEY) << "the repair keeps the keys";
    EXPECT_TRUE(second.Lines().empty()) << ::testing::PrintToString(second.Lines());
  }
}

// Two windows started at once on one installation meet with the same keys: when both find
// the file damaged, one repairs it and the other waits and reads that repair; when there is
// no file yet (the first run), one file is made and both read it.
TEST_F(SettingsTest, TwoProcessesStartingAtOnceEndWithTheSameKeys) {
  const struct {
    const char* start;
    std::optional<std::string> text;  // none: no file yet
    std::size_t keptCopies;
  } cases[] = {
      {"a damaged file", std::string("[1]"), 1},
      {"the first run", std::nullopt, 0},
  };
  for (const auto& c : cases)
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(c.start) + ", round " + std::to_string(round));
      std::filesystem::remove(path);
      if (c.text) WriteWholeFile(path, *c.text);
      int gate[2];
      ASSERT_EQ(pipe(gate), 0);
      pid_t children[2];
      for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
          close(gate[1]);
          char byte;
          (void)!read(gate[0], &byte, 1);
          Log::SetSink([](const std::string&) {});
          const Settings settings = Settings::Load(path);
          WriteWholeFile(folder / ("keys" + std::to_string(i)),
                         settings.ApiKey() + settings.SecretKey() + settings.RoomPassword());
          _exit(0);
        }
      }
      close(gate[0]);
      close(gate[1]);
      for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
      }
      const std::string first = ReadWholeFile(folder / "keys0");
      EXPECT_EQ(first.size(), 64u + 64u + 5u);
      EXPECT_EQ(first, ReadWholeFile(folder / "keys1"));
      const Settings now = Settings::Load(path);
      EXPECT_EQ(now.ApiKey() + now.SecretKey() + now.RoomPassword(), first) << "and the file holds them";
      EXPECT_EQ(KeptCopies().size(), c.keptCopies) << "repaired once, if at all";
      for (const std::string& copy : KeptCopies()) std::filesystem::remove(copy);
    }
}

// A file named on the command line may be another program's: only the game's own is mended.
TEST_F(SettingsTest, NamedFileIsRepairedOnlyWhenTheGameMadeIt) {
  json fiveKeys = ValidFile();
  fiveKeys.erase("githubProfileUrl");
  fiveKeys.erase("cvUrl");
  json badLink = fiveKeys;
  badLink["cvUrl"] = "file:///etc/passwd";
  json badKey = ValidFile();
  badKey["apiKey"] = "0123";
  json roomService = {
      {"listen", "127.0.0.1"}, {"port", 7171}, {"appKey", API_KEY}, {"secretKey", SECRET_KEY}, {"maxRooms", 20000}};
  const std::string whole = GameFile();
  const struct {
    const char* file;
    std::optional<std::string> text;  // none: no file at all
    bool used;
    const char* reason;  // part of the refusal
    bool rewritten;
  } cases[] = {
      {"no file", std::nullopt, false, "no settings file", false},
      {"the room service's settings", roomService.dump(2), false, "\"server\"", false},
      {"the five documented keys without the links", fiveKeys.dump(2), true, "", false},
      {"a bad link, filled in for this run", badLink.dump(2), true, "", false},
      {"a key of the wrong form", badKey.dump(2), false, "\"apiKey\" is missing or not 64 hexadecimal", false},
      {"someone else's damaged file", fiveKeys.dump(2).substr(0, 120), false, "not a JSON object", false},
      {"the game's own file, damaged", whole.substr(0, whole.find("\"githubProfileUrl\"")), true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string named = folder / "named.json";
    std::filesystem::remove(named);
    if (c.text) WriteWholeFile(named, *c.text);
    LogCapture log;
    std::string refusal;
    const std::optional<Settings> settings = Settings::LoadNamed(named, refusal);
    EXPECT_EQ(settings.has_value(), c.used) << refusal;
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find(API_KEY), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("0123"), std::string::npos) << "a bad key is named, never shown";
    if (!c.text) {
      EXPECT_FALSE(std::filesystem::exists(named)) << "a missing file is not made";
      continue;
    }
    EXPECT_EQ(ReadWholeFile(named) != *c.text, c.rewritten);
    if (!settings) continue;
    EXPECT_EQ(settings->ApiKey(), API_KEY);
    EXPECT_EQ(settings->SecretKey(), SECRET_KEY);
    EXPECT_EQ(settings->RoomPassword(), "04321");
    EXPECT_EQ(settings->CvUrl(), Settings::DEFAULT_CV_URL) << "no case gives a usable link";
  }

  // The shared settings stay as they were when a named file is refused.
  Settings::UseGenerated();
  const std::string before = Settings::Shared().SecretKey();
  WriteWholeFile(folder / "service.json", roomService.dump());
  EXPECT_NE(Settings::UseNamedFile(folder / "service.json"), "");
  EXPECT_EQ(Settings::Shared().SecretKey(), before);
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
    // The player learns that the keys last this run only, and where the game tried.
    Settings told = settings;
    const std::string notice = told.TakeNotice();
    EXPECT_NE(notice.find(Settings::NOT_KEPT_NOTICE), std::string::npos) << notice;
    EXPECT_NE(notice.find(unusable), std::string::npos) << notice;
    EXPECT_EQ(notice.find(settings.SecretKey()), std::string::npos) << notice;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "folder-named-settings.json"));
}

TEST_F(SettingsTest, FileReadableByOthersIsMadePrivate) {
  WriteWholeFile(path, ValidFile().dump());
  // The contents are valid, so the mode is the only thing to correct and to log.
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
  // The object is refilled in place, so the reference taken above now shows the generated values.
  // They belong to no file, hence the empty path.
  EXPECT_EQ(&Settings::Shared(), &shared);
  EXPECT_EQ(shared.Port(), Settings::DEFAULT_PORT);
  EXPECT_TRUE(shared.Path().empty());
  EXPECT_TRUE(Settings::IsHexKey(shared.SecretKey()));
}

TEST(SettingsCheckTest, HexKeysAndPasswords) {
  EXPECT_TRUE(Settings::IsHexKey(std::string(64, '0')));
  EXPECT_TRUE(Settings::IsHexKey(std::string(32, 'A') + std::string(32, 'f')));
  EXPECT_FALSE(Settings::IsHexKey(std::string(63, '0')));
  // The blank brings the length to 64, so this fails on the character and not on the count.
  // "1234a" below does the same for passwords.
  EXPECT_FALSE(Settings::IsHexKey(std::string(63, '0') + " "));
  EXPECT_FALSE(Settings::IsHexKey(""));
  EXPECT_TRUE(Settings::IsRoomPassword("00000"));
  EXPECT_FALSE(Settings::IsRoomPassword("0000"));
  EXPECT_FALSE(Settings::IsRoomPassword("123456"));
  EXPECT_FALSE(Settings::IsRoomPassword("1234a"));
}

}  // namespace
}  // namespace horde
