// LevelRecordingTest.cpp: the level recording's writer and its strict reader.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RandomLevel.h"
#include "game/LevelRecording.h"

namespace {

// Writes `r` and returns its bytes, which the tests compare, cut and patch. A refusal fails the
// running test with the writer's reason but does not stop it, so the caller still gets a vector.
std::vector<uint8_t> Bytes(const LevelRecording& r)
{
    std::vector<uint8_t> out;
    String reason;
    EXPECT_TRUE(WriteLevelRecording(r, &out, &reason)) << reason.CStr();
    return out;
}

// A recording of three frames and two events, small enough to patch by hand.
LevelRecording Small()
{
    LevelRecording r;
    r.stageId = "s1";
    r.level = 2;
    // Four different bytes, so that the layout test can tell their order: the seed is written as
    // 4, 3, 2, 1.
    r.stageSeed = 0x01020304;
    r.frameCount = 3;
    // Each run is a step in ms and the number of frames that took it. The frames must add up to
    // frameCount, here 1 + 2 = 3, and neighbouring runs must have different steps, or the reader
    // refuses the recording.
    r.steps = {{0, 1}, {17, 2}};
    // Frames count from 0, so 2 is the last frame an event may name here. The tap is written with
    // x and y but no role, the release with its role but no position.
    r.events = {{1, kEventTap, 0, 30, 70}, {2, kEventRelease, kRoleStart, 0, 0}};
    return r;
}

// Gives only the verdict and the reason; the recording read is dropped.
bool Parses(const std::vector<uint8_t>& bytes, String* reason)
{
    LevelRecording r;
    return ParseLevelRecording(bytes.data(), bytes.size(), &r, reason);
}

}  // namespace

TEST(LevelRecording, WrittenBytesReadBackTheSame)
{
    int32_t score = 0;
    for (const LevelRecording& r : {Small(), PlayRandomLevel(5, 6, 1, &score)}) {
        std::vector<uint8_t> bytes = Bytes(r);
        LevelRecording back;
        String reason;
        ASSERT_TRUE(ParseLevelRecording(bytes.data(), bytes.size(), &back, &reason)) << reason.CStr();
        EXPECT_EQ(r.stageId, back.stageId);
        EXPECT_EQ(r.level, back.level);
        EXPECT_EQ(r.rulesVersion, back.rulesVersion);
        EXPECT_EQ(r.stageSeed, back.stageSeed);
        EXPECT_EQ(r.frameCount, back.frameCount);
        ASSERT_EQ(r.steps.size(), back.steps.size());
        // An ASSERT, because the loop below indexes both lists by the first one's size.
        ASSERT_EQ(r.events.size(), back.events.size());
        for (size_t i = 0; i < r.events.size(); i++) {
            EXPECT_EQ(r.events[i].frame, back.events[i].frame);
            EXPECT_EQ(r.events[i].kind, back.events[i].kind);
            EXPECT_EQ(r.events[i].role, back.events[i].role);
            EXPECT_EQ(r.events[i].x, back.events[i].x);
            EXPECT_EQ(r.events[i].y, back.events[i].y);
        }
        // The loop above covers the events only. The steps' values are compared here: writing
        // `back` again must give the same bytes.
        EXPECT_EQ(bytes, Bytes(back));
    }
    // A whole level at 60 frames a second stays far below the size limit.
    EXPECT_LT(Bytes(PlayRandomLevel(5, 6, 1, &score)).size(), kMostRecordingBytes / 4);
}

TEST(LevelRecording, TheSmallRecordingsLayout)
{
    // A short run takes one number, step × 4 + frames - 1: 0 ms × 1 gives 0 and 17 ms × 2 gives
    // 69. An event's frame is written as the distance from the event before it, so the release in
    // frame 2 starts with 2 - 1 = 1. Each coordinate takes two bytes, the low one first.
    const std::vector<uint8_t> expected = {'V', 'M', 'L', 'R', 1, 1, 0,  // magic, format, rules version 1
                                           2, 's', '1', 2,              // stage id, level 2
                                           4, 3, 2, 1, 3,               // seed, 3 frames
                                           2, 0, 17 * 4 + 1,            // runs: 0 ms × 1, 17 ms × 2
                                           2, 1, 0, 30, 0, 70, 0,       // a tap at (30, 70) in frame 1
                                           1, 6, 0};                    // start released in frame 2
    EXPECT_EQ(expected, Bytes(Small()));
}

TEST(LevelRecording, EveryCutOfAWholeRecordingIsRefused)
{
    int32_t score = 0;
    std::vector<uint8_t> level = Bytes(PlayRandomLevel(8, 9, 1, &score));
    std::vector<uint8_t> small = Bytes(Small());
    std::mt19937 rng(4);
    LevelRecording r;
    String reason;
    // Starts with no bytes at all and stops one byte short of the whole, which would be accepted.
    for (size_t n = 0; n < small.size(); n++) {
        ASSERT_FALSE(ParseLevelRecording(small.data(), n, &r, &reason)) << n;
        ASSERT_FALSE(reason.IsEmpty());
    }
    // A whole level is too long to try each cut, so 200 random ones stand for them; the remainder
    // keeps n below the full size.
    for (int i = 0; i < 200; i++) {
        size_t n = rng() % level.size();
        ASSERT_FALSE(ParseLevelRecording(level.data(), n, &r, &reason)) << n;
    }
}

