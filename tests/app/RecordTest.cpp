// RecordTest.cpp: the script commands of a recorded session, the recorder's script text and its
// self-check, and the README's example run as a test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AppFixtures.h"
#include "TestSupport.h"
#include "app/EntryPoint.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "platform/Input.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/ScriptRecorder.h"

namespace {

std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<ScriptStep> Parse(const std::string& text)
{
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ParseScript(text, &steps, &error)) << error;
    return steps;
}

uint32_t At(int32_t x, int32_t y) { return PlatStylusParam(static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }

int RunShell(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RecordedScript, SeedFramesAndStylusCommands)
{
    std::vector<ScriptStep> s = Parse("seed 4294967295\nframes 0 16 86400000\nstylus down 1 2\nSTYLUS move 3 4\n"
                                      "stylus up 239 319\nhover 0 5\n");
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].kind, kStepSeed);
    EXPECT_EQ(s[0].count, 4294967295u);
    EXPECT_EQ(s[1].kind, kStepFrame);
    EXPECT_EQ(s[2].count, 16u);
    EXPECT_EQ(s[3].count, 86400000u);
    const uint32_t stylus[4][4] = {{PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, 1, 2},
                                   {PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, 3, 4},
                                   {PLAT_MSG_STYLUSUP, 0, 239, 319},
                                   {PLAT_MSG_STYLUSMOVE, 0, 0, 5}};  // a hover: no button
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[4 + i].message, stylus[i][0]);
        EXPECT_EQ(s[4 + i].first, stylus[i][1]);
        EXPECT_EQ(static_cast<uint32_t>(s[4 + i].x), stylus[i][2]);
        EXPECT_EQ(static_cast<uint32_t>(s[4 + i].y), stylus[i][3]);
    }

    // A stage seed, unlike the run's, comes anywhere and as often as levels begin.
    std::vector<ScriptStep> staged = Parse("wait 1\nSTAGE-SEED 3\nstage-seed 4294967295\n");
    ASSERT_EQ(staged.size(), 3u);
    EXPECT_EQ(staged[1].kind, kStepStageSeed);
    EXPECT_EQ(staged[1].count, 3u);
    EXPECT_EQ(staged[2].count, 4294967295u);

    const char* bad[] = {"wait 1\nseed 3", "seed 1\nseed 2", "seed -1", "seed 4294967296", "seed", "seed 1 2",
                         "frames", "frames 16 x", "frames -1", "frames 86400001", "stylus", "stylus down 1",
                         "stylus press 1 2", "stylus up 240 0", "hover", "hover 1", "hover 0 320",
                         "stage-seed", "stage-seed -1", "stage-seed 4294967296", "stage-seed 1 2"};
    for (const char* script : bad) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseScript(script, &steps, &error)) << script;
        EXPECT_EQ(error.compare(0, 5, "line "), 0) << error;
    }
}

