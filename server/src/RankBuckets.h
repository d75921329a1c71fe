// RankBuckets.h: counts of a board's scores in nested buckets, so a rank costs a fixed number of rows.
//
// Level k holds buckets of width 16^k; a score s lies in bucket s >> 4k at each level. The scores
// above s are those in the higher buckets of s's own level-0 group of 16, then of its level-1 group,
// and so on up: at most 15 buckets a level, 12 levels for scores below 2^48, whatever the board's size.
// Bucket 0 of a level above 0 is never summed (no score is below 0), so it is not kept; level 0's
// bucket 0 counts the zero scores, so the board's whole size is a fixed number of rows too.
#pragma once
#include <cstdint>
#include <vector>

struct BucketCell {
  int level;
  int64_t index;
};

struct BucketRange {
  int level;
  int64_t first, last;  // inclusive; first > last when the level adds nothing
};

const int kBucketLevels = 12;
const int64_t kScoreLimit = int64_t(1) << 48;  // scores are 0 .. kScoreLimit - 1

// The buckets a score adds one to (lowest level first; bucket 0s above level 0 left out).
std::vector<BucketCell> BucketCellsOf(int64_t score);
// The bucket ranges whose counts sum to the number of scores strictly above score.
std::vector<BucketRange> BucketRangesAbove(int64_t score);
// The bucket ranges whose counts sum to the number of scores on the board: the zero scores and, at
// each level k, the scores from 16^k to 16^(k+1) - 1.
std::vector<BucketRange> BucketRangesOfAll();
