// SceneManagerTest.cpp: sorted registration, lookup by exact name, switch by request, clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace {

// Writes every call it receives into a shared journal: "LOAD", "UPDATE 0.5", ...
class JournalScene : public Scene {
public:
    // All scenes of a test share one journal, so the order of calls between different scenes can
    // be checked as well. The scene keeps only a pointer and does not own the vector.
    JournalScene(const char* sceneName, std::vector<std::string>* entries) : journal(entries)
    {
        SetName(sceneName);
    }
    // Runs while the Scene part still exists, so Note can still read the name. It writes to the
    // journal, which must therefore outlive every scene.
    ~JournalScene() override { Note("DESTROY"); }
    bool Load() override
    {
        Note("LOAD");
        // Asking from inside Load lets a test leave a scene before its first Update.
        if (!requestOnLoad.empty()) {
            RequestScene(requestOnLoad.c_str());
        }
        return true;
    }
    bool Unload() override
    {
        // The suffix appears only if a request is still pending when Unload runs. The tests expect
        // plain "UNLOAD" entries, so the manager must clear the request before it unloads the
        // leaving scene.
        Note(GetRequestedScene().IsEmpty() ? "UNLOAD" : "UNLOAD with request");
        return true;
    }
    bool Update(float dt, bool paused) override
    {
        // std::to_string prints six decimals, so a step of 0.5 is recorded as "0.500000" and
        // expected entries must be spelled that way.
        Note("UPDATE " + std::to_string(dt) + (paused ? " paused" : ""));
        return updateResult;
    }
    bool Render() override
    {
        Note("RENDER");
        return true;
    }

    std::string requestOnLoad;
    // Set to false to play a scene whose Update fails.
    bool updateResult = true;

private:
    void Note(const std::string& what) { journal->push_back(std::string(GetName().CStr()) + " " + what); }
    std::vector<std::string>* journal;
};

// Lists the names in table order, so a comparison with the result checks the sorting as well as
// the contents.
std::vector<std::string> Names(const SceneManager& m)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < m.GetSceneCount(); i++) {
        names.push_back(m.GetSceneAt(i)->GetName().CStr());
    }
    return names;
}

class SceneManagerTest : public ::testing::Test {
protected:
    // The manager owns the scene from here on, so a test must not delete the returned pointer.
    // Pass only names not yet taken: a refused scene is destroyed, and the pointer would then
    // dangle.
    JournalScene* Add(const char* name)
    {
        JournalScene* s = new JournalScene(name, &journal);
        EXPECT_TRUE(manager.RegisterScene(s));
        return s;
    }
    // The journal since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping empties the journal but keeps the same vector object, so the pointers held by
        // the scenes stay valid.
        taken.swap(journal);
        return taken;
    }

    // Must stay declared before the manager. Members are destroyed in reverse order, so the scenes
    // that die with the manager can still write their DESTROY entries.
    std::vector<std::string> journal;
    SceneManager manager;
};

}  // namespace

TEST_F(SceneManagerTest, RegistersSortedAndFindsExactNames)
{
    for (const char* name : {"STD_LOAD", "STD_TITLE", "STD_MAINMENU", "STD_HELP"}) {
        Scene* s = Add(name);
        EXPECT_EQ(s->GetOwner(), &manager);
    }
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"STD_HELP", "STD_LOAD", "STD_MAINMENU", "STD_TITLE"}));
    EXPECT_EQ(manager.FindScene("STD_LOAD")->GetName(), "STD_LOAD");
    // Near misses for the search: a prefix, a longer name, another letter case, and names sorting
    // before the first entry ("A") and after the last ("Z").
    for (const char* miss : {"STD_", "STD_LOADX", "std_load", "", "A", "Z"}) {
        EXPECT_EQ(manager.FindScene(miss), nullptr) << miss;
    }
    // A second scene under a taken name is destroyed; the first stays.
    Scene* first = manager.FindScene("STD_HELP");
    EXPECT_FALSE(manager.RegisterScene(new JournalScene("STD_HELP", &journal)));
    EXPECT_EQ(Take(), std::vector<std::string>{"STD_HELP DESTROY"});
    EXPECT_EQ(manager.FindScene("STD_HELP"), first);
    EXPECT_FALSE(manager.RegisterScene(nullptr));
    EXPECT_EQ(manager.GetSceneCount(), 4);
}

// Many names in a scrambled order, through several table growths: always sorted, all found.
TEST_F(SceneManagerTest, StaysSortedThroughGrowth)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++) {
        // 17 and 40 share no factor, so each number from 0 to 39 comes up exactly once: 0, 17, 34,
        // 11, 28 and so on. A repeated name would be refused by RegisterScene and fail in Add.
        names.push_back("S" + std::to_string((i * 17) % 40));
    }
    for (const std::string& n : names) {
        Add(n.c_str());
    }
    std::vector<std::string> held = Names(manager);
    // The order is by characters and not by number, so "S10" comes before "S2".
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
    for (const std::string& n : names) {
        ASSERT_NE(manager.FindScene(n.c_str()), nullptr) << n;
        EXPECT_EQ(manager.FindScene(n.c_str())->GetName(), n.c_str());
    }
}

