// SqliteStorage.cpp: SQLite connections with cached prepared statements, WAL and full syncs.
#include "SqliteStorage.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>

namespace {

class SqliteConnection : public SqlConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized ones.
  ~SqliteConnection() override {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
  }

  bool Run(const char* sql, const std::vector<SqlParam>& params, std::vector<SqlRow>* rows,
           int64_t* changed) override {
    sqlite3_stmt* st = Prepared(sql);
    if (!st || !Bind(st, params)) return false;
    if (rows) rows->clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (rows) rows->push_back(RowOf(st));
    bool ok = rc == SQLITE_DONE;
    // Copied before the calls below, which may replace the handle's message.
    if (!ok) error_ = sqlite3_errmsg(db_);
    // Ends the statement's hold on its locks; SQLite also rejects new bindings on a statement that
    // was stepped and not reset.
    sqlite3_reset(st);
    // Bind sets just the values it is given, so an old one would otherwise stay in the cached
    // statement.
    sqlite3_clear_bindings(st);
    if (ok && changed) *changed = sqlite3_changes(db_);
    return ok;
  }
  bool Execute(const std::string& sql) override {
    char* message = nullptr;
    bool ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) error_ = message ? message : "unknown error";
    sqlite3_free(message);
    return ok;
  }
  // Waiting for another writer happens here, not midway when a read would have to turn into a
  // write.
  bool Begin() override { return Run("BEGIN IMMEDIATE", {}, nullptr, nullptr); }
  bool Commit() override { return Run("COMMIT", {}, nullptr, nullptr); }
  void Rollback() override {
    // SQLite ends the transaction itself after some errors; a second ROLLBACK would fail and
    // overwrite error_.
    if (!sqlite3_get_autocommit(db_)) Run("ROLLBACK", {}, nullptr, nullptr);
  }
  std::string LastError() override { return error_; }
  sqlite3* Handle() { return db_; }

 private:
  // Statements are kept by their text's address: every statement the server runs is a constant
  // (a literal or a static string), so an address always stands for one text.
  sqlite3_stmt* Prepared(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      return nullptr;
    }
    statements_[sql] = st;
    return st;
  }
  bool Bind(sqlite3_stmt* st, const std::vector<SqlParam>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      // Parameters are matched by name, so params[0] goes to $1 wherever and however often the
      // text uses it.
      std::string name = "$" + std::to_string(i + 1);
      int at = sqlite3_bind_parameter_index(st, name.c_str());
      if (at == 0) continue;  // a variant of a query that leaves this value out
      int rc = params[i].isText
          ? sqlite3_bind_text(st, at, params[i].text.data(), int(params[i].text.size()), SQLITE_TRANSIENT)
          : sqlite3_bind_int64(st, at, params[i].number);
      if (rc != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        return false;
      }
    }
    return true;
  }
  static SqlRow RowOf(sqlite3_stmt* st) {
    SqlRow row;
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
      const unsigned char* text = sqlite3_column_text(st, i);
      // The byte count is read after the text conversion it measures, and keeps any zero bytes
      // inside the value.
      row.push_back(text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, i)))
                         : std::string());
    }
    return row;
  }

  sqlite3* db_;
  std::map<const char*, sqlite3_stmt*> statements_;
  std::string error_;
};

// Works from the top down: for "/a/b/c.db" it makes "/a", then "/a/b". An existing folder just
// makes mkdir fail, which is ignored; a folder that is really missing shows up when the database
// is opened.
void MakeParentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return;
  std::string folder = path.substr(0, slash);
  MakeParentFolder(folder);
  mkdir(folder.c_str(), 0750);
}

}  // namespace

SqliteStorage::SqliteStorage(const std::string& path, int connections) : path_(path) {
  poolSize_ = connections;
}

SqlConnection* SqliteStorage::Connect(std::string* error) {
  MakeParentFolder(path_);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    *error = std::string("cannot open the SQLite store: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually gives a handle even when opening fails, and it must still be closed; null is
    // accepted.
    sqlite3_close(db);
    return nullptr;
  }
  SqliteConnection* c = new SqliteConnection(db);
  sqlite3_busy_timeout(db, 10000);
  // WAL lets readers go on while a score is written; FULL syncs the log at each commit, so an
  // acknowledged score survives a power cut, not only a crash of the server.
  if (!c->Run("PRAGMA journal_mode=WAL", {}, nullptr, nullptr) ||
      !c->Run("PRAGMA synchronous=FULL", {}, nullptr, nullptr) ||
      !c->Run("PRAGMA foreign_keys=ON", {}, nullptr, nullptr)) {
    *error = "cannot set up the SQLite store: " + c->LastError();
    delete c;
    return nullptr;
  }
  return c;
}

bool SqliteStorage::Backup(const std::string& path, std::string* error) {
  std::string unused;
  SqliteConnection* source = static_cast<SqliteConnection*>(Connect(&unused));
  if (!source) return *error = "cannot open the store", false;
  sqlite3* target = nullptr;
  bool ok = sqlite3_open(path.c_str(), &target) == SQLITE_OK;
  sqlite3_backup* backup = ok ? sqlite3_backup_init(target, "main", source->Handle(), "main") : nullptr;
  ok = backup != nullptr;
  if (ok) {
    // Pages in slices, so the server's writers wait at most one slice at a time.
    int rc;
    // SQLITE_OK means pages remain: 600 pages take steps of 256, 256 and 88, the last returning
    // SQLITE_DONE.
    while ((rc = sqlite3_backup_step(backup, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
      sqlite3_sleep(5);
    ok = rc == SQLITE_DONE;
    // Must come before either connection is closed.
    sqlite3_backup_finish(backup);
  }
  if (!ok) *error = std::string("backup failed: ") + (target ? sqlite3_errmsg(target) : "cannot create the file");
  sqlite3_close(target);
  delete source;
  return ok;
}
