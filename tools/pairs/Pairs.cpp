// Pairs.cpp: pairs of headless games started side by side on one state folder, half of them killed
// (SIGKILL) at random moments (make pairs): no state file damaged or emptied, the score of every game
// that filed one is in its table, and no failed save goes unreported.
//
//   pairs --game build/velmarine --data build/Data [--work DIR] [--pairs 400] [--jobs 4] [--seed 1]
//         [--dt 1/20] [--timeout 120] [--keep]
//
// Each pair gets a folder of its own: the data pack linked in, and high score tables of score 1 that
// any game beats. Both games play the same walk: sound off in the options, a whole level 1, the new
// score under a name of their own (the pair and the game: "P17A"), the table, and a second level left
// when the script ends (the saved game written at shut-down). Each game is killed or not at random
// (half of them), at a random moment of its run (see KillTime). Then the tool reads the folder back with the game's own readers. A
// survivor's score missing from the table is a fault unless its standard error said why.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/ProgramFolder.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "platform/Platform.h"
#include "scenes/HighScoreTable.h"

namespace fs = std::filesystem;

namespace {

typedef std::chrono::steady_clock Clock;

struct Options {
    std::string game;
    std::string data;
    std::string work = "pairs-run";
    std::string dt = "1/20";
    int pairs = 400;
    int jobs = 4;
    uint32_t seed = 1;
    double timeoutSeconds = 120.0;
    bool keep = false;  // the pairs' folders stay for a look
};

struct Game {
    pid_t pid = -1;
    std::string name;        // typed in the name entry: finds its score in the table
    double killAt = -1.0;    // seconds after the start; negative: runs to its end
    bool killed = false;     // the kill came while it ran
    int status = -1;
    double seconds = 0.0;    // how long it ran
    std::string err;
};

struct Pair {
    fs::path folder;
    Game games[2];
    Clock::time_point start;
    bool running = false;
};

struct Totals {
    int pairs = 0, killed = 0, killedFiled = 0, survivorsFiled = 0, reported = 0, faults = 0;
    int temporariesLeft = 0, savedGames = 0, nameRecords = 0;
};

std::string Walk(const std::string& name)
{
    std::string s = "wait 5\ntap 120 160\nwait 1.5\n"
                    "tap 120 217\nwait 0.3\ntap 120 217\nwait 1.5\ntap 120 173\nwait 0.3\ntap 120 173\nwait 2\n"
                    "tap 120 109\nwait 1.5\ntap 120 118\nwait 2\n";
    uint32_t state = 3;
    for (double t = 0.0; t < 300.0; t += 2.0) {  // pairs of taps over the board until the time is up
        state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
        std::string tap = "tap " + std::to_string(24 + (state >> 8) % 9 * 24) + " " +
                          std::to_string(64 + (state >> 16) % 10 * 24) + "\n";
        s += tap + "wait 0.3\n" + tap + "wait 1.7\n";
    }
    s += "wait 16\ntype " + name + "\nwait 0.3\ntap 196 246\nwait 3\ntap 176 295\nwait 2\n";
    s += "tap 120 109\nwait 1.5\ntap 120 118\nwait 5\n";  // a second level, saved when the script ends
    return s;
}

bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--keep") {
            o->keep = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        std::string value = argv[i + 1];
        if (flag == "--game") o->game = value;
        else if (flag == "--data") o->data = value;
        else if (flag == "--work") o->work = value;
        else if (flag == "--dt") o->dt = value;
        else if (flag == "--pairs") o->pairs = std::atoi(value.c_str());
        else if (flag == "--jobs") o->jobs = std::atoi(value.c_str());
        else if (flag == "--seed") o->seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (flag == "--timeout") o->timeoutSeconds = std::atof(value.c_str());
        else return false;
    }
    if (o->game.empty() || o->data.empty() || o->pairs <= 0 || o->jobs <= 0) {
        return false;
    }
    o->game = fs::absolute(o->game).string();  // each game starts in its pair's folder
    o->work = fs::absolute(o->work).string();
    return true;
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Int32(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}

// The pack's files linked into a fresh Data folder, the tables of score 1 beside them.
void MakeFolder(const fs::path& folder, const fs::path& pack)
{
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    fs::create_directories(folder / "Log");
    for (const auto& entry : fs::directory_iterator(pack)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".dat" && ext != ".tmp" && entry.path().filename() != ".lock") {
            fs::create_symlink(fs::absolute(entry.path()), folder / "Data" / entry.path().filename());
        }
    }
    std::string tables;
    for (int e = 0; e < 15; ++e) {
        tables += Int32(3) + "QTX" + Int32(1);
    }
    WriteFile(folder / "Data" / "Highscore.dat", tables);
}

