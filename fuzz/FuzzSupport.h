// FuzzSupport.h: what the fuzz targets share: a scratch program folder, files written into it, a stream
// in memory and a game world on a headless screen with fonts of solid glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/String.h"
#include "data/Stream.h"

class Application;
class GameApplication;
class GameWorld;
class HeadlessDisplay;
struct InputState;
class GameScene;
class Scene;

namespace fuzz {

// A fresh folder with Data\ (under /dev/shm when it exists), made the program folder on first use and
// removed when the process ends. One per process, so parallel fuzzers never share files. "Log" in it
// is a file, so log lines are dropped as without a Log folder, cheaply.
const std::string& ScratchFolder();
// Writes the bytes to a path relative to the scratch folder, e.g. "Data/std.gan".
void WriteScratchFile(const char* relative, const uint8_t* data, size_t size);
void WriteScratchFile(const char* relative, const std::vector<uint8_t>& bytes);
// The file's bytes, or false when it does not exist.
bool ReadScratchFile(const char* relative, std::vector<uint8_t>* bytes);
void RemoveScratchFile(const char* relative);
// The game path of a file in the program folder: ProgramFolder() + relative (backslashes). Targets
// keep the paths they use in statics: asking the platform for the folder each time costs.
String GamePath(const char* relative);

// The saved game "Data\Continue.dat" from an input of the saved-game targets: the first byte picks
// the form. Even: the rest is a payload sealed through the scrambled output stream with the
// installation key, so readers get past the checksum and the board record itself is fuzzed. Odd:
// the rest is the file as stored (tag, lead bytes and checksum fuzzed). False for an empty input.
bool WriteSavedGame(const uint8_t* data, size_t size);

// A standard bottom-up 16-bit bitmap file of w x h pixels, all of one 5-6-5 value.
std::vector<uint8_t> SolidBitmap(int32_t w, int32_t h, uint16_t pixel);

// A small deterministic number source taken from the input, so a target can vary what it does with
// the loaded data without a second input.
class Choices {
public:
    Choices(const uint8_t* data, size_t size);
    uint32_t Next();                     // the next 32 bits
    int32_t Below(int32_t bound);        // 0 .. bound - 1; bound > 0

private:
    uint64_t state;
};

// A stylus tap anywhere on the 240 x 320 screen, for this frame's input.
void Tap(InputState* input, Choices& choices);

// Bytes written and read back in memory.
class MemoryStream : public InputStream, public OutputStream {
public:
    int32_t Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;

    std::vector<uint8_t> bytes;
    size_t at = 0;
};

// The game's world as at start-up (texts, boxes, maximum name length), on a 240 x 320 headless
// screen, with both fonts loaded from strips of solid glyphs and a small sprite collection holding
// every menu's item animations (three items in a column), so menus reach their waiting phase. No
// gameplay art and no sounds: the gameplay draws its plain fallbacks. Created once per process by
// the scene targets.
class Game {
public:
    Game();
    ~Game();

    GameWorld* World() const { return world; }
    // Names the scene and gives it the world as its owner (the target keeps the scene).
    void Attach(GameScene* scene, const char* name);
    // The scene's Update and its clock, then (with `draw`) clears the back buffer and renders the
    // scene into it; false when either failed. Targets draw only some frames: drawing is slow and
    // the same frame after frame.
    bool Frame(Scene* scene, float dt, bool draw);
    // Leaves the input state empty, as a scene switch does.
    void ClearInput();

private:
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    HeadlessDisplay* screen;
    GameApplication* app;
    GameWorld* world;
};

}  // namespace fuzz
