#include "platform/services/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/services/DamagedFile.h"
#include "platform/services/FileLock.h"
#include "platform/services/Log.h"
#include "platform/services/UserFolders.h"

namespace horde {

namespace {

// The column has no declared type, so SQLite keeps each value in the storage class it was
// bound with (INTEGER, REAL or TEXT) and a read can tell the three apart.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Leaves a cached statement ready for its next use however the call ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* operator*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

void BindKey(sqlite3_stmt* statement, const std::string& key) {
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// How an attempt to open the file went: a damaged file is set aside and replaced, any other
// failure (no folder, no permission) keeps the values in memory.
enum class Opened { Ready, Damaged, Unusable };

// One stored value as it was read back from a damaged file.
struct SavedValue {
  std::string key;
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string text;
};

bool IsDamageCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Every row of the preferences table that can still be read from `path`, in the table's
// order, up to the first unreadable page.
std::vector<SavedValue> ReadRows(const std::string& path) {
  std::vector<SavedValue> rows;
  sqlite3* connection = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(connection, "SELECT key, value FROM preferences", -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
      SavedValue row;
      row.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      row.type = sqlite3_column_type(select, 1);
      if (row.type == SQLITE_INTEGER) row.integer = sqlite3_column_int64(select, 1);
      if (row.type == SQLITE_FLOAT) row.real = sqlite3_column_double(select, 1);
      if (row.type == SQLITE_TEXT)
        row.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
      if (row.type == SQLITE_INTEGER || row.type == SQLITE_FLOAT || row.type == SQLITE_TEXT)
        rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(connection);
  return rows;
}

// The 100-byte header of a store file as SQLite would read it, for a file whose header was
// overwritten: the format's name, the page size (4096, SQLite's own, unless the old one is a
// valid size), the fixed fields, UTF-8 text, and no stated size, so the size is taken from the
// file's length. Only a copy is read with it.
std::string MendedHeader(const std::string& header) {
  std::string mended(100, '\0');
  static constexpr char MAGIC[] = "SQLite format 3";
  std::copy(MAGIC, MAGIC + sizeof MAGIC, mended.begin());  // with its closing NUL
  const unsigned pageSize = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
  const bool validSize = pageSize == 1 || (pageSize >= 512 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0);
  mended[16] = validSize ? header[16] : '\x10';
  mended[17] = validSize ? header[17] : '\0';
  const char fixed[] = {1, 1, 0, 64, 32, 32};  // rollback-journal versions, no reserved bytes
  std::copy(fixed, fixed + sizeof fixed, mended.begin() + 18);
  mended[47] = 4;  // the schema format of every file SQLite writes today
  mended[59] = 1;  // UTF-8
  return mended;
}

// What can still be read of a damaged store: its rows as they are, or, when its header is
// broken, the rows of a copy with the header mended.
std::vector<SavedValue> Salvage(const std::string& path) {
  std::vector<SavedValue> rows = ReadRows(path);
  if (!rows.empty()) return rows;
  std::ifstream input(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  constexpr std::size_t HEADER_BYTES = 100;
  if (bytes.size() < HEADER_BYTES) return rows;
  bytes.replace(0, HEADER_BYTES, MendedHeader(bytes.substr(0, HEADER_BYTES)));
  const std::string copy = path + ".mending";
  if (std::ofstream(copy, std::ios::binary | std::ios::trunc)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    rows = ReadRows(copy);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((copy + suffix).c_str());
  return rows;
}

}  // namespace

struct PreferenceStore::Database {
  sqlite3* connection = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* keysFrom = nullptr;
  bool persistent = false;
  bool writeFailureLogged = false;
  // Open transactions (nested ones count too) and whether a write failed inside them.
  int transactionDepth = 0;
  bool transactionFailed = false;

  ~Database() {
    for (sqlite3_stmt* statement : {select, upsert, remove, removeAll, keysFrom}) sqlite3_finalize(statement);
    sqlite3_close(connection);
  }

  /// A ready connection to `path`, or nullptr with how it failed in `outcome` and the reason
  /// in `problem`.
  static std::unique_ptr<Database> Connect(const std::string& path, Opened& outcome, std::string& problem) {
    auto database = std::make_unique<Database>();
    database->persistent = path != IN_MEMORY;
    const int opened =
        sqlite3_open_v2(path.c_str(), &database->connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Before anything touches the file: several copies of the game started at once on a fresh
    // folder all create, switch to WAL and check it, and each must wait its turn, not fail.
    if (database->connection) sqlite3_busy_timeout(database->connection, BUSY_TIMEOUT_MS);
    // WAL with FULL sync: each autocommitted write is durable when it returns, and a crash
    // mid-write leaves the previous value. Where WAL is unavailable SQLite keeps its rollback
    // journal, which with FULL sync gives the same guarantee.
    const bool ready =
        opened == SQLITE_OK && database->Run("PRAGMA journal_mode=WAL") && database->Run("PRAGMA synchronous=FULL") &&
        database->Run(CREATE_TABLE) && database->IsWhole() &&
        database->Prepare("SELECT value FROM preferences WHERE key = ?1", database->select) &&
        database->Prepare("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)", database->upsert) &&
        database->Prepare("DELETE FROM preferences WHERE key = ?1", database->remove) &&
        database->Prepare("DELETE FROM preferences", database->removeAll) &&
        database->Prepare(
            "SELECT key FROM preferences WHERE substr(key, 1, length(?1)) = ?1 "
            "ORDER BY key",
            database->keysFrom);
    if (!ready) {
      problem = database->connection ? sqlite3_errmsg(database->connection) : "out of memory";
      outcome =
          database->damaged || (database->connection && IsDamageCode(sqlite3_extended_errcode(database->connection)))
              ? Opened::Damaged
              : Opened::Unusable;
      return nullptr;
    }
    outcome = Opened::Ready;
    return database;
  }

  bool Run(const char* sql) { return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool Prepare(const char* sql, sqlite3_stmt*& statement) {
    return sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
  }

  // A file can open and still have lost pages (cut short, overwritten in the middle); SQLite
  // then fails only at the first read of them. The check reads every page once (the store is a
  // few kilobytes) so that the damage is found at the start, not in the middle of a save.
  bool damaged = false;
  bool IsWhole() {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) return false;
    const int stepped = sqlite3_step(check);
    const bool whole =
        stepped == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!whole && (stepped == SQLITE_ROW || IsDamageCode(stepped))) damaged = true;
    sqlite3_finalize(check);
    return whole;
  }

  /// Writes `rows` back in one transaction; false if any of them could not be written.
  bool Restore(const std::vector<SavedValue>& rows) {
    if (rows.empty()) return true;
    if (!Run("BEGIN IMMEDIATE")) return false;
    bool written = true;
    for (const SavedValue& row : rows) {
      StatementUse use(upsert);
      BindKey(*use, row.key);
      if (row.type == SQLITE_INTEGER) sqlite3_bind_int64(*use, 2, row.integer);
      if (row.type == SQLITE_FLOAT) sqlite3_bind_double(*use, 2, row.real);
      if (row.type == SQLITE_TEXT)
        sqlite3_bind_text(*use, 2, row.text.data(), static_cast<int>(row.text.size()), SQLITE_TRANSIENT);
      written = sqlite3_step(*use) == SQLITE_DONE && written;
    }
    if (written && Run("COMMIT")) return true;
    Run("ROLLBACK");
    return false;
  }

  /// Steps a write; false when it failed. A failure is logged once per store, and an open
  /// transaction fails with it.
  bool Write(sqlite3_stmt* statement, const std::string& path, const std::string& key) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    if (transactionDepth > 0) transactionFailed = true;
    if (writeFailureLogged) return false;
    writeFailureLogged = true;
    Log::Write("Preferences: could not save \"" + key + "\" to " + path + ": " + sqlite3_errmsg(connection));
    return false;
  }
};

std::string PreferenceStore::DefaultPath() {
  const std::string folder = UserFolders::DataFolder();
  return folder.empty() ? std::string() : folder + "/preferences.sqlite";
}

PreferenceStore::PreferenceStore(const std::string& path) { Open(path); }

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::Open(const std::string& path) {
  database_.reset();
  path_ = path;
  notice_.clear();
  std::string problem;
  if (path.empty()) {
    problem = "no home folder is set";
  } else if (path != IN_MEMORY) {
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) problem = error.message();
  }
  Opened outcome = Opened::Unusable;
  if (problem.empty()) {
    // Copies of the game started at once open the file one after the other: the first
    // creates it and switches it to WAL, and a damaged file is repaired once.
    std::optional<FileLock> lock;
    if (path != IN_MEMORY) lock.emplace(path);
    database_ = Database::Connect(path, outcome, problem);
    if (!database_ && outcome == Opened::Damaged) database_ = Repair(path, problem);
  }
  if (database_) return;
  const std::string where = path.empty() ? std::string("the data folder") : path;
  Log::Write("Preferences: cannot use " + where + " (" + problem + "); keeping them in memory for this run");
  notice_ = std::string(NOT_KEPT_NOTICE) + "\n" + where;
  database_ = Database::Connect(IN_MEMORY, outcome, problem);
}

std::unique_ptr<PreferenceStore::Database> PreferenceStore::Repair(const std::string& path, std::string& problem) {
  Opened outcome = Opened::Unusable;
  const std::vector<SavedValue> rows = Salvage(path);
  const std::string aside = DamagedFile::MoveAside(path);
  if (aside.empty()) {
    problem = "it is damaged and cannot be moved aside: " + std::string(std::strerror(errno));
    return nullptr;
  }
  // The log of recent writes belongs to the damaged file; the shared-memory index is rebuilt.
  std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  auto database = Database::Connect(path, outcome, problem);
  if (!database) return nullptr;
  const bool restored = database->Restore(rows);
  const std::size_t kept = restored ? rows.size() : 0;
  Log::Write("Preferences: " + path + " was damaged; moved it to " + aside + " and started a new store with the " +
             std::to_string(kept) + " values that could be read");
  notice_ = std::string(DAMAGED_NOTICE) + "\n" + aside + "\n" +
            (kept == 0 ? std::string(NOTHING_READ_NOTICE)
                       : std::to_string(kept) + (kept == 1 ? " saved value was" : " saved values were") +
                             " read from it and kept.");
  return database;
}

std::string PreferenceStore::TakeNotice() {
  std::string notice;
  notice.swap(notice_);
  return notice;
}

namespace {
std::unique_ptr<PreferenceStore>& SharedSlot() {
  static std::unique_ptr<PreferenceStore> shared;
  return shared;
}
// An engine's own store, when it was given one.
struct OwnStore {
  std::unique_ptr<PreferenceStore> store;
};
}  // namespace

PreferenceStore& PreferenceStore::Shared() {
  if (Engine::HasCurrent())
    if (auto& own = Engine::Current().Slots().Get<OwnStore>().store) return *own;
  auto& shared = SharedSlot();
  if (!shared) shared = std::make_unique<PreferenceStore>(DefaultPath());
  return *shared;
}

void PreferenceStore::UseOwnInCurrentEngine(const std::string& path) {
  Engine::Current().Slots().Get<OwnStore>().store = std::make_unique<PreferenceStore>(path);
}

void PreferenceStore::UseFile(const std::string& path) {
  auto& shared = SharedSlot();
  if (shared)
    shared->Open(path);
  else
    shared = std::make_unique<PreferenceStore>(path);
}

void PreferenceStore::UseInMemory() { UseFile(IN_MEMORY); }

bool PreferenceStore::IsPersistent() const { return database_ && database_->persistent; }

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  StatementUse use(database_->select);
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(*use, 0);
  // A value too wide for int was not written by this game.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  StatementUse use(database_->select);
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_FLOAT) return defaultValue;
  return static_cast<float>(sqlite3_column_double(*use, 0));
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  StatementUse use(database_->select);
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_TEXT) return defaultValue;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(*use, 0)));
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_int64(*use, 2, value);
  return database_->Write(*use, path_, key);
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_double(*use, 2, static_cast<double>(value));
  return database_->Write(*use, path_, key);
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_text(*use, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return database_->Write(*use, path_, key);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  StatementUse use(database_->select);
  BindKey(*use, key);
  return sqlite3_step(*use) == SQLITE_ROW;
}

