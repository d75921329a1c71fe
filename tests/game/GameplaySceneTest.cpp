// GameplaySceneTest.cpp: taps, keys, the quit question, the level clock and the saved game through the gameplay scene.
#include "GameplayFixtures.h"

#include <deque>
#include <string>
#include <vector>

#include "ScriptedHttpClient.h"
#include "engine/InputState.h"
#include "game/OnlineScores.h"

using namespace gameplay;

namespace {

const char* const kQuestion = "Leave this level?";

// Colour 5 at (0, 0), (1, 0) and (0, 1): a group of three in the top-left corner.
Layout CornerGroup() { return Layout().Paint(0, 0, 1, 0, 5).Paint(0, 1, 0, 1, 5); }

// The board's whole state as the saved game stores it.
std::vector<unsigned char> StateBytes(const Board* board)
{
    MemoryStream s;
    EXPECT_TRUE(board->SaveState(&s));
    return s.bytes;
}

}  // namespace

TEST_F(GameplayTest, FirstTapHighlightsSecondTapOnTheSameCellPicks)
{
    struct Case {
        int32_t sound;
        int32_t booms;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case& k : cases) {
        StartWith(MakeBoard(CornerGroup(), 4, 4, 10), 0.0f);
        world.SetSoundEnabled(k.sound);
        scene->played.clear();
        Tap(20, 60);
        Step();
        int32_t c = -1, r = -1;
        EXPECT_EQ(3, Highlight(&c, &r));
        EXPECT_EQ(0, c);
        EXPECT_EQ(0, r);
        EXPECT_EQ(10, scene->GetBoard()->Score());
        Tap(30, 70);
        Step();
        EXPECT_EQ(10 + 27, scene->GetBoard()->Score());
        EXPECT_EQ(k.booms, BoomCount());
        EXPECT_TRUE(scene->GetBoard()->GetStone(1, 0)->marked);
        EXPECT_TRUE(scene->GetBoard()->GetStone(0, 1)->marked);
        EXPECT_FALSE(scene->GetBoard()->GetStone(1, 1)->marked);
        EXPECT_EQ(String(), Message());  // fewer than 20 stones earn no praise
        scene->Unload();
    }
}

TEST_F(GameplayTest, ALoneStoneIsOnlyHighlighted)
{
    StartWith(MakeBoard(CornerGroup(), 0, 0), 0.0f);
    for (int tap = 0; tap < 2; tap++) {
        Tap(12 + 4 * 24 + 3, 52 + 4 * 24 + 3);
        Step();
        int32_t c = -1, r = -1;
        EXPECT_EQ(1, Highlight(&c, &r));
        EXPECT_EQ(4, c);
        EXPECT_EQ(4, r);
    }
    EXPECT_EQ(0, scene->GetBoard()->Score());
    EXPECT_FALSE(scene->GetBoard()->GetStone(4, 4)->marked);
    EXPECT_EQ(0, BoomCount());
}

// A tap's cell is (x - 12) / 24, (y - 52) / 24 truncated toward zero: the strips left of and above the
// board count as column 0 and row 0; taps beyond the board leave the highlight where it was.
TEST_F(GameplayTest, TapsFindTheirCell)
{
    struct Case {
        int32_t x, y, column, row;
    } cases[] = {
        {20, 60, 0, 0},    {5, 40, 0, 0},     {0, 29, 0, 0},   {35, 75, 0, 0},  {36, 76, 1, 1},
        {227, 291, 8, 9},  {12, 52, 0, 0},    {20, 28, 4, 4},  {228, 100, 4, 4}, {100, 292, 4, 4},
        {-30, 100, 4, 4},
    };
    StartWith(MakeBoard(Layout(), 4, 4), 0.0f);
    for (const Case& k : cases) {
        scene->GetBoard()->Highlight(4, 4);
        Tap(k.x, k.y);
        Step();
        int32_t c = -1, r = -1;
        Highlight(&c, &r);
        EXPECT_EQ(k.column, c) << k.x << "," << k.y;
        EXPECT_EQ(k.row, r) << k.x << "," << k.y;
    }
}

