// GameplayFixtures.h: a game world with a headless screen and the gameplay scene, boards laid out by hand,
// and a small "KESTAN" sprite of solid-colour pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TestBitmaps.h"
#include "TestSupport.h"
#include "game/GameWorld.h"
#include "data/ProgramFolder.h"
#include "data/Stream.h"
#include "data/StreamValues.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "game/GameplayScene.h"
#include "gfx/Gf2D.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.CStr() << '"'; }

namespace gameplay {

// 5-6-5 pixels of the fixture art.
const uint16_t kBgPixel = 0x0010;      // dark blue background
const uint16_t kBurstPixel = 0xFFE0;   // yellow burst
const uint16_t kQuitPixel = 0x8010;    // purple question panel
const uint16_t kBarPixel = 0x07FF;     // cyan talk bar
const uint16_t kBorderPixel = 0x4208;  // grey frame strip at the bottom
const uint16_t kWhite = 0xFFFF;
const uint16_t kBlack = 0x0000;
const uint16_t kRed = 0xF800;
// Stone colour i is drawn in kStonePixel[i].
const uint16_t kStonePixel[] = {0x8000, 0x0400, 0x0010, 0x8400, 0x8010, 0x0410, 0xC618};
const int32_t kStoneColours = 7;

// Bytes of the two streams a board record goes through.
class MemoryStream : public InputStream, public OutputStream {
public:
    int32_t Write(const void* data, int32_t count) override
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    int32_t Read(void* buffer, int32_t count) override
    {
        int32_t n = static_cast<int32_t>(bytes.size() - at) < count ? static_cast<int32_t>(bytes.size() - at) : count;
        std::memcpy(buffer, bytes.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        return n;
    }
    std::vector<unsigned char> bytes;
    size_t at = 0;
};

// A full board at rest: colour[c][r]. The base pattern (c + 2r) mod 5 has no two equal neighbours,
// so every stone is a group of one until a test paints a group in colour 5 or 6.
struct Layout {
    int32_t colour[9][10];
    Layout()
    {
        for (int c = 0; c < 9; c++) {
            for (int r = 0; r < 10; r++) {
                colour[c][r] = (c + 2 * r) % 5;
            }
        }
    }
    Layout& Paint(int c0, int r0, int c1, int r1, int32_t value)
    {
        for (int c = c0; c <= c1; c++) {
            for (int r = r0; r <= r1; r++) {
                colour[c][r] = value;
            }
        }
        return *this;
    }
};

// The board of a layout at rest, with the highlight computed at (hc, hr) and the given score.
inline Board* MakeBoard(const Layout& layout, int32_t hc, int32_t hr, int32_t score = 0)
{
    MemoryStream s;
    const int32_t head[] = {1, 0, 0, 0, kStoneColours, 216, 240, 9, 10, 24, 24, hc, hr, 0, score, 0};
    for (int i = 0; i < 16; i++) {
        if (i >= 1 && i <= 3) {
            WriteFloat(&s, i == 1 ? 0.0f : (i == 2 ? 0.4f : 300.0f));
        } else {
            WriteInt32(&s, head[i]);
        }
    }
    for (int r = 0; r < 10; r++) {
        for (int c = 0; c < 9; c++) {
            WriteInt32(&s, 1);
            WriteInt32(&s, layout.colour[c][r]);
            WriteFloat(&s, static_cast<float>(c * 24));
            WriteFloat(&s, static_cast<float>(r * 24));
            WriteFloat(&s, 0.0f);
            WriteInt32(&s, 0);
        }
    }
    WriteInt32(&s, 90);
    for (int i = 0; i < 90; i++) {
        WriteInt32(&s, 0);
    }
    Board* board = new Board;
    EXPECT_TRUE(board->LoadState(&s));
    board->Highlight(hc, hr);
    return board;
}

// The gameplay scene with the sound effects it would play counted instead of sounded.
class CountingScene : public GameplayScene {
public:
    void PlayEffect(Sound* sound) override { played.push_back(sound); }
    std::vector<Sound*> played;
};

// A game world on a 240 x 320 headless screen, fonts of solid glyphs (white on the black key, black
// on the white key), and the scene registered as "STD_GAMEPLAY".
class GameplayTest : public ::testing::Test {
protected:
    GameplayTest() : folder(true)
    {
        PlatDateTime day{2005, 6, 7, 8, 9, 10};
        PlatSetFixedLocalTime(&day);
        PlatSetDisplayBackend(&screen);
        EXPECT_TRUE(world.GetDisplay()->Create(reinterpret_cast<PlatWindow*>(0x1000), 0));
        folder.Write("Data/font.bmp", testbitmaps::SolidBmp(798, 20, kWhite));
        folder.Write("Data/fontblack.bmp", testbitmaps::SolidBmp(798, 20, kBlack));
        EXPECT_TRUE(world.GetFont()->Load(ProgramFolder() + "Data\\font.bmp", Color(0x000000)));
        EXPECT_TRUE(world.GetBlackFont()->Load(ProgramFolder() + "Data\\fontblack.bmp", Color(0xFFFFFF)));
        world.GetSprites()->SetOwner(world.GetSurfaceCache());
        scene = new CountingScene;
        scene->SetName("STD_GAMEPLAY");
        EXPECT_TRUE(world.RegisterScene(scene));
        world.SetSoundEnabled(1);
    }
    ~GameplayTest() override
    {
        world.GetDisplay()->Destroy();
        PlatSetDisplayBackend(nullptr);
        PlatSetFixedLocalTime(nullptr);
    }

