// DesktopPiecesTest.cpp: the desktop window's scaling and letterboxing, its key tables and the
// single-instance lock.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/Input.h"
#include "platform/sdl/InstanceLock.h"
#include "platform/sdl/ScreenFit.h"
#include "platform/sdl/SdlKeys.h"

// Checks the desktop window's pieces, using tables of inputs and expected results for the scaling
// and key functions, and real files and sockets for the lock. The scaling tests go from choosing a
// window scale, through placing the picture in the output, to mapping an output point back to a
// screen pixel. The lock tests set several InstanceLock objects against each other inside one
// process: the holder calls Acquire and then Listen, a refused start calls AskRunningToRaise, and
// the holder collects that with TakeRaiseRequest. They change XDG_RUNTIME_DIR for the whole
// process, so a guard object puts it back.
TEST(ScreenFit, DefaultScaleFitsMostOfTheDesktopHeight)
{
    // The height limit lies below a full fit: 640 of 768 lines (83%) is accepted, but 960 of 1080
    // (89%) is not, so 1080 gives 2 although 3 would fit. Width limits too: 400 x 4000 gives 1, as
    // two 240s need 480.
    const struct {
        int32_t w, h, screenW, screenH, scale;
    } cases[] = {{1920, 1080, 240, 320, 2}, {2560, 1440, 240, 320, 3}, {3840, 2160, 240, 320, 5},
                 {1024, 768, 240, 320, 2},  {800, 600, 240, 320, 1},   {640, 480, 240, 320, 1},
                 {1920, 1080, 480, 640, 1}, {3840, 2160, 480, 640, 2}, {400, 4000, 240, 320, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultScale(c.w, c.h, c.screenW, c.screenH), c.scale) << c.w << " x " << c.h;
    }
}

