// SqliteStorage.h: the embedded store, one SQLite file in WAL mode with synchronous=FULL.
#pragma once
#include <string>

#include "SqlStorage.h"

class SqliteStorage : public SqlStorage {
 public:
  // path: the database file; its folder is created when missing. connections: the pool's size.
  SqliteStorage(const std::string& path, int connections);
  const char* EngineName() const override { return "sqlite"; }
  // SQLite's online backup: a consistent copy while the server keeps writing.
  bool Backup(const std::string& path, std::string* error) override;

 protected:
  SqlConnection* Connect(std::string* error) override;
  const char* SerialKey() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
  bool LockSchema(SqlConnection*) override { return true; }  // BEGIN IMMEDIATE already holds it

 private:
  std::string path_;
};
