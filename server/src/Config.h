// Config.h: the server's settings, read from velmarine-scores.conf; every key has a default.
#pragma once
#include <string>
#include <vector>

struct Config {
  std::string listen = "127.0.0.1";    // address the HTTP server binds
  int port = 8041;                       // its TCP port (0: any free port, printed at start)
  std::string database = "sqlite";       // "sqlite" or "postgresql"
  std::string sqlitePath = "scores/scores.db";  // the SQLite store, its folder created when missing
  std::string postgresql;                // libpq connection string for "postgresql"
  int threads = 8;                       // HTTP worker threads
  int verifyWorkers = 2;                 // replay worker processes
  int verifyCpuSeconds = 5;              // CPU time one replay may use
  int verifyMemoryMb = 256;              // address space of a worker
  int verifyWallSeconds = 10;            // wall-clock time one replay may take
  int maxBodyBytes = 524288;             // largest request body
  int readTimeoutSeconds = 5;            // a request's bytes must keep coming within this
  int idleTimeoutSeconds = 5;            // a kept-alive connection with no request is closed after this
  int keepAliveRequests = 1000;          // requests on one connection before it is closed
  int ratePerAddress = 50;               // requests a second from one address (sustained)
  int burstPerAddress = 100;             // requests from one address at once
  int ratePerPlayer = 2;                 // writes (stages, scores, renames) a second for one player
  int burstPerPlayer = 20;               // writes at once for one player
  std::vector<std::string> corsOrigins;  // browser origins allowed to call; "*" for any
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For gives the client address
  std::string accessLog = "-";           // "-" standard error, "off", or a file appended to
  int stageHours = 24;                   // a stage expires this long after its issue
  int topCacheMs = 0;                    // how long a top-N answer is reused without checking the board
  long long clockOffsetSeconds = 0;      // added to the clock: lets tests skip the wait for a level
};

// Reads the settings from text (the file's contents) into config, over its defaults. On a bad line,
// unknown key or bad value returns false with error naming the line and key.
bool ParseConfig(const std::string& text, Config* config, std::string* error);
// Reads the file at path; false with error when it cannot be read or does not parse.
bool LoadConfigFile(const std::string& path, Config* config, std::string* error);
