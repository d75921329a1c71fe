// KeyInputTest.cpp: the key slot table in its test order, and key and stylus events into the input state.
#include <gtest/gtest.h>

#include <cstring>

#include "AppFixtures.h"
#include "TestSupport.h"
#include "app/KeyInput.h"

namespace {

// Starts from the default list so that the fields not set here keep usable values. The codes are
// signed 16-bit, which lets a test pass -1.
GXKeyList Keys(int16_t up, int16_t down, int16_t left, int16_t right, int16_t a, int16_t b, int16_t c, int16_t start)
{
    GXKeyList k = GXGetDefaultKeys(GX_NORMALKEYS);
    k.vkUp = up;
    k.vkDown = down;
    k.vkLeft = left;
    k.vkRight = right;
    k.vkA = a;
    k.vkB = b;
    k.vkC = c;
    k.vkStart = start;
    return k;
}

}  // namespace

TEST(KeyInput, DefaultKeysPlayTheirRoles)
{
    // Digits map in a run, '0' (48) to slot 11 and '9' (57) to slot 20, and 47 just below them
    // maps to nothing. Codes 58 and 119 share slot 21. The letter code 0x41 is not the A key,
    // whose default code is 193.
    const GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
    const struct {
        uint32_t code;
        int32_t slot;
    } cases[] = {{PLAT_KEY_A, 0}, {PLAT_KEY_B, 1}, {PLAT_KEY_C, 2}, {196, 3}, {PLAT_KEY_UP, 6}, {PLAT_KEY_DOWN, 7},
                 {PLAT_KEY_LEFT, 8}, {PLAT_KEY_RIGHT, 9}, {PLAT_KEY_START, 10}, {'0', 11}, {'9', 20}, {58, 21},
                 {119, 21}, {120, 22}, {47, kNoKeySlot}, {197, kNoKeySlot}, {0x41, kNoKeySlot}, {0, kNoKeySlot}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindKeySlot(c.code, keys), c.slot) << "code " << c.code;
    }
}

