// HeadlessTest.cpp: the script language, the scripted run's virtual clock, and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "AppFixtures.h"
#include "PngReader.h"
#include "TestSupport.h"
#include "app/EntryPoint.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/ScreenShot.h"

namespace {

// The check on failure is not fatal: a script that fails to parse is reported with the parser's
// message and the caller still gets the steps. Tests that index into the result therefore assert
// its size first.
std::vector<ScriptStep> Parse(const std::string& text)
{
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ParseScript(text, &steps, &error)) << error;
    return steps;
}

// Counts start presses; draws the screen in a colour for that count with a white dot at the last tap.
class PaintScene : public Scene {
public:
    // The name must match the one given to SetFirstScene, which is how the world finds this scene
    // as its first.
    explicit PaintScene(EventLog* events) : log(events) { SetName("STD_LOAD"); }
    bool Update(float dt, bool) override
    {
        // Every update is logged, the one at start-up included, so the log holds one entry more
        // than there were frames.
        log->steps.push_back(dt);
        InputState* input = static_cast<World*>(owner)->GetInput();
        // The scene clears the flag itself, so one release is counted in one update only. The slot
        // is a flag and not a count: two releases before the same update add one press.
        if (input->released[kKeySlotStart]) {
            input->released[kKeySlotStart] = 0;
            ++presses;
        }
        if (input->stylusDown) {
            input->stylusDown = 0;
            tap = input->stylusDownPoint;
        }
        // Empties the queue in one update, so typedLast ends as the last character typed: "Az"
        // leaves 'z'.
        while (input->typed.Pop(&typedLast)) {
        }
        return true;
    }
    bool Render() override
    {
        Gf2D* display = static_cast<World*>(owner)->GetDisplay();
        // Steps of 8 fit a 5-bit blue channel. Two presses give 16, stored as 2 and widened back
        // to exactly 16. From four presses on, widening adds low bits (32 reads back as 33), so a
        // test on the exact colour needs a smaller count.
        display->FillRect(0, 0, 239, 319, Color(0, 0, 8 * presses));
        // Both corners are inclusive, so equal corners fill exactly one pixel. It is drawn after
        // the background, which would otherwise cover it.
        display->FillRect(tap.x, tap.y, tap.x, tap.y, Color(0xFFFFFF));
        return true;
    }
    // Static because the application makes the scene itself and a test holds no pointer to it. The
    // values also carry over from one run to the next until ScriptedRun resets them.
    static int32_t presses;
    static int32_t typedLast;
    static Point tap;

private:
    EventLog* log;
};

int32_t PaintScene::presses = 0;
int32_t PaintScene::typedLast = 0;
Point PaintScene::tap;

class PaintApplication : public Application {
public:
    // Create takes no arguments, so the log is passed through this static. It must be set before
    // RunApplication, since RegisterScenes hands it to the scene.
    static EventLog* log;
    bool RegisterScenes() override
    {
        world->RegisterScene(new PaintScene(log));
        world->SetFirstScene("STD_LOAD");
        return true;
    }
    static Application* Create() { return new PaintApplication; }
};

EventLog* PaintApplication::log = nullptr;

// Runs a script against the painting application; the display is kept for reading back.
struct ScriptedRun {
    // The constructor plays the whole script, so a test can check results as soon as the object
    // exists. One frame lasts numerator / denominator seconds, 1/60 by default. Members are built
    // in declaration order, so the display is ready before the runner takes its address.
    ScriptedRun(const std::string& script, uint32_t numerator = 1, uint32_t denominator = 60)
        : runner(&display, Parse(script), numerator, denominator)
    {
        PaintScene::presses = 0;
        PaintScene::typedLast = 0;
        PaintScene::tap = Point();
        PaintApplication::log = &log;
        // The virtual clock starts from 0 for each run, so the tick count afterwards is the
        // script's own length: 10000 after "wait 10".
        PlatUseVirtualTicks(0);
        PlatSetWindowBackend(&runner);
        PlatSetDisplayBackend(&display);
        status = RunApplication(PaintApplication::Create);
        // Both backends are members of this object. They are unhooked here so that the platform
        // layer keeps no pointer to them once the run is destroyed.
        PlatSetWindowBackend(nullptr);
        PlatSetDisplayBackend(nullptr);
    }
    uint32_t Milliseconds() const
    {
        uint32_t sum = 0;
        for (float s : log.steps) {
            // Each step is rounded to the nearest millisecond before adding. A step of 17 ms held
            // as a float may come out just under 17, and plain truncation would then count 16.
            sum += static_cast<uint32_t>(s * 1000.0f + 0.5f);
        }
        return sum;
    }
    int32_t Frames() const { return static_cast<int32_t>(log.steps.size()) - 1; }  // less the start-up update