// Each frame of a frames line moves the clock by its own step, the first frame of the run included.
TEST(RecordedScript, FramesMoveTheClockByTheirOwnSteps)
{
    ScratchFolder folder;
    LoopFixture fixture;
    HeadlessRunner runner(&fixture.display, Parse("frames 5 40\nminimise\nframes 700\nrestore\nframes 3\n"), 1, 60);
    PlatSetWindowBackend(&runner);
    PlatUseVirtualTicks(0);
    RunApplication(TestApplication::Create);
    // The start-up update, then a first frame that costs nothing whatever the clock did, then the
    // steps; the minimised frame's time passes without a frame and is not game time.
    std::vector<uint32_t> ms;
    for (float dt : fixture.log.steps) {
        ms.push_back(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
    }
    EXPECT_EQ(ms, (std::vector<uint32_t>{0, 0, 40, 3}));
    EXPECT_EQ(PlatGetTickCount(), 748u);
    EXPECT_TRUE(runner.ScriptFinished());
}

// A recorded session that the game itself ended (the menu's exit) ends its replay on its last frame:
// the script is not left unfinished.
TEST(RecordedScript, GameEndingOnTheLastFrameFinishesTheScript)
{
    ScratchFolder folder;
    LoopFixture fixture;
    TestApplication::requestAt = 2;  // the third frame's update asks for a scene no one bears
    TestApplication::request = "_Exit";
    HeadlessRunner runner(&fixture.display, Parse("frames 0 10 10\n"), 1, 60);
    PlatSetWindowBackend(&runner);
    PlatUseVirtualTicks(0);
    RunApplication(TestApplication::Create);
    EXPECT_EQ(PlatGetTickCount(), 20u);
    EXPECT_TRUE(runner.ScriptFinished());
}

TEST(ScriptRecorder, SessionBecomesScript)
{
    ScratchFolder folder;
    std::string path = (folder / "rec.txt").string();
    {
        ScriptRecorder r;
        ASSERT_TRUE(r.Open(path, 42, 1));
        r.Message(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
        r.Frame(0);
        r.Frame(16);
        r.Message(PLAT_MSG_KEYDOWN, PLAT_KEY_START, 0);  // down and up in one turn: a key
        r.Message(PLAT_MSG_KEYUP, PLAT_KEY_START, 0);
        r.Message(PLAT_MSG_KEYDOWN, PLAT_KEY_UP, 0);
        r.Message(PLAT_MSG_PAINT, 0, 0);  // the game's own repaint is no input
        r.Frame(33);
        r.StageSeed(9);  // a level began in the turn of that frame: its seed goes before the frame
        r.Message(PLAT_MSG_KEYUP, PLAT_KEY_UP, 0);
        r.Message(PLAT_MSG_KEYDOWN, '7', 0);
        r.Message(PLAT_MSG_KEYUP, '7', 0);
        r.Message(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, At(10, 20));
        r.Message(PLAT_MSG_STYLUSUP, 0, At(10, 20));
        r.Message(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, At(5, 6));  // a drag over frames
        r.Frame(17);
        r.Message(PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, At(7, 8));
        r.Message(PLAT_MSG_STYLUSUP, 0, At(9, 9));
        r.Message(PLAT_MSG_STYLUSMOVE, 0, At(11, 12));  // a mouse with no button held
        for (char c : std::string("Bo #")) {
            r.Message(PLAT_MSG_CHAR, static_cast<uint32_t>(c), 0);
        }
        r.Message(PLAT_MSG_CHAR, 8, 0);
        r.Message(PLAT_MSG_CHAR, 8, 0);
        r.Message(PLAT_MSG_CHAR, ' ', 0);
        r.Message(PLAT_MSG_SIZE, PLAT_SIZE_MINIMISED, 0);
        r.Message(PLAT_MSG_SIZE, PLAT_SIZE_HIDDEN, 0);
        r.Message(PLAT_MSG_SIZE, PLAT_SIZE_MAXIMISED, 0);
        r.Message(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF, 0);
        r.Shot("rec-1-replay.png");
        for (uint32_t i = 0; i < 21; ++i) {
            r.Frame(i);
            if (i == 19) {
                r.StageSeed(4294967295u);  // the last frame of a full line
            }
        }
        r.Message(PLAT_MSG_DESTROY, 0, 0);
        EXPECT_TRUE(r.Close());
    }
    std::string text = Slurp(path);
    std::string body = text.substr(text.find("seed"));
    EXPECT_EQ(body,
              "seed 42\n"
              "focus\n"
              "frames 0 16\n"
              "key start\n"
              "press up\n"
              "stage-seed 9\n"
              "frames 33\n"
              "release up\n"
              "key 7\n"
              "tap 10 20\n"
              "stylus down 5 6\n"
              "frames 17\n"
              "stylus move 7 8\n"
              "stylus up 9 9\n"
              "hover 11 12\n"
              "type Bo #\n"
              "delete 2\n"
              "type  \n"
              "minimise\n"
              "minimise\n"
              "restore\n"
              "unfocus\n"
              "shot rec-1-replay.png\n"
              "frames 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"
              "stage-seed 4294967295\n"
              "frames 19 20\n"
              "quit\n");
    EXPECT_EQ(text[0], '#');  // the head says what the file is
}

// What has no script form, or cannot be written, is said and ends the recording; what was written
// before stays a script that reads.
TEST(ScriptRecorder, FailuresStopTheRecordingAndSaySo)
{
    ScratchFolder folder;
    std::string path = (folder / "rec.txt").string();
    ScriptRecorder r;
    ASSERT_TRUE(r.Open(path, 1, 2));
    r.Message(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, At(479, 41));  // the double screen: halved
    r.Frame(16);
    r.Message(PLAT_MSG_KEYDOWN, 0x7777, 0);  // a code no role has
    r.Frame(16);
    EXPECT_FALSE(r.IsRecording());
    EXPECT_FALSE(r.Close());
    std::string text = Slurp(path);
    EXPECT_NE(text.find("stylus down 239 20\nframes 16\n"), std::string::npos) << text;
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(LoadScript(path, &steps, &error)) << error;

    ScriptRecorder unwritable;
    EXPECT_FALSE(unwritable.Open((folder / "missing" / "rec.txt").string(), 1, 1));
    EXPECT_FALSE(unwritable.Close());
}

// A session longer than a replay can read stops being recorded where the script is still whole.
TEST(ScriptRecorder, FullScriptStaysReadable)
{
    ScratchFolder folder;
    std::string path = (folder / "rec.txt").string();
    ScriptRecorder r;
    ASSERT_TRUE(r.Open(path, 1, 1));
    for (size_t i = 0; i <= kMostSteps && r.IsRecording(); ++i) {
        r.Frame(16);
    }
    EXPECT_FALSE(r.IsRecording());
    EXPECT_FALSE(r.Close());
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(LoadScript(path, &steps, &error)) << error;
    EXPECT_GT(steps.size(), kMostSteps - 100);
}

// The README's example: seed 1, the pick is worth 216 points. The script is read from the README
// itself, so the two never drift apart; the end of the script leaves the level, which saves it.
// The same run with the seed in the script instead of the flag shows the same board (an unseeded
// run's differs).
TEST(ReadmeExample, PickWorth216PointsWithSeed1)
{
    std::string readme = Slurp(std::filesystem::path(VELMARINE_SOURCE_DIR) / "README.md");
    size_t mark = readme.find("216 points with seed 1");
    ASSERT_NE(mark, std::string::npos) << "the README's example is gone";
    size_t start = readme.rfind("```\n", mark) + 4;
    std::string script = readme.substr(start, readme.find("```", mark) - start);
    ASSERT_NE(readme.find("build/velmarine --headless --seed 1 --script pick.txt"), std::string::npos);

    const struct {
        const char* flags;
        const char* head;
    } runs[] = {{"--seed 1", ""}, {"", "seed 1\n"}};
    std::vector<unsigned char> shot[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].flags);
        ScratchFolder folder;
        std::filesystem::copy("Data", folder / "Data", std::filesystem::copy_options::recursive);
        std::ofstream(folder / "pick.txt") << runs[i].head << script;
        std::string dir = folder.path.string();
        ASSERT_EQ(RunShell("cd " + dir + " && " + VELMARINE_BIN + " --headless " + runs[i].flags +
                           " --script pick.txt --data " + dir + " >out.txt 2>&1"),
                  0)
            << Slurp(folder / "out.txt");
        shot[i] = folder.Read("build/shots/pick.png");
        EXPECT_FALSE(shot[i].empty());
        Board* board = nullptr;
        float elapsed = 0.0f;
        ASSERT_TRUE(ReadContinueFile(board, elapsed));
        EXPECT_EQ(board->Score(), 216);
        delete board;
    }
    EXPECT_EQ(shot[0], shot[1]);
}
