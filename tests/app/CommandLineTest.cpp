// CommandLineTest.cpp: the game program's flags and exit statuses, and scripted headless runs of the real game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PngReader.h"
#include "TestSupport.h"
#include "app/Version.h"

namespace {

// Runs the game program with the arguments; its exit status (-1 when it did not end normally).
int RunGame(const std::string& arguments, const std::string& output = "/dev/null")
{
    // The arguments go to the shell unquoted, so it splits them at blanks and strips quotes:
    // --stage-id 'a b' reaches the game as one value with a blank in it. Standard error must be
    // redirected after standard output, or its text would miss the output file.
    std::string command = std::string(VELMARINE_BIN) + " " + arguments + " >" + output + " 2>&1";
    int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit status itself, so the status has to be taken
    // out of it before it is compared.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a missing output file shows up as
    // a failed comparison.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The smallest data pack the start takes: an empty sprite collection (the magic text's length, the
// text, version 1, no sprites), optionally cut to its first `keep` bytes.
void PutPack(const ScratchFolder& folder, size_t keep = 36)
{
    // Numbers are four bytes, lowest first. The full pack is 4 + 24 + 4 + 4 = 36 bytes, which is
    // where the default of `keep` comes from.
    std::vector<unsigned char> pack = {24, 0, 0, 0};
    for (char c : std::string("QUENTAX_SPRITECOLLECTION")) {
        pack.push_back(static_cast<unsigned char>(c));
    }
    pack.insert(pack.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    // Taking the smaller size means a large `keep` leaves the pack whole; a plain resize would pad
    // it with zero bytes.
    pack.resize(keep < pack.size() ? keep : pack.size());
    folder.Write("Data/std.gan", pack);
}

}  // namespace

// A run that finishes, or a flag that only prints, ends with 0. A command line that is refused
// ends with 2, and so does one whose script, data folder or record file cannot be used.
TEST(CommandLine, ExitStatuses)
{
    ScratchFolder folder;
    std::string dir = folder.path.string();
    PutPack(folder);
    // The unnamed stream closes at the end of the statement, so the script is fully on disk before
    // a game process reads it.
    std::ofstream(folder / "good.txt") << "wait 2 frames\n";
    std::ofstream(folder / "bad.txt") << "wait 1\njump\n";
    // Most refused values sit just outside a range: --scale takes 1 to 16, so 0 and 17 are tried,
    // and 4294967296 is one more than a 32-bit seed can hold. Other rows test flags that need each
    // other: --headless with --script, --dt with both, --level-record and --stage-id with
    // --stage-seed. The rows run in order in one folder, so a file written by one row is still
    // there for the next.
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"--help", 0},
        {"--version", 0},
        {"--headless --script " + dir + "/good.txt --data " + dir, 0},
        {"--headless --script=" + dir + "/good.txt --dt 1/30 --seed 7 --data=" + dir, 0},
        {"--bogus", 2},
        {"-x", 2},
        {"--scale 0", 2},
        {"--scale 17", 2},
        {"--scale two", 2},
        {"--scale", 2},
        {"--seed -1", 2},
        {"--seed 4294967296", 2},
        {"--fullscreen=yes", 2},
        {"--data " + dir + "/missing", 2},
        {"--headless", 2},
        {"--script " + dir + "/good.txt", 2},
        {"--dt 0.02", 2},
        {"--headless --script " + dir + "/missing.txt --data " + dir, 2},
        {"--headless --script " + dir + "/bad.txt --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --dt 0 --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --dt 11 --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --dt 0.0000001 --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --scale 2 --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --record " + dir + "/rec.txt --data " + dir, 2},
        {"--record " + dir + "/missing/rec.txt", 2},
        {"--record " + dir, 2},
        {"--record", 2},
        {"--headless --script " + dir + "/good.txt --stage-seed 5 --level-record " + dir + "/l.vmlr --stage-id a-1 --data " + dir, 0},
        {"--headless --script " + dir + "/good.txt --level-record " + dir + "/l.vmlr --data " + dir, 2},
        {"--headless --script " + dir + "/good.txt --stage-id a --data " + dir, 2},
        {"--stage-seed 4294967296", 2},
        {"--stage-seed 1 --level-record " + dir + "/missing/l.vmlr", 2},
        {"--stage-seed 1 --level-record " + dir, 2},
        {"--stage-seed 1 --stage-id 'a b'", 2},
        {"--stage-seed 1 --stage-id " + std::string(65, 'x'), 2},
    };
    std::string out = (folder / "out.txt").string();
    for (const auto& c : cases) {
        // Each run overwrites the output file, so a failure prints what the game said for that row
        // alone.
        EXPECT_EQ(RunGame(c.arguments, out), c.status) << c.arguments << "\n" << Slurp(out);
    }
}