    EventLog log;
    HeadlessDisplay display;
    HeadlessRunner runner;
    int32_t status = -1;
};

}  // namespace

TEST(HeadlessScript, CommandsBecomeSteps)
{
    std::vector<ScriptStep> s = Parse(
        "# a comment\n"
        "\n"
        "wait 1.5   # seconds\n"
        "WAIT 3 frames\n"
        "key start A 7\n"
        "tap 0 319\r\n"
        "type Hi there\n"
        "shot out/x.PNG\n"
        "quit\n");
    // Two waits, three keys of two steps, a tap of two, eight characters, a shot and a quit: 2 + 6
    // + 2 + 8 + 1 + 1 = 20. The comment and the empty line give no step.
    ASSERT_EQ(s.size(), 20u);
    EXPECT_EQ(s[0].kind, kStepWaitTime);
    EXPECT_EQ(s[0].count, 1500u);
    // Lines count from 1, with comments and empty lines included.
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, kStepWaitFrames);
    EXPECT_EQ(s[1].count, 3u);
    const uint32_t keys[6][2] = {{PLAT_MSG_KEYDOWN, PLAT_KEY_START}, {PLAT_MSG_KEYUP, PLAT_KEY_START},
                                 {PLAT_MSG_KEYDOWN, PLAT_KEY_A},     {PLAT_MSG_KEYUP, PLAT_KEY_A},
                                 {PLAT_MSG_KEYDOWN, '7'},            {PLAT_MSG_KEYUP, '7'}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[2 + i].message, keys[i][0]);
        EXPECT_EQ(s[2 + i].first, keys[i][1]);
    }
    EXPECT_EQ(s[8].message, PLAT_MSG_STYLUSDOWN);
    // The tap line ends in a carriage return and a line feed, and the 319 still parses.
    EXPECT_EQ(s[8].y, 319);
    EXPECT_EQ(s[9].message, PLAT_MSG_STYLUSUP);
    EXPECT_EQ(s[10].message, PLAT_MSG_CHAR);
    EXPECT_EQ(s[10].first, static_cast<uint32_t>('H'));
    // Spaces inside the text are typed too: 'H' is step 10, 'i' is 11 and the space is 12.
    EXPECT_EQ(s[12].first, static_cast<uint32_t>(' '));
    EXPECT_EQ(s[18].kind, kStepShot);
    // Command words ignore case, as WAIT shows, but a path keeps the case it was written in.
    EXPECT_EQ(s[18].text, "out/x.PNG");
    EXPECT_EQ(s[19].message, PLAT_MSG_DESTROY);
}

TEST(HeadlessScript, DragMovesOncePerFrame)
{
    std::vector<ScriptStep> s = Parse("drag 0 0 100 50 4");
    ASSERT_EQ(s.size(), 10u);  // down, 4 x (frame, move), up
    EXPECT_EQ(s[0].message, PLAT_MSG_STYLUSDOWN);
    EXPECT_EQ(s[1].kind, kStepWaitFrames);
    // The first of four moves goes a quarter of the way, 100 * 1 / 4 = 25. The moves sit at the
    // even steps 2 to 8, and the last lands exactly on the end point.
    EXPECT_EQ(s[2].x, 25);
    EXPECT_EQ(s[8].x, 100);
    EXPECT_EQ(s[8].y, 50);
    EXPECT_EQ(s[9].message, PLAT_MSG_STYLUSUP);
}

TEST(HeadlessScript, MistakesNameTheirLine)
{
    // Several rows sit just past an edge: x runs to 239 and y to 319, so 240 and 320 fail, and a
    // drag over 0 frames or a delete of 0 is refused.
    const char* bad[] = {"jump", "wait", "wait -1", "wait 2 hours", "wait 1e9", "key", "key start sideways",
                         "press a b", "tap 240 0", "tap 0 320", "tap 1", "drag 0 0 1 1 0", "shot x.gif", "shot",
                         "type", "delete 0", "quit now", "type caf\xc3\xa9",
                         // numbers are plain decimals, as on the command line
                         "wait 0x10", "wait 1e3", "wait 1.5.5", "wait .", "wait +5 frames", "tap +1 5", "tap -0 5",
                         // the largest drag and delete
                         "drag 0 0 1 1 10001", "delete 1001"};
    for (const char* line : bad) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseScript(std::string("wait 1\n") + line + "\n", &steps, &error)) << line;
        EXPECT_EQ(error.compare(0, 8, "line 2: "), 0) << error;
        EXPECT_TRUE(steps.empty());
    }
}

