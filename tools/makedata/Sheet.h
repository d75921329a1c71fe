// Sheet.h: one bitmap file of the pack: pictures laid out side by side and the form it is written in.
#pragma once

#include <string>
#include <vector>

#include "makedata/Canvas.h"
#include "spritewriter/SpriteWriter.h"

namespace makedata {

enum class SheetForm { Standard, PackedRaw, PackedCompressed };

class Sheet {
public:
    // `name` as the collection spells it, e.g. "Data\\Stones.bmp"; pieces are placed in rows of
    // at most `width` pixels. A keyed sheet is magenta wherever no piece is drawn.
    Sheet(std::string name, SheetForm form, bool keyed, int width);

    const std::string& Name() const { return name_; }
    SheetForm Form() const { return form_; }
    bool Keyed() const { return keyed_; }

    // Places a piece at the next free spot of the current row (or a new row) and returns its
    // inclusive region in the sheet.
    spritewriter::Region Add(const Canvas& piece);
    // A picture record of a region of this sheet, keyed with magenta when the sheet is keyed.
    spritewriter::Picture Picture(const spritewriter::Region& region) const;
    // All pieces on one canvas, as high as the rows need.
    Canvas Compose() const;

private:
    struct Placed {
        Canvas piece;
        int x, y;
    };

    std::string name_;
    SheetForm form_;
    bool keyed_;
    int width_;
    int rowX_ = 0, rowY_ = 0, rowHeight_ = 0;
    std::vector<Placed> pieces_;
};

}  // namespace makedata
