// FakeWorker.cpp: a replay worker over the fake rules, for the worker pool's tests.
#include <cstdlib>

#include "FakeReplayer.h"
#include "WorkerPool.h"

int main(int argc, char** argv) {
  FakeReplayer replayer;
  return RunVerifyWorker(&replayer, argc > 1 ? atoi(argv[1]) : 2, argc > 2 ? atoi(argv[2]) : 64);
}