// --scale N larger than the desktop takes the largest scale whose window fits; a fitting one stays.
TEST(ScreenFit, AskedScaleShrinksToTheDesktop)
{
    // The smaller whole quotient wins, and an exact fit counts: 1440 / 240 = 6 and 2000 / 320 =
    // 6.25, so 7 becomes 6. The result never drops below 1, even on 400 x 300 where a 320-line
    // screen does not fit.
    const struct {
        int32_t asked, w, h, screenW, screenH, scale;
    } cases[] = {{5, 1920, 1080, 240, 320, 3},  {3, 1920, 1080, 240, 320, 3}, {16, 1280, 1024, 240, 320, 3},
                 {4, 1280, 1280, 240, 320, 4},  {2, 400, 300, 240, 320, 1},   {3, 1920, 1080, 480, 640, 1},
                 {16, 3840, 2160, 240, 320, 6}, {6, 1440, 2000, 240, 320, 6}, {7, 1440, 2000, 240, 320, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(FittingScale(c.asked, c.w, c.h, c.screenW, c.screenH), c.scale) << c.asked << " on " << c.w << " x " << c.h;
    }
}

TEST(ScreenFit, WholeScalesCentredWithBars)
{
    // At 1000 x 700 scale 2 gives 480 x 640, with bars of (1000 - 480) / 2 = 260 and (700 - 640) /
    // 2 = 30. An output of 479 x 639 just misses scale 2, and its odd bar of 119.5 rounds down to
    // 119. Below scale 1 the picture shrinks in proportion: 240 x 100 gives a width of 240 * 100 /
    // 320 = 75.
    const struct {
        int32_t w, h;
        ScreenView view;
    } cases[] = {{240, 320, {0, 0, 240, 320}},   {480, 640, {0, 0, 480, 640}},   {1000, 700, {260, 30, 480, 640}},
                 {479, 639, {119, 159, 240, 320}},   {1920, 1080, {600, 60, 720, 960}}, {120, 320, {0, 80, 120, 160}},
                 {240, 100, {82, 0, 75, 100}}};
    for (const auto& c : cases) {
        ScreenView v = FitScreen(c.w, c.h, 240, 320);
        EXPECT_EQ(v.x, c.view.x) << c.w << " x " << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << " x " << c.h;
        EXPECT_EQ(v.width, c.view.width) << c.w << " x " << c.h;
        EXPECT_EQ(v.height, c.view.height) << c.w << " x " << c.h;
    }
}

TEST(ScreenFit, OutputPointsMapToScreenPixels)
{
    const ScreenView view = {260, 30, 480, 640};  // scale 2 in a 1000 x 700 output
    // Points in the bars report false but still yield the nearest screen pixel: (259, 100) lies
    // one pixel left of the view, so x is held at 0 while y is (100 - 30) / 2 = 35. The right edge
    // is exclusive: 740 is 260 + 480, already outside, and x is held at 239.
    const struct {
        int32_t ox, oy;
        bool inside;
        int32_t x, y;
    } cases[] = {{260, 30, true, 0, 0},     {261, 31, true, 0, 0},      {262, 32, true, 1, 1},
                 {739, 669, true, 239, 319}, {740, 669, false, 239, 319}, {259, 100, false, 0, 35},
                 {0, 0, false, 0, 0},        {999, 699, false, 239, 319}, {500, 29, false, 120, 0}};
    for (const auto& c : cases) {
        // Starting at -1, a value no case expects, shows up a call that leaves the outputs
        // unwritten.
        int32_t x = -1;
        int32_t y = -1;
        EXPECT_EQ(OutputToScreen(view, 240, 320, c.ox, c.oy, &x, &y), c.inside) << c.ox << ", " << c.oy;
        EXPECT_EQ(x, c.x) << c.ox << ", " << c.oy;
        EXPECT_EQ(y, c.y) << c.ox << ", " << c.oy;
    }
}

TEST(SdlKeys, KeysAndButtonsPlayTheRoles)
{
    // Several keys may share one role, and digits from either the main row or the keypad give
    // their character code. Keys without a role must give kNoKeyCode.
    const struct {
        SDL_Keycode key;
        uint32_t code;
    } keys[] = {{SDLK_UP, PLAT_KEY_UP},         {SDLK_DOWN, PLAT_KEY_DOWN},     {SDLK_LEFT, PLAT_KEY_LEFT},
                {SDLK_RIGHT, PLAT_KEY_RIGHT},   {SDLK_RETURN, PLAT_KEY_START},  {SDLK_KP_ENTER, PLAT_KEY_START},
                {SDLK_SPACE, PLAT_KEY_START},   {SDLK_ESCAPE, PLAT_KEY_A},      {SDLK_BACKSPACE, PLAT_KEY_B},
                {SDLK_0, '0'},                  {SDLK_9, '9'},                  {SDLK_KP_0, '0'},
                {SDLK_KP_7, '7'},               {SDLK_a, kNoKeyCode},           {SDLK_F11, kNoKeyCode}};
    for (const auto& k : keys) {
        EXPECT_EQ(KeyCodeForSdlKey(k.key), k.code) << SDL_GetKeyName(k.key);
    }
    const struct {
        uint8_t button;
        uint32_t code;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, PLAT_KEY_UP},       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PLAT_KEY_RIGHT},
                   {SDL_CONTROLLER_BUTTON_A, PLAT_KEY_START},          {SDL_CONTROLLER_BUTTON_START, PLAT_KEY_START},
                   {SDL_CONTROLLER_BUTTON_B, PLAT_KEY_A},              {SDL_CONTROLLER_BUTTON_BACK, PLAT_KEY_A},
                   {SDL_CONTROLLER_BUTTON_X, PLAT_KEY_B},              {SDL_CONTROLLER_BUTTON_Y, PLAT_KEY_C},
                   {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kNoKeyCode}};
    for (const auto& b : buttons) {
        // The cast prints a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(KeyCodeForControllerButton(b.button), b.code) << int(b.button);
    }
}

