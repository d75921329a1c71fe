// LoadScene.h: "STD_LOAD", the first screen: the fonts, the company logo with a progress bar while the
// sprite collection loads, and the sound setting; after four seconds the title follows.
#pragma once

#include <cstdint>

#include "engine/SurfaceCache.h"
#include "game/GameScene.h"
#include "sprite/BitmapHandle.h"

class World;

// While the collection loads the scene is the surface cache's progress listener: every new bitmap
// draws and presents one frame at once, outside the world's render.
class LoadScene : public GameScene, public ProgressListener {
public:
    LoadScene();

    bool Load() override;                        // fonts, logo, sound setting
    bool Unload() override;                      // gives the logo back to the cache
    // The collection on the first update, then the 4 s wait. A collection that does not load is said
    // on stderr, sets the exit status 1 and ends the run (false).
    bool Update(float dt, bool paused) override;
    bool Render() override;                      // the full bar

    // Clears the back buffer, copies the logo at (0, 0), the grey outline (70, 240)-(170, 243) and the
    // white fill of BarFill(fraction) pixels, then presents. Called by the cache and by Render.
    void DrawProgress(float fraction);
    void Progress(float fraction) override { DrawProgress(fraction); }

    // The fill's extent past x = 70: fraction * 100 + 0.5 truncated (1.0 covers the outline exactly).
    static int32_t BarFill(float fraction);

    bool IsCollectionLoaded() const { return loaded; }
    const BitmapHandle& GetLogo() const { return logo; }

private:
    World* GetWorld() const;
    bool LoadCollection();
    void ReportDamagedPack();

    BitmapHandle logo;
    bool loaded;
};
