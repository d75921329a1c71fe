// StoneArt.h: the velmarines (cut gems and a pearl, each colour with its own silhouette) and their burst.
#pragma once

#include <string>

#include "makedata/Canvas.h"

namespace makedata {

// Levels use the first level + 3 colours, so the first four are the ones told apart best.
// Colours follow a palette chosen to stay distinct under the common colour-vision deficiencies,
// every colour has its own lightness (darkest first: 0, 4, 3, 1, 2, 5), so that they differ in grey
// too, and its own shape: 0 garnet-red triangle, 1 sky-blue rhombus, 2 yellow star, 3 bluish-green
// square, 4 reddish-purple hexagon, 5 white pearl (a sphere, no facets).
constexpr int kStoneColours = 6;
constexpr int kStoneSize = 24;   // one board cell
constexpr int kGlintFrames = 4;  // frame 0 plain, frames 1..3 a light sweeping across

Rgba StoneColour(int colour);
// Draws stone `colour` centred at (cx, cy), `size` pixels across (22 in a 24-pixel cell).
// glint: -1 for none, else 0..1 the position of the sweeping light from top-left to bottom-right.
void DrawStone(Canvas& canvas, int colour, float cx, float cy, float size, float glint);

// The same faceted gem (colours 0 to 4) as SVG elements: a flat polygon per facet, the dark rim and
// the gloss, for the scalable icon.
std::string StoneSvg(int colour, float cx, float cy, float size);

constexpr int kBurstSize = 32;   // drawn 4 pixels up and left of the cell
constexpr int kBurstFrames = 5;
// One frame of the burst centred in a kBurstSize canvas; phase 0 is the flash, 1 the last sparks.
Canvas DrawBurst(float phase);

}  // namespace makedata
