// ConfigTest.cpp: the defaults, every kind of value, and refusals that name the key.
#include <gtest/gtest.h>

#include "Config.h"

// Feeds ParseConfig configuration text held in strings and checks what comes back: a filled Config
// when it accepts the text, or an error message when it refuses. The tests share nothing, as each
// parse gets a Config and error string of its own. The accepting tests stop at a failed parse,
// since the fields would mean nothing after it.
TEST(Config, NoFileMeansTheDefaults) {
  Config c;
  std::string error;
  ASSERT_TRUE(ParseConfig("", &c, &error));
  EXPECT_EQ(c.listen, "127.0.0.1");
  EXPECT_EQ(c.database, "sqlite");
  EXPECT_EQ(c.sqlitePath, "scores/scores.db");
  EXPECT_EQ(c.stageHours, 24);
}

TEST(Config, ReadsEveryKindOfValue) {
  Config c;
  std::string error;
  // The postgresql value itself contains '=', so a line has to be split at its first '=' only.
  // Lists may be separated by commas or by spaces.
  ASSERT_TRUE(ParseConfig("# comment\n listen = ::1 \nport=0\ndatabase = postgresql\n"
                          "postgresql = host=127.0.0.1 port=5 dbname=x\nthreads = 4 # trailing\n"
                          "cors_origins = https://a.example, https://b.example\ntrusted_proxies = 127.0.0.1 ::1\n"
                          "access_log = off\nclock_offset_seconds = 400\n",
                          &c, &error)) << error;
  EXPECT_EQ(c.listen, "::1");
  EXPECT_EQ(c.port, 0);
  EXPECT_EQ(c.postgresql, "host=127.0.0.1 port=5 dbname=x");
  EXPECT_EQ(c.threads, 4);
  EXPECT_EQ(c.corsOrigins, (std::vector<std::string>{"https://a.example", "https://b.example"}));
  EXPECT_EQ(c.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(c.accessLog, "off");
  EXPECT_EQ(c.clockOffsetSeconds, 400);
}

TEST(Config, BadValuesNameTheirKey) {
  // named is a piece of text the error must contain. A database of postgresql without a connection
  // string is blamed on the postgresql key, and a burst of 5 below a rate of 10 on the burst.
  struct Case {
    const char* text;
    const char* named;
  } cases[] = {
      {"port = 70000", "port:"},
      {"port = 80x", "port:"},
      {"threads = 0", "threads:"},
      {"verify_workers = -1", "verify_workers:"},
      {"max_body_bytes = 99999999999999999999", "max_body_bytes:"},
      {"database = mysql", "database:"},
      {"database = postgresql", "postgresql:"},
      {"colour = blue", "'colour'"},
      {"listen", "line 1: expected key = value"},
      {"rate_per_address = 10\nburst_per_address = 5", "burst_per_address:"},
      {"clock_offset_seconds = -5", "clock_offset_seconds:"},
  };
  for (const Case& k : cases) {
    Config c;
    std::string error;
    EXPECT_FALSE(ParseConfig(k.text, &c, &error)) << k.text;
    EXPECT_NE(error.find(k.named), std::string::npos) << k.text << " gave: " << error;
  }
}
