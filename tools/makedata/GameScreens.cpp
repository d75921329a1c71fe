// GameScreens.cpp: the gameplay screen: stones, burst, board, frame with time gauge, quit question, talk bar.
#include <string>

#include "makedata/AnimationKit.h"
#include "makedata/ButtonArt.h"
#include "makedata/PanelArt.h"
#include "makedata/SeaArt.h"
#include "makedata/Screens.h"
#include "makedata/Shapes.h"
#include "makedata/TextArt.h"

namespace makedata {

namespace {

// Where the game draws: keep these in step with the gameplay scene.
const Box kBoard{12, 52, 227, 291};
// The outline of a group on the last row runs along the row below the board: the window keeps it.
const Box kBoardWindow{kBoard.left, kBoard.top, kBoard.right, kBoard.bottom + 1};
// The time gauge stands in the margin left of the board, clear of the message line above it.
const Box kGaugeWindow{2, 64, 6, 292};
// The score is centred on x = 146.5 (the 93 pixels from x = 100); its panel stops short of the quit button.
const Box kScoreField{105, 298, 188, 317};
const Box kQuitButton{190, 300, 239, 319};
const float kLevelTime = 300.0f;

Animation Velmaris(PackContext& ctx)
{
    Animation a{"VELMARIS", {}};
    for (int c = 0; c < kStoneColours; c++) {
        // Each colour glints once every five seconds, a little after the one before it.
        Layer l;
        l.name = "STONE" + std::to_string(c);
        float at = 0.9f + 0.7f * static_cast<float>(c);
        l.AddPicture(0.0f, ctx.stone[c][0]);
        for (int f = 1; f < kGlintFrames; f++) {
            l.AddPicture(at + 0.07f * static_cast<float>(f - 1), ctx.stone[c][f]);
        }
        l.AddPicture(at + 0.07f * static_cast<float>(kGlintFrames - 1), ctx.stone[c][0]);
        l.AddPicture(5.0f, ctx.stone[c][0]);
        l.loopPictures = true;
        l.AddPosition(0.0f, 0.0f, 0.0f);
        a.layers.push_back(l);
    }
    return a;
}

// Drawn over a picked stone for the 0.4 s before it goes: a flash, a ring, sparks, fading out.
Animation Boom(PackContext& ctx)
{
    Layer l;
    l.name = "BURST";
    for (int f = 0; f < kBurstFrames; f++) {
        float phase = static_cast<float>(f) / static_cast<float>(kBurstFrames - 1);
        l.AddPicture(0.075f * static_cast<float>(f), ctx.boom.Picture(ctx.boom.Add(DrawBurst(phase))));
    }
    float off = -(kBurstSize - kStoneSize) * 0.5f;
    l.AddPosition(0.0f, off, off);
    l.AddAlpha(0.0f, 1.0f).AddAlpha(0.18f, 1.0f).AddAlpha(0.4f, 0.3f);
    l.interpolateAlphas = true;
    return Animation{"BOOM", {l}};
}

Canvas BoardArt()
{
    SeaStyle style;
    style.seed = 33;
    style.rays = 0.25f;
    Canvas c = SeaBackdrop(216, 241, style, kBoard.left, kBoard.top);
    Veil(c, Box{0, 0, 215, 240}, Hex(0x010916, 0.92f));
    // A faint well in every cell, so an empty board still shows its grid.
    for (int row = 0; row < 10; row++) {
        for (int col = 0; col < 9; col++) {
            Vec centre{col * 24.0f + 12.0f, row * 24.0f + 12.0f};
            FillShape(c, col * 24, row * 24, col * 24 + 23, row * 24 + 23,
                      [&](Vec p) { return SdRoundBox(p, centre, Vec{10.5f, 10.5f}, 4.0f); },
                      [&](Vec p, float d) {
                          float lit = Clamp01(0.5f + ((p.y - centre.y) + (p.x - centre.x)) / 30.0f);
                          return Hex(lit > 0.5f ? 0x1C4A6E : 0x0A2440, 0.35f * SmoothStep(-3.0f, -0.5f, d) + 0.12f);
                      });
        }
    }
    return c;
}

Animation Background(PackContext& ctx)
{
    Animation a{"BG", {}};
    a.layers.push_back(Still("BOARD", ctx.gameBg.Picture(ctx.gameBg.Add(BoardArt())), kBoard.left, kBoard.top));
    return a;
}

// A clock face of radius r, its hands at ten past twelve.
void DrawClock(Canvas& c, float cx, float cy, float r)
{
    FillShape(c, [&](Vec p) { return SdCircle(p, Vec{cx, cy}, r); }, [&](Vec, float d) {
        return Mix(Hex(0xE8FBFF), Hex(0x3FA6C8), SmoothStep(-0.35f * r, -0.15f * r, d));
    });
    float hand = 0.11f * r;
    FillShape(c, [&](Vec p) { return SdSegment(p, Vec{cx, cy}, Vec{cx, cy - 0.7f * r}, hand); },
              [&](Vec, float) { return Hex(0x062338); });
    FillShape(c, [&](Vec p) { return SdSegment(p, Vec{cx, cy}, Vec{cx + 0.5f * r, cy + 0.2f * r}, hand); },
              [&](Vec, float) { return Hex(0x062338); });
}

void DrawQuitButton(const PackContext& ctx, Canvas& c)
{
    // A whole button inside the screen, its rim all round: one running off the edges looks cut off.
    // The tap area still reaches the corner.
    DrawPanel(c, Box{kQuitButton.left + 1, kQuitButton.top, kQuitButton.right - 2, kQuitButton.bottom - 2}, 5.0f,
              Hex(0x5A1E24), Hex(0xFF9A7A));
    DrawText(c, ctx.label, "Quit", 214.0f, 313, Align::Centre, LabelStyle(13, 0xFFFFFF, 0xFFD0C0));
}

Canvas FrameArt(const PackContext& ctx)
{
    SeaStyle style;
    style.seed = 33;
    style.floor = 30.0f;
    style.weeds = 6;
    Canvas c = SeaBackdrop(240, 320, style);
    Veil(c, Box{0, 0, 239, 319}, Hex(0x010A18, 0.35f));
    DrawPanel(c, Box{3, 1, 236, 47}, 8.0f, Hex(0x0A2C48), Hex(0x5FC0E0));
    DrawText(c, ctx.display, "Kestan Velmarine II", 120.0f, 30, Align::Centre, LabelStyle(14, 0xFFF3C0, 0xE8A93A));
    DrawClock(c, 4.5f, 56.5f, 4.3f);
    DrawRim(c, kGaugeWindow, 1.5f, 2.0f);
    DrawRim(c, kBoardWindow, 3.0f, 3.0f);
    DrawText(c, ctx.label, "Score", 14.0f, 313, Align::Left, LabelStyle(15, 0xE6FBFF, 0x8FD8F0));
    Veil(c, kScoreField, Hex(0x010812, 0.85f));
    DrawRim(c, Box{kScoreField.left + 1, kScoreField.top + 1, kScoreField.right - 1, kScoreField.bottom - 1}, 1.5f, 3.0f);
    Veil(c, Box{kScoreField.left + 1, kScoreField.top + 1, kScoreField.right - 1, kScoreField.bottom - 1},
         Hex(0x010812, 0.9f));
    DrawQuitButton(ctx, c);
    CutWindow(c, kBoardWindow);
    CutWindow(c, kGaugeWindow);
    return c;
}

int GaugeWidth() { return kGaugeWindow.right - kGaugeWindow.left + 1; }
int GaugeHeight() { return kGaugeWindow.bottom - kGaugeWindow.top + 1; }

Canvas GaugeBar(uint32_t light, uint32_t dark)
{
    int w = GaugeWidth();
    Canvas c(w, GaugeHeight());
    c.Fill([&](int x, int) {
        float t = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        Rgba col = Mix(Hex(light), Hex(dark), t);
        if (t < 0.4f) {  // a glossy tube
            col = Mix(col, Hex(0xFFFFFF), 0.45f * (1.0f - t / 0.4f));
        }
        return col;
    });
    return c;
}

Canvas GaugeGroove()
{
    int w = GaugeWidth(), h = GaugeHeight();
    Canvas c(w, h);
    c.Fill([&](int x, int y) {
        float t = static_cast<float>(x) / static_cast<float>(w - 1);
        Rgba col = Mix(Hex(0x01060E), Hex(0x0B2233), t);
        // A tick every thirty seconds of the level, counted from the bottom.
        int fromBottom = h - 1 - y;
        if (fromBottom % (h / 10) == h / 10 - 1 && x > 0 && x < w - 1) {
            col = Hex(0x1D4560);
        }
        return col;
    });
    return c;
}

// The remaining time: the bar sinks out of its window as the level runs, turning amber in the
// last minute and pulsing red in the last thirty seconds.
Layer GaugeFill(PackContext& ctx)
{
    Picture calm = ctx.gauge.Picture(ctx.gauge.Add(GaugeBar(0x7FF0FF, 0x118AB8)));
    Picture late = ctx.gauge.Picture(ctx.gauge.Add(GaugeBar(0xFFE08A, 0xD08A1C)));
    Picture hurry = ctx.gauge.Picture(ctx.gauge.Add(GaugeBar(0xFF9A7A, 0xC0341E)));
    Picture flash = ctx.gauge.Picture(ctx.gauge.Add(GaugeBar(0xFFE0D0, 0xF05A3A)));
    Layer l;
    l.name = "TIME";
    l.AddPicture(0.0f, calm).AddPicture(kLevelTime - 60.0f, late);
    for (int k = 0; k < 60; k++) {
        l.AddPicture(kLevelTime - 30.0f + 0.5f * static_cast<float>(k), k % 2 == 0 ? hurry : flash);
    }
    l.AddPicture(kLevelTime, hurry);
    float h = static_cast<float>(GaugeHeight());
    l.AddPosition(0.0f, kGaugeWindow.left, kGaugeWindow.top).AddPosition(kLevelTime, kGaugeWindow.left, kGaugeWindow.top + h);
    l.interpolatePositions = true;
    return l;
}

Animation Border(PackContext& ctx)
{
    Animation a{"BORDER", {}};
    // Now and then a twinkle runs over the name above the board.
    a.layers.push_back(Twinkle("TWINKLE", ctx.sparkle, 182.0f, 3.0f, 4.0f, 9.0f));
    a.layers.push_back(Twinkle("TWINKLE", ctx.sparkle, 40.0f, 9.0f, 8.2f, 9.0f));
    a.layers.push_back(Still("FRAME", ctx.frame.Picture(ctx.frame.Add(FrameArt(ctx))), 0.0f, 0.0f));
    a.layers.push_back(GaugeFill(ctx));
    a.layers.push_back(Still("GROOVE", ctx.gauge.Picture(ctx.gauge.Add(GaugeGroove())), kGaugeWindow.left, kGaugeWindow.top));
    return a;
}

// The question panel; its buttons fill the yes and no areas the scene tests.
Canvas QuitArt(const PackContext& ctx, float ox, float oy)
{
    Canvas c(200, 106);
    DrawPanel(c, Box{0, 0, 199, 105}, 10.0f, Hex(0x0B2F4D), Hex(0x6FD3F0));
    DrawText(c, ctx.label, "Leave this level?", 100.0f, 28, Align::Centre, LabelStyle(15, 0xFFFFFF, 0xBFEFFF));
    DrawText(c, ctx.label, "Your game is kept for later.", 100.0f, 47, Align::Centre, LabelStyle(12, 0x9FDDF2, 0x9FDDF2));
    ButtonLook yes{91 - 54 + 1, 185 - 163 + 1, "Yes", Icon::None, 0};
    ButtonLook no{155 - 125 + 1, 184 - 163 + 1, "No", Icon::None, 0};
    c.Draw(DrawButton(ctx.label, yes, 0.6f), static_cast<int>(54 - ox), static_cast<int>(163 - oy));
    c.Draw(DrawButton(ctx.label, no, -1.0f), static_cast<int>(125 - ox), static_cast<int>(163 - oy));
    return c;
}

Animation Quit(PackContext& ctx)
{
    const float x = 20.0f, y = 100.0f;
    return Animation{"QUIT", {Still("PANEL", ctx.quit.Picture(ctx.quit.Add(QuitArt(ctx, x, y))), x, y)}};
}

// The bar behind the message line: two lines of text fit inside, from (18, 6).
Animation TalkBar(PackContext& ctx)
{
    Canvas c(216, 44);
    DrawPanel(c, Box{0, 0, 215, 43}, 9.0f, Hex(0x082540), Hex(0xFFE08A));
    // Drawn at the message's age: it fades in quickly when a message is posted.
    Layer bar = Still("BAR", ctx.talkBar.Picture(ctx.talkBar.Add(c)), 12.0f, 4.0f);
    bar.AddAlpha(0.0f, 0.2f).AddAlpha(0.15f, 1.0f);
    bar.interpolateAlphas = true;
    return Animation{"BARTALK", {bar}};
}

}  // namespace

spritewriter::Sprite GameSprite(PackContext& ctx)
{
    spritewriter::Sprite s;
    s.name = "KESTAN";
    s.animations = {Velmaris(ctx), Boom(ctx), Background(ctx), Border(ctx), Quit(ctx), TalkBar(ctx)};
    return s;
}

}  // namespace makedata
