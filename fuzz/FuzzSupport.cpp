// FuzzSupport.cpp: the scratch program folder, memory stream and headless game world of the fuzz targets.
#include "FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/GameApplication.h"
#include "data/InstallationKey.h"
#include "data/ProgramFolder.h"
#include "data/ScrambledFileStream.h"
#include "engine/InputState.h"
#include "engine/Scene.h"
#include "game/GameScene.h"
#include "game/GameWorld.h"
#include "gfx/Gf2D.h"
#include "makedata/BmpWriter.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

namespace fuzz {

namespace {

// Stays null until the first ScratchFolder call. The string is never freed, so RemoveFolder can
// still read the path at exit.
std::string* folder = nullptr;

// Registered with atexit by ScratchFolder. The platform lets go of the folder before it is
// deleted, and the error code form of remove_all keeps a failed delete from throwing during exit.
void RemoveFolder()
{
    if (folder) {
        PlatSetProgramFolder(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(*folder, ec);
    }
}

// Goes through ScratchFolder, so the first file read, written or removed also creates the folder.
std::string Full(const char* relative) { return ScratchFolder() + "/" + relative; }

// The six item animations of one menu: three items in a column, each In and Out lasting 0.3 s.
void AddMenu(spritewriter::Sprite* scene, const std::string& prefix)
{
    namespace sw = spritewriter;
    // The order carries meaning for the loop below: odd indexes are the SELECT phases and take the
    // "on" picture, and indexes 2 and 3 are the waits, which stand still.
    const char* const phases[] = {"_NOSELECT_IN", "_SELECT_IN", "_NOSELECT_WAIT", "_SELECT_WAIT", "_NOSELECT_OUT", "_SELECT_OUT"};
    for (int p = 0; p < 6; ++p) {
        sw::Animation animation;
        animation.name = prefix + phases[p];
        for (int item = 0; item < 3; ++item) {
            sw::Picture picture;
            picture.bitmap = p % 2 ? "Data\\menuon.bmp" : "Data\\menuoff.bmp";
            sw::Layer layer;
            layer.AddPicture(0.0f, picture);
            // The items sit at y 100, 140 and 180.
            float y = 100.0f + 40.0f * static_cast<float>(item);
            layer.AddPosition(0.0f, 60.0f, y);
            // In and Out phases get a second position, so the item slides from x 60 to 70 within
            // 0.3 s. A wait phase has only its position at time 0.
            if (p != 2 && p != 3) {
                layer.AddPosition(0.3f, 70.0f, y);
                layer.interpolatePositions = true;
            }
            animation.layers.push_back(layer);
        }
        scene->animations.push_back(animation);
    }
}

// Every menu the scene targets visit, so they get past their In phase into waiting for a choice.
void WriteMenuCollection()
{
    namespace sw = spritewriter;
    WriteScratchFile("Data/menuon.bmp", SolidBitmap(100, 30, 0xFFE0));
    WriteScratchFile("Data/menuoff.bmp", SolidBitmap(100, 30, 0x8410));
    sw::Sprite scene;
    scene.name = "STD_SCENE";
    // Six menus of six phases each put 36 animations into the one sprite, told apart by their name
    // prefix.
    for (const char* prefix : {"MAINMENU", "CHOOSELEVEL", "OPTION", "HIGHSCORE", "HELP", "ABOUT"}) {
        AddMenu(&scene, prefix);
    }
    sw::Collection collection;
    collection.sprites.push_back(scene);
    std::vector<uint8_t> bytes = sw::Encode(collection);
    WriteScratchFile("Data/menus.gan", bytes);
}

}  // namespace

const std::string& ScratchFolder()
{
    if (!folder) {
        std::error_code ec;
        // With the error code, a missing /dev/shm gives false instead of an exception, and the
        // system's temporary folder is used.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // Must be set before the Log file is written below: WriteScratchFile comes back here
        // through Full, and a pointer still null would start the set-up again without end.
        folder = new std::string((base / ("velmarine-fuzz-" + std::to_string(getpid()))).string());
        // Process ids are reused, so a folder of the same name may remain from an earlier process.
        std::filesystem::remove_all(*folder, ec);
        std::filesystem::create_directories(*folder + "/Data");
        // A plain file named Log: log lines still go through the whole log path and are lost as
        // without a Log folder, but their open fails at once instead of listing the folder for it.
        WriteScratchFile("Log", nullptr, 0);
        PlatSetProgramFolder(folder->c_str());
        std::atexit(RemoveFolder);
    }
    return *folder;
}

// Plain system calls: the harness's own file work is no part of what is fuzzed, and each stream call
// it spares leaves more of the run to the readers.
void WriteScratchFile(const char* relative, const uint8_t* data, size_t size)
{
    std::string path = Full(relative);
    // O_TRUNC matters because targets write the same name for each input: a shorter input must not
    // keep the tail of a longer one.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped. A size
    // of 0 skips it, leaving an empty file and never touching data, which may then be null.
    for (size_t done = 0; ok && done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    if (fd >= 0) {
        close(fd);
    }
    // Going on would run the target on a file that is not its input, so the process stops.
    if (!ok) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

void WriteScratchFile(const char* relative, const std::vector<uint8_t>& bytes)
{
    WriteScratchFile(relative, bytes.data(), bytes.size());
}

// A file that cannot be opened leaves the vector as it was; an empty file gives true and an empty
// vector. The gameplay target relies on this difference to see whether a saved game exists.
bool ReadScratchFile(const char* relative, std::vector<uint8_t>* bytes)
{
    int fd = open(Full(relative).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes->clear();
    uint8_t piece[65536];
    for (ssize_t n; (n = read(fd, piece, sizeof piece)) > 0;) {
        bytes->insert(bytes->end(), piece, piece + n);
    }
    close(fd);
    return true;
}

// The result is ignored, so removing a file that does not exist is fine.
void RemoveScratchFile(const char* relative) { std::remove(Full(relative).c_str()); }

String GamePath(const char* relative)
{
    // Called for its effect: it makes the scratch folder the program folder before ProgramFolder
    // is asked.
    ScratchFolder();
    String path = ProgramFolder();
    for (const char* c = relative; *c; ++c) {
        path.Append(*c == '/' ? '\\' : *c);
    }
    return path;
}

bool WriteSavedGame(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return false;
    }
    if (data[0] % 2 != 0) {
        WriteScratchFile("Data/Continue.dat", data + 1, size - 1);
        return true;
    }
    ScrambledFileOutputStream out(GamePath("Data/Continue.dat"));
    if (!out.IsOpen()) {
        std::fprintf(stderr, "fuzz: cannot create the saved game\n");
        std::abort();
    }
    out.SetKey(InstallationKey());
    // A single even byte is an empty payload: the stream is opened, keyed and closed without a
    // Write.
    if (size > 1) {
        out.Write(data + 1, static_cast<int32_t>(size - 1));
    }
    out.Close();
    return true;
}

std::vector<uint8_t> SolidBitmap(int32_t w, int32_t h, uint16_t pixel)
{
    makedata::Pixels565 image;
    image.width = w;
    image.height = h;
    // Both sides are widened before multiplying, so the pixel count is not worked out in 32 bits.
    image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), pixel);
    return makedata::EncodeStandardBmp(image);
}

Choices::Choices(const uint8_t* data, size_t size) : state(1469598103934665603ull)
{
    // FNV-1a over the input: small changes of the file change the choices too.
    for (size_t i = 0; i < size; ++i) {
        state = (state ^ data[i]) * 1099511628211ull;
    }
}

uint32_t Choices::Next()
{
    // A linear congruential step, wrapping at 64 bits. The upper half is returned because the low
    // bits of such a generator repeat quickly; the lowest merely alternates.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 32);
}

// A draw of 10 with bound 4 gives 2. A bound of 0 would divide by zero, so callers check sizes
// first. Each call advances the state, so adding or moving one changes the later choices for the
// same input.
int32_t Choices::Below(int32_t bound) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(bound)); }

