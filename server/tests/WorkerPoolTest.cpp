// WorkerPoolTest.cpp: a replay that loops, sleeps, crashes or hoards memory costs only its worker;
// the next replay is answered by a fresh one.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "FakeReplayer.h"
#include "WorkerPool.h"

namespace {

// An unset variable gives an empty string, never a null pointer. Each test skips itself on an
// empty path, so a run outside ctest does not fail.
std::string FakeWorker() {
  const char* path = getenv("VMS_FAKE_WORKER");
  return path ? path : "";
}

// SIGKILLs this process's children (the pool's workers, by their ids); returns how many.
int KillChildren() {
  int killed = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    int pid = atoi(e->d_name);
    // atoi gives 0 for a name that does not start with a number, which drops "." and "self" and
    // leaves the process folders.
    if (pid <= 0) continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may hold spaces or a ')' itself, so parsing
    // starts after the last one: from " S 123" the state is skipped and 123 is the parent's id.
    size_t close = line.rfind(')');
    int ppid = 0;
    if (close != std::string::npos && sscanf(line.c_str() + close + 1, " %*c %d", &ppid) == 1 && ppid == getpid() &&
        kill(pid, SIGKILL) == 0)
      ++killed;
  }
  closedir(proc);
  return killed;
}

}  // namespace

TEST(WorkerPool, HostileReplaysCostOnlyTheirWorker) {
  if (FakeWorker().empty()) GTEST_SKIP() << "VMS_FAKE_WORKER is not set (run through ctest)";
  WorkerLimits limits{1, 64, 3};
  WorkerPool pool(FakeWorker(), {"1", "64"}, 1, limits);
  ReplayVerdict v;
  ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 42), 9, &v)) << v.reason;
  EXPECT_TRUE(v.valid);
  EXPECT_EQ(v.score, 42);
  EXPECT_EQ(v.seconds, 303);
  // Taken after the first good replay, so that the worker's first start cannot satisfy the final
  // comparison.
  int starts = pool.Restarts();
  for (const char* mode : {"loop", "sleep", "crash", "hoard"}) {
    auto start = std::chrono::steady_clock::now();
    // False means that no verdict came back. A recording that a worker judged and refused returns
    // true with valid false, as the "bad" case below shows.
    EXPECT_FALSE(pool.Verify(FakeRecording("s", 1, 1, 303, mode), 9, &v)) << mode;
    EXPECT_FALSE(v.reason.empty());
    // Within the wall-clock limit (3 s), twice over for the retry a dead worker gets.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7)) << mode;
    ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 7), 9, &v)) << mode << ": " << v.reason;
    EXPECT_EQ(v.score, 7);
  }
  EXPECT_GT(pool.Restarts(), starts);
  ReplayVerdict refused;
  ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 1, 303, "bad"), 9, &refused));
  EXPECT_FALSE(refused.valid);
  EXPECT_EQ(refused.reason, "the recording does not replay");
}

TEST(WorkerPool, AWorkerKilledFromOutsideIsReplacedUnseen) {
  if (FakeWorker().empty()) GTEST_SKIP() << "VMS_FAKE_WORKER is not set (run through ctest)";
  WorkerPool pool(FakeWorker(), {"2", "64"}, 2, WorkerLimits{2, 64, 5});
  ReplayVerdict v;
  ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 1), 1, &v));
  ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 1), 1, &v));
  // Without at least one worker really killed, the replays below would prove nothing.
  ASSERT_GE(KillChildren(), 1);
  // kill only sends the signal; the pause gives the workers time to be gone before the next
  // request.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(pool.Verify(FakeRecording("s", 1, 5), 1, &v)) << v.reason;
    EXPECT_EQ(v.score, 5);
  }
}

TEST(WorkerPool, SeveralThreadsShareThePool) {
  if (FakeWorker().empty()) GTEST_SKIP() << "VMS_FAKE_WORKER is not set (run through ctest)";
  WorkerPool pool(FakeWorker(), {"2", "64"}, 3, WorkerLimits{2, 64, 5});
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        ReplayVerdict v;
        // Every replay has its own score (thread 3, round 7 expects 307), so an answer handed to
        // the wrong thread is not counted.
        if (pool.Verify(FakeRecording("s", 1, t * 100 + i), 1, &v) && v.score == t * 100 + i) ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 120);
}
