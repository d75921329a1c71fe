// UnreadableStateTest.cpp: a state file that is there but cannot be read (no permission, a folder at
// its name) is said once, the game plays with its defaults, and the file is left byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "GameRun.h"

namespace {

using namespace reliability;

const uid_t kOtherUser = 65534;  // nobody: the game runs as it when the tests run as root

// Options and sound off (the setting saved), the high scores and back, level 1 left at once through
// the quit question (the saved game written), the title, Exit: every state file is read and written.
const char* const kWalk =
    "wait 5\ntap 120 160\nwait 1.5\n"
    "tap 120 217\nwait 0.3\ntap 120 217\nwait 1.5\ntap 120 173\nwait 0.3\ntap 120 173\nwait 2\n"
    "tap 120 145\nwait 0.3\ntap 120 145\nwait 3\ntap 176 295\nwait 2\n"
    "tap 120 109\nwait 1.5\ntap 120 118\nwait 2\ntap 215 310\nwait 0.5\ntap 72 174\nwait 1.5\n"
    "tap 120 160\nwait 1.5\ntap 120 289\nwait 0.3\ntap 120 289\nwait 3\nwait 1\n";

int CountLines(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class UnreadableState : public GameRunTest {
protected:
    // When root (whom no mode keeps out), the folder goes to another user, who plays the walk.
    static std::string OtherUser(const fs::path& folder)
    {
        if (geteuid() != 0) {
            return std::string();
        }
        std::string id = std::to_string(kOtherUser);
        EXPECT_EQ(std::system(("chown -R " + id + ":" + id + " '" + folder.string() + "'").c_str()), 0);
        return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
    }
};

TEST_F(UnreadableState, IsSaidOnceAndLeftAsItIs)
{
    if (geteuid() == 0 && std::system("setpriv --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "running as root without setpriv: no user that a file mode keeps out";
    }
    const char* const files[] = {"Highscore.dat", "Sound.dat", "Continue.dat"};
    const Bytes kept = {'k', 'e', 'p', 't', 0, 1, 2, 3};
    for (const char* name : files) {
        for (bool folderAtName : {false, true}) {
            SCOPED_TRACE(std::string(name) + (folderAtName ? " (a folder)" : " (mode 000)"));
            fs::path folder = Folder(name);
            fs::path file = folder / "Data" / name;
            fs::path inside = file / "inside";
            if (folderAtName) {
                fs::create_directories(file);
                WriteBytes(inside, kept);
            } else {
                WriteBytes(file, kept);
            }
            std::string as = OtherUser(folder);
            if (!folderAtName) {
                ASSERT_EQ(chown(file.c_str(), 0, 0), 0);  // kept by root, and no mode lets anyone else in
                fs::permissions(file, fs::perms::none);
            }
            GameRun run = Play(folder, kWalk, as);
            fs::permissions(file, fs::perms::owner_all);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.err.find("before the script did"), std::string::npos) << "Exit did not end the game";
            EXPECT_EQ(ReadBytes(folderAtName ? inside : file), kept);
            EXPECT_EQ(CountLines(run.err, "cannot read"), 1) << run.err;
            EXPECT_EQ(CountLines(run.err, std::string("Data/") + name), 1) << run.err;
            EXPECT_EQ(CountLines(run.err, "could not save"), 0) << run.err;
            EXPECT_EQ(CountLines(run.Log(), "Read failed"), 1) << run.Log();
        }
    }
}

}  // namespace
