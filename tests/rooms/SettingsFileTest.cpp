// The server's settings file: defaults for what it leaves out, refusal of what it gets wrong
// (without quoting a value, which may be a key), and a first-run file with fresh keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/server/SettingsFile.h"
#include "tests/platform/ScratchFolder.h"

namespace horde::rooms::test {
namespace {

using nlohmann::json;

TEST(SettingsFileTest, ReadsWhatIsGivenAndKeepsDefaultsForTheRest) {
  ServiceSettings settings;
  std::string error;
  // The keys of the file are flat, even where the setting is nested: maxPropertyKeys ends up in
  // settings.limits.
  ASSERT_TRUE(SettingsFile::FromJson({{"port", 9000}, {"pingIntervalMs", 50}, {"maxPropertyKeys", 8}}, settings, error))
      << error;
  EXPECT_EQ(settings.port, 9000);
  EXPECT_EQ(settings.pingIntervalMs, 50);
  EXPECT_EQ(settings.limits.maxPropertyKeys, 8u);
  EXPECT_EQ(settings.listenAddress, "127.0.0.1");
  // Compared with a fresh ServiceSettings, so the default may change without touching this test.
  // The loopback address above is spelled out, so a change of that default fails here.
  EXPECT_EQ(settings.maxFrameBytes, ServiceSettings{}.maxFrameBytes);
}

TEST(SettingsFileTest, RefusesUnknownKeysAndBadValuesWithoutQuotingThem) {
  // Random, so it can appear in an error only if the value was quoted. The last case carries it,
  // inside an array where a string belongs.
  const std::string secret = ConnectSignature::RandomHex(32);
  // One fault each: a misspelt key, a port above 65535, a number given as text, a fraction for a
  // whole number, and an array for a key.
  const std::vector<json> bad = {
      {{"prot", 9000}},
      {{"port", 70000}},
      {{"port", "9000"}},
      {{"maxStrikes", 1.5}},
      {{"appKey", json::array({secret})}},
  };
  for (const auto& object : bad) {
    ServiceSettings settings;
    std::string error;
    EXPECT_FALSE(SettingsFile::FromJson(object, settings, error)) << object.dump();
    EXPECT_EQ(error.find(secret), std::string::npos) << error;
    EXPECT_EQ(settings.port, ServiceSettings{}.port) << "nothing is taken from a refused file";
  }
}

TEST(SettingsFileTest, KeysMustBeGivenAndWellFormed) {
  ServiceSettings settings;
  EXPECT_NE(settings.Problem(), "") << "no built-in keys";
  settings.appKey = "REPLACE_WITH_64_HEXADECIMAL_CHARACTERS";
  // 32 random bytes written in hexadecimal give the 64 characters asked for, so only appKey is at
  // fault here.
  settings.secretKey = ConnectSignature::RandomHex(32);
  EXPECT_EQ(settings.Problem(), "appKey must be 64 hexadecimal characters");
  // Both keys are now well formed, which leaves their being equal as the one thing to report.
  settings.appKey = settings.secretKey;
  EXPECT_EQ(settings.Problem(), "appKey and secretKey must differ");
  settings.appKey = ConnectSignature::RandomHex(32);
  EXPECT_EQ(settings.Problem(), "");
}

TEST(SettingsFileTest, ANodeOfAClusterNamesItsRedisItsIdAndWhereItIsReached) {
  struct Case {
    json object;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{{"redis", "127.0.0.1:6379"}, {"nodeId", 3}}, ""},
      {{{"redis", "127.0.0.1:6379"}}, "a node of a cluster (redis set) needs a nodeId of at least 1"},
      {{{"redis", "127.0.0.1"}, {"nodeId", 3}}, "redis must be host:port"},
      {{{"redis", "127.0.0.1:6379"}, {"nodeId", 3}, {"listen", "0.0.0.0"}},
       "a node listening on every address needs the publicAddress players reach it at"},
      {{{"redis", "r:6379"}, {"nodeId", 3}, {"listen", "0.0.0.0"}, {"publicAddress", "h3.example:7171"}}, ""},
      {{{"nodeId", 3}}, ""},
      {{{"redis", "r:6379"}, {"nodeId", 3}, {"ticketSecret", "0123"}},
       "a node of a cluster (redis set) needs a ticketSecret of 64 hexadecimal characters"},
  };
  for (const Case& c : cases) {
    ServiceSettings settings;
    // Good keys go in first, so only the cluster rules can fail. FromJson then overwrites just the
    // fields the case names, as "0123" does with ticketSecret.
    settings.appKey = ConnectSignature::RandomHex(32);
    settings.secretKey = ConnectSignature::RandomHex(32);
    settings.ticketSecret = ConnectSignature::RandomHex(32);
    std::string error;
    ASSERT_TRUE(SettingsFile::FromJson(c.object, settings, error)) << c.object.dump() << ": " << error;
    EXPECT_EQ(settings.Problem(), c.problem) << c.object.dump();
  }
}

TEST(SettingsFileTest, AFirstRunFileHasFreshKeysForItsOwnerOnly) {
  const ScratchFolder folder;
  const std::string path = folder / "settings.json";
  std::string error;
  ASSERT_TRUE(SettingsFile::CreateWithNewKeys(path, error)) << error;
  EXPECT_FALSE(SettingsFile::CreateWithNewKeys(path, error)) << "never overwrites";

  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
  // nothing for anyone else.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ServiceSettings settings;
  ASSERT_TRUE(SettingsFile::Read(path, settings, error)) << error;
  EXPECT_EQ(settings.Problem(), "");

  const std::string other = folder / "other.json";
  ASSERT_TRUE(SettingsFile::CreateWithNewKeys(other, error));
  ServiceSettings second;
  ASSERT_TRUE(SettingsFile::Read(other, second, error));
  // Keys are drawn anew for each file, not once per program run.
  EXPECT_NE(second.appKey, settings.appKey);
}

TEST(SettingsFileTest, TheExampleFileMustBeGivenRealKeys) {
  ServiceSettings settings;
  std::string error;
  // Reading succeeds with the placeholders in place, because the form of the keys is checked by
  // Problem and not while the file is read.
  ASSERT_TRUE(SettingsFile::Read(HORDE_ROOMS_EXAMPLE_SETTINGS, settings, error)) << error;
  EXPECT_NE(settings.Problem(), "") << "the placeholders are no keys";
  EXPECT_EQ(settings.listenAddress, "127.0.0.1");
}

}  // namespace
}  // namespace horde::rooms::test
