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

// Opens the store of the engine at location (SQLite's file, PostgreSQL's connection string).
inline std::unique_ptr<Storage> OpenStore(const std::string& engine, const std::string& location) {
  std::unique_ptr<Storage> store;
  if (engine == "sqlite") {
    store.reset(new SqliteStorage(location, 4));
  } else {
    store.reset(new PostgresStorage(location, 4));
  }
  std::string error;
  EXPECT_TRUE(store->Open(&error)) << error;
  return store;
}

// Opens a fresh, empty store of the engine ("sqlite" or "postgresql"), its location given back;
// null (skip the test) when PostgreSQL cannot be started here.
inline std::unique_ptr<Storage> FreshStore(const std::string& engine, std::string* location = nullptr) {
  std::string where;
  if (engine == "sqlite") {
    where = ScratchFolder("vms-sqlite") + "/state/scores.db";
  } else {
    std::string why;
    PgCluster* cluster = SharedPgCluster(&why);
    if (!cluster) return nullptr;
    where = cluster->NewDatabase();
  }
  if (location) *location = where;
  return OpenStore(engine, where);
}

#define VMS_NEED_STORE(store)                                       \
  if (!(store)) {                                                   \
    std::string why;                                                \
    SharedPgCluster(&why);                                          \
    GTEST_SKIP() << "PostgreSQL unavailable: " << why;             \
  }
