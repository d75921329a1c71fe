// PostgresStorage.h: the shared store for several servers, over libpq with parametrised statements.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "SqlStorage.h"

class PostgresStorage : public SqlStorage {
 public:
  // conninfo: a libpq connection string; connections: the pool's size.
  PostgresStorage(const std::string& conninfo, int connections);
  ~PostgresStorage() override;
  const char* EngineName() const override { return "postgresql"; }
  // PostgreSQL is backed up with its own tools (pg_dump); this says so.
  bool Backup(const std::string& path, std::string* error) override;
  // Counts the notifications of a listening connection of its own, started at the first call.
  int64_t ChangesSeen() override;

 protected:
  SqlConnection* Connect(std::string* error) override;
  const char* SerialKey() const override { return "BIGSERIAL PRIMARY KEY"; }
  // Two servers starting together: the second waits for the first one's migrations.
  bool LockSchema(SqlConnection* connection) override;
  bool NotifyChange(SqlConnection* connection) override;

 private:
  // The listening thread: connects, listens, counts what it hears, and connects again when lost.
  void Listen();
  void HearUntilLost(void* conn);

  std::string conninfo_;
  std::once_flag listenOnce_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> hearing_{false};
  std::atomic<int64_t> heard_{0};
};
