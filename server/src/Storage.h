// Storage.h: the one interface over the score store; SqliteStorage and PostgresStorage implement it.
//
// Both keep the same schema: players, stages, scores and rank_buckets (RankBuckets.h), the buckets
// changed in the transaction that changes the scores. A board is a level and a day: day 0 is the
// level's all-time board, day d > 0 the board of stages issued on day d (days since 1970-01-01, UTC).
// Every call is safe from several threads at once (each implementation keeps its own connections).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlayerRow {
  std::string id;
  std::string tokenHash;  // SHA-256 of the secret part of the token, hex
  std::string name;
  int64_t createdMs = 0;
  bool hidden = false;
};

struct StageRow {
  std::string id;
  std::string playerId;
  int64_t seed = 0;
  int64_t issuedMs = 0;
  bool used = false;
};

struct ScoreRow {
  int64_t id = 0;
  std::string playerId;
  std::string name;  // the player's current name (filled by reads)
  std::string stageId;
  std::string recordingHash;
  int level = 0;
  int64_t day = 0;  // the stage's issue day
  int64_t score = 0;
  int64_t submittedMs = 0;
  bool listed = true;  // counted on the boards (neither it nor its player hidden)
};

enum class StoreResult { Ok, NotFound, Conflict, Failed };

class Storage {
 public:
  virtual ~Storage() {}
  // Connects and brings the schema to the newest version; false with error (no secrets) on failure.
  virtual bool Open(std::string* error) = 0;
  // True when the store answers a trivial query.
  virtual bool Healthy() = 0;
  // The engine's name for the health answer: "sqlite" or "postgresql".
  virtual const char* EngineName() const = 0;
  // The schema version the store is at.
  virtual int SchemaVersion() = 0;

  virtual StoreResult CreatePlayer(const PlayerRow& player) = 0;
  virtual StoreResult FindPlayer(const std::string& id, PlayerRow* player) = 0;
  virtual StoreResult RenamePlayer(const std::string& id, const std::string& name) = 0;
  // Hides or shows a player: its scores leave or rejoin the boards.
  virtual StoreResult SetPlayerHidden(const std::string& id, bool hidden) = 0;
  // Removes a player with its stages and scores.
  virtual StoreResult DeletePlayer(const std::string& id) = 0;

  virtual StoreResult CreateStage(const StageRow& stage) = 0;
  virtual StoreResult FindStage(const std::string& id, StageRow* stage) = 0;
  // Removes unused stages issued before issuedBeforeMs; removed counts them.
  virtual StoreResult ClearExpiredStages(int64_t issuedBeforeMs, int64_t* removed) = 0;

  // In one durable transaction: marks the stage used (Conflict when it already was), adds the score
  // and counts it on its level's all-time and day boards. Sets score->id.
  virtual StoreResult AddScore(ScoreRow* score) = 0;
  virtual StoreResult FindScore(int64_t id, ScoreRow* score) = 0;
  virtual StoreResult FindScoreByStage(const std::string& stageId, ScoreRow* score) = 0;
  // Hides or shows one score on the boards (a hidden player's scores stay off).
  virtual StoreResult SetScoreHidden(int64_t id, bool hidden) = 0;
  virtual StoreResult DeleteScore(int64_t id) = 0;

  // The board's best count listed scores, highest first, ties by earlier submission.
  virtual StoreResult Top(int level, int64_t day, int count, std::vector<ScoreRow>* rows) = 0;
  // A number that changes whenever the board's listed scores or any name change, in any server
  // process; read before the board, an answer made from it is current while the number stands.
  virtual StoreResult BoardVersion(int level, int64_t day, int64_t* version) = 0;
  // A count in this process that moves once the store has told it of any server's change to a board
  // or a name (PostgreSQL's notifications); -1 while the store cannot tell, when BoardVersion must
  // be read instead. Safe from any thread.
  virtual int64_t ChangesSeen() { return -1; }
  // The number of listed scores on the board strictly above score, and of all listed scores on it
  // (from the buckets, both in one snapshot).
  virtual StoreResult CountAbove(int level, int64_t day, int64_t score, int64_t* above, int64_t* entries) = 0;
  // Up to count listed scores just above pivot (nearest first) and just below it, in board order.
  virtual StoreResult Neighbours(int level, int64_t day, const ScoreRow& pivot, int count,
                                 std::vector<ScoreRow>* above, std::vector<ScoreRow>* below) = 0;
  // The player's best listed score on the board.
  virtual StoreResult PlayerBest(const std::string& playerId, int level, int64_t day, ScoreRow* score) = 0;
  // Copies the live store to path (SQLite's online backup); false with error where the engine has
  // its own tools (PostgreSQL: pg_dump).
  virtual bool Backup(const std::string& path, std::string* error) = 0;
};