// A --data folder without a pack is refused as a start without one is; a collection that does not load
// ends the run at the loading screen with 1 and says what is wrong with which file.
TEST(CommandLine, MissingOrDamagedPackEndsWithOneAndSaysWhy)
{
    ScratchFolder folder;
    std::string dir = folder.path.string();
    std::ofstream(folder / "good.txt") << "wait 2\n";
    // A pack whose header is sound but whose contents stop short. The header fills bytes 0 to 35
    // and promises two sprites, yet only four more bytes follow, so the file ends at byte 40.
    std::vector<unsigned char> twoSprites = {24, 0, 0, 0};
    for (char c : std::string("QUENTAX_SPRITECOLLECTION")) {
        twoSprites.push_back(static_cast<unsigned char>(c));
    }
    twoSprites.insert(twoSprites.end(), {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});  // one absent, one missing
    std::vector<unsigned char> version2 = twoSprites;
    // The version follows the 4-byte length and the 24-byte text, so its lowest byte is at 4 + 24
    // = 28.
    version2[28] = 2;
    const std::string damaged = "velmarine: the data pack in " + dir + " is damaged: Data/std.gan ";
    const struct {
        const char* what;
        std::vector<unsigned char> pack;  // Data/std.gan; "none" puts no file there
        std::string said;
    } cases[] = {
        {"none", {}, "velmarine: no data pack found; looked for\n  " + dir + "/Data/std.gan\n"},
        {"empty", {0}, damaged + "has no sprite collection header\n"},
        {"cut in the header", std::vector<unsigned char>(twoSprites.begin(), twoSprites.begin() + 20),
         damaged + "has no sprite collection header\n"},
        {"version 2", version2, damaged + "has version 2, not 1\n"},
        {"cut after a count", twoSprites,
         damaged + "ends early (a record at byte 36 reaches past its end at byte 40)\n"},
    };
    std::string out = (folder / "out.txt").string();
    for (const auto& c : cases) {
        // The pack of the row before must go first, or the "none" row could find one. Removing a
        // file that is not there is no error.
        std::filesystem::remove(folder / "Data/std.gan");
        if (std::string(c.what) != "none") {
            // The row's name decides here: for "empty" a file of no bytes is written, whatever the
            // table's pack column holds.
            folder.Write("Data/std.gan", std::string(c.what) == "empty" ? std::vector<unsigned char>() : c.pack);
        }
        // The status is 1, not 2: the command line itself is accepted, and it is the pack that
        // stops the run.
        EXPECT_EQ(RunGame("--headless --script " + dir + "/good.txt --data " + dir, out), 1) << c.what;
        // Only the start of the output is compared, so the game may print more after the expected
        // text, but nothing before it.
        EXPECT_EQ(Slurp(out).substr(0, c.said.size()), c.said) << c.what;
    }
}

