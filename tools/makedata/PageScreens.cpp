// PageScreens.cpp: the three text pages (help, about, high scores) and the name entry.
#include <string>

#include "makedata/AnimationKit.h"
#include "makedata/ButtonArt.h"
#include "makedata/PanelArt.h"
#include "makedata/SeaArt.h"
#include "makedata/Screens.h"
#include "makedata/TextArt.h"

namespace makedata {

namespace {

// Where the game draws text: the foregrounds leave these clear, with room around the text.
const Box kHelpBox{15, 62, 210, 256};
const Box kAboutBox{15, 62, 200, 256};  // the high score page's box too
const int kTextPadding = 4;
const Box kNameBox{15, 61, 210, 80};
const Box kKeyGrid{9, 85, 231, 257};  // the cells reach one pixel past the grid's corner

SeaStyle PageSea()
{
    SeaStyle s;
    s.seed = 52;
    s.floor = 40.0f;
    s.weeds = 8;
    return s;
}

// The window of a page: its text box with the padding on every side, so the frame stays centred on the box.
Box PageWindow(const Box& box)
{
    return Box{box.left - kTextPadding, box.top - kTextPadding, box.right + kTextPadding, box.bottom + kTextPadding};
}

// The sea with the window cut where the text scrolls; text outside the window stays hidden.
Canvas PageForeground(const Box& window)
{
    Canvas c = SeaBackdrop(240, 320, PageSea());
    Veil(c, Box{0, 0, 239, 319}, Hex(0x010A18, 0.25f));
    DrawRim(c, window, 3.0f, 3.0f);
    CutWindow(c, window);
    return c;
}

// Behind the text: the same sea, darkened so outlined white letters read easily.
Canvas PageBackground(const Box& window)
{
    int w = window.right - window.left + 1, h = window.bottom - window.top + 1;
    Canvas c = SeaBackdrop(w, h, PageSea(), window.left, window.top);
    Veil(c, Box{0, 0, w - 1, h - 1}, Hex(0x010814, 0.7f));
    return c;
}

// A page's frame and the pane behind its text, drawn for its own box.
struct PageFrame {
    Box window;
    Picture foreground, background;
};

PageFrame DrawPageFrame(PackContext& ctx, const Box& box)
{
    PageFrame frame;
    frame.window = PageWindow(box);
    frame.foreground = ctx.pageFg.Picture(ctx.pageFg.Add(PageForeground(frame.window)));
    frame.background = ctx.pageBg.Picture(ctx.pageBg.Add(PageBackground(frame.window)));
    return frame;
}

// Scroll up, scroll down and back, shared by the three pages.
std::vector<MenuItem> DrawPageItems(PackContext& ctx)
{
    std::vector<MenuItem> items;
    const ButtonLook looks[3] = {{36, 26, "", Icon::Up, 0}, {36, 26, "", Icon::Down, 0}, {84, 26, "Back", Icon::Back, 0}};
    const float xs[3] = {36.0f, 80.0f, 134.0f};
    for (int i = 0; i < 3; i++) {
        items.push_back(ButtonItem(ctx, ctx.pageItems, looks[i], xs[i], 282.0f));
    }
    return items;
}

// PREFIX_BG behind the text, PREFIX_FG over it with the heading, the cursor and the three items.
void AddPage(PackContext& ctx, const std::vector<MenuItem>& items, const PageFrame& frame, const std::string& prefix,
             const std::string& heading, std::vector<Animation>& out)
{
    Animation bg{prefix + "_BG", {}};
    const float xs[3] = {40.0f, 120.0f, 180.0f};
    for (int i = 0; i < 3; i++) {
        bg.layers.push_back(Bubble("BUBBLE", ctx.bubbles[i], xs[i], 50.0f, 270.0f, 5.0f, 12.0f + 3.0f * i,
                                   0.2f + 0.3f * static_cast<float>(i), 0.35f));
    }
    bg.layers.push_back(Still("PANE", frame.background, frame.window.left, frame.window.top));
    out.push_back(bg);
    Picture head = ctx.headers.Picture(ctx.headers.Add(HeaderArt(ctx, heading)));
    Animation fg{prefix + "_FG", {Still("HEADER", head, 2.0f, 14.0f), Still("FRAME", frame.foreground, 0.0f, 0.0f)}};
    out.push_back(fg);
    out.push_back(Cursor(prefix + "_SELECTION", ctx.cursorFrames, -static_cast<float>(kCursorSize) - 4.0f,
                         (26.0f - kCursorSize) * 0.5f));
    MenuMotion m;
    m.inDx = 0.0f;
    m.inDy = 60.0f;
    m.outDx = 0.0f;
    m.outDy = 60.0f;
    AddMenuItems(out, prefix, items, m);
}

Canvas NameBackground()
{
    SeaStyle s = PageSea();
    s.seed = 61;
    Canvas c = SeaBackdrop(240, 320, s);
    Veil(c, Box{0, 0, 239, 319}, Hex(0x010A18, 0.45f));
    Veil(c, kNameBox, Hex(0x010612, 0.8f));
    return c;
}

Canvas NameForeground(const PackContext& ctx)
{
    SeaStyle s = PageSea();
    s.seed = 61;
    Canvas c = SeaBackdrop(240, 320, s);
    Veil(c, Box{0, 0, 239, 319}, Hex(0x010A18, 0.25f));
    // Under the title the game draws the score that asks for the name: the hints stand below the grid.
    TextStyle small = LabelStyle(12, 0xE6FBFF, 0x9FDDF2);
    DrawText(c, ctx.label, "Enter your name: tap or type it.", 120.0f, 276, Align::Centre, small);
    DrawText(c, ctx.label, "Back deletes one, End (tapped twice)", 120.0f, 291, Align::Centre, small);
    DrawText(c, ctx.label, "or the Enter key keeps the name.", 120.0f, 306, Align::Centre, small);
    // The name box's outline pixels spill one pixel around it: keep that ring clear too.
    Box nameRing{kNameBox.left - 1, kNameBox.top - 1, kNameBox.right + 1, kNameBox.bottom + 1};
    DrawRim(c, nameRing, 2.0f, 3.0f);
    DrawRim(c, kKeyGrid, 2.0f, 2.0f);
    CutWindow(c, nameRing);
    CutWindow(c, kKeyGrid);
    return c;
}

}  // namespace

void AddPages(PackContext& ctx, std::vector<Animation>& out)
{
    std::vector<MenuItem> items = DrawPageItems(ctx);
    PageFrame help = DrawPageFrame(ctx, kHelpBox);
    PageFrame about = DrawPageFrame(ctx, kAboutBox);
    AddPage(ctx, items, help, "HELP", "How to Play", out);
    AddPage(ctx, items, about, "ABOUT", "About", out);
    AddPage(ctx, items, about, "HIGHSCORE", "High Scores", out);
}

void AddNameEntry(PackContext& ctx, std::vector<Animation>& out)
{
    Picture back = ctx.editBg.Picture(ctx.editBg.Add(NameBackground()));
    out.push_back(Animation{"EDITNAME_BACKGROUND", {Still("SEA", back, 0.0f, 0.0f)}});
    Picture head = ctx.headers.Picture(ctx.headers.Add(HeaderArt(ctx, "New High Score!")));
    Picture front = ctx.editFg.Picture(ctx.editFg.Add(NameForeground(ctx)));
    Layer twinkle = Twinkle("TWINKLE", ctx.sparkle, 204.0f, 8.0f, 0.3f, 2.0f);
    out.push_back(Animation{"EDITNAME_FOREGROUND",
                            {twinkle, Still("HEADER", head, 2.0f, 2.0f), Still("FRAME", front, 0.0f, 0.0f)}});
}

}  // namespace makedata
