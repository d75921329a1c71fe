// RankBuckets.cpp: which nested buckets a score touches and which ones lie above it.
#include "RankBuckets.h"

std::vector<BucketCell> BucketCellsOf(int64_t score) {
  std::vector<BucketCell> cells;
  for (int level = 0; level < kBucketLevels; ++level) {
    int64_t index = score >> (4 * level);
    // Score 300 gives cells {0, 300}, {1, 18} and {2, 1}; from level 3 up the index is 0 and is
    // skipped.
    if (index != 0 || level == 0) cells.push_back({level, index});
  }
  return cells;
}

std::vector<BucketRange> BucketRangesAbove(int64_t score) {
  std::vector<BucketRange> ranges;
  for (int level = 0; level < kBucketLevels; ++level) {
    int64_t index = score >> (4 * level);
    // The last index of the group of 16. Score 300 gives 301..303, 19..31, 2..15, then 1..15 at
    // each higher level.
    int64_t groupLast = (index | 15);
    ranges.push_back({level, index + 1, groupLast});
  }
  return ranges;
}

std::vector<BucketRange> BucketRangesOfAll() {
  std::vector<BucketRange> ranges;
  for (int level = 0; level < kBucketLevels; ++level) ranges.push_back({level, level == 0 ? 0 : 1, 15});
  return ranges;
}
