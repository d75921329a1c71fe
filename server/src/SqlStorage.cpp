// SqlStorage.cpp: schema migrations, the players, stages and scores, and the bucketed rank counts.
#include "SqlStorage.h"

#include <cstdlib>

#include "RankBuckets.h"

namespace {

// Schema versions in order; a store at version v runs the ones after v, each in its own transaction.
// "{serial}" stands for the engine's auto-numbered key.
const char* const kMigrations[] = {
    // 1: players, stages, scores and the rank buckets.
    "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL,"
    " created_ms BIGINT NOT NULL, hidden INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE stages (id TEXT PRIMARY KEY, player_id TEXT NOT NULL, seed BIGINT NOT NULL,"
    " issued_ms BIGINT NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX stages_unused ON stages (issued_ms) WHERE used = 0;"
    "CREATE INDEX stages_player ON stages (player_id);"
    "CREATE TABLE scores (id {serial}, player_id TEXT NOT NULL, stage_id TEXT NOT NULL UNIQUE,"
    " recording_hash TEXT NOT NULL, level INTEGER NOT NULL, day BIGINT NOT NULL, score BIGINT NOT NULL,"
    " submitted_ms BIGINT NOT NULL, hidden INTEGER NOT NULL DEFAULT 0, listed INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX scores_all ON scores (level, score DESC, id) WHERE listed = 1;"
    "CREATE INDEX scores_day ON scores (level, day, score DESC, id) WHERE listed = 1;"
    "CREATE INDEX scores_player ON scores (player_id, level, score DESC);"
    "CREATE TABLE rank_buckets (level INTEGER NOT NULL, day BIGINT NOT NULL, lvl INTEGER NOT NULL,"
    " idx BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (level, day, lvl, idx));",
    // 2: level 0's bucket 0 counts the zero scores, so a board's size is read from the buckets.
    "INSERT INTO rank_buckets (level, day, lvl, idx, n) SELECT level, 0, 0, 0, COUNT(*) FROM scores"
    " WHERE listed = 1 AND score = 0 GROUP BY level;"
    "INSERT INTO rank_buckets (level, day, lvl, idx, n) SELECT level, day, 0, 0, COUNT(*) FROM scores"
    " WHERE listed = 1 AND score = 0 GROUP BY level, day;",
    // 3: a version for each board, raised with every change to its listed scores; board (0, 0)
    // stands for the names, raised by every rename. Servers keep answers while these stand still.
    ("CREATE TABLE board_versions (level INTEGER NOT NULL, day BIGINT NOT NULL, version BIGINT NOT NULL,"
     " PRIMARY KEY (level, day));"),
};
// Counts the array's entries, now 3, so a migration appended at the end raises the version by
// itself. An entry's place is its version less one, so inserting or reordering entries would
// change what stored versions mean.
const int kSchemaVersion = sizeof kMigrations / sizeof kMigrations[0];

// A board's first change inserts version 1 and later ones add 1. BoardVersion reads a board
// without a row as 0, so that first change shows too.
const char kRaiseVersion[] =
    "INSERT INTO board_versions (level, day, version) VALUES ($1, $2, 1)"
    " ON CONFLICT (level, day) DO UPDATE SET version = board_versions.version + 1";

// ScoreFrom reads these columns by position, so the two change together. The text ends in a space
// because callers append their WHERE clause to it. The name comes from the join, so a rename shows
// on a player's earlier scores as well.
const char kScoreColumns[] =
    "SELECT s.id, s.player_id, p.name, s.stage_id, s.recording_hash, s.level, s.day, s.score,"
    " s.submitted_ms, s.listed FROM scores s JOIN players p ON p.id = s.player_id ";

// Text that starts with no number gives 0. Migrate and SchemaVersion need this for MAX(version),
// which gives one row holding NULL when the table is empty.
int64_t Number(const std::string& text) { return strtoll(text.c_str(), nullptr, 10); }

// Expects a row selected with kScoreColumns. The score's own hidden flag is not among those
// columns, so code that needs it must ask for it in SQL, as SetPlayerHidden does.
ScoreRow ScoreFrom(const SqlRow& r) {
  ScoreRow s;
  s.id = Number(r[0]);
  s.playerId = r[1];
  s.name = r[2];
  s.stageId = r[3];
  s.recordingHash = r[4];
  s.level = int(Number(r[5]));
  s.day = Number(r[6]);
  s.score = Number(r[7]);
  s.submittedMs = Number(r[8]);
  s.listed = Number(r[9]) != 0;
  return s;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, or the loop would find a match at
  // every step and not end.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The sum of the given bucket ranges of board $1, $2: one indexed range of at most 16 rows per level,
// the ranges' bounds numbered from $first (or written in when they are fixed).
std::string BucketSumSql(const std::vector<BucketRange>& fixed, int first) {
  // The sum over no rows is NULL, and COALESCE turns it into 0 for a board that has no buckets
  // yet.
  std::string sql = "SELECT COALESCE(SUM(n), 0) FROM (";
  for (int level = 0; level < kBucketLevels; ++level) {
    // Two placeholders for each level, low then high: with first = 3, level 0 takes $3 and $4,
    // level 1 takes $5 and $6, and level 11 takes $25 and $26. CountAbove pushes its parameters in
    // this order.
    std::string low = "$" + std::to_string(first + 2 * level), high = "$" + std::to_string(first + 2 * level + 1);
    // A non-empty list must hold one range for each level, in level order, as it is indexed by
    // level; its numbers then replace the placeholders and first goes unused.
    if (!fixed.empty()) {
      low = std::to_string(fixed[size_t(level)].first);
      high = std::to_string(fixed[size_t(level)].last);
    }
    // UNION ALL keeps equal rows. A plain UNION would merge them: two buckets that each hold 5
    // would add 5 to the sum instead of 10.
    if (level) sql += " UNION ALL ";
    sql += "SELECT n FROM rank_buckets WHERE level = $1 AND day = $2 AND lvl = " + std::to_string(level) +
           " AND idx BETWEEN " + low + " AND " + high;
  }
  return sql + ") AS b";
}

// The scores above one ($3 ... $26 bound the ranges) and the board's size, in one statement so the
// two come from one snapshot.
std::string RankCountsSql() {
  // Both sums share $1 and $2 for the board. The second one's bounds are written into the text, so
  // the 0 passed as its first placeholder has no effect.
  return "SELECT (" + BucketSumSql({}, 3) + "), (" + BucketSumSql(BucketRangesOfAll(), 0) + ")";
}

// The four reads around a pivot score ($2, id $3), on the all-time board or the day's ($5).
struct NeighbourQueries {
  // A board runs by score downward, then by id upward, so among equal scores the smaller id stands
  // higher. Each query returns the rows nearest the pivot first. For a pivot of score 500 and id 7
  // on a board of 600 (id 2), 500 (3), 500 (5), 500 (7), 500 (9) and 400 (4), tiesAbove gives ids
  // 5 and 3, higher gives 2, tiesBelow gives 9 and lower gives 4.
  std::string tiesAbove, higher, tiesBelow, lower;
  explicit NeighbourQueries(bool daily) {
    std::string board = std::string(kScoreColumns) + "WHERE s.level = $1 AND s.listed = 1" +
                        (daily ? " AND s.day = $5" : "");
    tiesAbove = board + " AND s.score = $2 AND s.id < $3 ORDER BY s.id DESC LIMIT $4";
    // Both orders are the board's reversed, so the limit keeps the scores just above the pivot
    // rather than the board's top. The score test already excludes the pivot; naming $3 here and
    // in lower lets the four queries take the same parameter list.
    higher = board + " AND s.score > $2 AND s.id <> $3 ORDER BY s.score, s.id DESC LIMIT $4";
    tiesBelow = board + " AND s.score = $2 AND s.id > $3 ORDER BY s.id LIMIT $4";
    lower = board + " AND s.score < $2 AND s.id <> $3 ORDER BY s.score DESC, s.id LIMIT $4";
  }
};

}  // namespace

// all_ owns the connections while idle_ only lends them out, so each is deleted once. One still on
// loan would be deleted too, so no call may be running by now.
SqlStorage::~SqlStorage() {
  for (SqlConnection* c : all_) delete c;
}

// Must finish before any other call: the migration uses the first connection without acquiring it,
// although it already sits in idle_. The pool size must be at least 1. If a connection fails,
// those opened before it stay in all_ for the destructor.
bool SqlStorage::Open(std::string* error) {
  for (int i = 0; i < poolSize_; ++i) {
    SqlConnection* c = Connect(error);
    if (!c) return false;
    all_.push_back(c);
    idle_.push_back(c);
  }
  return Migrate(all_[0], error);
}

bool SqlStorage::Migrate(SqlConnection* c, std::string* error) {
  std::vector<SqlRow> rows;
  // The lock comes before the version is read, inside the transaction, so the climb below starts
  // from a version read under it. The table must exist before the SELECT, which a new store would
  // otherwise fail.
  if (!c->Begin() || !LockSchema(c) ||
      !c->Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)") ||
      !c->Run("SELECT MAX(version) FROM schema_version", {}, &rows, nullptr)) {
    c->Rollback();
    return *error = "cannot read the schema version: " + c->LastError(), false;
  }
  // The table gains one row for each migration, so the highest is the current version, and 0 means
  // a new store.
  int version = rows.empty() ? 0 : int(Number(rows[0][0]));
  // An older server does not know what later migrations changed, so it refuses the store and
  // leaves it as it was.
  if (version > kSchemaVersion) {
    c->Rollback();
    return *error = "the store's schema (version " + std::to_string(version) +
                    ") is newer than this server's", false;
  }
  // One transaction for the whole climb: a server killed midway leaves the old version whole.
  for (int v = version; v < kSchemaVersion; ++v) {
    // Entry v leads from version v to v + 1. A store at version 1 runs entry 1 and records 2, then
    // runs entry 2 and records 3.
    if (!c->Execute(Replace(kMigrations[v], "{serial}", SerialKey()))) {
      c->Rollback();
      return *error = "schema migration " + std::to_string(v + 1) + " failed: " + c->LastError(), false;
    }
    if (!c->Run("INSERT INTO schema_version (version) VALUES ($1)", {v + 1}, nullptr, nullptr)) {
      c->Rollback();
      return *error = "cannot record the schema version: " + c->LastError(), false;
    }
  }
  // Reached with an up-to-date store as well, where the loop ran nothing and the commit just ends
  // the transaction.
  if (!c->Commit()) return *error = "cannot commit the schema: " + c->LastError(), false;
  return true;
}

