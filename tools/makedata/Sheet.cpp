// Sheet.cpp: shelf layout of the pieces of one bitmap file.
#include "makedata/Sheet.h"

#include <algorithm>
#include <utility>

#include "makedata/Dither.h"

namespace makedata {

// Lays pictures out on shelves from left to right and remembers where each one went. Add fixes a
// piece's place at once, so its region can go into a picture record before the sheet is composed.
// Compose then copies every piece to that same place.
Sheet::Sheet(std::string name, SheetForm form, bool keyed, int width)
    : name_(std::move(name)), form_(form), keyed_(keyed), width_(width)
{
}

spritewriter::Region Sheet::Add(const Canvas& piece)
{
    // The rowX_ > 0 test keeps a piece wider than the sheet from leaving an empty row before it.
    if (rowX_ > 0 && rowX_ + piece.Width() > width_) {
        rowY_ += rowHeight_;
        rowX_ = 0;
        rowHeight_ = 0;
    }
    pieces_.push_back(Placed{piece, rowX_, rowY_});
    // Inclusive corners: a 24 x 24 piece at (24, 0) gives 24, 0, 47, 23.
    spritewriter::Region r{rowX_, rowY_, rowX_ + piece.Width() - 1, rowY_ + piece.Height() - 1};
    rowX_ += piece.Width();
    rowHeight_ = std::max(rowHeight_, piece.Height());
    return r;
}

spritewriter::Picture Sheet::Picture(const spritewriter::Region& region) const
{
    spritewriter::Picture p;
    p.bitmap = name_;
    p.key = kKeyColour;
    p.keyed = keyed_;
    p.region = region;
    return p;
}

Canvas Sheet::Compose() const
{
    int w = 0, h = 0;
    for (const Placed& p : pieces_) {
        w = std::max(w, p.x + p.piece.Width());
        h = std::max(h, p.y + p.piece.Height());
    }
    Canvas out(w, h);
    for (const Placed& p : pieces_) {
        for (int y = 0; y < p.piece.Height(); y++) {
            for (int x = 0; x < p.piece.Width(); x++) {
                out.Set(p.x + x, p.y + y, p.piece.At(x, y));
            }
        }
    }
    return out;
}

}  // namespace makedata
