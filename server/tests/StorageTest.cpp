// StorageTest.cpp: both engines through the one interface: migrations, stages used once, ranks
// from the buckets equal to a plain count after adds, hides and deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <sqlite3.h>

#include "Engines.h"

namespace {

// Checks the storage engines through the shared Storage interface, running the parameterized cases
// once per engine name. FreshStore makes the store; AddScore then creates a stage and files a
// score on it, so the player must have been created first. Above and Entries read the two results
// of CountAbove, which the cases compare with hand-worked or plainly counted numbers after adding,
// hiding and deleting. The migration case stands outside the parameters because it edits the
// SQLite file directly.
class StorageTest : public ::testing::TestWithParam<std::string> {};

PlayerRow Player(const std::string& id, const std::string& name = "P") {
  PlayerRow p;
  p.id = id;
  p.tokenHash = "h";
  p.name = name;
  return p;
}

// A stage for the player, used by a score of the given value on level 1 and day.
int64_t AddScore(Storage* store, const std::string& player, const std::string& stage, int64_t score,
                 int64_t day = 20000) {
  StageRow s;
  s.id = stage;
  s.playerId = player;
  s.seed = 7;
  // Issue time is the start of the day in milliseconds: day 20000 gives 1728000000000.
  s.issuedMs = day * 86400000;
  EXPECT_EQ(store->CreateStage(s), StoreResult::Ok);
  ScoreRow row;
  row.playerId = player;
  row.stageId = stage;
  // Derived from the stage id, so scores on different stages carry different recording hashes.
  row.recordingHash = "r" + stage;
  row.level = 1;
  row.day = day;
  row.score = score;
  // Passed by pointer because the store fills in the new row's id, which callers need for hiding,
  // deleting or ordering.
  EXPECT_EQ(store->AddScore(&row), StoreResult::Ok);
  return row.id;
}

int64_t Above(Storage* store, int64_t day, int64_t score) {
  // Starting at -1 keeps a result that was never written from passing as a count of zero.
  int64_t n = -1, entries = -1;
  EXPECT_EQ(store->CountAbove(1, day, score, &n, &entries), StoreResult::Ok);
  return n;
}

// The number of listed scores on level 1's board of the day (0: all time), from the buckets.
int64_t Entries(Storage* store, int64_t day) {
  // The score passed below matters only to n. Entries includes zero scores, which a count above 0
  // leaves out.
  int64_t n = -1, entries = -1;
  EXPECT_EQ(store->CountAbove(1, day, 0, &n, &entries), StoreResult::Ok);
  return entries;
}

}  // namespace

TEST_P(StorageTest, MigratesOnceAndReopens) {
  std::string path;
  auto store = FreshStore(GetParam(), &path);
  VMS_NEED_STORE(store);
  EXPECT_EQ(store->SchemaVersion(), 3);
  EXPECT_TRUE(store->Healthy());
  ASSERT_EQ(store->CreatePlayer(Player("a")), StoreResult::Ok);
  if (GetParam() == "sqlite") {
    // The first store is destroyed before the same file is opened again, so the player found below
    // must have come from disk.
    store.reset();
    SqliteStorage again(path, 2);
    std::string error;
    ASSERT_TRUE(again.Open(&error)) << error;
    PlayerRow p;
    EXPECT_EQ(again.FindPlayer("a", &p), StoreResult::Ok);
    EXPECT_EQ(again.SchemaVersion(), 3);
  }
}

TEST(StorageMigration, AnOlderStoreCountsItsZeroScoresInTheBoardsSize) {
  std::string path;
  auto store = FreshStore("sqlite", &path);
  ASSERT_EQ(store->CreatePlayer(Player("a")), StoreResult::Ok);
  // Two zero scores on different days and one of 70, so both the all-time board and each day board
  // depend on the zero bucket.
  AddScore(store.get(), "a", "s1", 0);
  AddScore(store.get(), "a", "s2", 0, 20001);
  AddScore(store.get(), "a", "s3", 70);
  store.reset();
  // Back to the first schema: no bucket for the zero scores.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // With only version 1 left on record, Open has the later schema steps to do again, and must
  // rebuild the missing zero cells from the score rows.
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM rank_buckets WHERE lvl = 0 AND idx = 0; DROP TABLE board_versions;"
                             "DELETE FROM schema_version WHERE version > 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  SqliteStorage again(path, 2);
  std::string error;
  ASSERT_TRUE(again.Open(&error)) << error;
  EXPECT_EQ(again.SchemaVersion(), 3);
  EXPECT_EQ(Entries(&again, 0), 3);
  EXPECT_EQ(Entries(&again, 20000), 2);
  EXPECT_EQ(Entries(&again, 20001), 1);
}