TEST_F(GameplayTest, QuitQuestionOpensClosesAndFreezesPlay)
{
    StartWith(MakeBoard(CornerGroup(), 0, 0, 5), 100.0f);
    Tap(235, 310);  // the quit button opens the question
    Step(0.5f);
    EXPECT_TRUE(scene->IsAsking());
    EXPECT_EQ(String(kQuestion), Message());
    float clock = scene->GetElapsed();
    float timer = scene->GetBoard()->GetSelectionTimer();

    Release(kKeySlotRight);  // direction keys do nothing while asking, and are used up
    Release(kKeySlotDown);
    Step(1.0f);
    EXPECT_FLOAT_EQ(clock, scene->GetElapsed());
    EXPECT_FLOAT_EQ(timer, scene->GetBoard()->GetSelectionTimer());
    int32_t c = -1, r = -1;
    EXPECT_EQ(3, Highlight(&c, &r));
    EXPECT_EQ(0, c);
    EXPECT_EQ(5, scene->GetBoard()->Score());
    EXPECT_EQ(0, world.GetInput()->released[kKeySlotRight]);

    Tap(200, 310);  // the quit button again closes it
    Step();
    EXPECT_FALSE(scene->IsAsking());
    EXPECT_EQ(String(), Message());

    Release(kKeySlotA);  // button A opens it without a text
    Step();
    EXPECT_TRUE(scene->IsAsking());
    EXPECT_EQ(String(), Message());

    Tap(130, 170);  // the no area closes it; the stone hidden under it is not touched
    Step();
    EXPECT_FALSE(scene->IsAsking());
    EXPECT_EQ(3, Highlight(&c, &r));
    EXPECT_EQ(0, c);
    EXPECT_EQ(String(), scene->GetRequestedScene());

    Release(kKeySlotA);
    Step(0.25f);
    Tap(60, 170);  // the yes area leaves for the title
    Step(3.0f);
    EXPECT_EQ(String("STD_TITLE"), scene->GetRequestedScene());
    float left = scene->GetElapsed();
    EXPECT_FLOAT_EQ(100.75f, left);
    scene->Unload();
    Board* saved = new Board;
    float savedClock = 0.0f;
    ASSERT_TRUE(ReadContinueFile(saved, savedClock));
    EXPECT_EQ(left, savedClock);
    EXPECT_EQ(5, saved->Score());
    delete saved;
}

