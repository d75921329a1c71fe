// WorkerPool.h: replays in worker processes with CPU-time, memory and wall-clock limits.
//
// Each worker is the server program started again with --verify-worker: it reads one request at a
// time on its standard input and answers on its standard output. A replay that loops, crashes or
// runs out of memory ends only its worker (killed at the wall-clock limit), which is started again.
#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Verifier.h"

struct WorkerLimits {
  int cpuSeconds = 5;
  int memoryMb = 256;
  int wallSeconds = 10;
};

class WorkerPool : public Verifier {
 public:
  // program: the worker's executable; args: its arguments after the program name.
  WorkerPool(const std::string& program, const std::vector<std::string>& args, int workers,
             const WorkerLimits& limits);
  ~WorkerPool() override;
  bool Verify(const std::string& recording, uint32_t seed, ReplayVerdict* verdict) override;
  // Workers started since the pool was made (for the health answer and tests).
  int Restarts();

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1, fromWorker = -1;
  };
  bool Start(Worker* w);
  void Stop(Worker* w);
  bool Exchange(Worker* w, const std::string& request, std::string* answer);
  Worker* Acquire();
  void Release(Worker* w);

  std::string program_;
  std::vector<std::string> args_;
  WorkerLimits limits_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<Worker*> all_;  // owned
  std::vector<Worker*> idle_;
  int starts_ = 0;
};

// The worker's side: sets its memory limit, then answers requests on fds 0 and 1 until its input
// ends. Each replay gets cpuSeconds of CPU time more than the worker has used so far.
int RunVerifyWorker(Replayer* replayer, int cpuSeconds, int memoryMb);
