#pragma once
// The player's preferences kept between runs (name, volumes, money slider, saved army): a
// key-value store of integers, floats and texts in an SQLite file of the user's data folder.
// The menu and the match read and write it through Shared(); every write is on disk when the
// call returns, so the game never flushes and a crash never loses or half-writes a value.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace horde {

class PreferenceStore {
 public:
  /// Where Shared() keeps its file: UserFolders::DataFolder() + "/preferences.sqlite".
  static std::string DefaultPath();
  /// Path that keeps the store in memory only, gone when the store closes.
  static constexpr const char* IN_MEMORY = ":memory:";

  /// How long a read or write waits for another copy of the game that holds the file's lock
  /// (a save in the other window) before it gives up.
  static constexpr int BUSY_TIMEOUT_MS = 3000;

  /// Texts of the notice for the player (TakeNotice), followed by the file named.
  static constexpr const char* DAMAGED_NOTICE = "Your saved preferences were damaged. The damaged file was kept as";
  static constexpr const char* NOTHING_READ_NOTICE = "Nothing could be read from it; a new store was started.";
  static constexpr const char* NOT_KEPT_NOTICE =
      "Your preferences cannot be saved on this computer; changes last until the game closes. The file:";

  /// Opens or creates the store at `path` (and its folders). Several processes may do so at
  /// once: each waits its turn and all get the one file. A damaged file (not a store, cut
  /// short, its header overwritten) is moved aside (DamagedFile) and a new store starts
  /// with every value that could still be read from it. If the file cannot be used at all,
  /// writes one log line and keeps the values in memory for the life of the store. Either
  /// way the player is owed a notice (TakeNotice).
  explicit PreferenceStore(const std::string& path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The current engine's own store if it was given one (UseOwnInCurrentEngine), else the
  /// process-wide store, which opens DefaultPath() on first use unless UseFile or UseInMemory
  /// came first.
  static PreferenceStore& Shared();
  /// Gives the current engine a store of its own at `path` for the rest of its life: two games
  /// in one process (two devices of a test) keep apart preferences.
  static void UseOwnInCurrentEngine(const std::string& path = IN_MEMORY);
  /// Points the shared store at another file (tests); references to Shared() stay valid.
  static void UseFile(const std::string& path);
  /// Keeps the shared store in memory (the headless sim, which must not touch the player's
  /// real preferences).
  static void UseInMemory();

  /// The stored integer, or `defaultValue` if the key is missing or holds another type.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  /// The stored float, or `defaultValue` if the key is missing or holds another type.
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  /// The stored text, or `defaultValue` if the key is missing or holds another type.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  /// Each Set replaces the key's value and type, committed before it returns. Each write
  /// answers false when the store refused it (locked past the wait, disk full): the old value
  /// stays.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  bool DeleteKey(const std::string& key);
  bool DeleteAll();

  /// Every stored key that begins with `prefix`, in byte order of the keys.
  std::vector<std::string> KeysStartingWith(const std::string& prefix) const;

  /// Runs `writes` as one transaction: the Set and Delete calls it makes are on disk together
  /// when this returns true, and none of them is when it returns false (a write or the commit
  /// failed), so a crash never leaves half of them stored. Reads inside see the writes made
  /// so far. A transaction begun inside another one is part of the outer one.
  bool InTransaction(const std::function<void()>& writes);

  /// The path asked for, whether or not it could be opened.
  const std::string& Path() const { return path_; }
  /// False when the values live in memory only (asked for, or the file could not be opened).
  bool IsPersistent() const;
  /// What the player must be told about opening the store (a damaged file moved aside and
  /// where it is now, or a store that keeps nothing past this run), once: the text is cleared
  /// by the call. "" when all went well.
  std::string TakeNotice();

 private:
  struct Database;
  void Open(const std::string& path);
  std::unique_ptr<Database> Repair(const std::string& path, std::string& problem);

  std::string path_;
  std::unique_ptr<Database> database_;
  std::string notice_;
};

}  // namespace horde