TEST_F(SceneManagerTest, FirstUpdateLoadsAndRuns)
{
    // The call fails, but its 0.1 still counts on the manager's clocks: they read 0.1 + 0.5 = 0.6
    // below, while the scene's own clock has only 0.5.
    EXPECT_FALSE(manager.Update(0.1f, false));  // no current scene
    EXPECT_FALSE(manager.Render());
    Scene* load = Add("STD_LOAD");
    EXPECT_FALSE(manager.SetFirstScene("STD_NONE"));
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    ASSERT_TRUE(manager.SetFirstScene("STD_LOAD"));
    EXPECT_TRUE(manager.IsSceneReady());
    // The first scene gets the full step in the same call that loads it, unlike a scene entered by
    // a switch, which gets a zero step.
    EXPECT_TRUE(manager.Update(0.5f, false));
    EXPECT_EQ(Take(), (std::vector<std::string>{"STD_LOAD LOAD", "STD_LOAD UPDATE 0.500000"}));
    EXPECT_FLOAT_EQ(load->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(manager.GetActiveTime(), 0.6f);
    EXPECT_FLOAT_EQ(manager.GetTotalTime(), 0.6f);
}

TEST_F(SceneManagerTest, SwitchesAtTheNextUpdateWithAZeroStep)
{
    JournalScene* load = Add("STD_LOAD");
    Scene* title = Add("STD_TITLE");
    manager.SetFirstScene("STD_LOAD");
    manager.Update(0.25f, false);
    load->RequestScene("STD_TITLE");
    Take();
    EXPECT_FALSE(manager.IsSceneReady());
    EXPECT_TRUE(manager.Render());  // the leaving scene is not drawn
    EXPECT_TRUE(Take().empty());
    // The 0.02 goes to the manager's clocks, 0.25 + 0.02 = 0.27, but the new scene is updated with
    // 0 so that it starts at its own time zero.
    EXPECT_TRUE(manager.Update(0.02f, false));
    EXPECT_EQ(Take(), (std::vector<std::string>{"STD_LOAD UNLOAD", "STD_TITLE LOAD", "STD_TITLE UPDATE 0.000000"}));
    EXPECT_EQ(manager.GetCurrentScene(), title);
    // The clock of the scene that was left is back at 0 from 0.25.
    EXPECT_EQ(load->GetTime(), 0.0f);
    EXPECT_EQ(title->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetTotalTime(), 0.27f);
    EXPECT_FLOAT_EQ(manager.GetActiveTime(), 0.27f);
    EXPECT_TRUE(manager.Render());
    EXPECT_EQ(Take(), std::vector<std::string>{"STD_TITLE RENDER"});
}

// A scene that asks to leave in its Load is left within the same Update; the last request wins,
// and an empty request cancels.
TEST_F(SceneManagerTest, RequestsChainReplaceAndCancel)
{
    JournalScene* a = Add("A");
    JournalScene* b = Add("B");
    Add("C");
    b->requestOnLoad = "C";
    manager.SetFirstScene("A");
    manager.Update(0.0f, false);
    a->RequestScene("NOWHERE");
    // The empty name withdraws the request, so the manager is ready again without having looked
    // for NOWHERE.
    a->RequestScene("");
    EXPECT_TRUE(manager.IsSceneReady());
    a->RequestScene("NOWHERE");
    a->RequestScene("B");
    Take();
    EXPECT_TRUE(manager.Update(0.1f, false));
    // B is unloaded without an UPDATE of its own, and only the scene where the chain ends is
    // updated, with a zero step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A UNLOAD", "B LOAD", "B UNLOAD", "C LOAD", "C UPDATE 0.000000"}));
}

TEST_F(SceneManagerTest, PausedStepsCountOnlyInTotalTime)
{
    Scene* s = Add("STD_GAMEPLAY");
    manager.SetFirstScene("STD_GAMEPLAY");
    // Loads the scene with a zero step, so that the clocks below hold only the 0.5 and the paused
    // 0.25.
    manager.Update(0.0f, false);
    manager.Update(0.5f, false);
    Take();
    // A paused step still reaches the scene with its full length and the paused flag. Only the
    // total time grows, to 0.75; the active time and the scene's clock stay at 0.5.
    EXPECT_TRUE(manager.Update(0.25f, true));
    EXPECT_EQ(Take(), std::vector<std::string>{"STD_GAMEPLAY UPDATE 0.250000 paused"});
    EXPECT_FLOAT_EQ(manager.GetTotalTime(), 0.75f);
    EXPECT_FLOAT_EQ(manager.GetActiveTime(), 0.5f);
    EXPECT_FLOAT_EQ(s->GetTime(), 0.5f);
}

TEST_F(SceneManagerTest, UnknownRequestUnloadsOnceAndStops)
{
    JournalScene* menu = Add("STD_MAINMENU");
    manager.SetFirstScene("STD_MAINMENU");
    manager.Update(0.0f, false);
    // No scene has this name. The request is accepted all the same, and the failure shows only in
    // the next Update, after the current scene has been unloaded.
    menu->RequestScene("Exit");
    Take();
    EXPECT_FALSE(manager.Update(0.02f, false));
    EXPECT_EQ(Take(), std::vector<std::string>{"STD_MAINMENU UNLOAD"});
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    EXPECT_FALSE(manager.Render());
    // With no current scene left there is nothing to unload a second time, so the journal stays
    // empty.
    EXPECT_FALSE(manager.Update(0.02f, false));
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneManagerTest, SceneFailureEndsTheUpdateAndScenesDieWithTheManager)
{
    JournalScene* s = Add("STD_LOAD");
    s->updateResult = false;
    manager.SetFirstScene("STD_LOAD");
    EXPECT_FALSE(manager.Update(0.0f, false));
    Take();
    EXPECT_TRUE(manager.RemoveAllScenes());
    // DESTROY is the only entry: removing the scenes does not call Unload on the current one.
    EXPECT_EQ(Take(), std::vector<std::string>{"STD_LOAD DESTROY"});
    EXPECT_EQ(manager.GetSceneCount(), 0);
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    EXPECT_EQ(manager.GetTotalTime(), 0.0f);
}