TEST(CommandLine, MessagesSayWhatIsWrong)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string out = (folder / "out.txt").string();
    std::ofstream(folder / "bad.txt") << "wait 1\njump\n";
    RunGame("--scale 99", out);
    EXPECT_NE(Slurp(out).find("--scale needs a whole number from 1 to 16, not '99'"), std::string::npos);
    RunGame("--frobnicate", out);
    EXPECT_NE(Slurp(out).find("unknown flag '--frobnicate'"), std::string::npos);
    RunGame("--headless --script " + (folder / "bad.txt").string() + " --data " + folder.path.string(), out);
    EXPECT_NE(Slurp(out).find("bad.txt: line 2: unknown command 'jump'"), std::string::npos);
    RunGame("--help", out);  // the folder as a player types it, not the pack's own "Data\\"
    EXPECT_NE(Slurp(out).find("its Data/ folder"), std::string::npos);
    // No backslash may appear anywhere in the help, not just near the folder's name.
    EXPECT_EQ(Slurp(out).find('\\'), std::string::npos);
    RunGame("--version", out);
    // The whole output is compared, with both streams in one file, so a stray warning on either
    // would fail this too.
    EXPECT_EQ(Slurp(out), "Kestan Velmarine II, Version " VM_VERSION "\n");
}

TEST(CommandLine, HeadlessRunWritesScreenshotsAndRepeatsExactly)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string dir = folder.path.string();
    // Both scripts give the same waits and input at the same moments, but this one takes an extra
    // picture, b.bmp, before c.png. The last pictures of both runs must still match, so taking a
    // screenshot must not disturb the game.
    std::ofstream(folder / "walk.txt") << "wait 0.5\nshot " << dir << "/a.png\nkey start\ntap 120 160\nwait 1\nshot "
                                       << dir << "/b.bmp\nshot " << dir << "/c.png\n";
    std::ofstream(folder / "again.txt") << "wait 0.5\nshot " << dir << "/a2.png\nkey start\ntap 120 160\nwait 1\nshot "
                                        << dir << "/c2.png\n";
    // The seed has to be the same in both runs for the pictures to be comparable, and the file
    // names differ so that the second run does not overwrite the first one's.
    ASSERT_EQ(RunGame("--headless --seed 11 --script " + dir + "/walk.txt --data " + dir), 0);
    ASSERT_EQ(RunGame("--headless --seed 11 --script " + dir + "/again.txt --data " + dir), 0);
    PngImage a;
    ASSERT_TRUE(ReadPng(dir + "/a.png", &a));
    EXPECT_EQ(a.width, 240u);
    EXPECT_EQ(a.height, 320u);
    // A 54-byte header and three bytes a pixel: 54 + 230400 = 230454. A row is 240 * 3 = 720
    // bytes, already a multiple of four, so no padding is added.
    EXPECT_EQ(folder.Read("b.bmp").size(), 54u + 240 * 320 * 3);
    EXPECT_EQ(folder.Read("a.png"), folder.Read("a2.png"));
    EXPECT_EQ(folder.Read("c.png"), folder.Read("c2.png"));
}

TEST(CommandLine, DoubleScreenShotsAreTwiceTheSize)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string dir = folder.path.string();
    // The file is empty: its being in the data folder is enough to turn 240 by 320 pictures into
    // 480 by 640 ones.
    folder.Write("Double.qtx", {});
    std::ofstream(folder / "s.txt") << "wait 3 frames\nshot " << dir << "/d.png\n";
    ASSERT_EQ(RunGame("--headless --script " + dir + "/s.txt --data " + dir), 0);
    PngImage d;
    ASSERT_TRUE(ReadPng(dir + "/d.png", &d));
    EXPECT_EQ(d.width, 480u);
    EXPECT_EQ(d.height, 640u);
}

TEST(CommandLine, UnwritableScreenshotFailsTheRun)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string dir = folder.path.string();
    // A plain file stands where the script's path needs a folder, so the picture cannot be created
    // even by a user whom permissions do not stop.
    folder.Write("file", {1});
    std::ofstream(folder / "s.txt") << "shot " << dir << "/file/inside.png\n";
    EXPECT_EQ(RunGame("--headless --script " + dir + "/s.txt --data " + dir), 1);
}

