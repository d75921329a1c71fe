// Main.cpp: spriteinfo, the sprite collection inspector: sprites, animations, layers, pictures, missing bitmaps.
//
// spriteinfo [--data DIR] FILE
// Bitmap names in a collection are relative to the program folder. By default that is the folder holding
// the file's "Data" folder (FILE = .../Game/Data/std.gan gives .../Game), or the file's own folder when it
// does not lie in a folder called Data; --data DIR names the program folder directly. The file is read
// twice: by the tool's own decoder, which says what is damaged and where, and by the game's loader,
// whose surface cache then tells which bitmaps did not load. Exit status: 0 when the file is sound and
// every bitmap loads, 1 for usage errors and damaged or unreadable files, 2 when bitmaps are missing.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/String.h"
#include "data/ProgramFolder.h"
#include "engine/SurfaceCache.h"
#include "gfx/Surface.h"
#include "platform/Platform.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

namespace fs = std::filesystem;
namespace sw = spritewriter;

namespace {

std::string GamePath(const fs::path& real)
{
    std::string s = real.string();
    for (char& c : s) {
        c = c == '/' ? '\\' : c;
    }
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return s;
}

float LastTime(const std::vector<float>& times) { return times.empty() ? 0.0f : times.back(); }

float LayerDuration(const sw::Layer& l)
{
    float d = LastTime(l.pictureTimes);
    d = LastTime(l.positionTimes) > d ? LastTime(l.positionTimes) : d;
    return LastTime(l.alphaTimes) > d ? LastTime(l.alphaTimes) : d;
}

void PrintPicture(size_t index, float time, const std::optional<sw::Picture>& p)
{
    if (!p) {
        printf("      picture %zu at %g: absent\n", index, time);
        return;
    }
    printf("      picture %zu at %g: \"%s\"", index, time, p->bitmap.c_str());
    if (p->region) {
        printf(" region (%d, %d)-(%d, %d)", p->region->left, p->region->top, p->region->right, p->region->bottom);
    } else {
        printf(" whole bitmap");
    }
    printf(", key 0x%06X%s\n", p->key, p->keyed ? " keyed" : "");
}

void PrintLayer(size_t index, const std::optional<sw::Layer>& layer)
{
    if (!layer) {
        printf("    layer %zu: absent\n", index);
        return;
    }
    printf("    layer %zu \"%s\": %zu picture keys, %zu position keys, %zu opacity keys\n", index, layer->name.c_str(),
           layer->pictures.size(), layer->positions.size(), layer->alphas.size());
    printf("      flags: loop pictures %d, loop positions %d, interpolate positions %d, loop opacity %d, "
           "interpolate opacity %d\n",
           layer->loopPictures, layer->loopPositions, layer->interpolatePositions, layer->loopAlphas,
           layer->interpolateAlphas);
    for (size_t i = 0; i < layer->pictures.size(); i++) {
        PrintPicture(i, layer->pictureTimes[i], layer->pictures[i]);
    }
}

void PrintSprite(size_t index, const std::optional<sw::Sprite>& sprite)
{
    if (!sprite) {
        printf("sprite %zu: absent\n", index);
        return;
    }
    printf("sprite %zu \"%s\": %zu animations%s\n", index, sprite->name.c_str(), sprite->animations.size(),
           sprite->name == Upper(sprite->name) ? "" : " (lower-case letters: the game never finds it by name)");
    std::set<std::string> seen;
    for (const sw::Animation& a : sprite->animations) {
        float duration = 0.0f;
        for (const auto& layer : a.layers) {
            if (layer && LayerDuration(*layer) > duration) {
                duration = LayerDuration(*layer);
            }
        }
        bool dropped = !seen.insert(Upper(a.name)).second;
        printf("  animation \"%s\": %zu layers, duration %g%s\n", a.name.c_str(), a.layers.size(), duration,
               dropped ? " (dropped by the game: its name is taken)" : "");
        for (size_t i = 0; i < a.layers.size(); i++) {
            PrintLayer(i, a.layers[i]);
        }
    }
}

// Every distinct bitmap name, in first-use order.
std::vector<std::string> BitmapNames(const sw::Collection& c)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& s : c.sprites) {
        for (const sw::Animation& a : s ? s->animations : std::vector<sw::Animation>()) {
            for (const auto& l : a.layers) {
                for (const auto& p : l ? l->pictures : std::vector<std::optional<sw::Picture>>()) {
                    if (p && seen.insert(p->bitmap).second) {
                        names.push_back(p->bitmap);
                    }
                }
            }
        }
    }
    return names;
}

// Counts and prints the bitmaps the game's load left without a surface.
int ReportMissing(const sw::Collection& c, const SurfaceCache& cache)
{
    int missing = 0;
    std::vector<std::string> names = BitmapNames(c);
    for (const std::string& name : names) {
        String key = (ProgramFolder() + name.c_str()).ToUpper();
        SurfaceRecord* record = cache.Find(key);
        if (record == nullptr) {
            // The game holds no entry: the name was refused, or every picture of it lost its region.
            printf("missing bitmap \"%s\": not held by the game (a name outside the program folder, or no "
                   "picture kept it)\n",
                   name.c_str());
            missing++;
        } else if (record->surface == nullptr || record->surface->IsEmpty()) {
            char real[4096];
            PlatResolvePath((ProgramFolder() + name.c_str()).CStr(), real, sizeof real);
            printf("missing bitmap \"%s\": %s is missing or not a 16-bit bitmap\n", name.c_str(), real);
            missing++;
        }
    }
    printf("bitmaps: %zu named, %d missing\n", names.size(), missing);
    return missing;
}

int Usage()
{
    fprintf(stderr, "usage: spriteinfo [--data PROGRAM_FOLDER] FILE\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file;
    std::string folder;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg.empty() || arg[0] == '-' || !file.empty()) {
            return Usage();
        } else {
            file = arg;
        }
    }
    if (file.empty()) {
        return Usage();
    }
    std::error_code ec;
    fs::path real = fs::absolute(file, ec);
    sw::Collection decoded;
    std::string error;
    if (ec || !sw::ReadFile(real.string(), &decoded, &error)) {
        fprintf(stderr, "spriteinfo: %s: %s\n", file.c_str(), ec ? "cannot resolve the path" : error.c_str());
        return 1;
    }
    if (folder.empty()) {
        fs::path parent = real.parent_path();
        folder = (Upper(parent.filename().string()) == "DATA" ? parent.parent_path() : parent).string();
    }
    PlatSetProgramFolder(folder.c_str());

    SurfaceCache cache;
    SpriteCollection collection;
    collection.SetOwner(&cache);
    if (!collection.LoadFromFile(GamePath(real).c_str())) {
        fprintf(stderr, "spriteinfo: %s: the game refuses this file\n", file.c_str());
        return 1;
    }
    printf("collection %s: %zu sprites, bitmaps relative to %s\n", file.c_str(), decoded.sprites.size(),
           folder.c_str());
    for (size_t i = 0; i < decoded.sprites.size(); i++) {
        PrintSprite(i, decoded.sprites[i]);
    }
    return ReportMissing(decoded, cache) > 0 ? 2 : 0;
}