pid_t Start(const Options& o, const fs::path& folder, const Game& game, int index)
{
    std::string script = "walk-" + std::to_string(index) + ".txt";
    WriteFile(folder / script, Walk(game.name));
    std::string err = (folder / ("stderr-" + std::to_string(index) + ".txt")).string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen(err.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout)) {
            _exit(127);
        }
        execl(o.game.c_str(), o.game.c_str(), "--headless", "--seed", std::to_string(7 + index).c_str(), "--dt",
              o.dt.c_str(), "--script", script.c_str(), "--data", ".", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int CountOf(const std::string& text, const char* part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

bool NameFiled(const HighScoreTables& tables, const std::string& name)
{
    const HighScoreTable& t = tables.Table(0);
    for (int32_t i = 0; i < t.Count(); ++i) {
        if (t.Get(i).name == String(name.c_str())) {
            return true;
        }
    }
    return false;
}

// Only the tables of score 1 and the two games' entries, five to a table, lowest first.
std::string CheckTables(const Pair& p, HighScoreTables* tables)
{
    fs::path path = p.folder / "Data" / "Highscore.dat";
    std::string bytes = ReadFile(path);
    if (bytes.empty()) {
        return "Highscore.dat is missing or empty";
    }
    if (tables->Load(ProgramFolder() + "Data\\Highscore.dat") != kHighScoreFileRead) {
        return "Highscore.dat does not read as fifteen entries";
    }
    size_t size = 0;
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        for (int32_t e = 0; e < tables->Table(t).Count(); ++e) {
            const HighScoreEntry& entry = tables->Table(t).Get(e);
            size += 8 + static_cast<size_t>(entry.name.Length());
            bool known = (entry.name == String("QTX") && entry.score == 1) ||
                         (t == 0 && (entry.name == String(p.games[0].name.c_str()) ||
                                     entry.name == String(p.games[1].name.c_str())));
            if (!known || (e > 0 && entry.score < tables->Table(t).Get(e - 1).score)) {
                return "Highscore.dat holds an entry no game filed, or is out of order";
            }
        }
    }
    return size == bytes.size() ? "" : "Highscore.dat has bytes after its fifteen entries";
}

std::string CheckOthers(const Pair& p, Totals* totals)
{
    fs::path data = p.folder / "Data";
    // Both games save sound off early on; only when both were killed before can it be missing.
    bool survivor = !p.games[0].killed || !p.games[1].killed;
    if (fs::exists(data / "Sound.dat") || survivor) {
        std::string sound = ReadFile(data / "Sound.dat");
        if (sound != Int32(0)) {
            return "Sound.dat is not the 0 both games saved (" + std::to_string(sound.size()) + " bytes)";
        }
    }
    std::string saved = ReadFile(data / "Continue.dat");
    if (fs::exists(data / "Continue.dat")) {
        if (saved.compare(0, 4, "QTX ") == 0) {
            Board* board = nullptr;
            float clock = 0.0f;
            bool read = ReadContinueFile(board, clock);
            delete board;
            if (!read) {
                return "Continue.dat is a saved game that does not read back";
            }
            ++totals->savedGames;
        } else if (saved == Int32(0) || (saved.size() >= 8 && saved.compare(0, 4, Int32(2)) == 0)) {
            ++totals->nameRecords;
        } else {
            return "Continue.dat is neither a saved game nor a name-entry record (" + std::to_string(saved.size()) +
                   " bytes)";
        }
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        totals->temporariesLeft += entry.path().extension() == ".tmp";
    }
    return "";
}

// The folder read back; one line per fault, counted into `totals`.
void Check(const Pair& p, Totals* totals)
{
    PlatSetProgramFolder(p.folder.c_str());
    std::string faults;
    HighScoreTables tables;
    std::string tableFault = CheckTables(p, &tables);
    faults += tableFault.empty() ? "" : tableFault + "\n";
    std::string other = CheckOthers(p, totals);
    faults += other.empty() ? "" : other + "\n";
    for (const Game& g : p.games) {
        int said = CountOf(g.err, "could not save") + CountOf(g.err, "cannot lock") + CountOf(g.err, "cannot read");
        totals->reported += said > 0;
        bool filed = tableFault.empty() && NameFiled(tables, g.name);
        if (g.killed) {
            totals->killedFiled += filed;
            continue;
        }
        totals->survivorsFiled += filed;
        if (g.status != 0) {
            faults += g.name + " ended with status " + std::to_string(g.status) + ": " + g.err + "\n";
        } else if (!filed && said == 0) {
            faults += g.name + "'s score is not in the table, and nothing was said\n";
        }
    }
    PlatSetProgramFolder(nullptr);
    if (!faults.empty()) {
        ++totals->faults;
        std::fprintf(stderr, "pairs: %s:\n%s", p.folder.c_str(), faults.c_str());
    }
}

void Finish(Game& g, int raw, const fs::path& folder, int index)
{
    g.pid = -1;
    g.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    g.killed = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
    g.err = ReadFile(folder / ("stderr-" + std::to_string(index) + ".txt"));
}

// Steps one running pair: its kill when due, its games' ends; true once both have ended.
bool Poll(Pair& p, const Options& o)
{
    double now = std::chrono::duration<double>(Clock::now() - p.start).count();
    bool ended = true;
    for (int i = 0; i < 2; ++i) {
        Game& g = p.games[i];
        if (g.pid < 0) {
            continue;
        }
        if ((g.killAt >= 0.0 && now >= g.killAt) || now > o.timeoutSeconds) {
            kill(g.pid, SIGKILL);
        }
        int raw = 0;
        if (waitpid(g.pid, &raw, WNOHANG) == g.pid) {
            Finish(g, raw, p.folder, i);
            g.seconds = now;
            if (now > o.timeoutSeconds && g.killAt < 0.0) {
                g.killed = false;
                g.status = -1;
                g.err += "(stopped after the time limit)";
            }
        } else {
            ended = false;
        }
    }
    return ended;
}

// One solo walk's wall time: the kills fall anywhere within it.
double SoloSeconds(const Options& o)
{
    Pair p;
    p.folder = fs::path(o.work) / "solo";
    MakeFolder(p.folder, o.data);
    p.games[0].name = "SOLO";
    p.start = Clock::now();
    p.games[0].pid = Start(o, p.folder, p.games[0], 0);
    int raw = 0;
    waitpid(p.games[0].pid, &raw, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - p.start).count();
    Finish(p.games[0], raw, p.folder, 0);
    if (p.games[0].status != 0) {
        std::fprintf(stderr, "pairs: the solo walk ended with %d: %s\n", p.games[0].status, p.games[0].err.c_str());
        return -1.0;
    }
    fs::remove_all(p.folder);
    return seconds;
}

// Half the games are killed: half of those anywhere in their run, half in its last fifth, where the
// high scores, the name record and the saved game are written. Negative: this game runs to its end.
double KillTime(std::mt19937& random, double run)
{
    uint32_t coin = random() & 3;
    if (coin < 2) {
        return -1.0;
    }
    double from = coin == 2 ? 0.0 : 0.8 * run;
    return std::uniform_real_distribution<double>(from, run)(random);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        std::fprintf(stderr, "usage: pairs --game BIN --data PACK [--work DIR] [--pairs N] [--jobs N] [--seed N] "
                             "[--dt 1/20] [--timeout SECONDS] [--keep]\n");
        return 2;
    }
    fs::create_directories(o.work);
    double solo = SoloSeconds(o);
    if (solo < 0.0) {
        return 1;
    }
    std::mt19937 random(o.seed);
    // Kills fall anywhere in a game's run as it goes side by side with the others: the window follows
    // the survivors' mean time, which the load of the other pairs stretches past the solo walk's.
    double survivorSeconds = 0.0;
    int survivors = 0;
    std::vector<Pair> pairs(static_cast<size_t>(o.pairs));
    Totals totals;
    size_t next = 0, done = 0;
    auto started = Clock::now();
    std::vector<size_t> running;
    while (done < pairs.size()) {
        while (running.size() < static_cast<size_t>(o.jobs) && next < pairs.size()) {
            Pair& p = pairs[next];
            p.folder = fs::path(o.work) / ("pair-" + std::to_string(next));
            MakeFolder(p.folder, o.data);
            for (int i = 0; i < 2; ++i) {
                p.games[i].name = "P" + std::to_string(next) + (i ? "B" : "A");
                p.games[i].killAt = KillTime(random, survivors > 0 ? survivorSeconds / survivors : 2.0 * solo);
            }
            p.start = Clock::now();
            for (int i = 0; i < 2; ++i) {
                p.games[i].pid = Start(o, p.folder, p.games[i], i);
            }
            running.push_back(next++);
        }
        for (size_t k = 0; k < running.size();) {
            Pair& p = pairs[running[k]];
            if (Poll(p, o)) {
                Check(p, &totals);
                ++totals.pairs;
                totals.killed += p.games[0].killed + p.games[1].killed;
                for (const Game& g : p.games) {
                    if (!g.killed) {
                        survivorSeconds += g.seconds;
                        ++survivors;
                    }
                }
                if (!o.keep) {
                    fs::remove_all(p.folder);
                }
                running.erase(running.begin() + static_cast<long>(k));
                ++done;
            } else {
                ++k;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int games = 2 * totals.pairs;
    std::printf("pairs: %d pairs (%d games, a solo walk %.2f s) in %.1f s: %d killed (%d of them after filing their "
                "score), %d of %d survivors' scores filed; %d games said a save failed; saved games left %d, name "
                "records %d; temporaries left by killed games %d; %d pairs with a fault\n",
                totals.pairs, games, solo, seconds, totals.killed, totals.killedFiled, totals.survivorsFiled,
                games - totals.killed, totals.reported, totals.savedGames, totals.nameRecords, totals.temporariesLeft,
                totals.faults);
    return totals.faults == 0 ? 0 : 1;
}
