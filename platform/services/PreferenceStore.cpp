#include "platform/services/PreferenceStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/UserFolders.h"

namespace horde {

namespace {

// The column has no declared type, so SQLite keeps each value in the storage class it was
// bound with (INTEGER, REAL or TEXT) and a read can tell the three apart.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr int BUSY_TIMEOUT_MS = 2000;  // two game windows on one machine share the file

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

  /// A ready connection to `path`, or nullptr with the reason in `problem`.
  static std::unique_ptr<Database> Connect(const std::string& path, std::string& problem) {
    auto database = std::make_unique<Database>();
    database->persistent = path != IN_MEMORY;
    const int opened =
        sqlite3_open_v2(path.c_str(), &database->connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // WAL with FULL sync: each autocommitted write is durable when it returns, and a crash
    // mid-write leaves the previous value. Where WAL is unavailable SQLite keeps its rollback
    // journal, which with FULL sync gives the same guarantee.
    const bool ready =
        opened == SQLITE_OK && database->Run("PRAGMA journal_mode=WAL") && database->Run("PRAGMA synchronous=FULL") &&
        database->Run(CREATE_TABLE) &&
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
      return nullptr;
    }
    sqlite3_busy_timeout(database->connection, BUSY_TIMEOUT_MS);
    return database;
  }

  bool Run(const char* sql) { return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool Prepare(const char* sql, sqlite3_stmt*& statement) {
    return sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
  }

  /// Steps a write; a failure is logged once per store, since the game cannot act on it.
  void Write(sqlite3_stmt* statement, const std::string& path, const std::string& key) {
    if (sqlite3_step(statement) == SQLITE_DONE) return;
    if (transactionDepth > 0) transactionFailed = true;
    if (writeFailureLogged) return;
    writeFailureLogged = true;
    Log::Write("Preferences: could not save \"" + key + "\" to " + path + ": " + sqlite3_errmsg(connection));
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
  std::string problem;
  if (path.empty()) {
    problem = "no home folder is set";
  } else if (path != IN_MEMORY) {
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) problem = error.message();
  }
  if (problem.empty()) database_ = Database::Connect(path, problem);
  if (database_) return;
  Log::Write("Preferences: cannot use " + (path.empty() ? std::string("the data folder") : path) + " (" + problem +
             "); keeping them in memory for this run");
  database_ = Database::Connect(IN_MEMORY, problem);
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

void PreferenceStore::SetInt(const std::string& key, int value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_int64(*use, 2, value);
  database_->Write(*use, path_, key);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_double(*use, 2, static_cast<double>(value));
  database_->Write(*use, path_, key);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  StatementUse use(database_->upsert);
  BindKey(*use, key);
  sqlite3_bind_text(*use, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  database_->Write(*use, path_, key);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  StatementUse use(database_->select);
  BindKey(*use, key);
  return sqlite3_step(*use) == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  StatementUse use(database_->remove);
  BindKey(*use, key);
  database_->Write(*use, path_, key);
}

void PreferenceStore::DeleteAll() {
  StatementUse use(database_->removeAll);
  database_->Write(*use, path_, "*");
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