TEST(HeadlessScript, SecondsAreDecimalsWithAnOptionalPointAndUnit)
{
    const struct {
        const char* line;
        // The last row is a whole day, and its 86400000 ms still fit in 32 bits. Leading zeros do
        // not make a number octal.
        uint32_t ms;
    } cases[] = {{"wait .5", 500}, {"wait 2.", 2000}, {"wait 0.25s", 250}, {"wait 007", 7000}, {"wait 86400", 86400000}};
    for (const auto& c : cases) {
        std::vector<ScriptStep> s = Parse(c.line);
        ASSERT_EQ(s.size(), 1u) << c.line;
        EXPECT_EQ(s[0].count, c.ms) << c.line;
    }
}

TEST(HeadlessScript, LimitsAreNamedAndBoundTheSteps)
{
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ParseScript("drag 0 0 9 9 10001", &steps, &error));
    EXPECT_NE(error.find("from 1 to 10000"), std::string::npos) << error;
    EXPECT_FALSE(ParseScript("delete 1001", &steps, &error));
    EXPECT_NE(error.find("from 1 to 1000"), std::string::npos) << error;

    // Each longest drag is 20002 steps: the 25th passes half a million, and nothing of it is kept.
    std::string longDrags;
    // A drag over 10000 frames is a press, 10000 pairs of wait and move, and a release: 20002
    // steps. 24 of them make 480048, and the 25th would bring 500050.
    for (int i = 0; i < 2000; ++i) {
        longDrags += "drag 0 0 239 319 10000\n";
    }
    EXPECT_FALSE(ParseScript(longDrags, &steps, &error));
    EXPECT_EQ(error, "line 25: the script runs to more than 500000 steps");
    EXPECT_TRUE(steps.empty());
    // Each line is 23 characters with its newline, so this cuts the text after exactly 24 whole
    // drags.
    EXPECT_TRUE(ParseScript(longDrags.substr(0, 24 * 23), &steps, &error)) << error;
    EXPECT_EQ(steps.size(), 24u * 20002u);

    // One long line is bounded the same way, before its words or steps take any room.
    std::string roles;
    // Together with "key" this is 250001 words and 500000 steps, exactly at both limits.
    for (int i = 0; i < 250000; ++i) {
        roles += " a";
    }
    EXPECT_TRUE(ParseScript("key" + roles, &steps, &error)) << error;
    EXPECT_EQ(steps.size(), 500000u);
    // One more key passes both limits, and the error names the words, so that count is checked
    // first.
    EXPECT_FALSE(ParseScript("wait 1\nkey" + roles + " a", &steps, &error));
    EXPECT_EQ(error, "line 2: more than 250001 words on one line");
    // The limit covers the whole script: the wait is one step and the 500000 characters bring it
    // to 500001.
    EXPECT_FALSE(ParseScript("wait 1\ntype " + std::string(500000, 'x'), &steps, &error));
    EXPECT_EQ(error, "line 2: the script runs to more than 500000 steps");
}

TEST(HeadlessScript, FilesUpToTheSizeLimitLoad)
{
    ScratchFolder folder;
    // The wait line is 14 bytes and the last newline 1. Dropping 3 characters from the comment
    // gives 14 + (limit - 15) + 1, the limit itself; dropping 2 gives one byte too many.
    std::string comment(kMostScriptBytes - 12, '#');
    std::ofstream(folder / "full.txt", std::ios::binary) << "wait 1 frames\n" << comment.substr(3) << "\n";
    std::ofstream(folder / "over.txt", std::ios::binary) << "wait 1 frames\n" << comment.substr(2) << "\n";
    std::vector<ScriptStep> steps;
    std::string error;
    std::string full = (folder / "full.txt").string();
    std::string over = (folder / "over.txt").string();
    ASSERT_EQ(std::filesystem::file_size(full), kMostScriptBytes);
    EXPECT_TRUE(LoadScript(full, &steps, &error)) << error;
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_FALSE(LoadScript(over, &steps, &error));
    EXPECT_EQ(error, over + ": too large (a script holds at most 4 MiB)");
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(LoadScript(folder.path.string(), &steps, &error));
    EXPECT_EQ(error, folder.path.string() + ": is a directory");
}

TEST(HeadlessRunner, VirtualClockCarriesRoundingExactly)
{
    ScratchFolder folder;
    // A step of 16 2/3 ms reaches a whole-millisecond clock as 16, 17, 17, which is 50 ms every
    // three frames. Dropping the fractions would leave 600 steps at 9600 ms.
    ScriptedRun run("wait 10");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(PlatGetTickCount(), 10000u);
    EXPECT_EQ(run.Milliseconds(), 10000u);  // every millisecond reached the game
    EXPECT_EQ(run.Frames(), 601);           // the first frame, then 600 steps of 16 2/3 ms
    EXPECT_TRUE(run.runner.ScriptFinished());
}