void Tap(InputState* input, Choices& choices)
{
    input->stylusDown = 1;
    input->stylusDownPoint = Point(choices.Below(240), choices.Below(320));
}

// Appends at the end whatever the read position is, so writing does not disturb reading.
int32_t MemoryStream::Write(const void* data, int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
    return count;
}

// Gives what is left when less than count remains: with 10 bytes and at = 8, asking for 4 returns
// 2, and the next call 0. Needs at no greater than the size, or the unsigned subtraction wraps.
int32_t MemoryStream::Read(void* buffer, int32_t count)
{
    size_t left = bytes.size() - at;
    size_t n = count <= 0 ? 0 : (left < static_cast<size_t>(count) ? left : static_cast<size_t>(count));
    if (n > 0) {
        std::memcpy(buffer, bytes.data() + at, n);
    }
    at += n;
    return static_cast<int32_t>(n);
}

// The order matters: the program folder and the display backend are set before the application
// starts, and the world is fetched only after Init and RegisterScenes succeed.
Game::Game() : screen(new HeadlessDisplay), app(new GameApplication), world(nullptr)
{
    ScratchFolder();
    PlatSetDisplayBackend(screen);
    if (!app->Init() || !app->RegisterScenes()) {
        std::fprintf(stderr, "fuzz: the game application did not start\n");
        std::abort();
    }
    world = app->GetGameWorld();
    world->GetDisplay()->Create(reinterpret_cast<PlatWindow*>(screen), 0);
    WriteScratchFile("Data/FONT.BMP", SolidBitmap(798, 20, 0xFFFF));
    WriteScratchFile("Data/FONTBLACK.BMP", SolidBitmap(798, 20, 0x0000));
    // Each strip is a single colour and is loaded with the opposite one, black for the white strip
    // and white for the black, which keeps the glyphs solid.
    world->GetFont()->Load(GamePath("Data/FONT.BMP"), Color(0x000000));
    world->GetBlackFont()->Load(GamePath("Data/FONTBLACK.BMP"), Color(0xFFFFFF));
    world->GetSprites()->SetOwner(world->GetSurfaceCache());
    WriteMenuCollection();
    if (!world->GetSprites()->LoadFromFile(GamePath("Data/menus.gan"))) {
        std::fprintf(stderr, "fuzz: the menu sprites did not load\n");
        std::abort();
    }
}

// The display is destroyed while the application and its world still exist, and the backend is
// unset before the screen it points to is deleted.
Game::~Game()
{
    world->GetDisplay()->Destroy();
    delete app;
    PlatSetDisplayBackend(nullptr);
    delete screen;
}

void Game::Attach(GameScene* scene, const char* name)
{
    scene->SetName(name);
    scene->SetGame(world);
}

// Update sees the scene's time from before this step; the clock then moves on by dt even if Update
// failed. Render stands first in the last condition, so a failed Update does not skip the drawing.
bool Game::Frame(Scene* scene, float dt, bool draw)
{
    bool updated = scene->Update(dt, false);
    scene->SetTime(scene->GetTime() + dt);
    if (!draw) {
        return updated;
    }
    world->GetDisplay()->Clear();
    return scene->Render() && updated;
}

void Game::ClearInput() { world->GetInput()->Clear(); }

}  // namespace fuzz
