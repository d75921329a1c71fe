// LoadScene.cpp: fonts, logo, sound setting, the sprite collection with its progress frames, the wait.
#include "scenes/LoadScene.h"

#include <cstdio>

#include "game/SceneNames.h"
#include "platform/Platform.h"

#include "data/ProgramFolder.h"
#include "engine/World.h"
#include "gfx/Gf2D.h"
#include "gfx/Surface.h"
#include "scenes/SoundSetting.h"

namespace {

// Shows the loading picture and reads the start-up resources in two stages. Load prepares what a
// frame needs, the fonts and the logo, and applies the sound setting; the first Update then reads
// the sprite collection in one blocking call. During that call the surface cache reports back to
// the scene, which draws and presents the bar itself. Later updates watch the scene's time and
// request the title.
const float kShowSeconds = 4.0f;
const int32_t kBarLeft = 70;
const int32_t kBarTop = 240;
const int32_t kBarRight = 170;
const int32_t kBarBottom = 243;
const uint32_t kBarOutline = 0x999999;
const uint32_t kBarFill = 0xFFFFFF;

}  // namespace

LoadScene::LoadScene() : loaded(false) {}

World* LoadScene::GetWorld() const { return static_cast<World*>(GetOwner()); }

bool LoadScene::Load()
{
    World* world = GetWorld();
    String folder = ProgramFolder();
    world->GetFont()->Load(folder + "DATA\\FONT.BMP", Color(0x000000));
    world->GetBlackFont()->Load(folder + "DATA\\FONTBLACK.BMP", Color(0xFFFFFF));
    // Cleared on each Load, so the next Update reads the collection before any waiting is
    // considered.
    loaded = false;
    if (logo.GetSurface() == nullptr) {
        logo.Bind(world->GetSurfaceCache());
    }
    logo.Acquire(folder + "DATA\\COMPANYLOGO.BMP");
    world->SetSoundEnabled(ReadSoundSetting());
    return true;
}

bool LoadScene::Unload()
{
    logo.Release();
    return true;
}

bool LoadScene::Update(float, bool)
{
    if (!loaded) {
        loaded = true;
        return LoadCollection();
    }
    if (GetTime() > kShowSeconds) {
        RequestScene(kSceneTitle);
    }
    return true;
}

bool LoadScene::LoadCollection()
{
    World* world = GetWorld();
    if (world->GetSpriteFilePath().IsEmpty()) {
        return true;
    }
    SurfaceCache* cache = world->GetSurfaceCache();
    world->GetSprites()->SetOwner(cache);
    cache->SetProgressListener(this);
    bool read = world->GetSprites()->LoadFromFile(world->GetSpriteFilePath());
    cache->SetProgressListener(nullptr);
    if (!read) {
        ReportDamagedPack();
        world->SetExitStatus(1);
    }
    return read;
}

// A game without its sprites has no menu to play: the player is told where the pack lies and what is
// wrong with it, and the run ends.
void LoadScene::ReportDamagedPack()
{
    const String& path = GetWorld()->GetSpriteFilePath();
    char real[4096];
    int32_t cut = PlatResolvePath(path.CStr(), real, sizeof real);
    // "DIR/Data/std.gan": the pack is DIR, and the file is named as it lies in it.
    for (int32_t slashes = 0; cut > 0 && slashes < 2;) {
        slashes += real[--cut] == '/' ? 1 : 0;
    }
    String pack = cut > 0 ? String(real, cut) : String(real[0] == '/' ? "/" : ".");
    const char* inPack = real + cut + (real[cut] == '/' ? 1 : 0);
    std::fprintf(stderr, "velmarine: the data pack in %s is damaged: %s %s\n", pack.CStr(), inPack,
                 GetWorld()->GetSprites()->GetLoadError().CStr());
}

bool LoadScene::Render()
{
    DrawProgress(1.0f);
    return true;
}

// Adding 0.5 before the cast rounds to the nearest pixel for fractions from 0 up: 0.256 gives
// 26.1, so 26.
int32_t LoadScene::BarFill(float fraction) { return static_cast<int32_t>(fraction * 100.0f + 0.5f); }

void LoadScene::DrawProgress(float fraction)
{
    Gf2D* display = GetWorld()->GetDisplay();
    display->Clear();
    Surface* picture = logo.GetSurface();
    if (picture != nullptr) {
        display->Blit(picture, 0, 0, 0, Color(0), 0, 1.0f);
    }
    display->DrawRect(kBarLeft, kBarTop, kBarRight, kBarBottom, Color(kBarOutline));
    // FillRect expects its callers to stay inside the target: with more than 35 bitmaps the fill
    // would run off a 240-pixel buffer, and a short buffer has no rows 240..243. It stops at the edges.
    const Surface* buffer = display->GetBackBuffer();
    int32_t right = kBarLeft + BarFill(fraction);
    int32_t bottom = kBarBottom;
    // The right and bottom edges are inclusive, hence the minus one: on a 240-pixel buffer a
    // fraction of 1.8 asks for 70 + 180 = 250 and ends at 239.
    if (right > buffer->Width() - 1) {
        right = buffer->Width() - 1;
    }
    if (bottom > buffer->Height() - 1) {
        bottom = buffer->Height() - 1;
    }
    if (right >= kBarLeft && bottom >= kBarTop) {
        display->FillRect(kBarLeft, kBarTop, right, bottom, Color(kBarFill));
    }
    display->Present();
}
