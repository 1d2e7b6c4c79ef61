/*
 * Exercises PreferenceStore on real files in a scratch folder: typed values and defaults,
 * transactions, prefix listing, fallback to memory, repair of damaged files, and the shared
 * instance. Most tests open one or two stores on the fixture's path and check a write through a
 * second or reopened store, so the answer comes from the file. Where a process must die or several
 * must start together, the tests fork. A child opens its own store and never returns into the test
 * body; the parent waits for it and then judges by the file or by the exit code.
 */
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <future>
#include <thread>
#include <vector>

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
  // The default 7 is not among the values, so a value that was not stored cannot pass as one that
  // was.
  for (int value : {0, 2, -1, INT_MIN, INT_MAX}) {
    store.SetInt("MoneyBet", value);
    EXPECT_EQ(store.GetInt("MoneyBet", 7), value);
  }
  // EXPECT_EQ compares floats without tolerance, so a store that rounded 1e-7f would fail here.
  for (float value : {0.f, 0.25f, 1.f, -3.5f, 1e-7f}) {
    store.SetFloat("Music", value);
    EXPECT_EQ(store.GetFloat("Music", 7), value);
  }
  // Keys and values come from players: quotes, SQL and NUL bytes are plain data.
  const std::string awkward[] = {"", "No-Name", "Zoë 🧟", "'); DROP TABLE preferences; --", std::string("a\0b", 3)};
  // The key is built from the same awkward text as the value, so both sides of the store are
  // tried. The empty value gives the plain key "key"; the last one has a NUL inside the key as
  // well.
  for (const auto& value : awkward) {
    store.SetString(value + "key", value);
    EXPECT_EQ(store.GetString(value + "key", "x"), value);
  }
  // Read after all the writes: the table is still there, and the SQL text is an ordinary key.
  EXPECT_EQ(store.GetString("'); DROP TABLE preferences; --key"), "'); DROP TABLE preferences; --");
}

TEST_F(PreferenceStoreTest, MissingKeyReadsTheDefault) {
  PreferenceStore store(path);
  EXPECT_EQ(store.GetString("Username", "No-Name"), "No-Name");
  EXPECT_EQ(store.GetFloat("SFX", 1), 1.f);
  EXPECT_EQ(store.GetInt("MoneyBet", 2), 2);
  EXPECT_EQ(store.GetString("8,3"), "");
  // An empty string alone cannot tell a missing key from a stored ""; HasKey can.
  EXPECT_FALSE(store.HasKey("8,3"));
}

// Nothing is converted between types: the text "5" read as an int gives the default -1, not 5, and
// the int 5 read as a string gives "d".
TEST_F(PreferenceStoreTest, ValueOfAnotherTypeReadsTheDefault) {
  PreferenceStore store(path);
  store.SetInt("int", 5);
  store.SetFloat("float", 0.5f);
  store.SetString("text", "5");
  EXPECT_EQ(store.GetFloat("int", -1), -1.f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetFloat("text", -1), -1.f);
}

