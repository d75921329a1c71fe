// WorldTest.cpp: input cleared on a pending switch, frames drawn only when a scene is ready, and teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sprite/SpriteFixtures.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/BitmapHandle.h"

namespace {

// Records what it saw of the world's input when it was loaded and updated.
class ProbeScene : public Scene {
public:
    ProbeScene(const char* sceneName, std::vector<std::string>* entries) : journal(entries)
    {
        SetName(sceneName);
    }
    bool Load() override
    {
        Note("load");
        return true;
    }
    bool Update(float, bool) override
    {
        Note("update");
        // Works once: the name is cleared after the request, so later updates do not ask again.
        // The journal entry comes first and shows the input as it was before the request.
        if (!next.empty()) {
            RequestScene(next.c_str());
            next.clear();
        }
        return true;
    }
    bool Render() override
    {
        // The cast holds only if the owner is a World, so this scene must not be registered with a
        // plain SceneManager.
        World* world = static_cast<World*>(GetOwner());
        // The white square covers pixel (0, 0) but not (10, 10), which lets a test tell drawn
        // pixels from untouched ones.
        world->GetDisplay()->FillRect(0, 0, 9, 9, Color(0xFFFFFF));
        journal->push_back(std::string(name.CStr()) + " render");
        return renderResult;
    }
    // Samples one input of each kind: a released flag, a held flag, the stylus flag and the typed
    // queue. It reaches them through the owner, so the scene must be registered before it is
    // loaded or updated.
    void Note(const char* what)
    {
        InputState* in = static_cast<World*>(GetOwner())->GetInput();
        journal->push_back(std::string(name.CStr()) + " " + what + " released10=" + std::to_string(in->released[10]) +
                           " held6=" + std::to_string(in->held[6]) + " down=" + std::to_string(in->stylusDown) +
                           " typed=" + std::to_string(in->typed.Count()));
    }

    std::string next;
    // Set to false to play a scene that draws and then reports failure.
    bool renderResult = true;
    std::vector<std::string>* journal;
};

class WorldTest : public ::testing::Test {
protected:
    // The backend has to be in place before the display is created on it. The zero step then loads
    // the first scene, and the journal is cleared so that each test starts with a running scene
    // and no entries.
    void SetUp() override
    {
        PlatSetDisplayBackend(&screen);
        ASSERT_TRUE(world.GetDisplay()->Create(nullptr, 0));
        world.GetDisplay()->SetDisplayProperties(GXGetDisplayProperties());
        first = new ProbeScene("STD_FIRST", &journal);
        second = new ProbeScene("STD_SECOND", &journal);
        world.RegisterScene(first);
        world.RegisterScene(second);
        world.SetFirstScene("STD_FIRST");
        ASSERT_TRUE(world.Update(0.0f, false));
        journal.clear();
    }
    // Runs before the fixture's members are destroyed, so the platform layer no longer points at
    // the screen when it goes away.
    void TearDown() override { PlatSetDisplayBackend(nullptr); }
    // Writes straight into the input state, as if events had arrived between two updates. The
    // indices must match those read in ProbeScene::Note.
    void Press()
    {
        InputState* in = world.GetInput();
        in->released[10] = 1;
        in->held[6] = 1;
        in->stylusDown = 1;
        in->stylusDownPoint = Point(12, 34);
        in->typed.Push('K');
    }

    // Declared before the world, so it is destroyed after the world whose display draws on it.
    HeadlessDisplay screen;
    World world;
    ProbeScene* first = nullptr;
    ProbeScene* second = nullptr;
    // Destroyed before the world and its scenes, so ProbeScene must not write to it from a
    // destructor.
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(WorldTest, PendingSwitchClearsInputBeforeTheNextSceneLoads)
{
    Press();
    ASSERT_TRUE(world.Update(0.02f, false));  // no switch pending: input survives
    first->next = "STD_SECOND";
    // The request is made during this Update, after the scene has noted its input, so the switch
    // itself waits for the next call.
    ASSERT_TRUE(world.Update(0.02f, false));
    Press();  // events arriving after the request was made
    // The input is cleared before the new scene's Load, so neither its Load nor its first Update
    // sees what was meant for the old scene.
    ASSERT_TRUE(world.Update(0.02f, false));
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "STD_FIRST update released10=1 held6=1 down=1 typed=1",
                           "STD_FIRST update released10=1 held6=1 down=1 typed=1",
                           "STD_SECOND load released10=0 held6=0 down=0 typed=0",
                           "STD_SECOND update released10=0 held6=0 down=0 typed=0",
                       }));
    // Only the flags and the typed queue are reset, so a point means something only together with
    // its flag.
    EXPECT_EQ(world.GetInput()->stylusDownPoint.x, 12);  // points keep their values
    EXPECT_EQ(world.GetInput()->stylusDownPoint.y, 34);
}

