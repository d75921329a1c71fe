// GameWorldTest.cpp: a scene registered with the game world reads that world; a refused one is destroyed.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/GameScene.h"
#include "game/GameWorld.h"

namespace {

// Counts the scenes alive, so a refused registration shows its scene destroyed.
class CountedScene : public GameScene {
public:
    CountedScene(const char* sceneName, int* counter) : alive(counter)
    {
        SetName(sceneName);
        ++*alive;
    }
    ~CountedScene() override { --*alive; }

private:
    int* alive;
};

}  // namespace

TEST(GameWorld, RegisteredScenesReadItAndRefusedOnesAreDestroyed)
{
    ScratchFolder folder;
    int alive = 0;
    GameWorld world;
    CountedScene* help = new CountedScene("STD_HELP", &alive);
    EXPECT_EQ(help->Game(), nullptr);  // attached to nothing before
    EXPECT_TRUE(world.RegisterScene(help));
    EXPECT_EQ(help->Game(), &world);
    EXPECT_EQ(help->GetOwner(), &world);
    EXPECT_FALSE(world.RegisterScene(new CountedScene("STD_HELP", &alive)));  // the name is taken
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(world.RegisterScene(nullptr));
}
