// MenuWidgetTest.cpp: phases, key navigation, taps, cursor and drawing of the sprite-animated menu.
#include <gtest/gtest.h>

#include "MenuFixtures.h"
#include "engine/World.h"
#include "scenes/MenuWidget.h"

using menufix::Spot;

namespace {

class MenuTest : public ::testing::Test {
protected:
    // The "M" here must match the scene name that Make passes to menufix::Menu.
    SpriteAnimation* Anim(const char* suffix)
    {
        return world.GetSprites()->GetAnimation("STD_SCENE", String("M") + suffix);
    }
    // A started widget over items at `spots`, In and Out lasting 0.5 s.
    void Make(const std::vector<Spot>& spots, int32_t selected = 0, bool outOnConfirm = true)
    {
        // The scene goes first: the Anim calls in Setup look up sprites that this load brings into
        // the world.
        menufix::LoadScene(folder, &world, menufix::Menu("M", spots));
        widget.Setup(selected, Anim("_BG"), Anim("_SELECTION"), Anim("_NOSELECT_IN"), Anim("_SELECT_IN"),
                     Anim("_NOSELECT_WAIT"), Anim("_SELECT_WAIT"), Anim("_NOSELECT_OUT"), Anim("_SELECT_OUT"),
                     Vector2(30.0f, 500.0f), outOnConfirm, kAlignTopLeft);
        // A failed ASSERT in a helper leaves only the helper; the test that called it runs on.
        ASSERT_TRUE(widget.Start());
    }
    void ToWait()
    {
        // In lasts 0.5 s and a phase ends only when its time is exceeded, so one step of 0.6 s
        // reaches Wait even from a fresh start.
        ASSERT_TRUE(widget.Update(0.6f, MenuInput()));
        ASSERT_EQ(widget.GetState(), kMenuWait);
    }
    bool Step(const MenuInput& input, float dt = 0.01f) { return widget.Update(dt, input); }

    static MenuInput Tap(float x, float y)
    {
        MenuInput in;
        in.tapped = true;
        in.tapPoint = Vector2(x, y);
        return in;
    }
    static MenuInput Hover(float x, float y)
    {
        MenuInput in;
        in.hovered = true;
        in.hoverPoint = Vector2(x, y);
        return in;
    }
    static MenuInput Confirm()
    {
        MenuInput in;
        in.confirm = true;
        return in;
    }