    // Writes the sprite "KESTAN" with every animation except those in `skip`, and loads it.
    void LoadArt(const std::vector<std::string>& skip = {})
    {
        namespace sw = spritewriter;
        sw::Sprite kestan;
        kestan.name = "KESTAN";
        auto add = [&](const std::string& name, const std::vector<sw::Layer>& layers) {
            for (const std::string& s : skip) {
                if (s == name) {
                    return;
                }
            }
            sw::Animation a;
            a.name = name;
            for (const sw::Layer& l : layers) {
                a.layers.push_back(l);
            }
            kestan.animations.push_back(a);
        };
        std::vector<sw::Layer> stones;
        for (int i = 0; i < kStoneColours; i++) {
            std::string file = "Data\\stone" + std::to_string(i) + ".bmp";
            folder.Write("Data/stone" + std::to_string(i) + ".bmp", testbitmaps::SolidBmp(24, 24, kStonePixel[i]));
            stones.push_back(Still(file, 0.0f, 0.0f));
        }
        folder.Write("Data/bg.bmp", testbitmaps::SolidBmp(240, 320, kBgPixel));
        folder.Write("Data/burst.bmp", testbitmaps::SolidBmp(24, 24, kBurstPixel));
        folder.Write("Data/border.bmp", testbitmaps::SolidBmp(240, 28, kBorderPixel));
        folder.Write("Data/quit.bmp", testbitmaps::SolidBmp(160, 100, kQuitPixel));
        folder.Write("Data/bar.bmp", testbitmaps::SolidBmp(200, 30, kBarPixel));
        add("VELMARIS", stones);
        add("BOOM", {Still("Data\\burst.bmp", 0.0f, 0.0f)});
        add("BG", {Still("Data\\bg.bmp", 0.0f, 0.0f)});
        add("BORDER", {Still("Data\\border.bmp", 0.0f, 292.0f)});
        add("QUIT", {Still("Data\\quit.bmp", 40.0f, 110.0f)});
        // Placed so that it would reach 18 rows into the board: the line must lift it. It fades in
        // over 0.2 s, and the text waits for that.
        sw::Layer bar = Still("Data\\bar.bmp", 20.0f, 40.0f);
        bar.AddAlpha(0.0f, 0.5f).AddAlpha(0.2f, 1.0f);
        add("BARTALK", {bar});
        sw::Collection c;
        c.sprites.push_back(kestan);
        ASSERT_TRUE(sw::WriteFile(c, (folder / "Data/std.gan").string()));
        ASSERT_TRUE(world.GetSprites()->LoadFromFile(ProgramFolder() + "Data\\std.gan"));
    }
    static spritewriter::Layer Still(const std::string& bitmap, float x, float y)
    {
        spritewriter::Picture p;
        p.bitmap = bitmap;
        spritewriter::Layer layer;
        layer.AddPicture(0.0f, p);
        layer.AddPosition(0.0f, x, y);
        return layer;
    }

    // Enters the level with this board (and clock) through the saved game, as "continue" does.
    void StartWith(Board* board, float clock)
    {
        ASSERT_TRUE(WriteContinueFile(board, clock));
        delete board;
        world.SetLevelNumber(0);
        ASSERT_TRUE(scene->Load());
        ASSERT_TRUE(scene->GetBoard()->IsStable());
    }
    void Tap(int32_t x, int32_t y)
    {
        world.GetInput()->stylusDown = 1;
        world.GetInput()->stylusDownPoint = Point(x, y);
    }
    void Release(int slot) { world.GetInput()->released[slot] = 1; }
    bool Step(float dt = 0.0f) { return scene->Update(dt, false); }
    int32_t Highlight(int32_t* c, int32_t* r) const { return scene->GetBoard()->GetHighlight(c, r); }
    int32_t BoomCount() { return Played(world.GetBoomSound()); }
    int32_t FallCount() { return Played(world.GetFallSound()); }
    int32_t Played(Sound* s)
    {
        int32_t n = 0;
        for (Sound* p : scene->played) {
            n += p == s;
        }
        return n;
    }
    String Message() const { return world.GetMessageText(); }
    uint16_t Pixel(int32_t x, int32_t y) { return world.GetDisplay()->GetBackBuffer()->GetPixel(x, y); }
    void Draw()
    {
        world.GetDisplay()->Clear();
        ASSERT_TRUE(scene->Render());
    }
    std::string LogText() const
    {
        std::vector<unsigned char> b = folder.Read("Log/2005_6_7.log");
        return std::string(b.begin(), b.end());
    }

    ScratchFolder folder;
    HeadlessDisplay screen;
    GameWorld world;
    CountingScene* scene;  // owned by the world
};

}  // namespace gameplay
