// MenuFixtures.h: menu sprite sets written with the sprite writer, loaded into a world, and a headless display.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TestBitmaps.h"
#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "engine/World.h"
#include "gfx/Gf2D.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

namespace menufix {

// 5-6-5 pixels of the fixture pictures.
const uint16_t kPlain = 0xF800;   // red: an unselected item
const uint16_t kChosen = 0x001F;  // blue: the selected item
const uint16_t kCursor = 0x07E0;  // green: the cursor
const int32_t kItemW = 20;
const int32_t kItemH = 10;

using Spot = std::pair<float, float>;

inline spritewriter::Picture Pic(const char* bitmap)
{
    spritewriter::Picture p;
    p.bitmap = bitmap;
    return p;
}

// One layer per spot, the picture shown from 0; the position is held from 0 to `duration`, which
// is then the layer's (and the animation's) duration.
inline spritewriter::Animation Items(const std::string& name, const std::vector<Spot>& spots, const char* bitmap,
                                     float duration)
{
    spritewriter::Animation a;
    a.name = name;
    for (const Spot& s : spots) {
        spritewriter::Layer layer;
        layer.AddPicture(0.0f, Pic(bitmap));
        layer.AddPosition(0.0f, s.first, s.second);
        if (duration > 0.0f) {
            layer.AddPosition(duration, s.first, s.second);
        }
        a.layers.push_back(layer);
    }
    return a;
}

// The animations of one menu prefix: cursor, the six item animations (In and Out lasting
// `phase` seconds), and a "_BG" and "_FG" without layers.
inline std::vector<spritewriter::Animation> Menu(const std::string& prefix, const std::vector<Spot>& spots,
                                                 float phase = 0.5f)
{
    const char* plain = "Data\\plain.bmp";
    const char* chosen = "Data\\chosen.bmp";
    spritewriter::Animation bg, fg;
    bg.name = prefix + "_BG";
    fg.name = prefix + "_FG";
    return {bg,
            fg,
            Items(prefix + "_SELECTION", {{0.0f, 0.0f}}, "Data\\cursor.bmp", 0.0f),
            Items(prefix + "_NOSELECT_IN", spots, plain, phase),
            Items(prefix + "_SELECT_IN", spots, chosen, phase),
            Items(prefix + "_NOSELECT_WAIT", spots, plain, 0.0f),
            Items(prefix + "_SELECT_WAIT", spots, chosen, 0.0f),
            Items(prefix + "_NOSELECT_OUT", spots, plain, phase),
            Items(prefix + "_SELECT_OUT", spots, chosen, phase)};
}

// Writes the pictures and a collection whose sprite "STD_SCENE" holds `animations`, and loads it
// into the world's sprite collection.
inline void LoadScene(const ScratchFolder& folder, World* world, const std::vector<spritewriter::Animation>& animations)
{
    folder.Write("Data/plain.bmp", testbitmaps::SolidBmp(kItemW, kItemH, kPlain));
    folder.Write("Data/chosen.bmp", testbitmaps::SolidBmp(kItemW, kItemH, kChosen));
    folder.Write("Data/cursor.bmp", testbitmaps::SolidBmp(4, 4, kCursor));
    spritewriter::Sprite sprite;
    sprite.name = "STD_SCENE";
    sprite.animations = animations;
    spritewriter::Collection c;
    c.sprites.push_back(sprite);
    ASSERT_TRUE(spritewriter::WriteFile(c, (folder / "Data/std.gan").string()));
    world->GetSprites()->SetOwner(world->GetSurfaceCache());
    ASSERT_TRUE(world->GetSprites()->LoadFromFile(ProgramFolder() + "Data\\std.gan"));
}

// A 240 x 320 headless screen for the world's display, installed while it lives.
class Screen {
public:
    explicit Screen(World* world) : display(world->GetDisplay())
    {
        PlatSetDisplayBackend(&backend);
        EXPECT_TRUE(display->Create(reinterpret_cast<PlatWindow*>(0x1000), 0));
    }
    ~Screen()
    {
        display->Destroy();
        PlatSetDisplayBackend(nullptr);
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return display->GetBackBuffer()->GetPixel(x, y); }

    HeadlessDisplay backend;
    Gf2D* display;
};

}  // namespace menufix