// Without a display the window start says so and ends with 1 before taking the single-instance lock;
// SDL's drivers that show nothing serve only when asked for by name.
TEST(CommandLine, StartWithoutDisplay)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string dir = folder.path.string();
    std::filesystem::create_directories(folder / "run");
    // A runtime folder is meant to be open to its owner alone, so the other permissions are taken
    // away.
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    // Display settings inherited from whoever runs the tests are removed, so the result does not
    // depend on the desktop. The row's driver setting is added after these, and sound goes to
    // SDL's dummy driver.
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" + dir + "/run ";
    std::string out = (folder / "out.txt").string();
    const struct {
        const char* driver;
        bool refused;
    } cases[] = {
        {"", true},  // SDL would fall back to its offscreen driver
        {"SDL_VIDEODRIVER=x11", true},
        {"SDL_VIDEODRIVER=x11,OFFSCREEN", false},  // asked for: it runs, invisibly
        {"SDL_VIDEODRIVER=dummy", false},
    };
    for (const auto& c : cases) {
        // A lock file left by the row before would make the check at the end of the loop
        // meaningless.
        std::filesystem::remove(folder / "run" / "velmarine.lock");
        // Today's game ends at once on a refused start; the timeout ends a run that is let through.
        std::string command = env + c.driver + " timeout 2 " + VELMARINE_BIN + " --data " + dir + " >" + out + " 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.driver;
        std::string said = Slurp(out);
        // The status is checked for refused starts only. A run that is let through is normally
        // ended by timeout, which then reports its own status, 124.
        if (c.refused) {
            EXPECT_EQ(WEXITSTATUS(status), 1) << c.driver << "\n" << said;
        }
        EXPECT_EQ(said.find("no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless") != std::string::npos,
                  c.refused)
            << c.driver << "\n" << said;
        // The lock file exists exactly when the start got past the display check, which proves the
        // order of the two steps.
        EXPECT_EQ(std::filesystem::exists(folder / "run" / "velmarine.lock"), !c.refused) << c.driver;
    }
}

TEST(CommandLine, ScriptsFromPipesFoldersAndEndlessFiles)
{
    ScratchFolder folder;
    PutPack(folder);
    std::string dir = folder.path.string();
    std::ofstream(folder / "good.txt") << "wait 2 frames\nshot " << dir << "/piped.png\n";
    // The command ends with the --script flag, so each row completes it by adding a path.
    const std::string game = std::string(VELMARINE_BIN) + " --headless --data " + dir + " --script ";
    // A pipe has no size to ask for beforehand, and /dev/zero and yes never end, so the game must
    // stop reading at a limit of its own. The <( ) form needs bash, as the shell std::system
    // starts may not know it.
    const struct {
        std::string command;
        int status;
        std::string message;  // what the output must hold
    } cases[] = {
        {"cat " + dir + "/good.txt | " + game + "/dev/stdin", 0, ""},
        {"bash -c '" + game + "<(cat " + dir + "/good.txt)'", 0, ""},
        {game + dir, 2, dir + ": is a directory"},
        {game + "/dev/zero", 2, "/dev/zero: too large"},
        {"yes 'wait 0 frames' | " + game + "/dev/stdin", 2, "/dev/stdin: too large"},
    };
    std::string out = (folder / "out.txt").string();
    for (const auto& c : cases) {
        std::remove((dir + "/piped.png").c_str());
        // In a pipeline the redirection and the exit status both belong to the last command, which
        // is the game, so cat and yes do not affect either.
        int status = std::system((c.command + " >" + out + " 2>&1").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.command << "\n" << Slurp(out);
        EXPECT_NE(Slurp(out).find(c.message), std::string::npos) << c.command << "\n" << Slurp(out);
        // The picture was removed before the run, so finding it proves that the piped script was
        // really carried out and not just accepted.
        EXPECT_EQ(std::filesystem::exists(dir + "/piped.png"), c.status == 0) << c.command;
    }
}
