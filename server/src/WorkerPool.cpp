// WorkerPool.cpp: starting, feeding, timing out and restarting the replay workers.
#include "WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

// AddressSanitizer maps terabytes of shadow memory, so a worker under it cannot live within an
// address-space limit; its own RSS limit stands in.
#if defined(__SANITIZE_ADDRESS__)
#define VMS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VMS_ASAN 1
#endif
#endif

namespace {

const uint32_t kMaxRequest = 1u << 20;  // a recording is at most 256 KiB; a bit of room around it
const uint32_t kMaxReason = 1024;

void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Reads exactly size bytes; deadline < 0 waits without end (the worker's side).
bool ReadAll(int fd, char* data, size_t size, std::chrono::steady_clock::time_point* deadline) {
  while (size) {
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p = {fd, POLLIN, 0};
      int rc = poll(&p, 1, int(left.count()));
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) return false;
    }
    ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

std::string EncodeVerdict(const ReplayVerdict& v) {
  std::string out(1, v.valid ? '\1' : '\0');
  uint64_t score = uint64_t(v.score), seconds;
  memcpy(&seconds, &v.seconds, sizeof seconds);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(score >> (8 * i)));
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(seconds >> (8 * i)));
  std::string reason = v.reason.substr(0, kMaxReason);
  PutU32(&out, uint32_t(reason.size()));
  return out + reason;
}

}  // namespace

WorkerPool::WorkerPool(const std::string& program, const std::vector<std::string>& args, int workers,
                       const WorkerLimits& limits)
    : program_(program), args_(args), limits_(limits) {
  // A worker may die while its request is written: that is an error to handle, not a signal.
  signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < workers; ++i) {
    Worker* w = new Worker;
    all_.push_back(w);
    idle_.push_back(w);
  }
}

WorkerPool::~WorkerPool() {
  for (Worker* w : all_) {
    Stop(w);
    delete w;
  }
}

bool WorkerPool::Start(Worker* w) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program_.c_str()));
  for (const std::string& a : args_) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
#ifdef VMS_ASAN
  std::string asan = "ASAN_OPTIONS=hard_rss_limit_mb=" + std::to_string(limits_.memoryMb * 2) + ":detect_leaks=0";
  env.push_back(const_cast<char*>(asan.c_str()));
#endif
  env.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return false;
  }
  w->pid = pid;
  w->toWorker = in[1];
  w->fromWorker = out[0];
  std::lock_guard<std::mutex> lock(mutex_);
  ++starts_;
  return true;
}

void WorkerPool::Stop(Worker* w) {
  if (w->pid > 0) {
    kill(w->pid, SIGKILL);
    while (waitpid(w->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (w->toWorker >= 0) close(w->toWorker);
  if (w->fromWorker >= 0) close(w->fromWorker);
  *w = Worker();
}

WorkerPool::Worker* WorkerPool::Acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  available_.wait(lock, [this] { return !idle_.empty(); });
  Worker* w = idle_.back();
  idle_.pop_back();
  return w;
}

void WorkerPool::Release(Worker* w) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(w);
  }
  available_.notify_one();
}

int WorkerPool::Restarts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

bool WorkerPool::Exchange(Worker* w, const std::string& request, std::string* answer) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits_.wallSeconds);
  char head[21];
  if (!WriteAll(w->toWorker, request.data(), request.size()) || !ReadAll(w->fromWorker, head, 21, &deadline))
    return false;
  uint32_t reasonSize = GetU32(head + 17);
  if (reasonSize > kMaxReason) return false;
  std::string reason(reasonSize, '\0');
  if (!ReadAll(w->fromWorker, &reason[0], reasonSize, &deadline)) return false;
  *answer = std::string(head, 21) + reason;
  return true;
}

bool WorkerPool::Verify(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) {
  *verdict = ReplayVerdict();
  if (recording.size() > kMaxRequest) return verdict->reason = "the recording is too large", false;
  std::string request;
  PutU32(&request, seed);
  PutU32(&request, uint32_t(recording.size()));
  request += recording;
  Worker* w = Acquire();
  std::string answer;
  bool ok = (w->pid > 0 || Start(w)) && Exchange(w, request, &answer);
  if (!ok && waitpid(w->pid, nullptr, WNOHANG) == 0) {
    // Alive but past its wall-clock limit, or answering nonsense: this recording's fault.
    Stop(w);
  } else if (!ok) {
    // Dead already: it may have died before this request (killed from outside), so a fresh
    // worker gets the request once more.
    w->pid = -1;
    Stop(w);
    ok = Start(w) && Exchange(w, request, &answer);
    if (!ok) Stop(w);
  }
  Release(w);
  if (!ok) return verdict->reason = "the replay passed its time or memory limit", false;
  verdict->valid = answer[0] != 0;
  uint64_t score = 0, seconds = 0;
  for (int i = 7; i >= 0; --i) score = score << 8 | static_cast<unsigned char>(answer[1 + i]);
  for (int i = 7; i >= 0; --i) seconds = seconds << 8 | static_cast<unsigned char>(answer[9 + i]);
  verdict->score = int64_t(score);
  memcpy(&verdict->seconds, &seconds, sizeof seconds);
  verdict->reason = answer.substr(21);
  return true;
}

namespace {

// The address space this process has mapped already. A sanitizer build reserves terabytes for its
// shadow memory at start, so the replay's allowance is counted on top of what is there.
rlim_t MappedBytes() {
  unsigned long pages = 0;
  if (FILE* statm = fopen("/proc/self/statm", "r")) {
    if (fscanf(statm, "%lu", &pages) != 1) pages = 0;
    fclose(statm);
  }
  return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

int RunVerifyWorker(Replayer* replayer, int cpuSeconds, int memoryMb) {
  signal(SIGPIPE, SIG_DFL);
  rlim_t allowed = MappedBytes() + (rlim_t(memoryMb) << 20);
  rlimit memory = {allowed, allowed};
  rlimit noCore = {0, 0};
  if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) return 1;
  for (;;) {
    char head[8];
    if (!ReadAll(0, head, 8, nullptr)) return 0;
    uint32_t seed = GetU32(head), size = GetU32(head + 4);
    if (size > kMaxRequest) return 1;
    std::string recording(size, '\0');
    if (size && !ReadAll(0, &recording[0], size, nullptr)) return 1;
    // This replay may use cpuSeconds beyond what the worker has used so far; past it, SIGXCPU ends it.
    rusage used;
    getrusage(RUSAGE_SELF, &used);
    rlimit cpu;
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_cur = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1 + cpuSeconds);
    if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
    setrlimit(RLIMIT_CPU, &cpu);
    ReplayVerdict verdict;
    replayer->Replay(recording, seed, &verdict);
    std::string answer = EncodeVerdict(verdict);
    if (!WriteAll(1, answer.data(), answer.size())) return 1;
  }
}
