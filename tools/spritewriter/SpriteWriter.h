// SpriteWriter.h: builds a sprite collection in code and writes it in the game's collection format.
//
// The game only reads collections; the data-pack generator and the tests make theirs with this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spritewriter {

struct Region {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive, in bitmap pixels
};

struct Picture {
    std::string bitmap;            // relative to the program folder, e.g. "Data\\stones.bmp"
    uint32_t key = 0;              // 0x00RRGGBB
    bool keyed = false;
    std::optional<Region> region;  // absent: the whole bitmap
};

struct Position {
    float x = 0.0f, y = 0.0f;
};

// One layer: three key tracks. Each key list must be as long as its time list; an empty optional
// is an absent key.
struct Layer {
    std::string name;
    std::vector<std::optional<Picture>> pictures;
    std::vector<float> pictureTimes;
    std::vector<std::optional<Position>> positions;
    std::vector<float> positionTimes;
    std::vector<std::optional<float>> alphas;
    std::vector<float> alphaTimes;
    bool loopPictures = false;
    bool loopPositions = false;
    bool interpolatePositions = false;
    bool loopAlphas = false;
    bool interpolateAlphas = false;

    Layer& AddPicture(float t, const Picture& p);        // appends a picture key
    Layer& AddPosition(float t, float x, float y);       // appends a position key
    Layer& AddAlpha(float t, float a);                   // appends an opacity key
};

struct Animation {
    std::string name;
    std::vector<std::optional<Layer>> layers;  // layer 0 is the front layer
};

struct Sprite {
    std::string name;
    std::vector<Animation> animations;
};

struct Collection {
    std::vector<std::optional<Sprite>> sprites;
};

// The file's bytes: header ("QUENTAX_SPRITECOLLECTION", version 1) and the nested records.
std::vector<uint8_t> Encode(const Collection& collection);
// Writes Encode(collection) to a real file-system path; false when the file cannot be written.
bool WriteFile(const Collection& collection, const std::string& path);

// Reads the format back under the game's rules (a string length of 0 or less is empty, a region follows
// only a region flag of exactly 1, bytes after the collection are ignored). False, with `error` saying
// what is wrong and at which byte, for a bad header or version, a file that ends early, a key count
// that differs from its time count, or a count the rest of the file cannot hold. Used by spriteinfo.
bool Decode(const std::vector<uint8_t>& bytes, Collection* out, std::string* error);
// Decode of a real file-system path; false with `error` also when the file cannot be read.
bool ReadFile(const std::string& path, Collection* out, std::string* error);

}  // namespace spritewriter
