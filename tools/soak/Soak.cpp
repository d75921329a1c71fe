// Soak.cpp: the long random-play run of the headless game (make soak): memory stays flat, the state
// files always read back, and the run ends with status 0.
//
//   soak --game build/velmarine --data build/Data [--work DIR] [--seconds 3600] [--levels N]
//        [--seed 1] [--max-growth-kib 384] [--dt 1/60] [--timeout 1800] [--keep-marks]
//
// --levels: at least that many level visits (default 101 in a run of an hour or more, so that the
// peak after the hundredth is measured). --timeout: real seconds before a game that is still running
// is stopped and the soak fails. --keep-marks keeps every marker's screen in DIR/marks/.
//
// The player's script (SoakPlayer) ends every level visit with a screenshot into a named pipe. The
// game blocks writing it until the soak has read its peak and current memory from /proc and read
// the state files back; then the soak drains the pipe and the game goes on.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "soak/SoakPlayer.h"
#include "soak/StateFiles.h"

namespace fs = std::filesystem;

namespace {

const int kMemoryLevel = 100;  // the peak after this level is compared with the peak after the first

struct Options {
    std::string game;
    std::string data;
    std::string work = "soak-run";
    std::string dt = "1/60";
    double seconds = 3600.0;
    int32_t levels = -1;          // at least this many level visits; -1: 101 in a run of an hour or more
    uint32_t seed = 1;
    long maxGrowthKiB = 384;
    bool keepMarks = false;
    double timeoutSeconds = 1800.0;  // real time; a game still running then is stopped and the soak fails
};

struct Memory {
    long peakKiB = 0;     // VmHWM
    long residentKiB = 0; // VmRSS
};

// "1/60" or "0.02": the frame step the game is given, for the player's waits.
double FrameSeconds(const std::string& dt)
{
    size_t slash = dt.find('/');
    if (slash == std::string::npos) {
        return std::atof(dt.c_str());
    }
    return std::atof(dt.substr(0, slash).c_str()) / std::atof(dt.substr(slash + 1).c_str());
}

bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--keep-marks") {
            o->keepMarks = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        std::string value = argv[i + 1];
        if (flag == "--game") {
            o->game = value;
        } else if (flag == "--data") {
            o->data = value;
        } else if (flag == "--work") {
            o->work = value;
        } else if (flag == "--dt") {
            o->dt = value;
        } else if (flag == "--seconds") {
            o->seconds = std::atof(value.c_str());
        } else if (flag == "--seed") {
            o->seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (flag == "--timeout") {
            o->timeoutSeconds = std::atof(value.c_str());
        } else if (flag == "--levels") {
            o->levels = std::atoi(value.c_str());
        } else if (flag == "--max-growth-kib") {
            o->maxGrowthKiB = std::atol(value.c_str());
        } else {
            return false;
        }
    }
    return !o->game.empty() && !o->data.empty() && o->seconds > 0.0 && FrameSeconds(o->dt) > 0.0;
}

Memory ReadMemory(pid_t pid)
{
    Memory m;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0) {
            m.peakKiB = std::atol(line.c_str() + 6);
        } else if (line.compare(0, 6, "VmRSS:") == 0) {
            m.residentKiB = std::atol(line.c_str() + 6);
        }
    }
    return m;
}