// Digits and 58 win over any role the key list gives them. Start and the directions win over the
// fixed codes 193 to 196, and the A key wins over 119. Reordering the tests in FindKeySlot would
// change which slot such a shared code gets.
TEST(KeyInput, TestOrderDecidesBetweenRoles)
{
    const struct {
        const char* why;
        // Codes in the list are widened with their sign before the comparison, so -1 equals
        // 0xFFFFFFFF and not 0xFFFF. An up key of 50 loses to the digit '2', slot 11 + 2 = 13.
        GXKeyList keys;
        uint32_t code;
        int32_t slot;
    } cases[] = {
        {"193 is slot 0 whatever A is", Keys(0x26, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 193, 0},
        {"a device's own A key", Keys(0x26, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 0x70, 0},
        {"a device's own C key", Keys(0x26, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 0x72, 2},
        {"start among 193..196 is start", Keys(0x26, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 194), 194, 10},
        {"a direction among 193..196 is the direction", Keys(0x26, 0x28, 195, 0x27, 0x70, 0x71, 0x72, 0x0D), 195, 8},
        {"a default key among the digits is a digit", Keys(50, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 50, 13},
        {"58 before a start key of 58", Keys(0x26, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 58), 58, 21},
        {"an A key of 119 beats slot 21", Keys(0x26, 0x28, 0x25, 0x27, 119, 0x71, 0x72, 0x0D), 119, 0},
        {"a negative code compares as a number", Keys(-1, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 0xFFFFFFFFu, 6},
        {"and not by its low 16 bits", Keys(-1, 0x28, 0x25, 0x27, 0x70, 0x71, 0x72, 0x0D), 0xFFFFu, kNoKeySlot},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindKeySlot(c.code, c.keys), c.slot) << c.why;
    }
}

TEST(KeyInput, DefaultKeyListKeepsTheLibraryLayout)
{
    // The size is pinned because the struct mirrors a library's layout; adding or resizing a field
    // would break it.
    EXPECT_EQ(sizeof(GXKeyList), 96u);
    GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
    EXPECT_EQ(keys.vkUp, 0x26);
    EXPECT_EQ(keys.vkStart, 0x0D);
    EXPECT_EQ(keys.vkA, 193);
}

// Gives each test a freshly initialised application and a pointer into its world's input state,
// valid as long as the application lives. The log is set before Init, and the folder is declared
// first so that it outlasts the application. If Init fails, the test body does not run.
class InputFixture : public testing::Test {
protected:
    void SetUp() override
    {
        TestApplication::log = &log;
        ASSERT_TRUE(app.Init());
        input = app.GetWorld()->GetInput();
    }
    ScratchFolder folder;
    EventLog log;
    TestApplication app;
    InputState* input = nullptr;
};

// The release is kept apart from the held state, so a press that begins and ends between two
// frames is still seen.
TEST_F(InputFixture, KeyDownThenUpBeforeTheFrameLeavesAReleasedEvent)
{
    app.OnKeyDown(PLAT_KEY_START);
    EXPECT_EQ(input->held[kKeySlotStart], 1);
    app.OnKeyUp(PLAT_KEY_START);
    EXPECT_EQ(input->held[kKeySlotStart], 0);
    EXPECT_EQ(input->released[kKeySlotStart], 1);
}

TEST_F(InputFixture, UnmappedKeysChangeNothing)
{
    // Two mapped events come first so that both arrays hold something, and a stray clear would
    // show up as well as a stray set.
    app.OnKeyDown(PLAT_KEY_UP);
    app.OnKeyUp(PLAT_KEY_DOWN);
    InputState before = *input;
    app.OnKeyUp(0x41);
    app.OnKeyDown(197);
    EXPECT_EQ(std::memcmp(before.held, input->held, sizeof(before.held)), 0);
    EXPECT_EQ(std::memcmp(before.released, input->released, sizeof(before.released)), 0);
}

TEST_F(InputFixture, StylusEventsKeepTheLastPosition)
{
    app.OnStylusDown(PLAT_STYLUS_BUTTON, 10, 20);
    app.OnStylusDown(PLAT_STYLUS_BUTTON, 30, 40);
    app.OnStylusMove(PLAT_STYLUS_BUTTON, 31, 41);
    app.OnStylusUp(0, 32, 42);
    // The flag stays 1 after two presses, and the second press overwrites the first one's
    // position.
    EXPECT_EQ(input->stylusDown, 1);
    EXPECT_EQ(input->stylusDownPoint.x, 30);
    EXPECT_EQ(input->stylusDownPoint.y, 40);
    EXPECT_EQ(input->stylusMove, 1);
    EXPECT_EQ(input->stylusMovePoint.x, 31);
    EXPECT_EQ(input->stylusUp, 1);
    EXPECT_EQ(input->stylusUpPoint.y, 42);
    EXPECT_EQ(input->stylusHover, 0);  // a drag's move is no hover
    app.OnStylusMove(0, 50, 60);       // a mouse moving with no button held
    EXPECT_EQ(input->stylusHover, 1);
    EXPECT_EQ(input->stylusHoverPoint.x, 50);
    EXPECT_EQ(input->stylusHoverPoint.y, 60);
    // Hovering has its own point, so the last position of the drag is left alone.
    EXPECT_EQ(input->stylusMovePoint.x, 31);
}

TEST_F(InputFixture, TypedCharactersReachTheWorld)
{
    app.OnCharacter('Q');
    // Backspace (8) is queued like a letter, so text entry can handle it in typing order.
    app.OnCharacter(8);
    app.OnCharacter(7);  // not a character text entry takes
    int32_t c = 0;
    ASSERT_TRUE(input->typed.Pop(&c));
    EXPECT_EQ(c, 'Q');
    ASSERT_TRUE(input->typed.Pop(&c));
    EXPECT_EQ(c, 8);
    // With two characters taken the queue is empty, which shows that the 7 was dropped on entry.
    EXPECT_TRUE(input->typed.IsEmpty());
}

// While a scene takes text, a start release joins the typed characters in the order it came.
TEST_F(InputFixture, StartReleaseIsQueuedWithTypedCharactersOnlyDuringTextEntry)
{
    // Text entry is off at the start, so this release sets only the slot and queues nothing.
    app.OnKeyUp(PLAT_KEY_START);
    EXPECT_TRUE(input->typed.IsEmpty());
    input->textEntry = 1;
    app.OnCharacter('A');
    app.OnKeyDown(PLAT_KEY_START);
    app.OnKeyUp(PLAT_KEY_START);
    // Only start is queued during text entry; the release of up leaves no mark between 'A' and
    // 'B'.
    app.OnKeyUp(PLAT_KEY_UP);
    app.OnCharacter('B');
    const int32_t expected[] = {'A', TypedCharQueue::kStart, 'B'};
    for (int32_t e : expected) {
        int32_t c = 0;
        ASSERT_TRUE(input->typed.Pop(&c));
        EXPECT_EQ(c, e);
    }
    EXPECT_TRUE(input->typed.IsEmpty());
    EXPECT_EQ(input->released[kKeySlotStart], 1);  // the slot is set as always
    // Text entry is still on here, so it is the value itself that is refused.
    app.OnCharacter(TypedCharQueue::kStart);        // a typed character never passes for the start key
    EXPECT_TRUE(input->typed.IsEmpty());
}
