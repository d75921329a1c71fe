// GameRun.h: runs of the headless game program on a scratch copy of the data pack, for the
// reliability tests: the run's status, standard error, screenshots, log and the files it left.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace reliability {

namespace fs = std::filesystem;

typedef std::vector<uint8_t> Bytes;

inline Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Int32(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Picks over the board for `seconds`, a fixed pseudo-random walk over the cells, each tapped twice.
inline std::string Picks(double seconds)
{
    std::string lines;
    uint32_t state = 3;
    for (double t = 0.0; t < seconds; t += 0.4) {
        state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
        int x = 12 + static_cast<int>((state >> 8) % 9) * 24 + 12;
        int y = 52 + static_cast<int>((state >> 16) % 10) * 24 + 12;
        std::string tap = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        lines += tap + "wait 6 frames\n" + tap + "wait 18 frames\n";
    }
    return lines;
}

struct GameRun {
    int status = -1;
    std::string err;
    fs::path folder;

    Bytes Shot(const char* name) const { return ReadBytes(folder / (std::string(name) + ".bmp")); }
    Bytes Data(const char* name) const { return ReadBytes(folder / "Data" / name); }
    bool Has(const char* name) const { return fs::exists(folder / "Data" / name); }
    std::string Log() const
    {
        std::string all;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder / "Log", ec)) {
            Bytes b = ReadBytes(entry.path());
            all.append(b.begin(), b.end());
        }
        return all;
    }
};

// Every run gets a fresh program folder, removed when the test ends.
class GameRunTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlatSetProgramFolder(nullptr);
        for (const fs::path& p : folders) {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    }

    // A fresh program folder: the data pack without `missing`, and a Log folder.
    fs::path Folder(const std::string& tag, const std::vector<std::string>& missing = {})
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path f = fs::temp_directory_path() / ("velmarine-reliability-" + std::to_string(getpid()) + "-" +
                                                  test->name() + "-" + std::to_string(folders.size()) + "-" + tag);
        fs::remove_all(f);
        fs::create_directories(f / "Log");
        fs::copy(DATA_PACK, f / "Data", fs::copy_options::recursive);
        for (const std::string& name : missing) {
            fs::remove(f / "Data" / name);
        }
        folders.push_back(f);
        return f;
    }

    // Runs the game headless on the folder with the script (seed 7, 60 frames a second); `as`, when
    // given, is the command prefix that runs it as another user.
    static GameRun Play(const fs::path& folder, const std::string& script, const std::string& as = "")
    {
        GameRun run;
        run.folder = folder;
        std::ofstream(folder / "walk.txt") << script;
        std::string command = "cd '" + folder.string() + "' && " + as + "'" + VELMARINE_BIN +
                              "' --headless --seed 7 --script walk.txt --data . 2> stderr.txt";
        int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        Bytes err = ReadBytes(folder / "stderr.txt");
        run.err.assign(err.begin(), err.end());
        return run;
    }

    std::vector<fs::path> folders;
};

}  // namespace reliability
