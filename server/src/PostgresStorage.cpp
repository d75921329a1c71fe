// PostgresStorage.cpp: libpq connections that prepare each statement once and reconnect when lost.
#include "PostgresStorage.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <map>

namespace {

const char kChannel[] = "vms_boards";

// Every statement is prepared once and planned once: a plan kept per statement, never made again at
// each run. (Left to choose, PostgreSQL plans the rank's twelve-range sum afresh on every run on a big
// board, where planning costs more than the sum itself.) Each read touches a few index rows, so no
// plan starts parallel workers: their start alone costs more than the whole read.
void SetSession(PGconn* conn) {
  PQclear(PQexec(conn, "SET plan_cache_mode = force_generic_plan; SET max_parallel_workers_per_gather = 0"));
}

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  bool Run(const char* sql, const std::vector<SqlParam>& params, std::vector<SqlRow>* rows,
           int64_t* changed) override {
    if (!Connected()) return false;
    const std::string* name = Prepared(sql, int(params.size()));
    if (!name) return false;
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& p : params) texts.push_back(p.isText ? p.text : std::to_string(p.number));
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());
    PGresult* res = PQexecPrepared(conn_, name->c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    ExecStatusType status = PQresultStatus(res);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) error_ = PQerrorMessage(conn_);
    if (ok && rows) ReadRows(res, rows);
    if (ok && changed) *changed = atoll(PQcmdTuples(res));
    PQclear(res);
    return ok;
  }
  bool Execute(const std::string& sql) override {
    if (!Connected()) return false;
    PGresult* res = PQexec(conn_, sql.c_str());
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
    if (!ok) error_ = PQerrorMessage(conn_);
    PQclear(res);
    return ok;
  }
  bool Begin() override { return Run("BEGIN", {}, nullptr, nullptr); }
  bool Commit() override { return Run("COMMIT", {}, nullptr, nullptr); }
  void Rollback() override {
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
      Run("ROLLBACK", {}, nullptr, nullptr);
  }
  std::string LastError() override { return error_; }

 private:
  // A connection lost (the database restarted) is opened again; its prepared statements with it.
  bool Connected() {
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    PQreset(conn_);
    statements_.clear();
    if (PQstatus(conn_) == CONNECTION_OK) return SetSession(conn_), true;
    error_ = PQerrorMessage(conn_);
    return false;
  }
  const std::string* Prepared(const char* sql, int count) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return &found->second;
    std::string name = "s" + std::to_string(statements_.size());
    PGresult* res = PQprepare(conn_, name.c_str(), sql, count, nullptr);
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok) error_ = PQerrorMessage(conn_);
    PQclear(res);
    if (!ok) return nullptr;
    return &(statements_[sql] = name);
  }
  static void ReadRows(PGresult* res, std::vector<SqlRow>* rows) {
    rows->clear();
    int n = PQntuples(res), columns = PQnfields(res);
    for (int r = 0; r < n; ++r) {
      SqlRow row;
      for (int c = 0; c < columns; ++c) row.emplace_back(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
      rows->push_back(row);
    }
  }

  PGconn* conn_;
  std::map<const char*, std::string> statements_;
  std::string error_;
};

}  // namespace

PostgresStorage::PostgresStorage(const std::string& conninfo, int connections) : conninfo_(conninfo) {
  poolSize_ = connections;
}

PostgresStorage::~PostgresStorage() {
  stopping_ = true;
  if (listener_.joinable()) listener_.join();
}

int64_t PostgresStorage::ChangesSeen() {
  std::call_once(listenOnce_, [this] { listener_ = std::thread([this] { Listen(); }); });
  return hearing_ ? heard_.load() : -1;
}

bool PostgresStorage::NotifyChange(SqlConnection* c) {
  // Sent at commit, and only then; one of the same text per transaction.
  static const std::string sql = std::string("SELECT pg_notify('") + kChannel + "', '')";
  return c->Run(sql.c_str(), {}, nullptr, nullptr);
}

void PostgresStorage::Listen() {
  // The listener only reads, so a connection cut without a reset would leave it waiting unaware: TCP
  // keepalives end such a connection within about 20 s (the kept answers are checked meanwhile anyway).
  // The configured connection string comes first; the keepalive settings after it override its own.
  const char* keys[] = {"dbname", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count", nullptr};
  const char* values[] = {conninfo_.c_str(), "1", "10", "3", "3", nullptr};
  while (!stopping_) {
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    PGresult* res = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, (std::string("LISTEN ") + kChannel).c_str()) : nullptr;
    bool listening = res && PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    if (listening) HearUntilLost(conn);
    PQfinish(conn);
    // Deaf until connected again: the callers read the versions meanwhile.
    for (int i = 0; i < 10 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void PostgresStorage::HearUntilLost(void* handle) {
  PGconn* conn = static_cast<PGconn*>(handle);
  // Anything may have changed while nobody listened: what was kept before is old from here on.
  ++heard_;
  hearing_ = true;
  while (!stopping_) {
    pollfd p = {PQsocket(conn), POLLIN, 0};
    int ready = poll(&p, 1, 200);
    if (ready < 0 || (ready > 0 && !PQconsumeInput(conn)) || PQstatus(conn) != CONNECTION_OK) break;
    while (PGnotify* n = PQnotifies(conn)) {
      ++heard_;
      PQfreemem(n);
    }
  }
  hearing_ = false;
  ++heard_;
}

SqlConnection* PostgresStorage::Connect(std::string* error) {
  PGconn* conn = PQconnectdb(conninfo_.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // libpq's message names the host and port, never the password.
    *error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn);
    PQfinish(conn);
    return nullptr;
  }
  // Notices (e.g. "relation already exists, skipping") stay out of the server's output.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  SetSession(conn);
  return new PostgresConnection(conn);
}

bool PostgresStorage::LockSchema(SqlConnection* c) {
  return c->Run("SELECT pg_advisory_xact_lock(7301)", {}, nullptr, nullptr);
}

bool PostgresStorage::Backup(const std::string&, std::string* error) {
  *error = "a PostgreSQL store is backed up with pg_dump";
  return false;
}
