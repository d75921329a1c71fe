// Engines.h: the store under test, SQLite in a temporary file or PostgreSQL in the shared cluster.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PgCluster.h"
#include "PostgresStorage.h"
#include "SqliteStorage.h"

// Opens a fresh, empty store of the engine ("sqlite" or "postgresql"); skips the test when
// PostgreSQL cannot be started here.
inline std::unique_ptr<Storage> FreshStore(const std::string& engine, std::string* sqlitePath = nullptr) {
  std::unique_ptr<Storage> store;
  if (engine == "sqlite") {
    char folder[] = "/tmp/vms-sqlite-XXXXXX";
    std::string path = std::string(mkdtemp(folder)) + "/state/scores.db";
    if (sqlitePath) *sqlitePath = path;
    store.reset(new SqliteStorage(path, 4));
  } else {
    std::string why;
    PgCluster* cluster = SharedPgCluster(&why);
    if (!cluster) return nullptr;
    store.reset(new PostgresStorage(cluster->NewDatabase(), 4));
  }
  std::string error;
  EXPECT_TRUE(store->Open(&error)) << error;
  return store;
}

#define VMS_NEED_STORE(store)                                       \
  if (!(store)) {                                                   \
    std::string why;                                                \
    SharedPgCluster(&why);                                          \
    GTEST_SKIP() << "PostgreSQL unavailable: " << why;             \
  }
