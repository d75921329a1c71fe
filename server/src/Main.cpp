// Main.cpp: velmarine-scores: the score server, its replay worker and the operator's commands.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AccessLog.h"
#include "Config.h"
#include "GameReplayer.h"
#include "HttpFront.h"
#include "Operator.h"
#include "PostgresStorage.h"
#include "Service.h"
#include "SqliteStorage.h"
#include "WorkerPool.h"

namespace {

const char kUsage[] =
    "usage: velmarine-scores [--config FILE] [--check-config]\n"
    "       velmarine-scores [--config FILE] COMMAND ARGS...\n"
    "Serves the online scores of Kestan Velmarine II (see velmarine-scores.conf for the settings).\n"
    "  --config FILE    read the settings from FILE (no file: the defaults)\n"
    "  --check-config   check the settings and exit\n"
    "Commands: hide-player ID, show-player ID, delete-player ID, hide-score ID, show-score ID,\n"
    "  delete-score ID, rename ID NAME, backup FILE, clear-stages\n";

// Finds the path of the running executable, which Serve hands to the WorkerPool as the program to
// start for its workers. readlink writes no terminating zero, so the string is built from the
// returned length n. The result is empty when the link cannot be read.
std::string OwnProgram() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// The caller owns the new storage and still has to call Open on it. Any database value other than
// "postgresql" gives SQLite.
Storage* MakeStorage(const Config& config, int connections) {
  if (config.database == "postgresql") return new PostgresStorage(config.postgresql, connections);
  return new SqliteStorage(config.sqlitePath, connections);
}

// Entry of the replay worker, with the argument list that Serve builds: argv[1] is --verify-worker
// and option pairs follow from argv[2]. A missing option keeps its default of 5 or 256, and an
// unknown pair is skipped.
int WorkerMain(int argc, char** argv) {
  int cpu = 5, memory = 256;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--cpu")) cpu = atoi(argv[i + 1]);
    if (!strcmp(argv[i], "--memory")) memory = atoi(argv[i + 1]);
  }
  GameReplayer replayer;
  return RunVerifyWorker(&replayer, cpu, memory);
}

// Waits for SIGTERM or SIGINT on its own thread, then stops the HTTP server.
void WatchSignals(HttpFront* front) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  int signal = 0;
  // sigwait needs both signals blocked in every thread. main blocks them before Serve starts any,
  // otherwise the default action would end the process before Stop is called.
  sigwait(&set, &signal);
  front->Stop();
}

// Each object is declared after those it points to, so the reverse order of destruction takes down
// front first, then service, workers, storage and log. Keep that order when adding one.
int Serve(const Config& config, const char* program) {
  std::string error;
  AccessLog log;
  if (!log.Open(config.accessLog, &error)) return fprintf(stderr, "velmarine-scores: %s\n", error.c_str()), 1;
  std::unique_ptr<Storage> storage(MakeStorage(config, config.threads + 1));
  if (!storage->Open(&error)) return fprintf(stderr, "velmarine-scores: %s\n", error.c_str()), 1;
  WorkerLimits limits{config.verifyCpuSeconds, config.verifyMemoryMb, config.verifyWallSeconds};
  WorkerPool workers(program, {"--verify-worker", "--cpu", std::to_string(config.verifyCpuSeconds), "--memory",
                               std::to_string(config.verifyMemoryMb)},
                     config.verifyWorkers, limits);
  GameReplayer replayer;
  Service service(config, storage.get(), &workers, &replayer);
  HttpFront front(config, &service, &log);
  // Bind comes before the watcher thread starts, so a failed bind can simply return with no thread
  // to join. The line printed next uses front.Port(), because a configured port 0 is replaced by
  // the one actually taken.
  if (!front.Bind(&error)) return fprintf(stderr, "velmarine-scores: %s\n", error.c_str()), 1;
  fprintf(stderr, "velmarine-scores: listening on %s port %d (%s)\n", config.listen.c_str(), front.Port(),
          storage->EngineName());
  std::thread watcher(WatchSignals, &front);
  bool ok = front.Run();
  // Run can also return without a signal, and the watcher would then still sit in sigwait. This
  // wakes it so that join ends. Leaving out the join would terminate the process when the
  // std::thread is destroyed.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the ordinary parsing, which would reject --verify-worker as unknown. A worker
  // reads no configuration file and leaves the signal mask as it was.
  if (argc >= 2 && !strcmp(argv[1], "--verify-worker")) return WorkerMain(argc, argv);
  std::string configPath, command;
  bool check = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return fputs(kUsage, stdout), 0;
    // Options count only before the command. After it, everything but --help and -h becomes one of
    // its arguments, so "backup --config" passes "--config" as the file.
    if (a == "--config" && i + 1 < argc && command.empty()) configPath = argv[++i];
    else if (a == "--check-config" && command.empty()) check = true;
    else if (command.empty() && IsOperatorCommand(a)) command = a;
    else if (!command.empty()) args.push_back(a);
    else return fprintf(stderr, "velmarine-scores: unknown argument '%s'\n%s", a.c_str(), kUsage), 2;
  }
  Config config;
  std::string error;
  if (!configPath.empty() && !LoadConfigFile(configPath, &config, &error))
    return fprintf(stderr, "velmarine-scores: %s: %s\n", configPath.c_str(), error.c_str()), 1;
  // Comes after loading, so a bad file has already returned 1, and before the root test, so root
  // may check a configuration too.
  if (check) return puts("velmarine-scores: the configuration is good"), 0;
  if (geteuid() == 0)
    return fputs("velmarine-scores: refusing to run as root; start it as an ordinary user\n", stderr), 1;
  // SIGTERM and SIGINT go to the watcher thread; a client gone mid-answer is an error, not a signal.
  signal(SIGPIPE, SIG_IGN);
  // Must run before any thread is created, since new threads inherit this mask.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (command.empty()) return Serve(config, OwnProgram().c_str());
  std::unique_ptr<Storage> storage(MakeStorage(config, 1));
  if (!storage->Open(&error)) return fprintf(stderr, "velmarine-scores: %s\n", error.c_str()), 1;
  // This Service only supplies the time with the configured clock offset. NowMs touches none of
  // the three null pointers, and no other method may be called on it.
  Service clock(config, nullptr, nullptr, nullptr);
  return RunOperatorCommand(config, storage.get(), command, args, clock.NowMs());
}
