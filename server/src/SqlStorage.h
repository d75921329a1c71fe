// SqlStorage.h: the store's logic in SQL shared by both engines, over connections an engine provides.
//
// Every statement is written once with $1, $2 ... parameters (SQLite reads them as numbered names,
// PostgreSQL natively); SqliteStorage and PostgresStorage only connect, run and back up.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Storage.h"

struct SqlParam {
  bool isText;
  int64_t number;
  std::string text;
  SqlParam(int64_t n) : isText(false), number(n) {}
  SqlParam(int n) : isText(false), number(n) {}
  SqlParam(const std::string& s) : isText(true), number(0), text(s) {}
};

typedef std::vector<std::string> SqlRow;  // each column as text (NULL as empty)

// One connection to the engine, used by one thread at a time.
class SqlConnection {
 public:
  virtual ~SqlConnection() {}
  // Runs one statement; rows (may be null) receives the result, changed (may be null) the rows it
  // changed. False on any error, with the engine's message kept for the server's own log.
  virtual bool Run(const char* sql, const std::vector<SqlParam>& params, std::vector<SqlRow>* rows,
                   int64_t* changed) = 0;
  // Runs statements given whole, uncached and without parameters (the schema's migrations).
  virtual bool Execute(const std::string& sql) = 0;
  // Starts a write transaction (SQLite takes the write lock at once).
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  // The engine's last error message (for the server's log only, never for clients).
  virtual std::string LastError() = 0;
};

class SqlStorage : public Storage {
 public:
  ~SqlStorage() override;
  bool Open(std::string* error) override;
  bool Healthy() override;
  int SchemaVersion() override;

  StoreResult CreatePlayer(const PlayerRow& player) override;
  StoreResult FindPlayer(const std::string& id, PlayerRow* player) override;
  StoreResult RenamePlayer(const std::string& id, const std::string& name) override;
  StoreResult SetPlayerHidden(const std::string& id, bool hidden) override;
  StoreResult DeletePlayer(const std::string& id) override;
  StoreResult CreateStage(const StageRow& stage) override;
  StoreResult FindStage(const std::string& id, StageRow* stage) override;
  StoreResult ClearExpiredStages(int64_t issuedBeforeMs, int64_t* removed) override;
  StoreResult AddScore(ScoreRow* score) override;
  StoreResult FindScore(int64_t id, ScoreRow* score) override;
  StoreResult FindScoreByStage(const std::string& stageId, ScoreRow* score) override;
  StoreResult SetScoreHidden(int64_t id, bool hidden) override;
  StoreResult DeleteScore(int64_t id) override;
  StoreResult Top(int level, int64_t day, int count, std::vector<ScoreRow>* rows) override;
  StoreResult BoardVersion(int level, int64_t day, int64_t* version) override;
  StoreResult CountAbove(int level, int64_t day, int64_t score, int64_t* above, int64_t* entries) override;
  StoreResult Neighbours(int level, int64_t day, const ScoreRow& pivot, int count,
                         std::vector<ScoreRow>* above, std::vector<ScoreRow>* below) override;
  StoreResult PlayerBest(const std::string& playerId, int level, int64_t day, ScoreRow* score) override;

 protected:
  // Opens one more connection to the engine; null with error on failure.
  virtual SqlConnection* Connect(std::string* error) = 0;
  // The text that stands for the engine's auto-numbered 64-bit key column in the schema.
  virtual const char* SerialKey() const = 0;
  // Runs once before migrations, on the migrating connection (PostgreSQL takes a lock there).
  virtual bool LockSchema(SqlConnection* connection) = 0;
  // Tells the other server processes, at this transaction's commit, that the boards changed.
  virtual bool NotifyChange(SqlConnection*) { return true; }
  // How many connections the pool keeps.
  int poolSize_ = 4;

 private:
  SqlConnection* Acquire();
  void Release(SqlConnection* connection);
  bool Migrate(SqlConnection* connection, std::string* error);
  // Runs step inside a write transaction on one connection: committed when step gives Ok.
  StoreResult InTransaction(const std::function<StoreResult(SqlConnection*)>& step);
  StoreResult ReadScores(const char* sql, const std::vector<SqlParam>& params, std::vector<ScoreRow>* rows);
  bool CountOnBoards(SqlConnection* c, const ScoreRow& score, int delta);
  bool SetListed(SqlConnection* c, const std::vector<ScoreRow>& scores, bool listed);
  bool ScoresOf(SqlConnection* c, const char* sql, const std::vector<SqlParam>& params,
                std::vector<ScoreRow>* rows);

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<SqlConnection*> all_;   // owned
  std::vector<SqlConnection*> idle_;
};