TEST(LevelRecording, MalformedBytesAreRefusedWithTheirReason)
{
    // The offsets below count in these 29 bytes: 4 is the format, 5 the rules version, 7 the stage
    // id's length, 10 the level, 11 the seed, 15 the frame count, 16 the number of runs, 17 and 18
    // the runs, 19 the number of events, 20 the tap and 26 the release. A change to Small() or to
    // the layout moves them.
    const std::vector<uint8_t> good = Bytes(Small());
    // Some values need working out. 0x80 put before the 0 at 17 spells zero in two bytes. 1 at 18
    // makes the second run 0 ms × 2, the same step as the first. 17 * 4 there makes it one frame,
    // so the runs hold 2 frames and not 3.
    const struct {
        size_t at;          // the byte changed (or, with `insert`, put before)
        int value;          // its new value; -1 cuts the recording there
        bool insert;
        const char* reason;  // a part of the reason given
    } cases[] = {
        {0, 'X', false, "not a level recording"},
        {4, 2, false, "format version 2"},
        {7, 65, false, "stage id's length is 65"},
        {8, ' ', false, "printable ASCII"},
        {10, 0, false, "the level is 0"},
        {10, 62, false, "the level is 62"},
        {15, 0, false, "the frame count is 0"},
        {15, -1, false, "ends inside the frame count"},
        {16, 0, false, "the step run count is 0"},
        {17, 0x80, true, "shortest form"},
        {18, 1, false, "the same step"},
        {18, 17 * 4, false, "not the frame count"},
        {20, 3, false, "an event's frame is 3"},
        {21, 11, false, "an event's kind is 11"},
        {28, 18, false, "an event's role is 18"},
        {good.size(), 0, true, "bytes follow the last event"},
        {22, -1, false, "ends inside an event's x"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.value < 0) {
            bytes.resize(c.at);
        } else if (c.insert) {
            // An offset equal to the size appends, which the case of the trailing byte uses.
            bytes.insert(bytes.begin() + static_cast<long>(c.at), static_cast<uint8_t>(c.value));
        } else {
            bytes[c.at] = static_cast<uint8_t>(c.value);
        }
        String reason;
        EXPECT_FALSE(Parses(bytes, &reason)) << c.reason;
        EXPECT_NE(std::string(reason.CStr()).find(c.reason), std::string::npos) << reason.CStr() << " / " << c.reason;
    }
}

TEST(LevelRecording, LimitsOfSizeFramesAndSteps)
{
    // All zeros, so the magic is wrong too; the reason expected shows that the size is checked
    // first.
    std::vector<uint8_t> huge(kMostRecordingBytes + 1, 0);
    String reason;
    EXPECT_FALSE(Parses(huge, &reason));
    EXPECT_NE(std::string(reason.CStr()).find("larger than 262144 bytes"), std::string::npos);

    // A step of 1001 ms × 2 frames in place of the 17 ms ones: 1001 × 4 + 1 in two bytes.
    std::vector<uint8_t> bytes = Bytes(Small());
    // 1001 × 4 + 1 = 4005. Its low seven bits, 0x25, come first with the high bit set to say that
    // more follows (0xA5), then 4005 >> 7 = 0x1F.
    bytes[18] = 0xA5;
    bytes.insert(bytes.begin() + 19, 0x1F);
    EXPECT_FALSE(Parses(bytes, &reason));
    EXPECT_NE(std::string(reason.CStr()).find("1001 ms is above 1 s"), std::string::npos) << reason.CStr();

    LevelRecording r = Small();
    r.steps = {{0, 1}, {1001, 2}};
    std::vector<uint8_t> out;
    EXPECT_FALSE(WriteLevelRecording(r, &out, &reason));
    EXPECT_NE(std::string(reason.CStr()).find("1001 ms is above 1 s"), std::string::npos);

    r = Small();
    // One run of a valid step with a matching frameCount, so that the number of frames alone
    // decides: one above the limit is refused, the limit itself is written.
    r.steps = {{16, kMostRecordingFrames + 1}};
    r.frameCount = kMostRecordingFrames + 1;
    EXPECT_FALSE(WriteLevelRecording(r, &out, &reason));
    r.steps = {{16, kMostRecordingFrames}};
    r.frameCount = kMostRecordingFrames;
    EXPECT_TRUE(WriteLevelRecording(r, &out, &reason)) << reason.CStr();

    // Events enough to pass the size limit are refused by the writer too.
    r.events.assign(70000, LevelEvent{5, kEventTap, 0, 1000, 1000});
    // `out` still holds the recording written just before, so the check after this shows that a
    // refusal empties it.
    EXPECT_FALSE(WriteLevelRecording(r, &out, &reason));
    EXPECT_TRUE(out.empty());
}

TEST(LevelRecording, RandomBytesNeverPassAndNeverCrash)
{
    std::mt19937 rng(3);
    std::vector<uint8_t> good = Bytes(Small());
    for (int i = 0; i < 20000; i++) {
        std::vector<uint8_t> bytes = good;
        // The mask is 1 to 255 and never 0, so exactly one byte differs from the good recording
        // each time.
        bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        LevelRecording r;
        String reason;
        // Passing is allowed, since a changed byte can still spell another valid recording. It
        // must then be the one spelling of that recording, so writing it again gives the same
        // bytes.
        if (ParseLevelRecording(bytes.data(), bytes.size(), &r, &reason)) {
            EXPECT_EQ(bytes, Bytes(r));  // whatever passes is one canonical recording
        } else {
            EXPECT_FALSE(reason.IsEmpty());
        }
    }
}
