// AnimationKit.h: the key-framed layers the screens are made of: stills, picture loops, rising
// bubbles, breathing light, and the six item animations and the cursor of a menu.
#pragma once

#include <string>
#include <vector>

#include "spritewriter/SpriteWriter.h"

namespace makedata {

using spritewriter::Animation;
using spritewriter::Layer;
using spritewriter::Picture;

// One picture at one place, from time 0 on.
Layer Still(const std::string& name, const Picture& picture, float x, float y);
// Pictures shown `frameTime` apart, repeating.
Layer Loop(const std::string& name, const std::vector<Picture>& frames, float frameTime, float x, float y);
// A bubble rising from below `bottom` to above `top` at column x, swaying by `sway`, once every
// `period` seconds, starting `phase` (0..1) of the way up; drawn at opacity `alpha`.
Layer Bubble(const std::string& name, const Picture& picture, float x, float top, float bottom, float sway,
             float period, float phase, float alpha);
// A twinkle: the frames play once from `at`, then nothing until the loop turns after `period`.
Layer Twinkle(const std::string& name, const std::vector<Picture>& frames, float x, float y, float at, float period);
// A picture whose opacity breathes between lo and hi over `period` seconds.
Layer Breathing(const std::string& name, const Picture& picture, float x, float y, float lo, float hi, float period);

// The pictures of one menu item and where it rests.
struct MenuItem {
    Picture normal;                 // not selected; solid wherever a tap should hit
    std::vector<Picture> selected;  // the selected item's loop while waiting; [0] also plays in and out
    float x = 0.0f, y = 0.0f;       // top-left corner at rest
};

// How a menu's items arrive and leave: sliding by (dx, dy) while fading, one after another.
struct MenuMotion {
    float inDx = 200.0f, inDy = 0.0f;
    float outDx = -200.0f, outDy = 0.0f;
    float stagger = 0.04f;  // delay between consecutive items
    float slide = 0.3f;     // time each item takes
    float pulse = 0.14f;    // picture time of the selected item's loop
};

// Appends PREFIX_NOSELECT_IN, _SELECT_IN, _NOSELECT_WAIT, _SELECT_WAIT, _NOSELECT_OUT and
// _SELECT_OUT: layer i of each is item i.
void AddMenuItems(std::vector<Animation>& out, const std::string& prefix, const std::vector<MenuItem>& items,
                  const MenuMotion& motion);
// The cursor animation: frames looping, bobbing left of the point the menu drives it to
// (the selected item's top-left corner), its top-left at (dx, dy) from that point.
Animation Cursor(const std::string& name, const std::vector<Picture>& frames, float dx, float dy);

}  // namespace makedata