// While the question is open, the start key answers yes and A or B no, as the taps do; keys answer
// only a question that was open before the frame's input came.
TEST_F(GameplayTest, KeysAnswerTheQuitQuestion)
{
    struct Key {
        int32_t slot;  // -1: none
        int32_t x, y;  // a tap, when x >= 0
    };
    struct Case {
        const char* name;
        bool askedBefore;
        std::vector<Key> input;
        bool asking;
        bool leaves;
    } cases[] = {
        {"start says yes", true, {{kKeySlotStart, -1, 0}}, true, true},
        {"A says no", true, {{kKeySlotA, -1, 0}}, false, false},
        {"B says no", true, {{kKeySlotB, -1, 0}}, false, false},
        {"no wins over yes", true, {{kKeySlotA, -1, 0}, {kKeySlotStart, -1, 0}}, false, false},
        {"A opens, start in the same frame waits", false, {{kKeySlotA, -1, 0}, {kKeySlotStart, -1, 0}}, true, false},
        {"quit button opens, start waits", false, {{kKeySlotStart, 235, 310}}, true, false},
        {"B while playing asks nothing", false, {{kKeySlotB, -1, 0}}, false, false},
        {"tap on yes, A no longer closes", true, {{kKeySlotA, 60, 170}}, true, true},
        {"tap on no, start no longer leaves", true, {{kKeySlotStart, 130, 170}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(MakeBoard(CornerGroup(), 0, 0, 5), 100.0f);
        if (c.askedBefore) {
            Tap(235, 310);
            Step();
            ASSERT_TRUE(scene->IsAsking());
        }
        for (const Key& k : c.input) {
            if (k.slot >= 0) {
                Release(k.slot);
            }
            if (k.x >= 0) {
                Tap(k.x, k.y);
            }
        }
        Step(0.5f);
        EXPECT_EQ(c.asking, scene->IsAsking());
        EXPECT_EQ(c.leaves ? String("STD_TITLE") : String(), scene->GetRequestedScene());
        if (c.askedBefore && !c.asking) {
            EXPECT_EQ(String(), Message());
        }
        for (int32_t slot : {kKeySlotA, kKeySlotB, kKeySlotStart}) {
            EXPECT_EQ(0, world.GetInput()->released[slot]);  // used up in every case
        }
        EXPECT_EQ(5, scene->GetBoard()->Score());  // never a pick
        Step();  // nothing left over acts in the next frame
        EXPECT_EQ(c.asking, scene->IsAsking());
        scene->ClearRequest();  // as the manager does when it takes the request
        ASSERT_TRUE(scene->Unload());
        if (c.leaves) {
            Board* saved = new Board;
            float clock = 0.0f;
            EXPECT_TRUE(ReadContinueFile(saved, clock));  // yes by key saves as the tap does
            delete saved;
        }
    }
}

// Picks by stylus and by the start key are taken while the clock is below 300 s.
TEST_F(GameplayTest, PicksEndAtThreeHundredSeconds)
{
    struct Case {
        float clock;
        bool byKey;
        int32_t score;
    } cases[] = {{299.99f, false, 27}, {300.0f, false, 0}, {299.99f, true, 27}, {300.0f, true, 0}};
    for (const Case& k : cases) {
        StartWith(MakeBoard(CornerGroup(), 0, 0), k.clock);
        if (k.byKey) {
            Release(kKeySlotStart);
        } else {
            Tap(20, 60);
        }
        Step();
        EXPECT_EQ(k.score, scene->GetBoard()->Score()) << k.clock << (k.byKey ? " key" : " tap");
        scene->Unload();
    }
}

TEST_F(GameplayTest, LevelEndsInTheUpdateThatPasses303Seconds)
{
    StartWith(MakeBoard(CornerGroup(), 0, 0, 1234), 303.0f);
    Step();  // 303.0 itself is not past the end
    EXPECT_EQ(String(), scene->GetRequestedScene());

    folder.Write("Data/Continue.dat", {1, 2, 3});
    Tap(20, 60);
    Release(kKeySlotStart);
    Release(kKeySlotA);
    Step(0.01f);
    EXPECT_EQ(String("STD_HIGHSCORE"), scene->GetRequestedScene());
    EXPECT_EQ(1234, world.GetLastScore());
    EXPECT_FALSE(folder.Exists("Data/Continue.dat"));
    // Nothing else happened in that frame: input unread, no question, no pick, the board not advanced.
    EXPECT_EQ(1, world.GetInput()->stylusDown);
    EXPECT_EQ(1, world.GetInput()->released[kKeySlotStart]);
    EXPECT_EQ(1, world.GetInput()->released[kKeySlotA]);
    EXPECT_FALSE(scene->IsAsking());
    EXPECT_EQ(0.0f, scene->GetBoard()->GetSelectionTimer());
    EXPECT_EQ(1234, scene->GetBoard()->Score());

    scene->Unload();  // a finished level is not saved
    EXPECT_FALSE(folder.Exists("Data/Continue.dat"));
}

// A level left while stones fall and a group bursts comes back exactly, and the file is used up.
TEST_F(GameplayTest, ContinuedGameResumesWhereItWasLeft)
{
    world.GetStoneRandom()->Seed(11);
    world.SetLevelNumber(2);
    ASSERT_TRUE(scene->Load());
    EXPECT_EQ(5, scene->GetBoard()->GetColourCount());
    for (int i = 0; i < 400 && !scene->GetBoard()->IsStable(); i++) {
        Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(scene->GetBoard()->IsStable());
    for (int cell = 0; cell < 90 && scene->GetBoard()->Score() == 0; cell++) {
        Tap(12 + (cell % 9) * 24 + 5, 52 + (cell / 9) * 24 + 5);
        Step(1.0f / 60.0f);
        Tap(12 + (cell % 9) * 24 + 5, 52 + (cell / 9) * 24 + 5);
        Step(1.0f / 60.0f);
    }
    ASSERT_GT(scene->GetBoard()->Score(), 0);
    for (int i = 0; i < 30; i++) {  // past the burst: stones fall into the gap
        Step(1.0f / 60.0f);
    }
    ASSERT_FALSE(scene->GetBoard()->IsStable());
    std::vector<unsigned char> before = StateBytes(scene->GetBoard());
    float clock = scene->GetElapsed();
    scene->Unload();
    ASSERT_TRUE(folder.Exists("Data/Continue.dat"));

    world.SetLevelNumber(0);
    ASSERT_TRUE(scene->Load());
    EXPECT_EQ(before, StateBytes(scene->GetBoard()));
    EXPECT_EQ(clock, scene->GetElapsed());
    EXPECT_FALSE(folder.Exists("Data/Continue.dat"));
}

TEST_F(GameplayTest, RefusedSavedGameStartsAFreshLevelAndIsDeleted)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;  // empty: no file
    } cases[] = {
        {"missing", {}},
        {"not a saved game", {'H', 'E', 'L', 'L', 'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"header only", {'Q', 'T', 'X', ' '}},
    };
    for (const Case& k : cases) {
        if (!k.bytes.empty()) {
            folder.Write("Data/Continue.dat", k.bytes);
        }
        world.SetLevelNumber(0);
        ASSERT_TRUE(scene->Load());
        EXPECT_EQ(0.0f, scene->GetElapsed()) << k.name;
        EXPECT_EQ(3, scene->GetBoard()->GetColourCount()) << k.name;
        EXPECT_EQ(nullptr, scene->GetBoard()->GetStone(0, 0)) << k.name;  // new, fills at the first update
        EXPECT_FALSE(folder.Exists("Data/Continue.dat")) << k.name;
        scene->Unload();
        RemoveFile(ProgramFolder() + "Data\\Continue.dat");
    }
}

// Direction keys move the highlight, also while stones fall; the start key picks without a sound.
TEST_F(GameplayTest, KeysMoveTheHighlightAndPick)
{
    StartWith(MakeBoard(CornerGroup(), 0, 0), 10.0f);
    int32_t c = -1, r = -1;
    Release(kKeySlotLeft);  // already at the edge
    Release(kKeySlotUp);
    Step();
    EXPECT_EQ(3, Highlight(&c, &r));
    EXPECT_EQ(0, c);
    EXPECT_EQ(0, r);

    Release(kKeySlotRight);
    Release(kKeySlotStart);  // picks the group now under the highlight
    Step();
    EXPECT_EQ(27, scene->GetBoard()->Score());
    EXPECT_EQ(1, BoomCount());  // heard like a tap's pick
    EXPECT_EQ(String(), Message());

    Step(0.5f);  // the group goes; stones fall
    ASSERT_FALSE(scene->GetBoard()->IsStable());
    EXPECT_EQ(0, Highlight(&c, &r));
    Release(kKeySlotDown);
    Release(kKeySlotStart);  // nothing to pick while stones fall
    Step(1.0f / 60.0f);
    for (int i = 0; i < 200 && !scene->GetBoard()->IsStable(); i++) {
        Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(scene->GetBoard()->IsStable());
    EXPECT_GT(Highlight(&c, &r), 0);
    EXPECT_EQ(1, c);
    EXPECT_EQ(1, r);
    EXPECT_EQ(27, scene->GetBoard()->Score());
    EXPECT_GT(FallCount(), 0);  // the landings were heard
}

// A pick by key cannot take a lone stone even when the keys move off a group in the same frame.
TEST_F(GameplayTest, StartKeyAfterAMoveWeighsTheNewGroup)
{
    StartWith(MakeBoard(CornerGroup(), 1, 0), 10.0f);
    Release(kKeySlotRight);  // (2, 0) is a lone stone
    Release(kKeySlotStart);
    Step();
    EXPECT_EQ(0, scene->GetBoard()->Score());
    EXPECT_FALSE(scene->GetBoard()->GetStone(2, 0)->marked);
}

TEST_F(GameplayTest, HurryUpIsPostedOnceAfter290Seconds)
{
    StartWith(MakeBoard(Layout(), 0, 0), 289.99f);
    Step(0.005f);
    EXPECT_EQ(String(), Message());
    Step(0.01f);
    EXPECT_EQ(String("Hurry up !"), Message());
    world.SetMessage(String(), 0.0f);
    Step(1.0f);
    EXPECT_EQ(String(), Message());
}

TEST_F(GameplayTest, BigStylusPickEarnsPraise)
{
    // Rows 5 to 9 in colour 5: 45 stones, tapped at column 3, row 6.
    StartWith(MakeBoard(Layout().Paint(0, 5, 8, 9, 5), 3, 6), 20.0f);
    world.Update(2.5f, false);  // gives the world an active time to post at
    Tap(12 + 3 * 24 + 1, 52 + 6 * 24 + 1);
    Step();
    EXPECT_EQ(45 * 45 * 45, scene->GetBoard()->Score());
    EXPECT_EQ(String("A 45 Sweet Combo!"), Message());
    EXPECT_EQ(2.5f, world.GetMessageTime());
    scene->Unload();
    EXPECT_EQ(String(), Message());
}

TEST(PraiseText, FollowsTheTableOfSizesAndCells)
{
    struct Case {
        int32_t count, column, row;
        const char* text;
    } cases[] = {
        {2, 0, 0, ""},
        {19, 1, 0, ""},
        {20, 0, 0, "Nice"},
        {29, 1, 0, "Not Bad"},
        {25, 1, 1, "Cool"},
        {21, 3, 5, "That was good."},
        {22, 8, 1, "Scored!"},
        {30, 5, 0, "Hey! Good Job."},
        {35, 0, 1, "Neat!"},
        {33, 2, 0, "Sweet!"},
        {30, 3, 0, "Good on You !"},
        {39, 2, 2, "You made it."},
        {40, 5, 0, "Wonderful!"},
        {41, 0, 6, "What a Score!"},
        {42, 1, 1, "Marvelous!"},
        {49, 0, 3, "Fantastic!"},
        {45, 3, 6, "A 45 Sweet Combo!"},
        {50, 1, 2, "!! Amazing   you got \r\n50 velmarines."},
        {90, 8, 9, "!! Amazing   you got \r\n90 velmarines."},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(String(k.text), PraiseText(k.count, k.column, k.row)) << k.count << " at " << k.column << "," << k.row;
    }
}

// A level that ends without going to the outbox leaves no older level's line on the high score page:
// a continued game has none, a staged level whose recording stopped asks where it stands.
TEST_F(GameplayTest, LevelEndedUnsentTakesNoOlderLevelsOnlineLine)
{
    std::deque<HttpAnswer> answers = {Answer(200, "{\"rank\":3}")};
    std::vector<SentRequest> asked;
    OnlineConfig config;
    config.address = "http://127.0.0.1:9";
    config.send = false;
    OnlineScores* online = new OnlineScores(config, new ScriptedHttpClient(&answers, &asked), false);
    world.SetOnline(online);
    online->Start("ANN");
    online->ReadRank(2, 500);  // an earlier level's place
    ASSERT_STREQ("World #3", online->GetResultLine().CStr());
    StartWith(MakeBoard(CornerGroup(), 0, 0, 1234), 303.0f);
    Step(0.01f);
    ASSERT_EQ(String("STD_HIGHSCORE"), scene->GetRequestedScene());
    EXPECT_TRUE(online->GetResultLine().IsEmpty());
    EXPECT_EQ(1u, asked.size());  // a continued game's level is not known: nothing asked
    scene->Unload();
    scene->ClearRequest();

    config.send = true;
    asked.clear();
    answers = {Answer(201, "{\"id\":\"ab\",\"token\":\"ab.t\"}"), Answer(201, "{\"id\":\"s1\",\"seed\":5}"),
               Answer(201, "{\"id\":\"s2\",\"seed\":6}"), Answer(200, "{\"rank\":4}")};
    online = new OnlineScores(config, new ScriptedHttpClient(&answers, &asked), false);
    world.SetOnline(online);
    online->Start("ANN");
    world.SetLevelNumber(1);
    ASSERT_TRUE(scene->Load());
    Step(0.0166f);  // not whole milliseconds: the recording stops, so the level cannot be sent
    for (int i = 0; i < 400 && scene->GetRequestedScene().IsEmpty(); i++) {
        Step(1.0f);
    }
    ASSERT_EQ(String("STD_HIGHSCORE"), scene->GetRequestedScene());
    EXPECT_EQ("http://127.0.0.1:9/v1/boards/1/rank?score=0", asked.back().url);
    EXPECT_STREQ("World #4", online->GetResultLine().CStr());
    scene->Unload();
    world.SetOnline(nullptr);
}
