// MainLoopTest.cpp: start-up, the frame loop's time steps and flags, the window events and shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixtures.h"
#include "TestSupport.h"
#include "app/EntryPoint.h"

namespace {

// Joins whatever files the Log folder holds. The order of a directory listing is not fixed, so
// callers should search for a line and not rely on where it stands.
std::string ReadLogs(const ScratchFolder& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Log")) {
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

// Builds strings so that a comparison with the event log goes by content and order, where bare
// character pointers would compare addresses.
std::vector<std::string> Expected(std::initializer_list<const char*> items)
{
    return std::vector<std::string>(items.begin(), items.end());
}

}  // namespace

TEST(MainLoop, StepsAreTickDifferencesAndTheFirstIsZero)
{
    ScratchFolder folder;
    LoopFixture f;
    // Each Turn queues one pass of the message loop: the tick count it sees and, optionally, the
    // messages that arrive with it.
    f.Turn(1000);
    f.Turn(1016);
    f.Turn(1050);
    EXPECT_EQ(RunApplication(TestApplication::Create), 0);
    // The start-up update, then the first frame (its previous tick is taken on that same turn).
    ASSERT_EQ(f.log.steps.size(), 4u);
    EXPECT_EQ(f.log.steps[0], 0.0f);
    EXPECT_EQ(f.log.steps[1], 0.0f);
    // The expected value repeats the multiplication by 0.001f, because EXPECT_EQ needs the same
    // float to the last bit and a division by 1000 might round differently.
    EXPECT_EQ(f.log.steps[2], 16 * 0.001f);
    EXPECT_EQ(f.log.steps[3], 34 * 0.001f);
}

TEST(MainLoop, WrappingTickCounterGivesTheRightStep)
{
    ScratchFolder folder;
    LoopFixture f;
    // The unsigned difference wraps along with the counter: 6 ticks up to zero and 5 beyond it
    // give 11 ms, not a huge or negative step.
    f.Turn(0xFFFFFFFFu - 5);  // 6 below the wrap point
    f.Turn(5);                // 5 above it
    RunApplication(TestApplication::Create);
    ASSERT_EQ(f.log.steps.size(), 3u);
    EXPECT_FLOAT_EQ(f.log.steps[2], 0.011f);
}

// Time away is no game time: a level would lose it, unseen. The first frame back measures from the restore.
TEST(MainLoop, MinimisedWindowWaitsAndTheTimeAwayDoesNotCount)
{
    const struct {
        uint32_t away, back;
    } cases[] = {{PLAT_SIZE_MINIMISED, PLAT_SIZE_RESTORED}, {PLAT_SIZE_HIDDEN, PLAT_SIZE_MAXIMISED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        ScratchFolder folder;
        LoopFixture f;
        f.Turn(1000);
        f.Turn(1000, {Msg(PLAT_MSG_SIZE, c.away)});
        f.Turn(3000);  // taken while waiting: nothing to do
        f.Turn(5000, {Msg(PLAT_MSG_SIZE, c.back)});
        f.Turn(5020);
        f.Turn(5036, {Msg(PLAT_MSG_SIZE, c.back)});  // a second restore while shown changes nothing
        f.Turn(5050);
        RunApplication(TestApplication::Create);
        EXPECT_EQ(f.window.waits, 2);
        ASSERT_EQ(f.log.steps.size(), 4u);
        EXPECT_FLOAT_EQ(f.log.steps[2], 0.02f);
        EXPECT_FLOAT_EQ(f.log.steps[3], 0.03f);
    }
}

TEST(MainLoop, UnfocusedWindowRunsNoFramesAndAccumulatesNoTime)
{
    // The tests that read the log pass true to ScratchFolder.
    ScratchFolder folder(true);
    LoopFixture f;
    f.Turn(1000);
    f.Turn(1000, {Msg(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF)});
    f.Turn(2000);
    f.Turn(3000);
    f.Turn(3000, {Msg(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON)});
    f.Turn(3020);
    RunApplication(TestApplication::Create);
    EXPECT_EQ(f.window.waits, 0);  // it spins, never blocks
    ASSERT_EQ(f.log.steps.size(), 3u);
    // Time without focus is discarded, unlike time spent minimised: the step is 3020 - 3000 = 20
    // ms, not the 2020 ms since the last frame.
    EXPECT_FLOAT_EQ(f.log.steps[2], 0.02f);
    EXPECT_NE(ReadLogs(folder).find("\tDeactivate\n"), std::string::npos);
}

TEST(MainLoop, UnknownSceneEndsTheProgramAfterOneUnload)
{
    ScratchFolder folder;
    LoopFixture f;
    // Updates are counted from zero and the start-up update is number 0, so 1 is the first frame.
    // No scene is registered under "Exit", and that is what makes the request end the program.
    TestApplication::requestAt = 1;  // in the first frame's update
    TestApplication::request = "Exit";
    f.Turn(1000);
    f.Turn(1016);
    f.Turn(1032);
    EXPECT_EQ(RunApplication(TestApplication::Create), 0);
    // The "_Exit" request of the shut-down finds no current scene: no second unload.
    EXPECT_EQ(f.log.events, Expected({"register scenes", "load STD_LOAD", "unload STD_LOAD", "close display",
                                      "destroy application"}));
    // Three turns were queued and one is left, so the loop stopped after the second.
    EXPECT_EQ(f.window.turns.size(), 1u);
    EXPECT_EQ(f.log.renders, 1);  // only the first paint: the frame that asked to leave drew nothing
    EXPECT_FALSE(f.display.IsOpen());
}

TEST(MainLoop, WindowEventsThatEndTheLoop)
{
    const struct {
        uint32_t message;
        uint32_t first;
        bool ends;
    } cases[] = {
        {PLAT_MSG_DESTROY, 0, true},
        {PLAT_MSG_COMMAND, PLAT_COMMAND_CANCEL, true},
        {PLAT_MSG_COMMAND, 0x10000 | PLAT_COMMAND_CANCEL, true},  // only the low 16 bits name the command
        {PLAT_MSG_COMMAND, 5, false},
        {PLAT_MSG_ERASE, 0, false},
        {PLAT_MSG_KEYDOWN, 0x41, false},
    };
    // Every case puts its message in the second of three turns. A message that ends the loop
    // leaves the third turn unused, and one that does not lets the loop run through all of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " first " << c.first);
        ScratchFolder folder;
        LoopFixture f;
        f.Turn(1000);
        f.Turn(1016, {Msg(c.message, c.first)});
        f.Turn(1032);
        EXPECT_EQ(RunApplication(TestApplication::Create), 0);
        EXPECT_EQ(f.window.turns.size(), c.ends ? 1u : 0u);
        // Shut-down ran either way: the current scene left for "_Exit" and was unloaded once.
        EXPECT_EQ(f.log.events, Expected({"register scenes", "load STD_LOAD", "unload STD_LOAD", "close display",
                                          "destroy application"}));
    }
}

TEST(MainLoop, PaintRendersWithoutAnUpdate)
{
    ScratchFolder folder;
    LoopFixture f;
    // Focus is taken away ahead of the paint in the same turn, so no frame follows and the extra
    // render can only come from the paint message.
    f.Turn(1000, {Msg(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF), Msg(PLAT_MSG_PAINT)});
    RunApplication(TestApplication::Create);
    EXPECT_EQ(f.log.steps.size(), 1u);  // the start-up update only
    EXPECT_EQ(f.log.renders, 2);        // the first paint at start-up and this one
}

TEST(MainLoop, StylusPositionsAreHalvedUnderTheDoubleFlag)
{
    // Halving is done in whole numbers: 201 becomes 100 and 301 becomes 150. Odd inputs are used
    // so that the rounding shows.
    const struct {
        bool doubled;
        int32_t x, y;
    } cases[] = {{false, 201, 301}, {true, 100, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doubled ? "double" : "single");
        ScratchFolder folder;
        if (c.doubled) {
            // The file is written without content, so its presence alone switches the flag on.
            folder.Write("Double.qtx", {});
        }
        LoopFixture f;
        f.Turn(1000, {Msg(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, PlatStylusParam(201, 301)),
                      Msg(PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, PlatStylusParam(201, 301)),
                      Msg(PLAT_MSG_STYLUSUP, 0, PlatStylusParam(201, 301))});
        f.Turn(1016);
        RunApplication(TestApplication::Create);
        const InputState& seen = f.log.inputs.back();
        EXPECT_EQ(seen.stylusDown, 1);
        EXPECT_EQ(seen.stylusDownPoint.x, c.x);
        EXPECT_EQ(seen.stylusDownPoint.y, c.y);
        EXPECT_EQ(seen.stylusMovePoint.x, c.x);
        EXPECT_EQ(seen.stylusUpPoint.y, c.y);
    }
}

TEST(MainLoop, SecondInstanceRaisesTheRunningWindowAndEnds)
{
    ScratchFolder folder;
    LoopFixture f;
    int32_t other = 0;
    // Any non-null address will do as a window handle, since the test only compares which one was
    // raised.
    f.window.running = reinterpret_cast<PlatWindow*>(&other);
    EXPECT_EQ(RunApplication(TestApplication::Create), 0);
    EXPECT_EQ(f.window.raised, f.window.running);
    // The check for a running window comes before any window or application is made, so a second
    // start leaves nothing to undo.
    EXPECT_EQ(f.window.creates, 0);
    EXPECT_TRUE(f.log.events.empty());  // no application was made
}

TEST(MainLoop, FailedStartsEndQuietlyWithZero)
{
    {
        ScratchFolder folder(true);
        LoopFixture f;
        TestApplication::failInit = true;
        EXPECT_EQ(RunApplication(TestApplication::Create), 0);
        // The application exists before Init is called, so it has to be destroyed even when Init
        // fails. Nothing else is logged, as neither scenes nor display were reached.
        EXPECT_EQ(f.log.events, Expected({"destroy application"}));
        EXPECT_NE(ReadLogs(folder).find("\tFailed to create share data\n"), std::string::npos);
    }
    {
        ScratchFolder folder;
        LoopFixture f;
        f.window.failCreate = true;
        EXPECT_EQ(RunApplication(TestApplication::Create), 0);
        // No "register scenes" appears, which shows that the window is created before the scenes
        // are registered.
        EXPECT_EQ(f.log.events, Expected({"destroy application"}));
        EXPECT_FALSE(f.display.IsOpen());
    }
}

TEST(MainLoop, OpenDisplayThenCloseDisplay)
{
    const struct {
        bool doubled;
        int32_t width, height;
    } cases[] = {{false, 240, 320}, {true, 120, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doubled ? "double" : "single");
        ScratchFolder folder;
        if (c.doubled) {
            folder.Write("Double.qtx", {});
        }
        LoopFixture f;
        // A pitch of -640 bytes between horizontal neighbours is 320 pixels of 2 bytes, stepping
        // backwards through memory as on a rotated screen. It checks that the properties are
        // passed on unchanged.
        ASSERT_TRUE(f.display.SetLayout(240, 320, -640, 2));
        // Here the application is driven by hand, without the loop, so the test has to keep the
        // order itself: Init, scenes, display, an update, then a render.
        TestApplication app;
        ASSERT_TRUE(app.Init());
        app.RegisterScenes();
        EXPECT_TRUE(app.OpenDisplay(f.window.Handle()));
        EXPECT_EQ(app.IsDisplayOpen(), 1);
        EXPECT_TRUE(f.display.IsOpen());
        Gf2D* display = app.GetWorld()->GetDisplay();
        EXPECT_EQ(display->GetBackBuffer()->Width(), c.width);
        EXPECT_EQ(display->GetBackBuffer()->Height(), c.height);
        EXPECT_EQ(display->GetDisplayProperties().cbxPitch, -640);  // the record as the library gave it
        app.Update(0.0f, false);
        EXPECT_TRUE(app.Render());
        EXPECT_EQ(f.display.BeginDrawCount(), 1);

        EXPECT_TRUE(app.CloseDisplay());
        // Closing has to undo three things together: the application's own flag, the display
        // library and the back buffer.
        EXPECT_EQ(app.IsDisplayOpen(), 0);
        EXPECT_FALSE(f.display.IsOpen());
        EXPECT_TRUE(display->GetBackBuffer()->IsEmpty());
        // A paint after the close draws nothing into the released back buffer.
        EXPECT_TRUE(app.Render());
        EXPECT_EQ(f.display.BeginDrawCount(), 1);
        EXPECT_EQ(f.log.renders, 1);
    }
}

TEST(MainLoop, HostDrivenTurnsRunTheSameStepsAndFinishAnywhere)
{
    ScratchFolder folder;
    LoopFixture f;
    f.Turn(1000);
    f.Turn(1016);
    f.Turn(1050, {Msg(PLAT_MSG_SIZE, PLAT_SIZE_MINIMISED)});
    f.Turn(1100);
    // Start, turn and finish are the pieces a host calls itself when it cannot give up control to
    // RunApplication. They share one running application, which RunningApplication returns until
    // it is finished.
    ASSERT_TRUE(StartApplication(TestApplication::Create));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(RunApplicationTurn(false));
    }
    // One frame per turn with the loop's steps; a host's turn never waits, even minimised.
    EXPECT_EQ(f.log.steps, (std::vector<float>{0.0f, 0.0f, 16 * 0.001f}));
    // The false passed to each turn forbids waiting, which would block the host. The minimised
    // window simply gets no frame, so only the turns at 1000 and 1016 add steps.
    EXPECT_EQ(f.window.waits, 0);
    EXPECT_TRUE(f.window.turns.empty());
    EXPECT_NE(RunningApplication(), nullptr);
    // The page goes away before the loop has ended: shut-down runs in order, once.
    FinishApplication();
    // The second call finds nothing running and must do nothing: the events below list one unload
    // and one destroy.
    FinishApplication();
    EXPECT_EQ(RunningApplication(), nullptr);
    // A turn after the finish returns false, which tells the host to stop calling.
    EXPECT_FALSE(RunApplicationTurn(false));
    EXPECT_EQ(f.log.events, Expected({"register scenes", "load STD_LOAD", "unload STD_LOAD", "close display",
                                      "destroy application"}));
}

TEST(MainLoop, StartThatFindsAnotherInstanceLeavesNothingToRun)
{
    ScratchFolder folder;
    LoopFixture f;
    int32_t other = 0;
    f.window.running = reinterpret_cast<PlatWindow*>(&other);
    EXPECT_FALSE(StartApplication(TestApplication::Create));
    EXPECT_EQ(f.window.raised, f.window.running);
    // After a refused start the host may still call a turn or the finish. Both must cope without
    // an application, even when the turn is allowed to wait.
    EXPECT_FALSE(RunApplicationTurn(true));
    FinishApplication();
    EXPECT_TRUE(f.log.events.empty());
}
