// GameplayReplayTest.cpp: the gameplay scene on a stage seed records its level, and the replay of that
// recording goes through the very same states, frame by frame.
#include "GameplayFixtures.h"

#include <random>
#include <vector>

#include "engine/InputState.h"
#include "game/LevelReplay.h"

using namespace gameplay;

namespace {

struct Snapshot {
    std::vector<unsigned char> board;
    float clock;
    bool asking;
};

Snapshot Take(const Board* board, float clock, bool asking)
{
    MemoryStream s;
    EXPECT_TRUE(board->SaveState(&s));
    return Snapshot{s.bytes, clock, asking};
}

}  // namespace

TEST_F(GameplayTest, SceneAndReplayAgreeFrameByFrameOnARandomLevel)
{
    StagePlay stage;
    stage.seedSet = true;
    stage.seed = 31;
    stage.recordPath = String((folder / "level.vmlr").c_str());
    stage.stageId = "frame-by-frame";
    world.SetStagePlay(stage);
    world.SetLevelNumber(2);
    ASSERT_TRUE(scene->Load());

    // Random steps (at most 40 ms) and inputs: taps on the board, the quit button and the no area,
    // and key releases, but never Yes to the question (the level would be left).
    std::mt19937 rng(12);
    const int kKeys[] = {kKeySlotA, kKeySlotB, kKeySlotStart, kKeySlotLeft, kKeySlotRight, kKeySlotUp, kKeySlotDown, kKeySlotC};
    std::vector<Snapshot> played;
    auto frame = [&](uint32_t ms) {
        if (!scene->GetRequestedScene().IsEmpty()) {
            return;  // the level has ended
        }
        EXPECT_TRUE(Step(static_cast<float>(ms) * 0.001f));
        played.push_back(Take(scene->GetBoard(), scene->GetElapsed(), scene->IsAsking()));
    };
    while (scene->GetRequestedScene().IsEmpty()) {
        uint32_t what = rng() % 30;
        if (what < 3) {
            Point p = what == 0 && rng() % 20 == 0 ? Point(200, 310) : Point(12 + rng() % 216, 52 + rng() % 240);
            if (scene->IsAsking() && (p.x < 125 || p.x > 155)) {
                p = Point(140, 170);  // the no area
            }
            Tap(p.x, p.y);
            if (what == 1) {
                frame(17);
                Tap(p.x, p.y);
            }
        } else if (what < 6) {
            int slot = kKeys[rng() % 8];
            if (!(scene->IsAsking() && slot == kKeySlotStart) && !(slot == kKeySlotA && rng() % 10)) {
                Release(slot);
            }
        }
        uint32_t ms = rng() % 4 == 0 ? rng() % 41 : 16 + rng() % 2;
        frame(ms);
    }
    ASSERT_EQ(String("STD_HIGHSCORE"), scene->GetRequestedScene());
    int32_t shown = world.GetLastScore();
    EXPECT_GT(shown, 0);

    // The file holds what the scene recorded, and it replays to the score, state for state.
    std::vector<unsigned char> bytes = folder.Read("level.vmlr");
    LevelRecording recording;
    String reason;
    ASSERT_TRUE(ParseLevelRecording(bytes.data(), bytes.size(), &recording, &reason)) << reason.CStr();
    EXPECT_EQ(2, recording.level);
    EXPECT_EQ(String("frame-by-frame"), recording.stageId);
    LevelReplay replay;
    ASSERT_TRUE(replay.Begin(recording, 31, &reason)) << reason.CStr();
    LevelFrame step;
    ASSERT_EQ(played.size(), recording.frameCount);
    for (size_t i = 0; i < played.size(); i++) {
        ASSERT_TRUE(replay.Step(&step));
        const LevelRules& rules = replay.GetRules();
        Snapshot mine = Take(rules.GetBoard(), rules.GetElapsed(), rules.IsAsking());
        ASSERT_EQ(played[i].board, mine.board) << "frame " << i;
        ASSERT_EQ(played[i].clock, mine.clock) << "frame " << i;
        ASSERT_EQ(played[i].asking, mine.asking) << "frame " << i;
    }
    EXPECT_TRUE(step.ended);
    ReplayResult result;
    ASSERT_TRUE(VerifyLevelScore(recording, 31, shown, &result)) << result.reason.CStr();
}

// Without a stage seed the stones continue the game's own generator, and nothing is recorded.
TEST_F(GameplayTest, OnlyANewLevelOnAStageSeedIsRecorded)
{
    StagePlay stage;
    stage.recordPath = String((folder / "level.vmlr").c_str());
    world.SetStagePlay(stage);
    world.SetLevelNumber(1);
    ASSERT_TRUE(scene->Load());
    for (int i = 0; i < 18200 && scene->GetRequestedScene().IsEmpty(); i++) {
        Step(1.0f / 60.0f);
    }
    EXPECT_EQ(String("STD_HIGHSCORE"), scene->GetRequestedScene());
    EXPECT_FALSE(folder.Exists("level.vmlr"));
}