TEST_F(WorldTest, RenderDrawsNothingWhileASwitchIsPending)
{
    ASSERT_TRUE(world.Render());
    EXPECT_EQ(screen.EndDrawCount(), 1);
    // White, 0xFFFFFF, is 0xFFFF in the screen's 16-bit pixels.
    EXPECT_EQ(screen.ReadPixel(0, 0), 0xFFFF);
    EXPECT_EQ(screen.ReadPixel(10, 10), 0);

    first->next = "STD_SECOND";
    ASSERT_TRUE(world.Update(0.02f, false));
    // Fills the screen with a value no scene draws, so that any clearing or drawing by the next
    // Render would show.
    screen.FillFrameBuffer(0x1234);
    // A pending switch is no failure: Render returns true although it draws nothing.
    EXPECT_TRUE(world.Render());
    EXPECT_EQ(screen.EndDrawCount(), 1);           // nothing presented
    EXPECT_EQ(screen.ReadPixel(0, 0), 0x1234);     // the previous frame stays
    EXPECT_EQ(screen.ReadPixel(100, 100), 0x1234);
    // The last entry is still the update, so the scene's Render was not called at all.
    EXPECT_EQ(journal.back(), "STD_FIRST update released10=0 held6=0 down=0 typed=0");
}

TEST_F(WorldTest, FailingSceneRenderIsNotPresented)
{
    first->renderResult = false;
    // The scene has already drawn its square when it returns false, but the frame is not ended and
    // so never reaches the screen.
    EXPECT_FALSE(world.Render());
    EXPECT_EQ(screen.EndDrawCount(), 0);
}

TEST(WorldTeardown, CacheIsEmptiedBeforeSpritesAndScenesLetGo)
{
    fixtures::SpriteFolder folder;
    folder.WriteBitmap("Data/logo.bmp", fixtures::SolidBmp(2, 2, 0x0F0F));
    // Created on the heap so that the test decides when the teardown happens, while the folder
    // still exists.
    World* world = new World();
    EXPECT_EQ(world->GetSoundEnabled(), 1);
    // The sprites take their bitmaps from this cache, so it has to be set before the collection is
    // loaded.
    world->GetSprites()->SetOwner(world->GetSurfaceCache());
    ASSERT_TRUE(world->GetSprites()->LoadFromFile(folder.WriteCollection(
        fixtures::OneAnimation({fixtures::StillLayer(fixtures::Pic("Data\\logo.bmp"), 0, 0)}))));

    // A scene keeping a handle into the cache until it is destroyed, as the loading scene does.
    class HandleScene : public Scene {
    public:
        // Runs while the world is being deleted, when the cache has already been emptied, so the
        // release has to cope with an entry that is gone.
        ~HandleScene() override { released = logo.Release(); }
        BitmapHandle logo;
        bool released = true;
    };
    HandleScene* scene = new HandleScene();
    scene->SetName("STD_LOAD");
    world->RegisterScene(scene);
    scene->logo.Bind(world->GetSurfaceCache());
    ASSERT_TRUE(scene->logo.Acquire(folder.GamePath("Data\\logo.bmp")));
    // One use belongs to the sprite's picture and one to the handle. The relative name in the
    // collection and the full path given to the handle lead to the same entry.
    EXPECT_EQ(world->GetSurfaceCache()->Find(folder.GamePath("DATA\\LOGO.BMP").ToUpper())->useCount, 2);
    delete world;  // the sanitizers check that nothing touches freed memory on the way
}

TEST(TypedCharQueue, KeepsPrintableCharactersAndDeleteInOrder)
{
    TypedCharQueue queue;
    // The kept range runs from space, 32, to '~', 126, so 31 and 127 lie just outside it. Cut to
    // one byte, 300 would become 44, a comma, so the full value has to be tested.
    struct Case {
        int32_t code;
        bool kept;
    } cases[] = {{'A', true}, {' ', true}, {'~', true}, {TypedCharQueue::kDelete, true},
                 {31, false}, {127, false}, {'\n', false}, {-1, false}, {300, false}};
    std::vector<int32_t> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(queue.Push(c.code), c.kept) << c.code;
        if (c.kept) {
            expected.push_back(c.code);
        }
    }
    std::vector<int32_t> popped;
    int32_t code = 0;
    // Pop returns false once the queue is empty, which ends the loop.
    while (queue.Pop(&code)) {
        popped.push_back(code);
    }
    EXPECT_EQ(popped, expected);

    // Five characters more than fit, running through the alphabet from 'a'.
    for (int32_t i = 0; i < TypedCharQueue::kCapacity + 5; i++) {
        queue.Push('a' + i % 26);
    }
    EXPECT_EQ(queue.Count(), TypedCharQueue::kCapacity);  // the excess is dropped
    ASSERT_TRUE(queue.Pop(&code));
    // The oldest character is still in front, so a full queue refuses new ones. Had it overwritten
    // the five oldest, 'f' would come first.
    EXPECT_EQ(code, 'a');
    EXPECT_TRUE(queue.Push('z'));  // room again, wrapping around the ring
    queue.Clear();
    EXPECT_FALSE(queue.Pop(&code));
}
