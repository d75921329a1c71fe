// LevelRecordTest.cpp: a scripted level on a stage seed writes a recording that replays to the score the game filed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "game/LevelRecording.h"
#include "game/LevelReplay.h"
#include "scenes/HighScoreTable.h"

namespace {

const uint32_t kStageSeed = 4242;

// Plays tests/scripts/level_record.txt in `folder` (with a copy of the data pack) on the stage seed,
// the process-wide generator fixed at `seed`; the game's exit status.
int PlayRecordedLevel(const ScratchFolder& folder, uint32_t seed, const std::string& recording)
{
    std::filesystem::copy("Data", folder / "Data",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::string command = std::string(VELMARINE_BIN) + " --headless --seed " + std::to_string(seed) +
                          " --data " + folder.path.string() + " --script " VELMARINE_SOURCE_DIR
                          "/tests/scripts/level_record.txt --stage-seed " + std::to_string(kStageSeed) +
                          " --stage-id test-stage --level-record " + (folder / recording).string() + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int32_t FiledScore(const char* name)
{
    HighScoreTables tables;
    EXPECT_EQ(kHighScoreFileRead, tables.Load(ProgramFolder() + "Data\\Highscore.dat"));
    for (int32_t i = 0; i < tables.Table(0).Count(); i++) {
        if (tables.Table(0).Get(i).name == String(name)) {
            return tables.Table(0).Get(i).score;
        }
    }
    return -1;
}

}  // namespace

TEST(LevelRecord, ScriptedLevelReplaysToTheFiledScore)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "out");
    ASSERT_EQ(0, PlayRecordedLevel(folder, 7, "out/level.vmlr"));
    // An output file, not a state file: nothing beside it (no temporary, no state folder's lock).
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) {
        EXPECT_EQ("level.vmlr", entry.path().filename().string());
        files++;
    }
    EXPECT_EQ(1, files);
    std::vector<unsigned char> bytes = folder.Read("out/level.vmlr");
    LevelRecording recording;
    String reason;
    ASSERT_TRUE(ParseLevelRecording(bytes.data(), bytes.size(), &recording, &reason)) << reason.CStr();
    EXPECT_EQ(String("test-stage"), recording.stageId);
    EXPECT_EQ(1, recording.level);
    EXPECT_EQ(kStageSeed, recording.stageSeed);

    ReplayResult result;
    ASSERT_TRUE(ReplayLevel(recording, kStageSeed, &result)) << result.reason.CStr();
    EXPECT_GT(result.score, 30000);  // enough for the table, so the name entry files it
    EXPECT_EQ(FiledScore("REPLAY"), result.score);
    EXPECT_EQ(recording.frameCount, result.frames);
    EXPECT_FALSE(ReplayLevel(recording, kStageSeed + 1, &result));
}

// The level's stones depend on the stage seed and the inputs only: another start-up seed (which
// changes the file salts drawn before the level) gives the very same recording.
TEST(LevelRecord, RecordingDependsOnTheStageSeedOnly)
{
    ScratchFolder first;
    ASSERT_EQ(0, PlayRecordedLevel(first, 7, "a.vmlr"));
    ScratchFolder second;
    ASSERT_EQ(0, PlayRecordedLevel(second, 99, "b.vmlr"));
    EXPECT_EQ(first.Read("a.vmlr"), second.Read("b.vmlr"));
}