    // Members are destroyed in reverse order: the widget, which was handed the world's animations,
    // goes before the world, and the folder goes last.
    ScratchFolder folder;
    World world;
    MenuWidget widget;
};

// One key press: `from` is the selection at the start, the four flags are held for a single update
// in Wait, and `expected` is the selection after it.
struct NavCase {
    const char* what;
    std::vector<Spot> spots;
    int32_t from;
    bool up, down, left, right;
    int32_t expected;
};

// All items share one y, so none lies above or below another and up and down find no candidate;
// kColumn does the same for left and right.
const std::vector<Spot> kRow = {{10, 100}, {60, 100}, {110, 100}};
const std::vector<Spot> kColumn = {{50, 50}, {50, 100}, {50, 150}};

// The entries copy kRow and kColumn while statics are initialised, which follows the order of
// definition, so both must stay above this table. In the equal-distance rows both candidates are
// 50 up and 40 sideways: 50^2 + 1.1 * 40^2 = 4260 each, and the index decides. In the weighing
// rows the plain squares would be 200 against 205.9 and item 1 would win; the factor 1.1 turns
// that round.
const NavCase kNavCases[] = {
    {"row: up changes nothing", kRow, 1, true, false, false, false, 1},
    {"row: down changes nothing", kRow, 1, false, true, false, false, 1},
    {"row: left on the leftmost does not wrap", kRow, 0, false, false, true, false, 0},
    {"row: right on the rightmost does not wrap", kRow, 2, false, false, false, true, 2},
    {"row: right goes to the nearest", kRow, 0, false, false, false, true, 1},
    {"column: up and down together act as up", kColumn, 1, true, true, false, false, 0},
    {"column: down before left", kColumn, 1, false, true, true, false, 2},
    {"column: up on the top does not wrap", kColumn, 0, true, false, false, false, 0},
    {"equal distances: lowest index (left one)", {{50, 100}, {10, 50}, {90, 50}}, 0, true, false, false, false, 1},
    {"equal distances: lowest index (right one)", {{50, 100}, {90, 50}, {10, 50}}, 0, true, false, false, false, 1},
    // 10^2 + 1.1 * 10^2 = 210 against 14.35^2 = 205.9: the side distance weighs 1.1.
    {"up weighs sideways distance", {{50, 100}, {60, 90}, {50, 85.65f}}, 0, true, false, false, false, 2},
    {"left weighs vertical distance", {{100, 50}, {90, 60}, {85.65f, 50}}, 0, false, false, true, false, 2},
    {"a negative selection becomes 0, keys unused", kColumn, -1, false, true, false, false, 0},
};

TEST_F(MenuTest, KeyNavigation)
{
    for (const NavCase& c : kNavCases) {
        SCOPED_TRACE(c.what);
        MenuWidget fresh;
        // Start refuses a widget that is already running, so each case needs a new one; this also
        // drops the last case's selection and times. World and folder are kept.
        widget = fresh;
        Make(c.spots, c.from);
        ToWait();
        MenuInput in;
        in.up = c.up;
        in.down = c.down;
        in.left = c.left;
        in.right = c.right;
        ASSERT_TRUE(Step(in));
        // In the case that starts at -1 the update only sets the selection to 0; if the down key
        // acted as well, the result would be 1.
        EXPECT_EQ(widget.GetSelected(), c.expected);
        // -1 means that nothing was confirmed: arrow keys move the selection without choosing.
        EXPECT_EQ(widget.ChosenIndex(), -1);
    }
}

TEST_F(MenuTest, TapSelectsThenConfirms)
{
    Make(kRow, 0);
    ToWait();
    // Lets the select time grow, so that the reset by a selecting tap can be told from a time that
    // was near 0 anyway.
    ASSERT_TRUE(Step(MenuInput(), 0.2f));
    ASSERT_TRUE(Step(Tap(200, 200)));  // outside every item
    EXPECT_EQ(widget.GetSelected(), 0);
    // 0.6 + 0.2 + 0.01: the time counts from the start of the menu, In included, and a tap that
    // misses does not reset it.
    EXPECT_FLOAT_EQ(widget.GetSelectTime(), 0.81f);
    ASSERT_TRUE(Step(Tap(65, 105)));  // inside item 1
    EXPECT_EQ(widget.GetSelected(), 1);
    // Exactly 0: the step's own 0.01 s is not added after the reset.
    EXPECT_EQ(widget.GetSelectTime(), 0.0f);
    EXPECT_EQ(widget.ChosenIndex(), -1);
    EXPECT_EQ(widget.GetState(), kMenuWait);
    // The same item again: a tap confirms only what was already selected before it.
    ASSERT_TRUE(Step(Tap(61, 101)));
    EXPECT_EQ(widget.ChosenIndex(), 1);
    EXPECT_EQ(widget.GetState(), kMenuOut);
    ASSERT_TRUE(Step(MenuInput()));
    EXPECT_EQ(widget.ChosenIndex(), -1);  // a confirmation lasts one update
}

// A mouse over an item selects it, so the click on it confirms at once; between items the
// selection stays, and a tap that comes without a hover still takes two.
TEST_F(MenuTest, HoverSelectsSoTheFirstClickConfirms)
{
    Make(kRow, 0);
    ASSERT_TRUE(Step(Hover(65, 105), 0.1f));  // lost during In
    ToWait();
    EXPECT_EQ(widget.GetSelected(), 0);
    ASSERT_TRUE(Step(Hover(65, 105), 0.2f));
    EXPECT_EQ(widget.GetSelected(), 1);
    EXPECT_EQ(widget.GetSelectTime(), 0.0f);
    EXPECT_EQ(widget.ChosenIndex(), -1);
    ASSERT_TRUE(Step(Hover(200, 200)));  // off every item
    EXPECT_EQ(widget.GetSelected(), 1);
    EXPECT_FLOAT_EQ(widget.GetSelectTime(), 0.01f);
    MenuInput click = Tap(115, 105);  // a press on item 2 comes with a hover at the same point
    click.hovered = true;
    click.hoverPoint = click.tapPoint;
    ASSERT_TRUE(Step(click));
    EXPECT_EQ(widget.ChosenIndex(), 2);
    EXPECT_EQ(widget.GetState(), kMenuOut);
}

// A or B (the input's back) confirm the scene's Back item wherever the selection is, as confirming
// Back would; a widget without one, or with one it does not hold, ignores them.
TEST_F(MenuTest, BackKeyConfirmsTheBackItem)
{
    const struct {
        const char* what;
        int32_t backItem;
        bool outOnConfirm;
        int32_t chosen;
        MenuState state;
        int32_t selected;
    } cases[] = {
        {"no back item", -1, true, -1, kMenuWait, 2},
        {"back item 0, plays out", 0, true, 0, kMenuOut, 0},
        {"back item 1 of a page, keeps waiting", 1, false, 1, kMenuWait, 1},
        {"an item the menu lacks", 3, true, -1, kMenuWait, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWidget fresh;
        widget = fresh;
        Make(kRow, 2, c.outOnConfirm);
        widget.SetBackItem(c.backItem);
        MenuInput back;
        back.back = true;
        ASSERT_TRUE(Step(back, 0.1f));  // lost during In
        EXPECT_EQ(widget.ChosenIndex(), -1);
        ToWait();
        ASSERT_TRUE(Step(back));
        EXPECT_EQ(widget.ChosenIndex(), c.chosen);
        EXPECT_EQ(widget.GetState(), c.state);
        EXPECT_EQ(widget.GetSelected(), c.selected);
    }
}

TEST_F(MenuTest, ConfirmDuringInIsLostAndWorksInWait)
{
    Make(kRow, 2);
    ASSERT_TRUE(Step(Confirm(), 0.1f));
    EXPECT_EQ(widget.GetState(), kMenuIn);
    EXPECT_EQ(widget.ChosenIndex(), -1);
    // In has now run 0.1 + 0.6 s. ToWait also proves that the early confirmation was not stored,
    // since a stored one would have led on to Out.
    ToWait();
    ASSERT_TRUE(Step(Confirm()));
    EXPECT_EQ(widget.ChosenIndex(), 2);
    EXPECT_EQ(widget.GetState(), kMenuOut);
}

TEST_F(MenuTest, WithoutOutOnConfirmTheMenuKeepsWaiting)
{
    Make(kRow, 1, false);
    ToWait();
    // The second pass shows that a confirmation leaves the menu ready for the next one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Step(Confirm()));
        EXPECT_EQ(widget.ChosenIndex(), 1);
        EXPECT_EQ(widget.GetState(), kMenuWait);
    }
}

TEST_F(MenuTest, ConfirmKeyAndTapInOneUpdate)
{
    Make(kRow, 0);
    ToWait();
    // Item 0 is selected, so this tap counts as a selection and not as a confirmation.
    MenuInput in = Tap(115, 105);  // item 2
    in.confirm = true;
    ASSERT_TRUE(Step(in));
    // The key began the Out phase; the tap then cleared the confirmation and selected its own hit.
    EXPECT_EQ(widget.GetState(), kMenuOut);
    EXPECT_EQ(widget.ChosenIndex(), -1);
    EXPECT_EQ(widget.GetSelected(), 2);
}

TEST_F(MenuTest, PhasesEndStrictlyAfterTheLongerDuration)
{
    Make(kRow, 0);
    ASSERT_TRUE(Step(MenuInput(), 0.5f));
    EXPECT_EQ(widget.GetState(), kMenuIn);  // 0.5 is not past 0.5
    ASSERT_TRUE(Step(MenuInput(), 0.01f));
    EXPECT_EQ(widget.GetState(), kMenuWait);
    widget.ForceOut();
    EXPECT_EQ(widget.GetState(), kMenuOut);
    EXPECT_EQ(widget.GetStateTime(), 0.0f);
    widget.ForceOut();  // nothing outside Wait
    // Out also lasts 0.5 s, so one step of 0.51 s ends it.
    ASSERT_TRUE(Step(MenuInput(), 0.51f));
    EXPECT_EQ(widget.GetState(), kMenuIdle);
    EXPECT_TRUE(widget.IsVisible());  // until the next update
    ASSERT_TRUE(Step(MenuInput()));
    EXPECT_FALSE(widget.IsVisible());
}

TEST_F(MenuTest, MissingAnimations)
{
    MenuWidget bare;
    EXPECT_TRUE(bare.Update(0.1f, MenuInput()));  // Idle: nothing
    EXPECT_FALSE(bare.IsVisible());
    ASSERT_TRUE(bare.Start());
    EXPECT_FALSE(bare.Start());
    // Without Setup the In phase has no length, yet the strict comparison still holds: 0.0 is not
    // past 0, while the 0.01 s below is.
    EXPECT_TRUE(bare.Update(0.0f, MenuInput()));
    EXPECT_EQ(bare.GetState(), kMenuIn);  // no positive time yet
    EXPECT_TRUE(bare.Update(0.01f, MenuInput()));
    EXPECT_EQ(bare.GetState(), kMenuWait);
    // False is how Update reports the missing animation; In passed without any.
    EXPECT_FALSE(bare.Update(0.01f, MenuInput()));  // waiting without noSelectWait
    EXPECT_EQ(bare.GetCursorTarget().x, 30.0f);    // no bounds: the target stays
    EXPECT_EQ(bare.GetCursorTarget().y, 940.0f);
}

TEST_F(MenuTest, CursorHeadsForTheTopLeftOfTheSelectedItem)
{
    Make(kRow, 1);
    // 0.05 * 10 = 0.5, so the lag goes from 30 to 45 and the drawn x from 30 to 37.5. The cursor
    // already moves during In.
    ASSERT_TRUE(Step(MenuInput(), 0.05f));
    EXPECT_EQ(widget.GetCursorTarget().x, 60.0f);
    EXPECT_EQ(widget.GetCursorTarget().y, 100.0f);
    // Two stages at rate 10 over 0.05 s: the lag moves half way to the target, the drawn point half way to the lag.
    EXPECT_FLOAT_EQ(widget.GetCursorPos().x, 30.0f + (45.0f - 30.0f) * 0.5f);
    // Each step covers 0.02 * 10 = a fifth of the remaining way, so the cursor nears the corner
    // without landing on it; hence the tolerance below.
    for (int i = 0; i < 200; ++i) {
        Step(MenuInput(), 0.02f);
    }
    EXPECT_NEAR(widget.GetCursorPos().x, 60.0f, 0.01f);
    EXPECT_NEAR(widget.GetCursorPos().y, 100.0f, 0.01f);
}

TEST(ApproachPoint, MovesByRateAndSnapsOnXOvershoot)
{
    Vector2 p(0.0f, 0.0f);
    ApproachPoint(&p, Vector2(100.0f, 50.0f), 0.05f, 10.0f);
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    EXPECT_FLOAT_EQ(p.y, 25.0f);
    // The factor is 0.2 * 10 = 2: x would go from 50 to 150, past 100, so both coordinates are set
    // to the target, where y alone would have reached 75.
    ApproachPoint(&p, Vector2(100.0f, 50.0f), 0.2f, 10.0f);  // would pass 100 on x
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 50.0f);
    // With no way to go on x the snap is not triggered, and y runs from 0 to 0 + 50 * 2 = 100.
    Vector2 level(10.0f, 0.0f);
    ApproachPoint(&level, Vector2(10.0f, 50.0f), 0.2f, 10.0f);  // overshoot on y alone is kept
    EXPECT_FLOAT_EQ(level.y, 100.0f);
}