TEST_P(StorageTest, AStageIsUsedOnce) {
  auto store = FreshStore(GetParam());
  VMS_NEED_STORE(store);
  ASSERT_EQ(store->CreatePlayer(Player("a")), StoreResult::Ok);
  AddScore(store.get(), "a", "s1", 500);
  ScoreRow again;
  again.playerId = "a";
  again.stageId = "s1";
  // Hash and score both differ from the first submission, so the conflict can only come from the
  // stage.
  again.recordingHash = "x";
  again.level = 1;
  again.day = 20000;
  again.score = 900;
  EXPECT_EQ(store->AddScore(&again), StoreResult::Conflict);
  ScoreRow found;
  ASSERT_EQ(store->FindScoreByStage("s1", &found), StoreResult::Ok);
  EXPECT_EQ(found.score, 500);
  EXPECT_EQ(Above(store.get(), 0, 0), 1);  // the refused one left the counts alone
}

TEST_P(StorageTest, RanksTopAndNeighboursFollowTheBoard) {
  auto store = FreshStore(GetParam());
  VMS_NEED_STORE(store);
  for (const char* p : {"a", "b", "c"}) ASSERT_EQ(store->CreatePlayer(Player(p, std::string("N") + p)), StoreResult::Ok);
  // A fixed seed gives the same scores on every run.
  std::mt19937 random(3);
  std::vector<std::pair<int64_t, int64_t>> rows;  // score, id
  for (int i = 0; i < 120; ++i) {
    // About half the scores fall in 0 to 39, which forces many ties; the others are multiples of
    // 1000 up to about 4.29 trillion, spreading over the coarse buckets.
    int64_t score = random() % 2 ? random() % 40 : int64_t(random()) * 1000;
    // Days alternate, so each of the two day boards gets 60 of the 120 scores.
    int64_t day = 20000 + i % 2;
    int64_t id = AddScore(store.get(), std::string(1, "abc"[i % 3]), "s" + std::to_string(i), score, day);
    rows.push_back({score, id});
  }
  auto plainAbove = [&](int64_t s) {
    // Strictly greater: tied scores don't count against each other and so share a rank.
    return int64_t(std::count_if(rows.begin(), rows.end(), [&](const std::pair<int64_t, int64_t>& r) { return r.first > s; }));
  };
  for (const auto& r : rows) EXPECT_EQ(Above(store.get(), 0, r.first), plainAbove(r.first));
  EXPECT_EQ(Entries(store.get(), 0), 120);
  std::vector<std::pair<int64_t, int64_t>> order = rows;
  // Highest score first, and among equals the smaller id. Top and Neighbours must break ties the
  // same way or the id comparisons below fail.
  std::sort(order.begin(), order.end(), [](const std::pair<int64_t, int64_t>& x, const std::pair<int64_t, int64_t>& y) {
    return x.first != y.first ? x.first > y.first : x.second < y.second;
  });
  std::vector<ScoreRow> top;
  ASSERT_EQ(store->Top(1, 0, 100, &top), StoreResult::Ok);
  ASSERT_EQ(top.size(), 100u);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].id, order[i].second) << i;
  // AddScore never sets a name, so this one has to come from the player's row.
  EXPECT_EQ(top[0].name, "N" + top[0].playerId);
  // Around the 50th: the four before it, nearest first, and the four after.
  ScoreRow pivot;
  ASSERT_EQ(store->FindScore(order[50].second, &pivot), StoreResult::Ok);
  std::vector<ScoreRow> above, below;
  ASSERT_EQ(store->Neighbours(1, 0, pivot, 4, &above, &below), StoreResult::Ok);
  ASSERT_EQ(above.size(), 4u);
  ASSERT_EQ(below.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // For i = 0 to 3 this expects positions 49, 48, 47, 46 above the pivot and 51 to 54 below it.
    EXPECT_EQ(above[size_t(i)].id, order[size_t(49 - i)].second);
    EXPECT_EQ(below[size_t(i)].id, order[size_t(51 + i)].second);
  }
  // The day boards hold only their day's scores.
  std::vector<ScoreRow> day;
  ASSERT_EQ(store->Top(1, 20001, 100, &day), StoreResult::Ok);
  // 60 is under the limit of 100, so the list is the whole board and can serve as the plain count
  // below.
  EXPECT_EQ(day.size(), 60u);
  for (const ScoreRow& s : day) EXPECT_EQ(s.day, 20001);
  EXPECT_EQ(Above(store.get(), 20001, 0), int64_t(std::count_if(day.begin(), day.end(), [](const ScoreRow& s) { return s.score > 0; })));
  EXPECT_EQ(Entries(store.get(), 20001), 60);
}

