// PackContext.cpp: sheet names and forms, and the shared pieces.
#include "makedata/PackContext.h"

#include "makedata/ButtonArt.h"
#include "makedata/SeaArt.h"

#include <utility>

namespace makedata {

namespace {
// Builds what the screens draw with: the sheets set up by the constructor, two fonts and the
// shared pictures. Open loads both fonts first and only then lets AddShared draw the pieces, add
// each to its sheet and keep the returned picture for the screens' layers. The picture vectors are
// empty until Open succeeds, so code that indexes them has to run after it.
const SheetForm kStd = SheetForm::Standard;
const SheetForm kRaw = SheetForm::PackedRaw;
const SheetForm kPack = SheetForm::PackedCompressed;
}  // namespace

// Many-coloured pictures (sea scenes, stones) stay standard 16-bit; pictures of few colours with
// large keyed areas compress well in the packed form; small sprite sheets are packed raw.
PackContext::PackContext()
    : title("Data\\Title.bmp", kStd, false, 240),
      titleText("Data\\TitleText.bmp", kPack, true, 240),
      menuBg("Data\\MenuBg.bmp", kStd, false, 240),
      headers("Data\\Headers.bmp", kPack, true, 240),
      sea("Data\\Sea.bmp", kRaw, true, 128),
      cursor("Data\\Cursor.bmp", kRaw, true, 128),
      mainItems("Data\\MainItems.bmp", kPack, true, 240),
      subItems("Data\\SubItems.bmp", kPack, true, 240),
      pageBg("Data\\PageBg.bmp", kStd, false, 240),
      pageFg("Data\\PageFg.bmp", kPack, true, 240),
      pageItems("Data\\PageItems.bmp", kPack, true, 240),
      editBg("Data\\EditBg.bmp", kStd, false, 240),
      editFg("Data\\EditFg.bmp", kPack, true, 240),
      gameBg("Data\\GameBg.bmp", kStd, false, 240),
      frame("Data\\Frame.bmp", kPack, true, 240),
      gauge("Data\\Gauge.bmp", kRaw, true, 192),
      stones("Data\\Stones.bmp", kStd, true, kStoneSize * kGlintFrames),
      boom("Data\\Boom.bmp", kRaw, true, kBurstSize * kBurstFrames),
      quit("Data\\Quit.bmp", kPack, true, 240),
      talkBar("Data\\TalkBar.bmp", kRaw, true, 240)
{
}

std::vector<const Sheet*> PackContext::Sheets() const
{
    // These point at members of this object, so they are valid only while the context lives. The
    // list is kept by hand: a sheet added to the class must be added here too.
    return {&title, &titleText, &menuBg, &headers, &sea,    &cursor, &mainItems, &subItems, &pageBg, &pageFg,
            &pageItems, &editBg, &editFg, &gameBg, &frame, &gauge, &stones, &boom, &quit, &talkBar};
}

bool PackContext::Open(std::string& error)
{
    for (auto [face, file] : {std::pair<FontFace*, const char*>{&display, "DejaVuSans-Bold.ttf"},
                              std::pair<FontFace*, const char*>{&label, "DejaVuSansCondensed-Bold.ttf"}}) {
        if (!face->Open(FontPath(file))) {
            error = "cannot open the font " + FontPath(file) + " (Debian package fonts-dejavu-core)";
            return false;
        }
    }
    // AddShared appends to the sheets and vectors without clearing them, so Open is meant to
    // succeed once per context.
    AddShared();
    return true;
}

void PackContext::AddShared()
{
    for (int c = 0; c < kStoneColours; c++) {
        for (int f = 0; f < kGlintFrames; f++) {
            Canvas tile(kStoneSize, kStoneSize);
            // Frame 0 passes -1, outside the range of the others, which step through f /
            // kGlintFrames and stay below 1.
            float glint = f == 0 ? -1.0f : static_cast<float>(f) / static_cast<float>(kGlintFrames);
            DrawStone(tile, c, kStoneSize * 0.5f, kStoneSize * 0.5f, kStoneSize - 2.0f, glint);
            stone[c][f] = stones.Picture(stones.Add(tile));
        }
    }
    // The order matters to users that pick by index: the text pages take entries 0 to 2, the
    // bubbles 4, 6 and 8 pixels wide.
    for (int d : {4, 6, 8, 11, 14}) {
        bubbles.push_back(sea.Picture(sea.Add(DrawBubble(d))));
    }
    // Dividing by 3 makes the four phases 0, 1/3, 2/3 and 1, so both ends are included.
    for (int k = 0; k < 4; k++) {
        sparkle.push_back(sea.Picture(sea.Add(DrawSparkle(13, static_cast<float>(k) / 3.0f))));
    }
    shaft = sea.Picture(sea.Add(DrawLightShaft(56, 230)));
    for (int k = 0; k < 4; k++) {
        cursorFrames.push_back(cursor.Picture(cursor.Add(DrawCursor(static_cast<float>(k) / 3.0f))));
    }
    SeaStyle style;
    style.seed = 21;
    style.floor = 46.0f;
    style.weeds = 9;
    menuBackdrop = menuBg.Picture(menuBg.Add(SeaBackdrop(240, 320, style)));
}

}  // namespace makedata
