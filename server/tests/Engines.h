// Engines.h: the store under test, SQLite in a temporary file or PostgreSQL in the shared cluster.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PgCluster.h"
#include "PostgresStorage.h"
#include "SqliteStorage.h"

// A new folder under /tmp named from prefix, removed when the test program ends.
inline std::string ScratchFolder(const char* prefix) {
  static std::vector<std::string>* made = nullptr;
  if (!made) {
    made = new std::vector<std::string>;
    atexit([] {
      std::error_code ignored;
      for (const std::string& folder : *made) std::filesystem::remove_all(folder, ignored);
    });
  }
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  std::string folder = mkdtemp(&pattern[0]) ? pattern : std::string("/tmp");
  made->push_back(folder);
  return folder;
}

// Opens a fresh, empty store of the engine ("sqlite" or "postgresql"); skips the test when
// PostgreSQL cannot be started here.
inline std::unique_ptr<Storage> FreshStore(const std::string& engine, std::string* sqlitePath = nullptr) {
  std::unique_ptr<Storage> store;
  if (engine == "sqlite") {
    std::string path = ScratchFolder("vms-sqlite") + "/state/scores.db";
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
