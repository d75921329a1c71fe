// TestSupport.h: a scratch program folder per test, made the program folder (and the log's) while it lives.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Platform.h"

class ScratchFolder {
public:
    // Creates a fresh folder with a "Data" folder (and "Log" when asked) and makes it the program folder.
    explicit ScratchFolder(bool withLog = false)
    {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("velmarine-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path / "Data");
        if (withLog) {
            std::filesystem::create_directories(path / "Log");
        }
        PlatSetProgramFolder(path.c_str());
        // The log writes to its Log folder as the game's start would tell it (a game path).
        std::string logFolder = std::filesystem::canonical(path).string() + "/Log/";
        std::replace(logFolder.begin(), logFolder.end(), '/', '\\');
        SetLogFolder(logFolder.c_str());
    }
    ~ScratchFolder()
    {
        SetLogFolder(String());
        PlatSetProgramFolder(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& rel) const { return path / rel; }

    std::vector<unsigned char> Read(const std::string& rel) const
    {
        std::ifstream in(path / rel, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& rel, const std::vector<unsigned char>& bytes) const
    {
        std::filesystem::create_directories((path / rel).parent_path());
        std::ofstream out(path / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(path / rel); }

    std::filesystem::path path;
};

// While it lives, no file of this process grows past `bytes`, as on a full disk: a write beyond it
// fails ("File too large") instead of stopping the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    struct rlimit saved;
    void (*previous)(int);
};
