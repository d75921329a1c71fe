// Palette.cpp: histogram, median cut over 5-6-5 colours, nearest-entry mapping.
#include "makedata/Palette.h"

#include <algorithm>
#include <map>

namespace makedata {

namespace {

// Turns a 5-6-5 picture into a palette and one index per pixel. ToIndexed counts the colours; if
// they fit, they become the palette as they are, otherwise MedianCut keeps splitting boxes of
// counted colours and averages each box into one entry. Nearest then maps each distinct colour to
// an index, and the pixels are translated through that table. Counts are at least 1 and boxes are
// not empty, which the divisions and ranges rely on.
struct Entry {
    uint16_t colour;
    uint32_t count;
};
using Box = std::vector<Entry>;

int Channel(uint16_t c, int ch)  // 0 red, 1 green, 2 blue, each widened to 0..255
{
    if (ch == 0) {
        // Multiplying before dividing keeps the precision: red 16 gives 16 * 255 / 31 = 131, and
        // 31 gives exactly 255. Different 5-bit values stay different after widening.
        return ((c >> 11) & 31) * 255 / 31;
    }
    if (ch == 1) {
        return ((c >> 5) & 63) * 255 / 63;
    }
    return (c & 31) * 255 / 31;
}

int Range(const Box& box, int ch)
{
    int lo = 255, hi = 0;
    for (const Entry& e : box) {
        lo = std::min(lo, Channel(e.colour, ch));
        hi = std::max(hi, Channel(e.colour, ch));
    }
    return hi - lo;
}

int WidestChannel(const Box& box)
{
    int best = 0;
    for (int ch = 1; ch < 3; ch++) {
        // The strict comparison settles ties for the earlier channel: red, then green, then blue.
        if (Range(box, ch) > Range(box, best)) {
            best = ch;
        }
    }
    return best;
}

uint64_t Weight(const Box& box)
{
    uint64_t n = 0;
    for (const Entry& e : box) {
        n += e.count;
    }
    return n;
}

// Splits the box at its pixel median along its widest channel; false when it holds one colour.
bool Split(Box& box, Box& upper)
{
    if (box.size() < 2) {
        return false;
    }
    int ch = WidestChannel(box);
    // A stable sort keeps entries with equal channel values in their earlier order, so the cut
    // falls in the same place on every run.
    std::stable_sort(box.begin(), box.end(), [ch](const Entry& a, const Entry& b) {
        return Channel(a.colour, ch) < Channel(b.colour, ch);
    });
    uint64_t half = Weight(box) / 2, run = 0;
    size_t cut = 1;
    // Stopping before the last entry leaves at least one colour for the upper box. Counts 1, 1, 10
    // have half 6; the loop ends with run 2 and cut 2, so the upper box gets the 10.
    for (size_t i = 0; i + 1 < box.size(); i++) {
        run += box[i].count;
        cut = i + 1;
        if (run >= half) {
            break;
        }
    }
    upper.assign(box.begin() + static_cast<long>(cut), box.end());
    box.resize(cut);
    return true;
}

uint16_t Average(const Box& box)
{
    uint64_t sum[3] = {0, 0, 0}, n = Weight(box);
    for (const Entry& e : box) {
        for (int ch = 0; ch < 3; ch++) {
            sum[ch] += static_cast<uint64_t>(Channel(e.colour, ch)) * e.count;
        }
    }
    uint32_t rgb = 0;
    for (int ch = 0; ch < 3; ch++) {
        // Adding n / 2 rounds to nearest: 8 once and 16 five times sum to 88, and (88 + 3) / 6 =
        // 15. Red is shifted in first and ends up in the high byte.
        rgb = (rgb << 8) | static_cast<uint32_t>((sum[ch] + n / 2) / n);
    }
    return To565(rgb);
}

std::vector<uint16_t> MedianCut(Box all, size_t wanted)
{
    std::vector<Box> boxes{std::move(all)};
    while (boxes.size() < wanted) {
        // The box whose colours spread widest over the most pixels is split first.
        size_t pick = boxes.size();
        uint64_t best = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            int ch = WidestChannel(boxes[i]);
            uint64_t score = static_cast<uint64_t>(Range(boxes[i], ch)) * Weight(boxes[i]);
            // Boxes of one colour cannot be split and are passed over. A range of 100 over 50
            // pixels scores 5000 and beats 200 over 20 pixels at 4000; on a tie the later box
            // wins.
            if (boxes[i].size() > 1 && score >= best) {
                best = score;
                pick = i;
            }
        }
        Box upper;
        // If pick still equals the box count, nothing can be split, and the test must come first
        // so that boxes[pick] is not read out of range.
        if (pick == boxes.size() || !Split(boxes[pick], upper)) {
            break;
        }
        boxes.push_back(std::move(upper));
    }
    std::vector<uint16_t> palette;
    for (const Box& b : boxes) {
        uint16_t c = Average(b);
        // An average can land on the key colour although no key pixel went in; flipping the lowest
        // green bit keeps that entry drawable.
        palette.push_back(c == kKey565 ? static_cast<uint16_t>(c ^ 0x0020) : c);
    }
    return palette;
}

int Distance(uint16_t a, uint16_t b)
{
    // Green differences weigh most and blue least. The largest sum is 9 * 255 * 255 = 585225, well
    // within an int and below Nearest's starting value.
    const int weight[3] = {3, 4, 2};
    int d = 0;
    for (int ch = 0; ch < 3; ch++) {
        int k = Channel(a, ch) - Channel(b, ch);
        d += weight[ch] * k * k;
    }
    return d;
}

uint8_t Nearest(const std::vector<uint16_t>& palette, uint16_t c, bool keepKey)
{
    size_t best = 0;
    int bestD = 1 << 30;
    for (size_t i = 0; i < palette.size(); i++) {
        if (palette[i] == kKey565 && !keepKey) {
            continue;
        }
        int d = Distance(palette[i], c);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    // The palette holds at most 256 entries, so the index fits a byte.
    return static_cast<uint8_t>(best);
}

}  // namespace

IndexedPixels ToIndexed(const Pixels565& image)
{
    std::map<uint16_t, uint32_t> histogram;
    for (uint16_t p : image.pixels) {
        histogram[p]++;
    }
    IndexedPixels out{image.width, image.height, {}, {}};
    if (histogram.size() <= 256) {
        // The map iterates in ascending colour order, so the palette comes out sorted.
        for (const auto& h : histogram) {
            out.palette.push_back(h.first);
        }
    } else {
        bool keyed = histogram.count(kKey565) != 0;
        Box all;
        for (const auto& h : histogram) {
            if (h.first != kKey565) {
                all.push_back(Entry{h.first, h.second});
            }
        }
        // With a key present the cut gets only 255 entries, leaving the last one for the key.
        out.palette = MedianCut(std::move(all), keyed ? 255 : 256);
        if (keyed) {
            out.palette.push_back(kKey565);
        }
    }
    std::map<uint16_t, uint8_t> lookup;
    for (const auto& h : histogram) {
        // Searching once per distinct colour spares a palette scan per pixel. In the exact case
        // each colour finds itself at distance 0.
        lookup[h.first] = Nearest(out.palette, h.first, h.first == kKey565);
    }
    for (uint16_t p : image.pixels) {
        out.indices.push_back(lookup[p]);
    }
    return out;
}

}  // namespace makedata