// A key holds one value of one type. After the string is written the earlier int 3 is gone, so
// GetInt falls back to -1.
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
  // Deleting a key that does not exist must do no harm.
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
    // Each kind of death gets its own file, died0.sqlite and died1.sqlite, so the second round
    // cannot pass on values the first one left.
    const std::string file = folder / ("died" + std::to_string(static_cast<int>(death)) + ".sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* store = new PreferenceStore(file);  // never closed
      store->SetString("Username", "Ann");
      store->SetFloat("SFX", 0.5f);
      if (death == Death::Kill) raise(SIGKILL);
      // _exit skips destructors and exit handlers, so nothing gets a last chance to flush. It also
      // keeps the child from running on as a second copy of the test program.
      _exit(0);
    }
    int status = 0;
    // The child must be dead before the file is opened again, or the reads could run ahead of its
    // writes.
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
    // The inner call joins the outer transaction: it returns true, yet "8,3" stays invisible to
    // the other store until the outer call ends.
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
    // The child opens a store of its own, because an SQLite connection must not be used across a
    // fork.
    auto* dying = new PreferenceStore(path);  // never closed
    dying->InTransaction([&] {
      dying->SetString("0,0", "Zombie1");
      dying->SetString("8,3", "");
      // Dies after both writes but before the callback returns, so the transaction never ends. The
      // parent must then find "Bomb" and "Zombie9", not "Zombie1" and "".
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
  // The order is by bytes: the bare prefix comes first, then "Z" (0x5A) before "a" (0x61). "Arm"
  // is shorter than the prefix and is left out.
  const std::vector<std::string> expected = {"Army/", "Army/Zoë", "Army/a'); --", "Army/b"};
  EXPECT_EQ(store.KeysStartingWith("Army/"), expected);
  EXPECT_TRUE(store.KeysStartingWith("Nothing").empty());
  // As an SQL LIKE pattern "%" would match all six keys.
  EXPECT_EQ(store.KeysStartingWith("%").size(), 0u) << "the prefix is text, not a pattern";
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  PreferenceStore first(path);
  PreferenceStore second(path);
  first.SetString("Username", "Ann");
  EXPECT_EQ(second.GetString("Username"), "Ann");
  second.SetInt("MoneyBet", 4);
  EXPECT_EQ(first.GetInt("MoneyBet"), 4);
}

TEST_F(PreferenceStoreTest, UnusableFileFallsBackToMemoryWithOneLogLine) {
  WriteWholeFile(folder / "plain-file", "x");
  // A regular file stands where the path needs a folder, so the store can be neither created nor
  // opened there.
  const std::string bad = folder / "plain-file/preferences.sqlite";
  // Must exist before the store, which logs while it is being constructed.
  LogCapture log;
  PreferenceStore store(bad);
  ASSERT_EQ(log.Lines().size(), 1u) << bad;
  EXPECT_TRUE(log.Contains(bad));
  EXPECT_TRUE(log.Contains("in memory"));
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("MoneyBet", 5);
  EXPECT_EQ(store.GetInt("MoneyBet"), 5);
  // The player learns that nothing will be kept, and where the game tried.
  const std::string notice = store.TakeNotice();
  EXPECT_NE(notice.find(PreferenceStore::NOT_KEPT_NOTICE), std::string::npos) << notice;
  EXPECT_NE(notice.find(bad), std::string::npos) << notice;
  EXPECT_EQ(store.TakeNotice(), "") << "told once";
  EXPECT_EQ(ReadWholeFile(folder / "plain-file"), "x");
}

// Every file beside the store whose name starts with "preferences.sqlite.damaged-" (and is no
// WAL or index of one).
std::vector<std::string> DamagedCopies(const ScratchFolder& folder) {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 matches only at the start of the name, so the live preferences.sqlite
    // does not count.
    if (name.rfind("preferences.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      copies.push_back(entry.path().string());
  }
  return copies;
}

// A store of a few pages: the player's name, volumes and a whole saved army, and enough
// named armies that it runs past 4 KiB.
void FillLikeAPlayer(const std::string& path) {
  // Writes 3 + 9 * 4 + 40 = 79 values, the number the repair notice must give; change both
  // together. The store closes on return, so callers read and damage a file that it no longer
  // holds open.
  PreferenceStore store(path);
  store.SetString("Username", "Ann");
  store.SetFloat("Music", 0.25f);
  store.SetInt("MoneyBet", 3);
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      store.SetString(std::to_string(row) + "," + std::to_string(column), "Bomb");
  for (int army = 0; army < 40; ++army) store.SetString("Army/" + std::to_string(army), std::string(200, 'z'));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndWhatCanBeReadIsKept) {
  // The first two cases lose the rows themselves, so nothing is expected back. The last two damage
  // only the 100-byte SQLite header, or the one digit in its 15-character format name, and leave
  // the rows behind it intact.
  const struct {
    const char* damage;
    std::function<std::string(const std::string&)> apply;
    bool valuesKept;
  } cases[] = {
      {"random bytes", [](const std::string& bytes) { return std::string(bytes.size(), '\x5a'); }, false},
      {"cut to 4 KiB", [](const std::string& bytes) { return bytes.substr(0, 4096); }, false},
      {"header overwritten", [](const std::string& bytes) { return std::string(100, '\x7f') + bytes.substr(100); },
       true},
      {"name of the format broken", [](const std::string& bytes) { return "SQLite format 4" + bytes.substr(15); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // Starts each case in an empty folder; a copy kept from the case before would break the count
    // of exactly one.
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    FillLikeAPlayer(path);
    const std::string whole = ReadWholeFile(path);
    // Makes sure that the cut to 4096 bytes really drops more than half of the file.
    ASSERT_GT(whole.size(), 8192u);
    const std::string damaged = c.apply(whole);
    WriteWholeFile(path, damaged);

    LogCapture log;
    PreferenceStore store(path);
    EXPECT_TRUE(store.IsPersistent()) << "a new store starts on the file's own name";
    const std::vector<std::string> copies = DamagedCopies(folder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadWholeFile(copies[0]), damaged) << "the damaged file is kept as it was";
    const std::string notice = store.TakeNotice();
    EXPECT_NE(notice.find(PreferenceStore::DAMAGED_NOTICE), std::string::npos) << notice;
    EXPECT_NE(notice.find(copies[0]), std::string::npos) << "the window names the kept file: " << notice;
    EXPECT_TRUE(log.Contains(copies[0]));

    if (c.valuesKept) {
      EXPECT_EQ(store.GetString("Username"), "Ann");
      EXPECT_EQ(store.GetFloat("Music"), 0.25f);
      EXPECT_EQ(store.GetInt("MoneyBet"), 3);
      EXPECT_EQ(store.GetString("8,3"), "Bomb");
      EXPECT_EQ(store.KeysStartingWith("Army/").size(), 40u);
      EXPECT_NE(notice.find("79 saved values"), std::string::npos) << notice;
    } else {
      EXPECT_NE(notice.find(PreferenceStore::NOTHING_READ_NOTICE), std::string::npos) << notice;
    }
    store.SetString("Username", "Bea");
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetString("Username"), "Bea") << "the new store keeps what is written";
    EXPECT_EQ(reopened.TakeNotice(), "") << "a repaired store is whole at the next run";
    // Opening the repaired store again must not set aside another copy.
    EXPECT_EQ(DamagedCopies(folder).size(), 1u);
  }
}

// Start `count` children at the same moment; each runs `child` and exits with its answer.
// True when every child answered 0.
bool RunAtOnce(int count, const std::function<int(int)>& child) {
  // The pipe is a starting gate: nothing is ever written to it, and a child's read returns only
  // when every write end is closed.
  int gate[2];
  if (pipe(gate) != 0) return false;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // Without this the child would hold a write end itself, and its own read would never see the
      // end of the pipe.
      close(gate[1]);
      char byte;
      // A signal may interrupt the read; only then is it tried again. The closed gate gives 0,
      // which ends the loop.
      while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      _exit(child(i));
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);  // every child wakes now
  bool all = true;
  for (pid_t pid : children) {
    int status = 0;
    // The old value of all stands last so that waitpid runs for every child, even after one has
    // failed. A child killed by a signal counts as a failure too.
    all = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
  }
  return all;
}

// Two game windows started at once on a fresh installation, and more.
TEST_F(PreferenceStoreTest, EightFirstRunsAtOnceAllGetTheRealStore) {
  // A race may not show the first time, so it is run five times. Each round's folders do not exist
  // yet, so the eight children also compete to create them.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const std::string fresh = folder / ("round" + std::to_string(round) + "/hidden-horde/preferences.sqlite");
    EXPECT_TRUE(RunAtOnce(8, [&](int i) {
      PreferenceStore store(fresh);
      // Answer 1 means the child fell back to memory or got a notice, 2 that it could not read
      // back its own write. Expectations that fail in a child would not reach the parent, so the
      // exit code carries the result.
      if (!store.IsPersistent() || !store.TakeNotice().empty()) return 1;
      store.SetInt("window" + std::to_string(i), i);
      return store.GetInt("window" + std::to_string(i), -1) == i ? 0 : 2;
    }));
    PreferenceStore reopened(fresh);
    EXPECT_EQ(reopened.KeysStartingWith("window").size(), 8u);
  }
}

TEST_F(PreferenceStoreTest, CopiesFindingOneDamagedFileAtOnceRepairItOnce) {
  FillLikeAPlayer(path);
  const std::string whole = ReadWholeFile(path);
  WriteWholeFile(path, std::string(64, '\x01') + whole.substr(64));
  EXPECT_TRUE(RunAtOnce(4, [&](int i) {
    PreferenceStore store(path);
    if (!store.IsPersistent() || store.GetString("Username") != "Ann") return 1;
    store.SetInt("window" + std::to_string(i), i);
    return 0;
  }));
  EXPECT_EQ(DamagedCopies(folder).size(), 1u) << "one copy repaired it, the others opened the repaired store";
  PreferenceStore reopened(path);
  // All four writes are in the one repaired file, so no child went on writing to the copy that was
  // moved aside.
  EXPECT_EQ(reopened.KeysStartingWith("window").size(), 4u);
  EXPECT_EQ(reopened.GetString("Username"), "Ann");
}

// Another window's save holds the file's lock for a moment: a write waits for it rather than
// failing, and gives up (false, nothing written) only when the lock outlasts the wait.
TEST_F(PreferenceStoreTest, WriteWaitsForAnotherWindowsLock) {
  PreferenceStore store(path);
  store.SetString("0,0", "BlueFlag");
  // One lock ends before the wait runs out, the other lasts 1.5 seconds longer than the wait.
  for (const int heldMs : {300, PreferenceStore::BUSY_TIMEOUT_MS + 1500}) {
    SCOPED_TRACE(heldMs);
    std::promise<void> locked;
    std::thread otherWindow([&] {
      PreferenceStore other(path);
      other.InTransaction([&] {
        other.SetString("Username", "Other");
        // Signalled from inside the transaction and after a write, so the lock is already held
        // when the main thread tries its own.
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
      });
    });
    locked.get_future().wait();
    const bool saved = store.InTransaction([&] { store.SetString("0,0", "Bomb"); });
    otherWindow.join();
    const bool outlasted = heldMs > PreferenceStore::BUSY_TIMEOUT_MS;
    EXPECT_EQ(saved, !outlasted);
    EXPECT_EQ(PreferenceStore(path).GetString("0,0"), outlasted ? "BlueFlag" : "Bomb");
    // Puts the start value back for the next round, which expects "BlueFlag" and would otherwise
    // find the "Bomb" saved by this one.
    store.SetString("0,0", "BlueFlag");
  }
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
  // UseFile changes what lies behind the shared store, not the object, so references taken earlier
  // stay valid. The 9 written in memory does not move to the file.
  EXPECT_EQ(&PreferenceStore::Shared(), &shared);
  EXPECT_TRUE(shared.IsPersistent());
  EXPECT_FALSE(shared.HasKey("MoneyBet"));
  shared.SetInt("MoneyBet", 4);
  EXPECT_EQ(PreferenceStore(path).GetInt("MoneyBet"), 4);
  // Lets go of the file before the fixture's scratch folder goes away.
  PreferenceStore::UseInMemory();
  EXPECT_FALSE(std::filesystem::exists(folder / "hidden-horde"));
}

}  // namespace
}  // namespace horde