TEST(HeadlessRunner, FrameWaitsAndOtherSteps)
{
    // A wait in seconds also has the free first frame: 0.1 s at 1/30 runs frames of 0, 33, 33 and
    // 34 ms. After "wait 1 frames" that frame is spent, so 0.05 s at 1/100 adds five. An empty
    // script leaves the start-up update alone.
    const struct {
        const char* script;
        uint32_t numerator, denominator;
        int32_t frames;
        uint32_t ms;
    } cases[] = {
        {"wait 5 frames", 1, 60, 5, 66},     // 0, then 16, 17, 17, 16: the first frame is free
        {"wait 4 frames", 1, 50, 4, 60},
        {"wait 0.1", 1, 30, 4, 100},
        {"wait 1 frames\nwait 0.05", 1, 100, 6, 50},
        {"", 1, 60, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchFolder folder;
        ScriptedRun run(c.script, c.numerator, c.denominator);
        EXPECT_EQ(run.Frames(), c.frames);
        EXPECT_EQ(run.Milliseconds(), c.ms);
    }
}

// The clock runs on while minimised, but the game measures its first frame back from the restore.
TEST(HeadlessRunner, MinimisedTimePassesWithoutFramesAndIsNotGameTime)
{
    ScratchFolder folder;
    ScriptedRun run("wait 2 frames\nminimise\nwait 2\nrestore\nwait 1 frames");
    // Two frames before the window is minimised and one after the restore; the two seconds between
    // them add none.
    ASSERT_EQ(run.Frames(), 3);
    EXPECT_EQ(static_cast<uint32_t>(run.log.steps.back() * 1000.0f + 0.5f), 17u);  // one step, not 2 s more
}

TEST(HeadlessRunner, KeysTapsAndTextReachTheGameAndTheShotShowsIt)
{
    ScratchFolder folder;
    std::string shot = (folder / "shots/screen.png").string();
    // The shot is taken after the second counted press and before the third, so the picture shows
    // blue 16 although the final count is 3.
    ScriptedRun run("key start\nwait 1 frames\nkey start start\ntap 17 23\ntype Az\nwait 1 frames\nshot " + shot +
                    "\nkey start\nwait 1 frames");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(PaintScene::presses, 3);  // two presses between frames count once
    EXPECT_EQ(PaintScene::typedLast, 'z');
    PngImage image;
    ASSERT_TRUE(ReadPng(shot, &image));
    ASSERT_EQ(image.width, 240u);
    ASSERT_EQ(image.height, 320u);
    EXPECT_EQ(image.Pixel(17, 23), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(0, 0), 0x000010u);  // blue 16 survives 5 bits and widens back
}

TEST(HeadlessRunner, QuitEndsTheScriptEarly)
{
    ScratchFolder folder;
    // Quit drops the steps behind it, and the script still counts as finished.
    ScriptedRun run("wait 2 frames\nquit\nwait 100 frames");
    EXPECT_EQ(run.Frames(), 2);
    EXPECT_TRUE(run.runner.ScriptFinished());
}

TEST(ScreenShot, BmpHoldsTheSamePixelsBottomUp)
{
    // Three rows of two 5-6-5 pixels: red and green, blue and white, black and grey.
    const uint16_t pixels[2 * 3] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    std::vector<uint8_t> bmp = EncodeBmp(pixels, 2, 3);
    ASSERT_EQ(bmp.size(), 54u + 3 * 8);  // rows of 6 bytes padded to 8
    EXPECT_EQ(bmp[0], 'B');
    // The bits per pixel in the BMP header: three bytes each, without a palette.
    EXPECT_EQ(bmp[28], 24);
    // Bottom row first, blue-green-red: (0, 2) is black, (1, 2) is 0x8410 = (132, 130, 132).
    const uint8_t bottom[8] = {0, 0, 0, 132, 130, 132, 0, 0};
    EXPECT_TRUE(std::equal(bottom, bottom + 8, bmp.begin() + 54));
    const uint8_t top[6] = {0, 0, 255, 0, 255, 0};
    // The top row comes last in the file, after two rows of 8 bytes.
    EXPECT_TRUE(std::equal(top, top + 6, bmp.begin() + 54 + 16));
    EXPECT_FALSE(WriteScreenShot("/tmp/x.gif", pixels, 2, 3));
}
