/*
 * Runs the key-value store against files in a scratch folder that is new for each test. Values are
 * written through one store and read back through the same one, through a second one open on the
 * same path, or through one opened later, which pins down both the typed reads and what has
 * reached the disk. For sudden death, a forked child writes and dies without closing its store,
 * and the parent waits for it before opening the file. The last test switches the process-wide
 * shared store between memory and file, and leaves it in memory.
 */
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Must stay above path, whose initialiser uses it: members are built in the order they are
  // declared.
  ScratchFolder folder;
  std::string path = folder / "preferences.sqlite";
};

TEST_F(PreferenceStoreTest, KeepsEachTypeExactly) {
  PreferenceStore store(path);
  // The default 7 is not among the values, so a read that fell back to it would fail.
  for (int value : {0, 2, -1, INT_MIN, INT_MAX}) {
    store.SetInt("MoneyBet", value);
    EXPECT_EQ(store.GetInt("MoneyBet", 7), value);
  }
  // The comparison is exact on purpose: 1e-7f would come back changed if it were stored as rounded
  // decimal text.
  for (float value : {0.f, 0.25f, 1.f, -3.5f, 1e-7f}) {
    store.SetFloat("Music", value);
    EXPECT_EQ(store.GetFloat("Music", 7), value);
  }
  // Keys and values come from players: quotes, SQL and NUL bytes are plain data.
  const std::string awkward[] = {"", "No-Name", "Zoë 🧟", "'); DROP TABLE preferences; --", std::string("a\0b", 3)};
  // Each value also forms its own key, so the empty string is stored under "key" and the text with
  // the NUL under a six-byte key. Cutting at the NUL would return "a" and fail.
  for (const auto& value : awkward) {
    store.SetString(value + "key", value);
    EXPECT_EQ(store.GetString(value + "key", "x"), value);
  }
  EXPECT_EQ(store.GetString("'); DROP TABLE preferences; --key"), "'); DROP TABLE preferences; --");
}

TEST_F(PreferenceStoreTest, MissingKeyReadsTheDefault) {
  PreferenceStore store(path);
  EXPECT_EQ(store.GetString("Username", "No-Name"), "No-Name");
  EXPECT_EQ(store.GetFloat("SFX", 1), 1.f);
  EXPECT_EQ(store.GetInt("MoneyBet", 2), 2);
  EXPECT_EQ(store.GetString("8,3"), "");
  // The read with a default just above must not have created the key.
  EXPECT_FALSE(store.HasKey("8,3"));
}

TEST_F(PreferenceStoreTest, ValueOfAnotherTypeReadsTheDefault) {
  PreferenceStore store(path);
  store.SetInt("int", 5);
  store.SetFloat("float", 0.5f);
  store.SetString("text", "5");
  // Nothing is converted between types: the int 5 read as a float gives -1, not 5, and the text
  // "5" read as an int gives -1 as well.
  EXPECT_EQ(store.GetFloat("int", -1), -1.f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetFloat("text", -1), -1.f);
}

TEST_F(PreferenceStoreTest, WriteReplacesTypeAndValue) {
  PreferenceStore store(path);
  store.SetInt("Username", 3);
  store.SetString("Username", "Ann");
  EXPECT_EQ(store.GetString("Username", "No-Name"), "Ann");
  EXPECT_EQ(store.GetInt("Username", -1), -1);
}

TEST_F(PreferenceStoreTest, DeletesOneKeyOrAll) {
  PreferenceStore store(path);
  store.SetString("0,0", "BlueFlag");
  store.SetString("0,1", "Sapper");
  store.DeleteKey("0,0");
  EXPECT_FALSE(store.HasKey("0,0"));
  EXPECT_TRUE(store.HasKey("0,1"));
  store.DeleteKey("never-written");
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("0,1"));
}

TEST_F(PreferenceStoreTest, ValuesSurviveClosingAndReopening) {
  {
    PreferenceStore store(path);
    store.SetString("Username", "Ann");
    store.SetFloat("Music", 0.25f);
    store.SetInt("MoneyBet", 3);
  }
  PreferenceStore reopened(path);
  // Checked first, because a store that fell back to memory would explain every default read
  // below.
  EXPECT_TRUE(reopened.IsPersistent());
  EXPECT_EQ(reopened.GetString("Username"), "Ann");
  EXPECT_EQ(reopened.GetFloat("Music"), 0.25f);
  EXPECT_EQ(reopened.GetInt("MoneyBet"), 3);
}

TEST_F(PreferenceStoreTest, CreatesMissingFolders) {
  const std::string nested = folder / "a/b/preferences.sqlite";
  PreferenceStore store(nested);
  store.SetInt("k", 1);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(std::filesystem::exists(nested));
}

// The game never closes or flushes the store: a write must be on disk when the call returns,
// whatever ends the process next.
TEST_F(PreferenceStoreTest, WriteSurvivesTheProcessDyingRightAfterIt) {
  enum class Death { Exit, Kill };
  for (Death death : {Death::Exit, Death::Kill}) {
    const std::string file = folder / ("died" + std::to_string(static_cast<int>(death)) + ".sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* store = new PreferenceStore(file);  // never closed
      store->SetString("Username", "Ann");
      store->SetFloat("SFX", 0.5f);
      if (death == Death::Kill) raise(SIGKILL);
      // Unlike a return, _exit ends the child here, so it neither runs destructors nor goes on
      // with the remaining tests as a second test runner.
      _exit(0);
    }
    int status = 0;
    // The file is opened only once the child is gone, so what is read is what the dead process
    // left.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("Username"), "Ann") << static_cast<int>(death);
    EXPECT_EQ(reopened.GetFloat("SFX"), 0.5f) << static_cast<int>(death);
  }
}

