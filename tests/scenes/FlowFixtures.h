// FlowFixtures.h: a game world with menu sprites and the menu music on a silent device, and the
// frame-by-frame driving of one menu scene (taps on items, runs until the scene asks to leave).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixtures.h"
#include "SceneFixtures.h"
#include "platform/WaveOut.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "scenes/MenuWidget.h"
#include "sound/WaveFixture.h"

namespace flowfix {

// A wave device that never finishes a buffer, installed while it lives: a started sound stays playing.
struct SilentDevice {
    SilentDevice()
    {
        waveOut.SetPaused(true);
        PlatSetWaveOutBackend(&waveOut);
    }
    ~SilentDevice() { PlatSetWaveOutBackend(nullptr); }

    HeadlessWaveOut waveOut{0.0};
};

// The game world as at start-up (menu-music flag set, a streamed menu music loaded) with the given
// animations in "STD_SCENE".
class Flow {
public:
    explicit Flow(const std::vector<spritewriter::Animation>& animations)
    {
        game.folder.Write("Data/Menu.wav", WaveFile(Pattern(20000)));
        game.app.LoadSounds();
        menufix::LoadScene(game.folder, game.world, animations);
    }

    bool MusicPlaying() { return game.world->GetMenuSound()->IsPlaying(); }

    void Enter(GameScene* scene)
    {
        game.Attach(scene);
        scene->SetTime(0.0f);
        scene->Load();
    }

    // One frame as the scene manager gives it: the scene's clock moves, then its Update.
    bool Step(Scene* scene, float dt = 0.1f)
    {
        scene->SetTime(scene->GetTime() + dt);
        return scene->Update(dt, false);
    }

    void RunToWait(Scene* scene, const MenuWidget& menu)
    {
        for (int i = 0; i < 100 && menu.GetState() != kMenuWait; ++i) {
            ASSERT_TRUE(Step(scene));
        }
        ASSERT_EQ(menu.GetState(), kMenuWait);
    }

    // Frames until the scene requests a scene or its menu has finished; the request ("" for none).
    std::string RunToRequest(Scene* scene, const MenuWidget& menu)
    {
        for (int i = 0; i < 100 && scene->GetRequestedScene().IsEmpty(); ++i) {
            EXPECT_TRUE(Step(scene));
            if (menu.GetState() == kMenuIdle && scene->GetRequestedScene().IsEmpty()) {
                break;
            }
        }
        return scene->GetRequestedScene().CStr();
    }

    // Taps the item at `spot` (once to select it, once more to confirm) and runs to the scene's request.
    std::string Choose(Scene* scene, const MenuWidget& menu, menufix::Spot spot)
    {
        RunToWait(scene, menu);
        for (int i = 0; i < 2 && menu.GetState() == kMenuWait; ++i) {
            game.Touch(static_cast<int32_t>(spot.first) + 5, static_cast<int32_t>(spot.second) + 5);
            EXPECT_TRUE(Step(scene));
        }
        EXPECT_NE(menu.GetState(), kMenuWait);
        return RunToRequest(scene, menu);
    }

    SilentDevice device;
    scenefix::Game game;
};

// Items in a column, 30 pixels apart, from (100, 40).
inline std::vector<menufix::Spot> Column(int count, float x = 100.0f)
{
    std::vector<menufix::Spot> spots;
    for (int i = 0; i < count; ++i) {
        spots.push_back({x, 40.0f + 30.0f * static_cast<float>(i)});
    }
    return spots;
}

inline std::vector<spritewriter::Animation> Concat(std::initializer_list<std::vector<spritewriter::Animation>> sets)
{
    std::vector<spritewriter::Animation> all;
    for (const auto& s : sets) {
        all.insert(all.end(), s.begin(), s.end());
    }
    return all;
}

}  // namespace flowfix
