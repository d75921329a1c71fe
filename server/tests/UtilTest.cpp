// UtilTest.cpp: SHA-256, base64, names, day numbers, the rank buckets against a plain count, and the
// access log written from many threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "AccessLog.h"
#include "Base64.h"
#include "Crypto.h"
#include "Names.h"
#include "RankBuckets.h"
#include "Engines.h"
#include "Service.h"

// Checks the server's small helpers against fixed answers or a simpler calculation of the same
// result. Hashing, base64, names and days use chosen inputs on both sides of each limit. The
// bucket case keeps its own table of cells and compares range sums with a direct count, while the
// log case writes from several threads, closes the log and only then reads it back.
TEST(Crypto, Sha256KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits in the first padded block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes is exactly 15625 blocks of 64, so the padding needs a block of its own.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Crypto, ConstantTimeEqualAndRandom) {
  EXPECT_TRUE(ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "ab"));
  std::string a = RandomHex(16), b = RandomHex(16);
  // The argument counts bytes, and each becomes two hex digits.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

TEST(Base64, DecodesStrictly) {
  // Unused bits before the padding must be zero: "Zg==" is f, but the h in "Zh==" sets the lowest
  // of four spare bits and is refused.
  struct Case {
    const char* text;
    bool ok;
    const char* bytes;
  } cases[] = {
      {"", true, ""},         {"Zg==", true, "f"},   {"Zm8=", true, "fo"},    {"Zm9v", true, "foo"},
      {"Zm9vYg==", true, "foob"}, {"Zg=", false, ""}, {"Zh==", false, ""},    {"Zm9=", false, ""},
      {"Z===", false, ""},    {"Zg==Zg==", false, ""}, {"Zm9v\n", false, ""}, {"Zm*v", false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(DecodeBase64(c.text, &out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
  std::string all;
  // 256 bytes leave one over after groups of three, so the round trip covers padding as well as
  // every byte value.
  for (int i = 0; i < 256; ++i) all += char(i);
  std::string back;
  ASSERT_TRUE(DecodeBase64(EncodeBase64(all), &back));
  EXPECT_EQ(back, all);
}

TEST(Names, TheNameEntrysCharactersAndLength) {
  EXPECT_TRUE(IsValidName("QTX"));
  // Space and tilde are the two ends of printable ASCII.
  EXPECT_TRUE(IsValidName(" ~"));
  EXPECT_TRUE(IsValidName(std::string(18, 'a')));
  EXPECT_FALSE(IsValidName(std::string(19, 'a')));
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("tab\there"));
  EXPECT_FALSE(IsValidName("caf\xc3\xa9"));
  // The explicit length keeps the zero byte; without it the string would end at "a".
  EXPECT_FALSE(IsValidName(std::string("a\0b", 3)));
}

TEST(Days, TextAndNumberAgree) {
  int64_t day = 0;
  ASSERT_TRUE(ParseDay("1970-01-02", &day));
  EXPECT_EQ(day, 1);
  ASSERT_TRUE(ParseDay("2027-01-03", &day));
  EXPECT_EQ(DayText(day), "2027-01-03");
  // 28 days reach January 31, 28 more February 28, and the last 3 March 3, as 2027 has no leap
  // day.
  EXPECT_EQ(DayText(day + 59), "2027-03-03");
  ASSERT_TRUE(ParseDay("2028-02-29", &day));
  // 1970-01-01 would be day 0, the number the boards use for all time.
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-01", "1970-01-01", "x027-01-01", ""})
    EXPECT_FALSE(ParseDay(bad, &day)) << bad;
}

TEST(RankBuckets, SumsMatchAPlainCount) {
  std::mt19937_64 random(5);
  std::vector<int64_t> scores;
  std::map<std::pair<int, int64_t>, int64_t> buckets;
  auto add = [&](int64_t s) {
    scores.push_back(s);
    // One score raises one count in each cell that BucketCellsOf names for it.
    for (const BucketCell& c : BucketCellsOf(s)) ++buckets[{c.level, c.index}];
  };
  // Values on either side of powers of 16, plus the lowest and highest scores.
  for (int64_t edge : {int64_t(0), int64_t(1), int64_t(15), int64_t(16), int64_t(255), int64_t(256), kScoreLimit - 1})
    add(edge);
  for (int i = 0; i < 3000; ++i) add(int64_t(random() % (i % 3 == 0 ? 5000 : uint64_t(kScoreLimit))));
  for (int64_t probe : {int64_t(0), int64_t(15), int64_t(16), int64_t(4999), kScoreLimit - 1, scores[100], scores[2000]}) {
    int64_t sum = 0;
    // The ranges must cover each higher score exactly once: a gap makes the sum too small, an
    // overlap too large.
    for (const BucketRange& r : BucketRangesAbove(probe))
      for (int64_t i = r.first; i <= r.last; ++i) {
        auto found = buckets.find({r.level, i});
        if (found != buckets.end()) sum += found->second;
      }
    EXPECT_EQ(sum, std::count_if(scores.begin(), scores.end(), [&](int64_t s) { return s > probe; })) << probe;
  }
  int64_t all = 0;
  // Unlike the ranges above 0, these must also take in the zero scores.
  for (const BucketRange& r : BucketRangesOfAll())
    for (int64_t i = r.first; i <= r.last; ++i) {
      auto found = buckets.find({r.level, i});
      if (found != buckets.end()) all += found->second;
    }
  EXPECT_EQ(all, int64_t(scores.size()));
  // Both ends are inclusive, so a range reads at most 16 cells.
  for (const BucketRange& r : BucketRangesAbove(12345)) EXPECT_LE(r.last - r.first, 15);
}

TEST(AccessLog, EveryLineFromEveryThreadArrivesWholeByTheClose) {
  std::string path = ScratchFolder("vms-log") + "/access.log";
  {
    AccessLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, &error)) << error;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 2000; ++i)
          log.Write({i, "10.0.0." + std::to_string(t), "GET", "/v1/boards/1/top", "", 200, 100, 5});
      });
    // Every writer has to finish before the log goes out of scope.
    for (std::thread& t : threads) t.join();
  }  // closing writes out what is held
  std::ifstream in(path);
  std::set<std::string> seen;
  std::string line;
  size_t lines = 0;
  while (std::getline(in, line)) {
    nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(entry.is_discarded()) << line;
    // Thread and counter together identify a line, giving 8 × 2000 = 16000 distinct keys. The set
    // exposes a lost line even if a doubled one keeps the total right.
    seen.insert(entry["client"].get<std::string>() + "/" + std::to_string(int64_t(entry["t"])));
    ++lines;
  }
  EXPECT_EQ(lines, 16000u);
  EXPECT_EQ(seen.size(), 16000u);
}