TEST_P(StorageTest, HiddenAndDeletedScoresLeaveTheCounts) {
  auto store = FreshStore(GetParam());
  VMS_NEED_STORE(store);
  ASSERT_EQ(store->CreatePlayer(Player("a")), StoreResult::Ok);
  ASSERT_EQ(store->CreatePlayer(Player("b")), StoreResult::Ok);
  int64_t a1 = AddScore(store.get(), "a", "s1", 300);
  AddScore(store.get(), "a", "s2", 200);
  int64_t b1 = AddScore(store.get(), "b", "s3", 250);
  AddScore(store.get(), "a", "s4", 0);
  EXPECT_EQ(Above(store.get(), 0, 100), 3);
  EXPECT_EQ(Entries(store.get(), 0), 4);
  // Of 300, 200, 250 and 0, hiding the 300 leaves 200 and 250 above 100.
  ASSERT_EQ(store->SetScoreHidden(a1, true), StoreResult::Ok);
  EXPECT_EQ(Above(store.get(), 0, 100), 2);
  // Hiding the player also takes out the 200 and the zero, leaving b's 250 as the only entry.
  ASSERT_EQ(store->SetPlayerHidden("a", true), StoreResult::Ok);
  EXPECT_EQ(Above(store.get(), 0, 100), 1);
  EXPECT_EQ(Entries(store.get(), 0), 1);
  ScoreRow best;
  EXPECT_EQ(store->PlayerBest("a", 1, 0, &best), StoreResult::NotFound);
  // Showing the player brings back only the score that was not hidden by itself.
  ASSERT_EQ(store->SetPlayerHidden("a", false), StoreResult::Ok);
  EXPECT_EQ(Above(store.get(), 0, 100), 2);
  ASSERT_EQ(store->PlayerBest("a", 1, 0, &best), StoreResult::Ok);
  EXPECT_EQ(best.score, 200);
  EXPECT_EQ(Entries(store.get(), 0), 3);  // the zero score came back with its player
  // Removes the 250 from both the all-time and the day board; the 200 and the zero remain as the
  // day's two entries.
  ASSERT_EQ(store->DeleteScore(b1), StoreResult::Ok);
  EXPECT_EQ(Above(store.get(), 0, 100), 1);
  EXPECT_EQ(Above(store.get(), 20000, 100), 1);
  EXPECT_EQ(Entries(store.get(), 20000), 2);
  // Takes the player's scores along, including the 300 that was still hidden; hidden scores must
  // not be subtracted from the counts a second time.
  ASSERT_EQ(store->DeletePlayer("a"), StoreResult::Ok);
  EXPECT_EQ(Above(store.get(), 0, 0), 0);
  EXPECT_EQ(Entries(store.get(), 0), 0);
  PlayerRow gone;
  EXPECT_EQ(store->FindPlayer("a", &gone), StoreResult::NotFound);
  EXPECT_EQ(store->SetScoreHidden(999, true), StoreResult::NotFound);
  EXPECT_EQ(store->DeletePlayer("zz"), StoreResult::NotFound);
}

TEST_P(StorageTest, ClearsOnlyUnusedExpiredStages) {
  auto store = FreshStore(GetParam());
  VMS_NEED_STORE(store);
  ASSERT_EQ(store->CreatePlayer(Player("a")), StoreResult::Ok);
  // Issued on day 1, at 86400000 ms, well before the cutoff of 4000000000, so only its being used
  // can save it.
  AddScore(store.get(), "a", "used", 10, 1);
  for (int i = 0; i < 3; ++i) {
    StageRow s;
    s.id = "old" + std::to_string(i);
    s.playerId = "a";
    // old0 and old1 fall before the cutoff and go; old2 is issued after it and stays.
    s.issuedMs = i == 2 ? 5000000000 : 1000;
    ASSERT_EQ(store->CreateStage(s), StoreResult::Ok);
  }
  int64_t removed = 0;
  ASSERT_EQ(store->ClearExpiredStages(4000000000, &removed), StoreResult::Ok);
  EXPECT_EQ(removed, 2);
  StageRow s;
  EXPECT_EQ(store->FindStage("used", &s), StoreResult::Ok);
  EXPECT_EQ(store->FindStage("old2", &s), StoreResult::Ok);
  EXPECT_EQ(store->FindStage("old0", &s), StoreResult::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Engines, StorageTest, ::testing::Values("sqlite", "postgresql"));
