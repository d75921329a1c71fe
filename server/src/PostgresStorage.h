// PostgresStorage.h: the shared store for several servers, over libpq with parametrised statements.
#pragma once
#include <string>

#include "SqlStorage.h"

class PostgresStorage : public SqlStorage {
 public:
  // conninfo: a libpq connection string; connections: the pool's size.
  PostgresStorage(const std::string& conninfo, int connections);
  const char* EngineName() const override { return "postgresql"; }
  // PostgreSQL is backed up with its own tools (pg_dump); this says so.
  bool Backup(const std::string& path, std::string* error) override;

 protected:
  SqlConnection* Connect(std::string* error) override;
  const char* SerialKey() const override { return "BIGSERIAL PRIMARY KEY"; }
  // Two servers starting together: the second waits for the first one's migrations.
  bool LockSchema(SqlConnection* connection) override;

 private:
  std::string conninfo_;
};