// Blocks without a time limit until a connection is idle, and every call needs a matching Release.
// Code that already holds a connection must pass it on instead of calling this again: with a pool
// of one it would wait for itself.
SqlConnection* SqlStorage::Acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is checked again after each wake-up, since another thread may have taken the
  // connection first.
  available_.wait(lock, [this] { return !idle_.empty(); });
  SqlConnection* c = idle_.back();
  idle_.pop_back();
  return c;
}

void SqlStorage::Release(SqlConnection* c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(c);
  }
  // Notifies after the lock is dropped, so the woken thread need not wait for this one to let go
  // of the mutex. One connection came back, so waking one waiter is enough.
  available_.notify_one();
}

// Runs step between Begin and Commit on one connection. The step must do its work through the
// connection it is given; a method that acquires its own would work outside the transaction and
// could wait on the pool.
StoreResult SqlStorage::InTransaction(const std::function<StoreResult(SqlConnection*)>& step) {
  SqlConnection* c = Acquire();
  StoreResult result = StoreResult::Failed;
  if (c->Begin()) {
    result = step(c);
    // Only Ok commits. NotFound and Conflict roll back just as Failed does, so a step may return
    // them after it has already written something. A commit that fails turns Ok into Failed.
    if (result == StoreResult::Ok && !c->Commit()) result = StoreResult::Failed;
    if (result != StoreResult::Ok) c->Rollback();
  }
  Release(c);
  return result;
}

