// SpriteWriter.cpp: little-endian records nested collection > sprite > animation > layer > picture.
#include "spritewriter/SpriteWriter.h"

#include <cstdio>
#include <cstring>

namespace spritewriter {

namespace {

class Out {
public:
    void Int(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; i++) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    void Float(float f)
    {
        int32_t v;
        memcpy(&v, &f, 4);
        Int(v);
    }
    void Text(const std::string& s)
    {
        Int(static_cast<int32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Times(const std::vector<float>& times)
    {
        Int(static_cast<int32_t>(times.size()));
        for (float t : times) {
            Float(t);
        }
    }
    std::vector<uint8_t> bytes;
};

void PutPicture(Out& out, const Picture& p)
{
    out.Text(p.bitmap);
    out.Int(static_cast<int32_t>(p.key));
    out.Int(p.keyed ? 1 : 0);
    out.Int(p.region ? 1 : 0);
    if (p.region) {
        out.Int(p.region->left);
        out.Int(p.region->top);
        out.Int(p.region->right);
        out.Int(p.region->bottom);
    }
}

void PutLayer(Out& out, const Layer& layer)
{
    out.Text(layer.name);
    out.Int(static_cast<int32_t>(layer.pictures.size()));
    for (const auto& p : layer.pictures) {
        out.Int(p ? 1 : 0);
        if (p) {
            PutPicture(out, *p);
        }
    }
    out.Times(layer.pictureTimes);
    out.Int(static_cast<int32_t>(layer.positions.size()));
    for (const auto& p : layer.positions) {
        out.Int(p ? 1 : 0);
        if (p) {
            out.Float(p->x);
            out.Float(p->y);
        }
    }
    out.Times(layer.positionTimes);
    out.Int(static_cast<int32_t>(layer.alphas.size()));
    for (const auto& a : layer.alphas) {
        out.Int(a ? 1 : 0);
        if (a) {
            out.Float(*a);
        }
    }
    out.Times(layer.alphaTimes);
    for (bool flag : {layer.loopPictures, layer.loopPositions, layer.interpolatePositions, layer.loopAlphas,
                      layer.interpolateAlphas}) {
        out.Int(flag ? 1 : 0);
    }
}

}  // namespace

Layer& Layer::AddPicture(float t, const Picture& p)
{
    pictures.push_back(p);
    pictureTimes.push_back(t);
    return *this;
}

Layer& Layer::AddPosition(float t, float x, float y)
{
    positions.push_back(Position{x, y});
    positionTimes.push_back(t);
    return *this;
}

Layer& Layer::AddAlpha(float t, float a)
{
    alphas.push_back(a);
    alphaTimes.push_back(t);
    return *this;
}

std::vector<uint8_t> Encode(const Collection& collection)
{
    Out out;
    out.Text("QUENTAX_SPRITECOLLECTION");
    out.Int(1);
    out.Int(static_cast<int32_t>(collection.sprites.size()));
    for (const auto& sprite : collection.sprites) {
        out.Int(sprite ? 1 : 0);
        if (!sprite) {
            continue;
        }
        out.Text(sprite->name);
        out.Int(static_cast<int32_t>(sprite->animations.size()));
        for (const Animation& a : sprite->animations) {
            out.Text(a.name);
            out.Int(static_cast<int32_t>(a.layers.size()));
            for (const auto& layer : a.layers) {
                out.Int(layer ? 1 : 0);
                if (layer) {
                    PutLayer(out, *layer);
                }
            }
        }
    }
    return out.bytes;
}

bool WriteFile(const Collection& collection, const std::string& path)
{
    std::vector<uint8_t> bytes = Encode(collection);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace spritewriter
