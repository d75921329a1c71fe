// SceneFixtures.h: a game world set up as at start-up, in a scratch program folder, for driving one scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "app/GameApplication.h"
#include "engine/Scene.h"
#include "game/GameScene.h"
#include "game/GameWorld.h"

namespace scenefix {

// The application's world with its texts, boxes and maximum name length; the scene under test is
// owned by the test and only given the world as its owner.
class Game {
public:
    Game()
    {
        EXPECT_TRUE(app.Init());
        EXPECT_TRUE(app.RegisterScenes());
        world = app.GetGameWorld();
    }
    void Attach(GameScene* scene) { scene->SetGame(world); }
    InputState* Input() { return world->GetInput(); }
    void Release(int32_t slot) { Input()->released[slot] = 1; }
    void Touch(int32_t x, int32_t y)
    {
        Input()->stylusDown = 1;
        Input()->stylusDownPoint = Point(x, y);
    }

    ScratchFolder folder;
    GameApplication app;
    GameWorld* world = nullptr;
};

inline std::vector<unsigned char> Int32(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 24)};
}

inline std::vector<unsigned char> Join(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

inline std::vector<unsigned char> Bytes(const char* text) { return {text, text + std::char_traits<char>::length(text)}; }

}  // namespace scenefix