TEST(GatherMenuInput, ReadsAndClearsEveryFlag)
{
    World world;
    InputState* input = world.GetInput();
    for (int32_t slot : {kKeySlotStart, kKeySlotUp, kKeySlotDown, kKeySlotLeft, kKeySlotRight, kKeySlotB, kKeySlotA}) {
        input->released[slot] = 1;
    }
    input->stylusDown = 1;
    input->stylusDownPoint = Point(7, 9);
    input->stylusHover = 1;
    input->stylusHoverPoint = Point(3, 4);
    MenuInput in = GatherMenuInput(&world);
    EXPECT_TRUE(in.confirm && in.up && in.down && in.left && in.right && in.back && in.tapped && in.hovered);
    EXPECT_EQ(in.tapPoint.x, 7.0f);
    EXPECT_EQ(in.tapPoint.y, 9.0f);
    EXPECT_EQ(in.hoverPoint.x, 3.0f);
    EXPECT_EQ(in.hoverPoint.y, 4.0f);
    for (int32_t slot : {kKeySlotStart, kKeySlotUp, kKeySlotDown, kKeySlotLeft, kKeySlotRight, kKeySlotB, kKeySlotA}) {
        EXPECT_EQ(input->released[slot], 0) << slot;
    }
    EXPECT_EQ(input->stylusDown, 0);
    EXPECT_EQ(input->stylusHover, 0);
    MenuInput none = GatherMenuInput(&world);
    EXPECT_FALSE(none.confirm || none.tapped || none.hovered || none.back);
    EXPECT_EQ(none.tapPoint.x, 0.0f);
    // A alone goes back as B does.
    input->released[kKeySlotA] = 1;
    EXPECT_TRUE(GatherMenuInput(&world).back);
}

