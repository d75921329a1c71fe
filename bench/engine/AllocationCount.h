// AllocationCount.h: the number of heap allocations the benchmark program has made so far.
#pragma once

#include <cstdint>

int64_t AllocationCount();