// A fresh program folder: a copy of the data pack and a Log folder, the script and the pipe.
bool PrepareWork(const Options& o, const SoakPlan& plan, const fs::path& work)
{
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "Log", ec);
    fs::copy(o.data, work / "Data", fs::copy_options::recursive, ec);
    if (ec || !fs::exists(work / "Data" / "std.gan")) {
        std::fprintf(stderr, "soak: cannot copy the data pack %s into %s\n", o.data.c_str(), work.c_str());
        return false;
    }
    std::ofstream(work / "soak.txt") << plan.script;
    if (mkfifo((work / "mark.bmp").c_str(), 0600) != 0) {
        std::fprintf(stderr, "soak: cannot make the marker pipe: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

pid_t StartGame(const Options& o, const fs::path& work)
{
    std::string seed = std::to_string(o.seed);
    std::string game = fs::absolute(o.game).string();
    std::string folder = fs::absolute(work).string();
    std::string err = (fs::absolute(work) / "game-stderr.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        // glibc moves its mmap threshold up to the largest block freed, after which the page surfaces
        // (a few hundred KiB, made anew on every visit of a text page) come from the heap and leave
        // holes there: the peak then creeps up by steps without any memory being held. A fixed
        // threshold keeps such blocks mapped and given back, so the peak measures what the game holds.
        setenv("MALLOC_MMAP_THRESHOLD_", "131072", 0);
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 2);
            close(fd);
        }
        execl(game.c_str(), game.c_str(), "--headless", "--script", "soak.txt", "--data", folder.c_str(), "--seed",
              seed.c_str(), "--dt", o.dt.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The marker pipe, opened without waiting for the game; the next marker's writer finds it open.
int OpenMarker(const fs::path& work) { return open((work / "mark.bmp").c_str(), O_RDONLY | O_NONBLOCK); }

// Takes the rest of one screenshot into `shot`; true when its writer closed the pipe.
bool Drain(int fd, pid_t pid, std::string* shot)
{
    char buffer[65536];
    shot->clear();
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            shot->append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (n < 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 200);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return false;
            }
        }
    }
}

struct Run {
    std::vector<Memory> memory;   // at each marker reached
    std::string faults;           // state files that did not read back, by marker
    double clockError = 0.0;      // the player's reckoning of a saved level clock, worst case
    int status = -1;              // the game's exit status, -1 when it did not exit normally
    bool timedOut = false;        // stopped by the soak after the time limit
};

// Follows the game marker by marker until it exits.
Run Follow(const SoakPlan& plan, const fs::path& work, pid_t pid, bool keepMarks, double timeoutSeconds)
{
    Run run;
    std::string folder = fs::absolute(work).string();
    int fd = OpenMarker(work);
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            break;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            run.timedOut = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0 || !(p.revents & POLLIN)) {
            continue;
        }
        // The game is inside the marker's screenshot and cannot go on until the pipe is drained.
        size_t k = run.memory.size();
        run.memory.push_back(ReadMemory(pid));
        if (k < plan.marks.size()) {
            std::string faults = CheckStateFiles(folder, plan.marks[k], &run.clockError);
            if (!faults.empty()) {
                run.faults += "after level " + std::to_string(k + 1) + ":\n" + faults;
            }
        }
        // The last marker's screen stays in the work folder (every one with --keep-marks).
        std::string shot;
        Drain(fd, pid, &shot);
        std::ofstream(work / "last-mark.bmp", std::ios::binary) << shot;
        if (keepMarks) {
            char name[32];
            std::snprintf(name, sizeof name, "level-%04zu.bmp", k + 1);
            fs::create_directories(work / "marks");
            std::ofstream(work / "marks" / name, std::ios::binary) << shot;
        }
        close(fd);
        fd = OpenMarker(work);
    }
    close(fd);
    return run;
}

// The log lines the game wrote, counted by message (the time stamp dropped).
std::map<std::string, int> LogLines(const fs::path& work)
{
    std::map<std::string, int> lines;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work / "Log", ec)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            size_t tab = line.find('\t');
            ++lines[tab == std::string::npos ? line : line.substr(tab + 1)];
        }
    }
    return lines;
}

void ReportMemory(const SoakPlan& plan, const Run& run)
{
    for (size_t i = 1; i < run.memory.size() && i < plan.marks.size(); ++i) {
        long rise = run.memory[i].peakKiB - run.memory[i - 1].peakKiB;
        if (rise > 0) {
            std::printf("soak: the peak rose by %ld KiB in level %zu (%s)\n", rise, i + 1, plan.marks[i].what.c_str());
        }
    }
    std::printf("soak: memory at the markers (KiB):\n  %-8s %10s %10s\n", "level", "peak RSS", "RSS");
    for (size_t i = 0; i < run.memory.size(); ++i) {
        size_t level = i + 1;
        if (level == 1 || level % 10 == 0 || level + 1 == run.memory.size() || level == run.memory.size()) {
            std::printf("  %-8zu %10ld %10ld\n", level, run.memory[i].peakKiB, run.memory[i].residentKiB);
        }
    }
}