TEST_F(MenuTest, RendersItemsByPhase)
{
    menufix::Screen screen(&world);
    screen.display->Clear();  // a new back buffer holds whatever memory it was given
    Make(kRow, 1);
    EXPECT_TRUE(widget.Render(screen.display));  // not visible before the first update
    EXPECT_EQ(screen.Pixel(15, 105), 0);
    ASSERT_TRUE(Step(MenuInput(), 0.1f));
    ASSERT_TRUE(widget.Render(screen.display));
    EXPECT_EQ(screen.Pixel(15, 105), menufix::kPlain);
    // x 75 is 15 pixels into item 1, clear of the cursor that heads for the item's corner.
    EXPECT_EQ(screen.Pixel(75, 105), menufix::kChosen);
    ToWait();
    // Without clearing, pixels left from the In drawing could satisfy the checks for Wait.
    screen.display->Clear();
    ASSERT_TRUE(widget.Render(screen.display));
    EXPECT_EQ(screen.Pixel(115, 105), menufix::kPlain);
    EXPECT_EQ(screen.Pixel(75, 105), menufix::kChosen);
    // Kept from Wait, so that the same pixel can be probed again once the menu is in Out.
    Vector2 cursor = widget.GetCursorPos();
    EXPECT_EQ(screen.Pixel(RoundToPixel(cursor.x) + 1, RoundToPixel(cursor.y) + 1), menufix::kCursor);
    widget.ForceOut();
    screen.display->Clear();
    ASSERT_TRUE(widget.Render(screen.display));
    EXPECT_EQ(screen.Pixel(75, 105), menufix::kChosen);
    // The cursor sits on item 1's corner while waiting and is gone in Out.
    EXPECT_EQ(screen.Pixel(RoundToPixel(cursor.x) + 1, RoundToPixel(cursor.y) + 1), menufix::kChosen);
    EXPECT_FALSE(widget.Render(nullptr));
}

}  // namespace