// Points XDG_RUNTIME_DIR at a folder while it lives.
class RuntimeFolderSetting {
public:
    // The old value is copied before Set changes the environment, because the pointer from getenv
    // may not survive a setenv.
    explicit RuntimeFolderSetting(const std::filesystem::path& folder)
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        had = old != nullptr;
        saved = had ? old : "";
        Set(folder);
    }
    ~RuntimeFolderSetting()
    {
        if (had) {
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    // May be called again to switch folders: the saved value is untouched, so the destructor still
    // restores what was there before the first call.
    void Set(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }

private:
    // Tells an unset variable from a set one, so the destructor can unset it again.
    bool had;
    std::string saved;
};

TEST(InstanceLock, OneHolderAndRaiseRequestsFromTheOthers)
{
    ScratchFolder folder;
    // Declared after the scratch folder, so it is destroyed first and the variable stops pointing
    // there before the folder object goes.
    RuntimeFolderSetting runtime(folder.path / "run");
    const std::string state = (folder / "Data").string();
    {
        InstanceLock running("velmarine-test");
        InstanceLock second("velmarine-test");
        ASSERT_TRUE(running.Acquire(state));
        ASSERT_TRUE(running.Listen());
        EXPECT_FALSE(running.TakeRaiseRequest());
        // Both objects live in one process and must still exclude each other; classic fcntl record
        // locks alone would not, since they belong to the process.
        EXPECT_FALSE(second.Acquire(state));
        EXPECT_TRUE(second.AskRunningToRaise());
        EXPECT_TRUE(running.TakeRaiseRequest());
        EXPECT_FALSE(running.TakeRaiseRequest());  // one request, answered once
        running.Release();
        EXPECT_FALSE(folder.Exists("run/velmarine-test.sock"));
        EXPECT_TRUE(second.Acquire(state));  // the first has gone: the next start runs
    }
    {
        // A socket left by an instance that died does not stop the next one.
        InstanceLock crashed("velmarine-test");
        // An ordinary one-byte file takes the socket's name. A bare bind on an existing path
        // fails, so Listen has to get past it.
        folder.Write("run/velmarine-test.sock", {1});
        ASSERT_TRUE(crashed.Acquire(state));
        EXPECT_TRUE(crashed.Listen());
    }
}

// A game that holds the lock but never takes a request (stopped by SIGSTOP, as Ctrl-Z does) is given
// up on within the time limit, however many starts already wait in its queue.
TEST(InstanceLock, SilentHolderIsGivenUpOnWithinTheLimit)
{
    ScratchFolder folder;
    RuntimeFolderSetting runtime(folder.path / "run");
    const std::string state = (folder / "Data").string();
    // This object never calls Listen, which leaves the socket's name free for the bind below.
    InstanceLock stopped("velmarine-test");
    ASSERT_TRUE(stopped.Acquire(state));
    // Its socket, listening with nobody answering: what a stopped process leaves.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string path = (folder / "run/velmarine-test.sock").string();
    // The address was zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    for (int start = 0; start < 4; ++start) {  // the later ones find the queue full
        InstanceLock second("velmarine-test");
        EXPECT_FALSE(second.Acquire(state));
        testing::internal::CaptureStderr();
        auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(second.AskRunningToRaise(200));
        auto took = std::chrono::steady_clock::now() - begun;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LT(took, std::chrono::seconds(2)) << "start " << start;
        // The holder is in this same process, so the number reported is the test's own.
        EXPECT_NE(said.find("(process " + std::to_string(getpid()) + ") does not answer"), std::string::npos) << said;
    }
    close(fd);
}

// Every lock that cannot be taken is said and the game plays; whichever lock still works keeps a
// second game out, so two runtime folders over one state folder still meet.
TEST(InstanceLock, LocksThatCannotBeTakenAreSaidAndTheOtherStillHolds)
{
    ScratchFolder folder;
    RuntimeFolderSetting runtime(folder.path / "run-a");
    const std::string state = (folder / "Data").string();
    const struct {
        // Null blocks nothing: the two starts then use different runtime folders and can meet only
        // at the lock in the state folder.
        const char* blocked;     // a folder made at this lock's name
        bool secondSameSession;  // the second start shares the first's runtime folder
        const char* said;        // what the first start says
        const char* secondSays;  // what the second start says when it gives up
    } cases[] = {
        {nullptr, false, "", "cannot be reached from here"},
        {"run-a/velmarine-test.lock", true, "run-a/velmarine-test.lock (", "cannot be reached from here"},
        {"Data/Instance.lock", true, "Data/Instance.lock (", ""},
    };
    for (const auto& c : cases) {
        // Clears the previous case's leftovers, including a folder standing at a lock's name,
        // which is why remove_all is used for Instance.lock too. Set must follow, as it makes
        // run-a again and points the variable back from run-b.
        std::filesystem::remove_all(folder / "run-a");
        std::filesystem::remove_all(folder / "run-b");
        std::filesystem::remove_all(folder / "Data/Instance.lock");
        runtime.Set(folder.path / "run-a");
        if (c.blocked) {
            // A folder cannot be opened for writing as a file, so this one lock fails while the
            // other stays usable.
            std::filesystem::create_directories(folder / c.blocked);
        }
        InstanceLock first("velmarine-test");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(first.Acquire(state));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("cannot take the single-instance lock") != std::string::npos, *c.said != 0) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The result is not checked here; whether a request gets through is judged by `raised`
        // below.
        first.Listen();

        if (!c.secondSameSession) {
            runtime.Set(folder.path / "run-b");
        }
        InstanceLock second("velmarine-test");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(second.Acquire(state)) << (c.blocked ? c.blocked : "two runtime folders");
        bool raised = second.AskRunningToRaise(200);
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(raised, *c.secondSays == 0) << said;
        EXPECT_NE(said.find(c.secondSays), std::string::npos) << said;
    }
}
