// AnimationKit.cpp: key lists for the layers; every list of times ascends, as the reader expects.
#include "makedata/AnimationKit.h"

namespace makedata {

Layer Still(const std::string& name, const Picture& picture, float x, float y)
{
    Layer l;
    l.name = name;
    l.AddPicture(0.0f, picture);
    l.AddPosition(0.0f, x, y);
    return l;
}

Layer Loop(const std::string& name, const std::vector<Picture>& frames, float frameTime, float x, float y)
{
    Layer l;
    l.name = name;
    for (size_t i = 0; i < frames.size(); i++) {
        l.AddPicture(frameTime * static_cast<float>(i), frames[i]);
    }
    // A looped track never shows its last key: it only marks where the loop turns.
    l.AddPicture(frameTime * static_cast<float>(frames.size()), frames[0]);
    l.loopPictures = true;
    l.AddPosition(0.0f, x, y);
    return l;
}

Layer Bubble(const std::string& name, const Picture& picture, float x, float top, float bottom, float sway,
             float period, float phase, float alpha)
{
    Layer l;
    l.name = name;
    l.AddPicture(0.0f, picture);
    // The path starts part-way up; it reaches the top, jumps back below the bottom (both out of
    // sight) and rises to where it started, so the loop has no visible seam.
    const int steps = 8;
    phase = phase < 0.02f ? 0.02f : (phase > 0.98f ? 0.98f : phase);  // both halves keep some time
    float startY = bottom + (top - bottom) * phase;
    float toTop = period * (1.0f - phase);
    // Alternate sides at every key: the interpolated path wobbles as it rises.
    auto swayAt = [&](int k) { return x + sway * (k % 2 == 0 ? -0.5f : 0.5f); };
    for (int k = 0; k <= steps; k++) {
        float f = static_cast<float>(k) / steps;
        l.AddPosition(toTop * f, swayAt(k), startY + (top - startY) * f);
    }
    // An absent key between top and bottom: a frame that falls into the jump draws nothing
    // instead of a bubble half-way along it.
    l.positions.push_back(std::nullopt);
    l.positionTimes.push_back(toTop + 0.0005f);
    for (int k = 0; k <= steps; k++) {
        float f = static_cast<float>(k) / steps;
        l.AddPosition(toTop + 0.001f + (period - toTop - 0.001f) * f, swayAt(k), bottom + (startY - bottom) * f);
    }
    l.loopPositions = true;
    l.interpolatePositions = true;
    l.AddAlpha(0.0f, alpha);
    return l;
}

Layer Twinkle(const std::string& name, const std::vector<Picture>& frames, float x, float y, float at, float period)
{
    Layer l;
    l.name = name;
    l.pictures.push_back(std::nullopt);  // an absent key draws nothing
    l.pictureTimes.push_back(0.0f);
    for (size_t k = 0; k < frames.size(); k++) {
        l.AddPicture(at + 0.08f * static_cast<float>(k), frames[k]);
    }
    l.pictures.push_back(std::nullopt);
    l.pictureTimes.push_back(at + 0.08f * static_cast<float>(frames.size()));
    l.pictures.push_back(std::nullopt);
    l.pictureTimes.push_back(period);
    l.loopPictures = true;
    l.AddPosition(0.0f, x, y);
    return l;
}

Layer Breathing(const std::string& name, const Picture& picture, float x, float y, float lo, float hi, float period)
{
    Layer l = Still(name, picture, x, y);
    l.AddAlpha(0.0f, lo);
    l.AddAlpha(period * 0.5f, hi);
    l.AddAlpha(period, lo);
    l.loopAlphas = true;
    l.interpolateAlphas = true;
    return l;
}

namespace {

// Arrives from (dx, dy) away, fading in, after `delay`.
Layer SlideIn(const Picture& picture, float x, float y, float dx, float dy, float delay, float slide)
{
    Layer l;
    l.name = "IN";
    l.AddPicture(0.0f, picture);
    l.AddPosition(0.0f, x + dx, y + dy).AddPosition(delay, x + dx, y + dy).AddPosition(delay + slide, x, y);
    l.AddAlpha(0.0f, 0.0f).AddAlpha(delay, 0.0f).AddAlpha(delay + slide, 1.0f);
    l.interpolatePositions = true;
    l.interpolateAlphas = true;
    return l;
}

Layer SlideOut(const Picture& picture, float x, float y, float dx, float dy, float delay, float slide)
{
    Layer l;
    l.name = "OUT";
    l.AddPicture(0.0f, picture);
    l.AddPosition(0.0f, x, y).AddPosition(delay, x, y).AddPosition(delay + slide, x + dx, y + dy);
    l.AddAlpha(0.0f, 1.0f).AddAlpha(delay, 1.0f).AddAlpha(delay + slide, 0.0f);
    l.interpolatePositions = true;
    l.interpolateAlphas = true;
    return l;
}

Animation Named(const std::string& name) { return Animation{name, {}}; }

}  // namespace

void AddMenuItems(std::vector<Animation>& out, const std::string& prefix, const std::vector<MenuItem>& items,
                  const MenuMotion& m)
{
    Animation noIn = Named(prefix + "_NOSELECT_IN"), selIn = Named(prefix + "_SELECT_IN");
    Animation noWait = Named(prefix + "_NOSELECT_WAIT"), selWait = Named(prefix + "_SELECT_WAIT");
    Animation noOut = Named(prefix + "_NOSELECT_OUT"), selOut = Named(prefix + "_SELECT_OUT");
    size_t n = items.size();
    for (size_t i = 0; i < n; i++) {
        const MenuItem& it = items[i];
        float inDelay = m.stagger * static_cast<float>(i);
        // Items leave bottom-up in reverse order; the chosen one flashes and leaves last.
        float outDelay = m.stagger * static_cast<float>(n - 1 - i);
        float chosenDelay = m.stagger * static_cast<float>(n - 1) + 0.08f;
        noIn.layers.push_back(SlideIn(it.normal, it.x, it.y, m.inDx, m.inDy, inDelay, m.slide));
        selIn.layers.push_back(SlideIn(it.selected[0], it.x, it.y, m.inDx, m.inDy, inDelay, m.slide));
        noWait.layers.push_back(Still("WAIT", it.normal, it.x, it.y));
        selWait.layers.push_back(Loop("WAIT", it.selected, m.pulse, it.x, it.y));
        noOut.layers.push_back(SlideOut(it.normal, it.x, it.y, m.outDx, m.outDy, outDelay, m.slide));
        Layer chosen = SlideOut(it.selected[0], it.x, it.y, m.outDx, m.outDy, chosenDelay, m.slide);
        chosen.pictures.clear();
        chosen.pictureTimes.clear();
        for (size_t k = 0; k < it.selected.size(); k++) {
            chosen.AddPicture(0.05f * static_cast<float>(k), it.selected[(it.selected.size() - 1 - k)]);
        }
        selOut.layers.push_back(chosen);
    }
    for (Animation* a : {&noIn, &selIn, &noWait, &selWait, &noOut, &selOut}) {
        out.push_back(*a);
    }
}

Animation Cursor(const std::string& name, const std::vector<Picture>& frames, float dx, float dy)
{
    Layer l = Loop("CURSOR", frames, 0.12f, dx, dy);
    l.positions.clear();
    l.positionTimes.clear();
    l.AddPosition(0.0f, dx, dy).AddPosition(0.4f, dx + 3.0f, dy).AddPosition(0.8f, dx, dy);
    l.loopPositions = true;
    l.interpolatePositions = true;
    return Animation{name, {l}};
}

}  // namespace makedata
