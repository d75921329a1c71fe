// PackContext.h: what every screen of the pack draws with: the fonts, the twenty bitmap sheets and
// the pieces several screens share (stones, bubbles, sparkles, light shafts, cursor, menu backdrop).
#pragma once

#include <string>
#include <vector>

#include "makedata/FontFace.h"
#include "makedata/Sheet.h"
#include "makedata/StoneArt.h"

namespace makedata {

class PackContext {
public:
    PackContext();
    PackContext(const PackContext&) = delete;
    PackContext& operator=(const PackContext&) = delete;

    // Opens the fonts and draws the shared pieces; false (with a message) when a font is missing.
    bool Open(std::string& error);

    FontFace display;  // DejaVu Sans Bold: titles and headers
    FontFace label;    // DejaVu Sans Condensed Bold: buttons, small print and the font strips

    // The bitmap files behind the collection, each written in its own form.
    Sheet title, titleText, menuBg, headers, sea, cursor, mainItems, subItems, pageBg, pageFg, pageItems, editBg,
        editFg, gameBg, frame, gauge, stones, boom, quit, talkBar;
    std::vector<const Sheet*> Sheets() const;

    // Shared pieces, placed once in their sheets.
    spritewriter::Picture stone[kStoneColours][kGlintFrames];  // Stones.bmp, one row per colour
    std::vector<spritewriter::Picture> bubbles;                  // Sea.bmp, small to large
    std::vector<spritewriter::Picture> sparkle;                  // Sea.bmp, a four-frame twinkle
    spritewriter::Picture shaft;                                 // Sea.bmp, a faint light shaft
    std::vector<spritewriter::Picture> cursorFrames;             // Cursor.bmp
    spritewriter::Picture menuBackdrop;                          // MenuBg.bmp, the whole screen

private:
    void AddShared();
};

}  // namespace makedata