// Takes its turn in the pool like other calls, so the answer waits while every connection is busy.
bool SqlStorage::Healthy() {
  SqlConnection* c = Acquire();
  bool ok = c->Run("SELECT 1", {}, nullptr, nullptr);
  Release(c);
  return ok;
}

int SqlStorage::SchemaVersion() {
  SqlConnection* c = Acquire();
  std::vector<SqlRow> rows;
  // A failed read gives 0, the same as a store with no recorded version.
  int version = c->Run("SELECT MAX(version) FROM schema_version", {}, &rows, nullptr) && !rows.empty()
                    ? int(Number(rows[0][0])) : 0;
  Release(c);
  return version;
}

// An id that is already taken breaks the primary key and comes back as Failed, not as Conflict.
StoreResult SqlStorage::CreatePlayer(const PlayerRow& p) {
  SqlConnection* c = Acquire();
  bool ok = c->Run("INSERT INTO players (id, token_hash, name, created_ms, hidden) VALUES ($1, $2, $3, $4, 0)",
                   {p.id, p.tokenHash, p.name, p.createdMs}, nullptr, nullptr);
  Release(c);
  return ok ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult SqlStorage::FindPlayer(const std::string& id, PlayerRow* p) {
  SqlConnection* c = Acquire();
  std::vector<SqlRow> rows;
  bool ok = c->Run("SELECT id, token_hash, name, created_ms, hidden FROM players WHERE id = $1", {id}, &rows,
                   nullptr);
  Release(c);
  // The player is written only on Ok; after Failed or NotFound the caller's row is unchanged.
  if (!ok) return StoreResult::Failed;
  if (rows.empty()) return StoreResult::NotFound;
  p->id = rows[0][0];
  p->tokenHash = rows[0][1];
  p->name = rows[0][2];
  p->createdMs = Number(rows[0][3]);
  p->hidden = Number(rows[0][4]) != 0;
  return StoreResult::Ok;
}

StoreResult SqlStorage::RenamePlayer(const std::string& id, const std::string& name) {
  return InTransaction([&](SqlConnection* c) {
    int64_t changed = 0;
    if (!c->Run("UPDATE players SET name = $1 WHERE id = $2", {name, id}, nullptr, &changed))
      return StoreResult::Failed;
    // No row matched, so the id is unknown; the version is not raised and the transaction rolls
    // back.
    if (!changed) return StoreResult::NotFound;
    // Names show on every board: the names' version changes every board's answers.
    return c->Run(kRaiseVersion, {0, 0}, nullptr, nullptr) && NotifyChange(c) ? StoreResult::Ok : StoreResult::Failed;
  });
}

// Reads on the caller's connection, so inside a transaction it sees that transaction's own writes.
// On success it replaces the contents of out, which lets Neighbours use one vector twice; on
// failure it leaves out alone.
bool SqlStorage::ScoresOf(SqlConnection* c, const char* sql, const std::vector<SqlParam>& params,
                          std::vector<ScoreRow>* out) {
  std::vector<SqlRow> rows;
  if (!c->Run(sql, params, &rows, nullptr)) return false;
  out->clear();
  for (const SqlRow& r : rows) out->push_back(ScoreFrom(r));
  return true;
}

// Adds or removes one score in the counts that CountAbove sums. The sign of delta picks the
// direction and the step is one either way. It must run in the same transaction as the change to
// the score's listed flag, or the counts and the scores would part.
bool SqlStorage::CountOnBoards(SqlConnection* c, const ScoreRow& s, int delta) {
  // The all-time board first, then the day's, each level upward and the board's version last: every
  // transaction takes the rows in one order, so two of them never wait on each other in a circle.
  const int64_t days[2] = {0, s.day};
  for (int64_t day : days) {
    for (const BucketCell& cell : BucketCellsOf(s.score)) {
      // Adding may meet a bucket with no row yet, so it inserts 1 or raises the count. Removing
      // needs only an update, as the row was made when the score was counted.
      bool ok = delta > 0
          ? c->Run("INSERT INTO rank_buckets (level, day, lvl, idx, n) VALUES ($1, $2, $3, $4, 1)"
                   " ON CONFLICT (level, day, lvl, idx) DO UPDATE SET n = rank_buckets.n + 1",
                   {s.level, day, cell.level, cell.index}, nullptr, nullptr)
          : c->Run("UPDATE rank_buckets SET n = n - 1 WHERE level = $1 AND day = $2 AND lvl = $3 AND idx = $4",
                   {s.level, day, cell.level, cell.index}, nullptr, nullptr);
      if (!ok) return false;
    }
    if (!c->Run(kRaiseVersion, {s.level, day}, nullptr, nullptr)) return false;
  }
  // Still inside the transaction: if it fails, the callers return Failed and the counts roll back
  // with the rest.
  return NotifyChange(c);
}

// Brings the scores to the wanted state and keeps the boards in step. The listed field of each row
// must be what the store holds now, so callers read the rows in the same transaction.
bool SqlStorage::SetListed(SqlConnection* c, const std::vector<ScoreRow>& scores, bool listed) {
  for (const ScoreRow& s : scores) {
    // A score already in the wanted state is skipped; counting it again would shift its buckets by
    // one and leave them wrong.
    if (s.listed == listed) continue;
    if (!c->Run("UPDATE scores SET listed = $1 WHERE id = $2", {listed ? 1 : 0, s.id}, nullptr, nullptr) ||
        !CountOnBoards(c, s, listed ? 1 : -1))
      return false;
  }
  return true;
}

StoreResult SqlStorage::SetPlayerHidden(const std::string& id, bool hidden) {
  return InTransaction([&](SqlConnection* c) {
    int64_t changed = 0;
    if (!c->Run("UPDATE players SET hidden = $1 WHERE id = $2", {hidden ? 1 : 0, id}, nullptr, &changed))
      return StoreResult::Failed;
    if (!changed) return StoreResult::NotFound;
    std::vector<ScoreRow> scores;
    // Showing the player again brings back only the scores not hidden one by one.
    static const std::string all = std::string(kScoreColumns) + "WHERE s.player_id = $1";
    // The flag on the score itself outlasts the player's. If a player has score A with hidden 0
    // and score B with hidden 1, hiding the player unlists both, and showing the player lists A
    // again while B stays off.
    static const std::string shown = all + " AND s.hidden = 0";
    if (!ScoresOf(c, hidden ? all.c_str() : shown.c_str(), {id}, &scores) || !SetListed(c, scores, !hidden)) return StoreResult::Failed;
    return StoreResult::Ok;
  });
}

// The order matters. The scores are read while the player's row exists, since kScoreColumns joins
// on it, and they are unlisted before they are deleted, since the bucket counts are lowered from
// the rows read.
StoreResult SqlStorage::DeletePlayer(const std::string& id) {
  return InTransaction([&](SqlConnection* c) {
    std::vector<ScoreRow> scores;
    static const std::string sql = std::string(kScoreColumns) + "WHERE s.player_id = $1";
    int64_t changed = 0;
    if (!ScoresOf(c, sql.c_str(), {id}, &scores) || !SetListed(c, scores, false) ||
        !c->Run("DELETE FROM scores WHERE player_id = $1", {id}, nullptr, nullptr) ||
        !c->Run("DELETE FROM stages WHERE player_id = $1", {id}, nullptr, nullptr) ||
        !c->Run("DELETE FROM players WHERE id = $1", {id}, nullptr, &changed))
      return StoreResult::Failed;
    // Judged by the player's row alone. For an unknown id, NotFound also rolls back whatever the
    // earlier deletes removed.
    return changed ? StoreResult::Ok : StoreResult::NotFound;
  });
}

StoreResult SqlStorage::CreateStage(const StageRow& s) {
  SqlConnection* c = Acquire();
  bool ok = c->Run("INSERT INTO stages (id, player_id, seed, issued_ms, used) VALUES ($1, $2, $3, $4, 0)",
                   {s.id, s.playerId, s.seed, s.issuedMs}, nullptr, nullptr);
  Release(c);
  return ok ? StoreResult::Ok : StoreResult::Failed;
}

// Finds used stages as well; the caller has to look at the used field.
StoreResult SqlStorage::FindStage(const std::string& id, StageRow* s) {
  SqlConnection* c = Acquire();
  std::vector<SqlRow> rows;
  bool ok = c->Run("SELECT id, player_id, seed, issued_ms, used FROM stages WHERE id = $1", {id}, &rows, nullptr);
  Release(c);
  if (!ok) return StoreResult::Failed;
  if (rows.empty()) return StoreResult::NotFound;
  s->id = rows[0][0];
  s->playerId = rows[0][1];
  s->seed = Number(rows[0][2]);
  s->issuedMs = Number(rows[0][3]);
  s->used = Number(rows[0][4]) != 0;
  return StoreResult::Ok;
}

StoreResult SqlStorage::ClearExpiredStages(int64_t issuedBeforeMs, int64_t* removed) {
  SqlConnection* c = Acquire();
  // Used stages stay, whatever their age. A stage issued exactly at the limit stays too. Once a
  // stage is removed, a score sent for it gets Conflict from AddScore.
  bool ok = c->Run("DELETE FROM stages WHERE used = 0 AND issued_ms < $1", {issuedBeforeMs}, nullptr, removed);
  Release(c);
  return ok ? StoreResult::Ok : StoreResult::Failed;
}

// Claims the stage, stores the score and counts it, all or nothing: if a later step fails, the
// stage becomes unused again and the submission can be repeated. The id and listed fields of s are
// filled in on the way, so they hold good only when the result is Ok.
StoreResult SqlStorage::AddScore(ScoreRow* s) {
  return InTransaction([&](SqlConnection* c) {
    int64_t changed = 0;
    std::vector<SqlRow> rows;
    // The test and the claim are one statement, so of two submissions for the same stage one
    // changes the row and the other changes none and gets Conflict. An unknown stage id gets
    // Conflict as well.
    if (!c->Run("UPDATE stages SET used = 1 WHERE id = $1 AND used = 0", {s->stageId}, nullptr, &changed))
      return StoreResult::Failed;
    if (!changed) return StoreResult::Conflict;
    // A hidden player's scores are kept but stay off the boards.
    if (!c->Run("SELECT hidden FROM players WHERE id = $1", {s->playerId}, &rows, nullptr) || rows.empty())
      return StoreResult::Failed;
    s->listed = Number(rows[0][0]) == 0;
    if (!c->Run("INSERT INTO scores (player_id, stage_id, recording_hash, level, day, score, submitted_ms,"
                " hidden, listed) VALUES ($1, $2, $3, $4, $5, $6, $7, 0, $8) RETURNING id",
                {s->playerId, s->stageId, s->recordingHash, s->level, s->day, s->score, s->submittedMs,
                 s->listed ? 1 : 0}, &rows, nullptr) || rows.empty())
      return StoreResult::Failed;
    s->id = Number(rows[0][0]);
    // An unlisted score is Ok without touching buckets or versions, since the boards do not show
    // it.
    return !s->listed || CountOnBoards(c, *s, 1) ? StoreResult::Ok : StoreResult::Failed;
  });
}

// For reads outside a transaction: borrows a connection for one query. Steps of InTransaction use
// ScoresOf on their own connection instead.
StoreResult SqlStorage::ReadScores(const char* sql, const std::vector<SqlParam>& params,
                                   std::vector<ScoreRow>* out) {
  SqlConnection* c = Acquire();
  bool ok = ScoresOf(c, sql, params, out);
  Release(c);
  return ok ? StoreResult::Ok : StoreResult::Failed;
}

// Finds unlisted scores too, with listed telling them apart.
StoreResult SqlStorage::FindScore(int64_t id, ScoreRow* s) {
  static const std::string sql = std::string(kScoreColumns) + "WHERE s.id = $1";
  std::vector<ScoreRow> rows;
  StoreResult r = ReadScores(sql.c_str(), {id}, &rows);
  if (r == StoreResult::Ok && rows.empty()) return StoreResult::NotFound;
  if (r == StoreResult::Ok) *s = rows[0];
  return r;
}

StoreResult SqlStorage::FindScoreByStage(const std::string& stageId, ScoreRow* s) {
  // The stage_id column is unique, so there is at most one row. After a Conflict from AddScore
  // this finds the score that took the stage, if there is one.
  static const std::string sql = std::string(kScoreColumns) + "WHERE s.stage_id = $1";
  std::vector<ScoreRow> rows;
  StoreResult r = ReadScores(sql.c_str(), {stageId}, &rows);
  if (r == StoreResult::Ok && rows.empty()) return StoreResult::NotFound;
  if (r == StoreResult::Ok) *s = rows[0];
  return r;
}

StoreResult SqlStorage::SetScoreHidden(int64_t id, bool hidden) {
  return InTransaction([&](SqlConnection* c) {
    static const std::string sql = std::string(kScoreColumns) + "WHERE s.id = $1";
    std::vector<ScoreRow> scores;
    std::vector<SqlRow> rows;
    // Read before the update, so that the rows carry the listed state SetListed compares with.
    if (!ScoresOf(c, sql.c_str(), {id}, &scores)) return StoreResult::Failed;
    if (scores.empty()) return StoreResult::NotFound;
    if (!c->Run("UPDATE scores SET hidden = $1 WHERE id = $2", {hidden ? 1 : 0, id}, nullptr, nullptr) ||
        !c->Run("SELECT p.hidden FROM players p JOIN scores s ON s.player_id = p.id WHERE s.id = $1", {id},
                &rows, nullptr) || rows.empty())
      return StoreResult::Failed;
    // A score is listed only when neither it nor its player is hidden. Showing a score of a hidden
    // player clears the score's flag but keeps it off the boards until SetPlayerHidden shows the
    // player.
    bool listed = !hidden && Number(rows[0][0]) == 0;
    return SetListed(c, scores, listed) ? StoreResult::Ok : StoreResult::Failed;
  });
}

StoreResult SqlStorage::DeleteScore(int64_t id) {
  return InTransaction([&](SqlConnection* c) {
    static const std::string sql = std::string(kScoreColumns) + "WHERE s.id = $1";
    std::vector<ScoreRow> scores;
    if (!ScoresOf(c, sql.c_str(), {id}, &scores)) return StoreResult::Failed;
    if (scores.empty()) return StoreResult::NotFound;
    // Unlisting first takes the score out of the buckets and raises the versions. The stage's row
    // is left as used, so the same stage cannot be submitted again.
    if (!SetListed(c, scores, false) || !c->Run("DELETE FROM scores WHERE id = $1", {id}, nullptr, nullptr))
      return StoreResult::Failed;
    return StoreResult::Ok;
  });
}

// Day 0 means the all-time board. Ties go to the smaller id, the same order Neighbours follows.
// The day is $3 so that $1 and $2 mean the same in both queries.
StoreResult SqlStorage::Top(int level, int64_t day, int count, std::vector<ScoreRow>* rows) {
  static const std::string all = std::string(kScoreColumns) +
      "WHERE s.level = $1 AND s.listed = 1 ORDER BY s.score DESC, s.id LIMIT $2";
  static const std::string daily = std::string(kScoreColumns) +
      "WHERE s.level = $1 AND s.day = $3 AND s.listed = 1 ORDER BY s.score DESC, s.id LIMIT $2";
  if (day == 0) return ReadScores(all.c_str(), {level, count}, rows);
  return ReadScores(daily.c_str(), {level, count, day}, rows);
}

// With the board at 4 and the names at 2 the answer is 6; a rename or a change on this board makes
// it 7, while a change on another board leaves it at 6.
StoreResult SqlStorage::BoardVersion(int level, int64_t day, int64_t* version) {
  // The board's version plus the names': both only grow, so the sum changes when either does.
  static const char sql[] =
      "SELECT COALESCE((SELECT version FROM board_versions WHERE level = $1 AND day = $2), 0) +"
      " COALESCE((SELECT version FROM board_versions WHERE level = 0 AND day = 0), 0)";
  SqlConnection* c = Acquire();
  std::vector<SqlRow> rows;
  bool ok = c->Run(sql, {level, day}, &rows, nullptr) && !rows.empty();
  Release(c);
  if (!ok) return StoreResult::Failed;
  *version = Number(rows[0][0]);
  return StoreResult::Ok;
}

StoreResult SqlStorage::CountAbove(int level, int64_t day, int64_t score, int64_t* above, int64_t* entries) {
  static const std::string sql = RankCountsSql();
  std::vector<SqlParam> params = {level, day};
  // The ranges must come in level order, as the placeholders are tied to levels by position. With
  // the level and day first, 12 ranges make 26 parameters.
  for (const BucketRange& r : BucketRangesAbove(score)) {
    params.push_back(r.first);
    params.push_back(r.last);
  }
  SqlConnection* c = Acquire();
  std::vector<SqlRow> rows;
  bool ok = c->Run(sql.c_str(), params, &rows, nullptr) && !rows.empty() && rows[0].size() == 2;
  Release(c);
  if (!ok) return StoreResult::Failed;
  *above = Number(rows[0][0]);
  *entries = Number(rows[0][1]);
  return StoreResult::Ok;
}

// Fills both lists nearest first, so above runs upward from the pivot, opposite to the board's
// order. The pivot itself is in neither list.
StoreResult SqlStorage::Neighbours(int level, int64_t day, const ScoreRow& p, int count,
                                   std::vector<ScoreRow>* above, std::vector<ScoreRow>* below) {
  // Each side in two index seeks: the pivot's ties on that side of its id, then the other scores.
  static const NeighbourQueries all(false), daily(true);
  const NeighbourQueries& q = day ? daily : all;
  std::vector<SqlParam> params = {level, p.score, p.id, count};
  // The all-time queries have no $5, so the day is passed only for a daily board.
  if (day) params.push_back(day);
  std::vector<ScoreRow> more;
  if (ReadScores(q.tiesAbove.c_str(), params, above) != StoreResult::Ok ||
      ReadScores(q.higher.c_str(), params, &more) != StoreResult::Ok)
    return StoreResult::Failed;
  above->insert(above->end(), more.begin(), more.end());
  // Each query may return count rows, so the joined list can hold twice that. With count 3, two
  // ties and three higher scores make five; the cut keeps both ties and the nearest higher score.
  if (int(above->size()) > count) above->resize(size_t(count));
  if (ReadScores(q.tiesBelow.c_str(), params, below) != StoreResult::Ok ||
      ReadScores(q.lower.c_str(), params, &more) != StoreResult::Ok)
    return StoreResult::Failed;
  below->insert(below->end(), more.begin(), more.end());
  if (int(below->size()) > count) below->resize(size_t(count));
  return StoreResult::Ok;
}

// The earliest of equal best scores wins. Unlisted scores are left out, so a player whose scores
// are all hidden gets NotFound, like one who has none.
StoreResult SqlStorage::PlayerBest(const std::string& playerId, int level, int64_t day, ScoreRow* s) {
  static const std::string sql = std::string(kScoreColumns) +
      "WHERE s.player_id = $1 AND s.level = $2 AND s.listed = 1 ORDER BY s.score DESC, s.id LIMIT 1";
  static const std::string daily = std::string(kScoreColumns) +
      "WHERE s.player_id = $1 AND s.level = $2 AND s.listed = 1 AND s.day = $3 ORDER BY s.score DESC, s.id LIMIT 1";
  std::vector<ScoreRow> rows;
  StoreResult r = day ? ReadScores(daily.c_str(), {playerId, level, day}, &rows)
                      : ReadScores(sql.c_str(), {playerId, level}, &rows);
  if (r == StoreResult::Ok && rows.empty()) return StoreResult::NotFound;
  if (r == StoreResult::Ok) *s = rows[0];
  return r;
}