// Two windows of the game on one machine share the file.
TEST_F(PreferenceStoreTest, TransactionIsStoredWholeOrNotAtAll) {
  PreferenceStore store(path);
  PreferenceStore other(path);
  store.SetString("0,0", "BlueFlag");
  bool nestedResult = false;
  EXPECT_TRUE(store.InTransaction([&] {
    store.SetString("0,0", "Bomb");
    // The inner call joins the outer transaction: it has returned by the time the other store is
    // asked for "8,3", yet its write is still hidden until the outer one ends.
    nestedResult = store.InTransaction([&] { store.SetString("8,3", "Zombie9"); });
    EXPECT_EQ(store.GetString("0,0"), "Bomb") << "the transaction reads its own writes";
    EXPECT_EQ(other.GetString("0,0"), "BlueFlag") << "nobody else sees half of it";
    EXPECT_FALSE(other.HasKey("8,3"));
  }));
  EXPECT_TRUE(nestedResult);
  EXPECT_EQ(other.GetString("0,0"), "Bomb");
  EXPECT_EQ(other.GetString("8,3"), "Zombie9");

  // A process that dies in the middle of a transaction leaves the store as it was before.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens a store of its own and leaves the two it inherited through fork alone.
    auto* dying = new PreferenceStore(path);  // never closed
    dying->InTransaction([&] {
      dying->SetString("0,0", "Zombie1");
      dying->SetString("8,3", "");
      // Dying inside the callback means the transaction never completes, so both overwrites must
      // vanish and "Bomb" and "Zombie9" remain.
      raise(SIGKILL);
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  PreferenceStore reopened(path);
  EXPECT_EQ(reopened.GetString("0,0"), "Bomb");
  EXPECT_EQ(reopened.GetString("8,3"), "Zombie9");
}

TEST_F(PreferenceStoreTest, KeysStartingWithAPrefixAreListedInOrder) {
  PreferenceStore store(path);
  for (const char* key : {"Army/b", "Army/a'); --", "Army/Zoë", "Arm", "Username", "Army/"}) store.SetString(key, "");
  // The order is by bytes, not by alphabet: the capital Z (0x5A) comes before the small a (0x61).
  // The bare prefix counts as a match, while "Arm" lacks the slash and is left out.
  const std::vector<std::string> expected = {"Army/", "Army/Zoë", "Army/a'); --", "Army/b"};
  EXPECT_EQ(store.KeysStartingWith("Army/"), expected);
  EXPECT_TRUE(store.KeysStartingWith("Nothing").empty());
  EXPECT_EQ(store.KeysStartingWith("%").size(), 0u) << "the prefix is text, not a pattern";
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  PreferenceStore first(path);
  PreferenceStore second(path);
  first.SetString("Username", "Ann");
  // The second store was open before this write, so values cached at opening would give an empty
  // string here.
  EXPECT_EQ(second.GetString("Username"), "Ann");
  second.SetInt("MoneyBet", 4);
  EXPECT_EQ(first.GetInt("MoneyBet"), 4);
}

TEST_F(PreferenceStoreTest, UnusableFileFallsBackToMemoryWithOneLogLine) {
  WriteWholeFile(folder / "plain-file", "x");
  WriteWholeFile(folder / "garbage.sqlite", std::string(4096, 'G'));
  for (const std::string& bad : {folder / "plain-file/preferences.sqlite", folder / "garbage.sqlite"}) {
    // Capturing starts before the store is built, since the message comes from its constructor.
    LogCapture log;
    PreferenceStore store(bad);
    ASSERT_EQ(log.Lines().size(), 1u) << bad;
    EXPECT_TRUE(log.Contains(bad));
    EXPECT_TRUE(log.Contains("in memory"));
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("MoneyBet", 5);
    EXPECT_EQ(store.GetInt("MoneyBet"), 5);
  }
  // A file we cannot read as a store is the player's data: it is left as it was.
  EXPECT_EQ(ReadWholeFile(folder / "garbage.sqlite"), std::string(4096, 'G'));
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheDataFolder) {
  ScopedEnvironment data("XDG_DATA_HOME", folder.Path().string());
  EXPECT_EQ(PreferenceStore::DefaultPath(), folder / "hidden-horde/preferences.sqlite");
}

TEST_F(PreferenceStoreTest, SharedStoreCanBeMovedWithoutInvalidatingReferences) {
  // Even a first use of the default path stays inside the scratch folder.
  ScopedEnvironment data("XDG_DATA_HOME", folder.Path().string());
  PreferenceStore::UseInMemory();
  PreferenceStore& shared = PreferenceStore::Shared();
  EXPECT_FALSE(shared.IsPersistent());
  shared.SetInt("MoneyBet", 9);

  PreferenceStore::UseFile(path);
  // References taken before the switch must go on working, so the same object changes its backing.
  // The 9 held in memory is not carried over to the file.
  EXPECT_EQ(&PreferenceStore::Shared(), &shared);
  EXPECT_TRUE(shared.IsPersistent());
  EXPECT_FALSE(shared.HasKey("MoneyBet"));
  shared.SetInt("MoneyBet", 4);
  // A separate store on the same path shows that the 4 went to the file.
  EXPECT_EQ(PreferenceStore(path).GetInt("MoneyBet"), 4);
  PreferenceStore::UseInMemory();
  EXPECT_FALSE(std::filesystem::exists(folder / "hidden-horde"));
}

}  // namespace
}  // namespace horde