// Every check of the finished run; the number of failures.
int Judge(const Options& o, const SoakPlan& plan, const fs::path& work, const Run& run)
{
    int failures = 0;
    if (run.timedOut) {
        std::printf("soak: FAIL: the game was still running after %.0f s and was stopped\n", o.timeoutSeconds);
        ++failures;
    } else if (run.status != 0) {
        std::printf("soak: FAIL: the game ended with status %d (see %s)\n", run.status,
                    (work / "game-stderr.txt").c_str());
        ++failures;
    }
    if (run.memory.size() != plan.marks.size()) {
        std::printf("soak: FAIL: the game reached %zu of the %zu markers\n", run.memory.size(), plan.marks.size());
        ++failures;
    }
    std::ifstream errIn(work / "game-stderr.txt");
    std::string err((std::istreambuf_iterator<char>(errIn)), {});
    if (err.find("before the script did") == std::string::npos) {
        std::printf("soak: FAIL: the main menu's Exit did not end the game\n");
        ++failures;
    }
    // After a normal end the files must still be what the last marker saw.
    std::string after;
    if (!run.timedOut && run.status == 0) {
        after = CheckStateFiles(fs::absolute(work).string(), plan.marks.back(), nullptr);
    }
    if (!run.faults.empty() || !after.empty()) {
        std::printf("soak: FAIL: state files left unreadable:\n%s%s", run.faults.c_str(),
                    after.empty() ? "" : ("after the exit:\n" + after).c_str());
        ++failures;
    }
    if (run.memory.size() >= 2) {
        size_t compared = run.memory.size() >= static_cast<size_t>(kMemoryLevel) ? kMemoryLevel : run.memory.size();
        long growth = run.memory[compared - 1].peakKiB - run.memory[0].peakKiB;
        std::printf("soak: peak RSS after level 1: %ld KiB, after level %zu: %ld KiB, growth %ld KiB (limit %ld)\n",
                    run.memory[0].peakKiB, compared, run.memory[compared - 1].peakKiB, growth, o.maxGrowthKiB);
        if (compared < static_cast<size_t>(kMemoryLevel)) {
            std::printf("soak: (a short run: %zu levels, compared with the last)\n", compared);
        }
        if (growth > o.maxGrowthKiB) {
            std::printf("soak: FAIL: memory grew by more than %ld KiB\n", o.maxGrowthKiB);
            ++failures;
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: soak --game PATH --data DATA_PACK [--work DIR] [--seconds 3600] [--levels N]\n"
                     "            [--seed 1] [--max-growth-kib 384] [--dt 1/60] [--timeout 1800] [--keep-marks]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    fs::path work = o.work;
    int32_t levels = o.levels >= 0 ? o.levels : (o.seconds >= 3600.0 ? kMemoryLevel + 1 : 2);
    SoakPlan plan = MakeSoakPlan(o.seed, o.seconds, levels, "mark.bmp", FrameSeconds(o.dt));
    if (!PrepareWork(o, plan, work)) {
        return 1;
    }
    std::printf("soak: %.0f s of game time, seed %u: %zu level visits (%d new games, %d continued, %d quit, "
                "%d played out, %d quit questions, %d menu visits); work folder %s\n",
                plan.gameSeconds, o.seed, plan.marks.size(), plan.newGames, plan.continues, plan.quits,
                plan.fullLevels, plan.questions, plan.detours, work.c_str());
    std::fflush(stdout);
    pid_t pid = StartGame(o, work);
    if (pid < 0) {
        std::fprintf(stderr, "soak: cannot start %s\n", o.game.c_str());
        return 1;
    }
    Run run = Follow(plan, work, pid, o.keepMarks, o.timeoutSeconds);
    ReportMemory(plan, run);
    std::printf("soak: the player's reckoning of the saved level clocks was off by %.3f s at most\n", run.clockError);
    std::map<std::string, int> log = LogLines(work);
    for (const auto& line : log) {
        std::printf("soak: the game logged %d x \"%s\"\n", line.second, line.first.c_str());
    }
    int failures = Judge(o, plan, work, run);
    std::printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