bool PreferenceStore::DeleteKey(const std::string& key) {
  StatementUse use(database_->remove);
  BindKey(*use, key);
  return database_->Write(*use, path_, key);
}

bool PreferenceStore::DeleteAll() {
  StatementUse use(database_->removeAll);
  return database_->Write(*use, path_, "*");
}

std::vector<std::string> PreferenceStore::KeysStartingWith(const std::string& prefix) const {
  std::vector<std::string> keys;
  StatementUse use(database_->keysFrom);
  BindKey(*use, prefix);
  while (sqlite3_step(*use) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
    keys.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(*use, 0)));
  }
  return keys;
}

bool PreferenceStore::InTransaction(const std::function<void()>& writes) {
  Database& database = *database_;
  if (database.transactionDepth > 0) {
    ++database.transactionDepth;
    writes();
    --database.transactionDepth;
    return !database.transactionFailed;
  }
  // IMMEDIATE takes the write lock at once, so a second game window cannot slip a write in
  // between our reads and writes.
  if (!database.Run("BEGIN IMMEDIATE")) {
    Log::Write("Preferences: could not begin a transaction on " + path_ + ": " + sqlite3_errmsg(database.connection));
    return false;
  }
  database.transactionDepth = 1;
  database.transactionFailed = false;
  writes();
  database.transactionDepth = 0;
  if (!database.transactionFailed && database.Run("COMMIT")) return true;
  database.Run("ROLLBACK");
  return false;
}

}  // namespace horde
