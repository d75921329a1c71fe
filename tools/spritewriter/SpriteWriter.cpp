// SpriteWriter.cpp: writes and reads back little-endian records nested collection > sprite > animation > layer > picture.
#include "spritewriter/SpriteWriter.h"

#include <cstdio>
#include <cstring>

namespace spritewriter {

namespace {

// Turns a collection tree into one flat run of bytes and back again. Encode drives Out through the
// Put functions, and Decode drives In through the Get functions in the same field order, so a
// field added or moved on one side must change on the other as well. Lists carry a count in front,
// and slots that may be empty carry a flag, which keeps the index of an absent element. On the
// reading side a single cursor and a sticky error are shared by all the Get functions, so the
// first problem ends the whole walk.
class Out {
public:
    // Lowest byte first whatever the host's byte order: 1 becomes 01 00 00 00. Going through
    // unsigned keeps the shifts well defined for negative values.
    void Int(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; i++) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    // Stores the bit pattern unchanged, so 1.0f (0x3F800000) is written as 00 00 80 3F.
    void Float(float f)
    {
        int32_t v;
        memcpy(&v, &f, 4);
        Int(v);
    }
    // The length counts bytes and no terminator follows: "abc" takes 4 + 3 = 7 bytes.
    void Text(const std::string& s)
    {
        Int(static_cast<int32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Writes its own count even though the key list before it has one; In::Times insists that the
    // two agree.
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
    // The four edges follow only when this flag is 1, so a picture of the whole bitmap is 16 bytes
    // shorter.
    out.Int(p.region ? 1 : 0);
    if (p.region) {
        out.Int(p.region->left);
        out.Int(p.region->top);
        out.Int(p.region->right);
        out.Int(p.region->bottom);
    }
}

// Writes three pairs of parallel lists, keys first and then their times. An absent key shrinks to
// a lone 0 flag but still has its time, so key i and time i stay together.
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
    // The order here must match the flags array in GetLayer; nothing in the bytes tells one flag
    // from another.
    for (bool flag : {layer.loopPictures, layer.loopPositions, layer.interpolatePositions, layer.loopAlphas,
                      layer.interpolateAlphas}) {
        out.Int(flag ? 1 : 0);
    }
}

}  // namespace

// Grows both lists together, which keeps them the same length as the reader demands. Returns the
// layer itself so that calls can be chained. Times are stored in call order, without sorting.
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
    // The length and the 24 letters make up the 28 header bytes that Decode compares and then
    // skips.
    out.Text("QUENTAX_SPRITECOLLECTION");
    out.Int(1);
    out.Int(static_cast<int32_t>(collection.sprites.size()));
    for (const auto& sprite : collection.sprites) {
        // An absent sprite is written as its flag alone, so the sprites after it keep their
        // indexes.
        out.Int(sprite ? 1 : 0);
        if (!sprite) {
            continue;
        }
        out.Text(sprite->name);
        out.Int(static_cast<int32_t>(sprite->animations.size()));
        // Animations have no presence flag, unlike sprites and layers; GetSprite relies on that.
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
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts because buffered bytes may reach the disk only now.
    return fclose(f) == 0 && ok;
}

namespace {

// Walks the bytes with the game's reading rules; the first problem stops it and is kept as text.
class In {
public:
    // Keeps a reference, not a copy, so the vector must outlive the reader.
    explicit In(const std::vector<uint8_t>& data) : bytes(data) {}

    bool Int(int32_t* v, const char* what)
    {
        // pos never passes the end, so the subtraction cannot wrap. After a failure every further
        // read is refused here, and *v stays untouched.
        if (!ok || bytes.size() - pos < 4) {
            return Fail(std::string("the file ends inside ") + what);
        }
        uint32_t u = 0;
        for (int i = 0; i < 4; i++) {
            u |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
        }
        pos += 4;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool Float(float* f, const char* what)
    {
        int32_t v = 0;
        if (!Int(&v, what)) {
            return false;
        }
        memcpy(f, &v, 4);
        return true;
    }
    bool Text(std::string* s, const char* what)
    {
        int32_t length = 0;
        if (!Int(&length, what)) {
            return false;
        }
        s->clear();
        // A zero or negative length is read as an empty string and takes no bytes beyond the
        // length itself.
        if (length <= 0) {
            return true;
        }
        // Compared with what is left rather than by adding to pos, so a huge length cannot
        // overflow the test.
        if (static_cast<size_t>(length) > bytes.size() - pos) {
            return Fail(std::string("the length of ") + what + " runs past the end");
        }
        s->assign(reinterpret_cast<const char*>(&bytes[pos]), static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
        return true;
    }
    // A list count that the remaining bytes can hold at `minBytes` per element.
    bool Count(int32_t* n, size_t minBytes, const char* what)
    {
        // Remembered so that a bad count is reported at its own first byte, not at the byte after
        // it.
        size_t at = pos;
        if (!Int(n, what)) {
            return false;
        }
        // Refuses a count before anything is sized or looped by it: 3 elements of at least 4 bytes
        // need 12, so with 10 bytes left the count fails. The product is taken in 64 bits to keep
        // a large count from wrapping.
        if (*n < 0 || static_cast<uint64_t>(*n) * minBytes > bytes.size() - pos) {
            pos = at;
            return Fail(std::string("impossible count ") + std::to_string(*n) + " of " + what);
        }
        return true;
    }
    bool Times(std::vector<float>* times, size_t keys, const char* what)
    {
        int32_t n = 0;
        if (!Count(&n, 4, what)) {
            return false;
        }
        // One time per key is required, since the two lists are matched by index.
        if (static_cast<size_t>(n) != keys) {
            return Fail(std::string(what) + " count " + std::to_string(n) + " differs from its " +
                        std::to_string(keys) + " keys");
        }
        times->resize(static_cast<size_t>(n));
        for (float& t : *times) {
            if (!Float(&t, what)) {
                return false;
            }
        }
        return true;
    }
    // Keeps only the first problem, with the position where it arose; later calls leave the
    // message alone. It returns false in either case, so a caller can return its result directly.
    bool Fail(const std::string& what)
    {
        if (ok) {
            message = what + " (byte " + std::to_string(pos) + ")";
            ok = false;
        }
        return false;
    }

    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool ok = true;
    std::string message;
};

bool GetPicture(In& in, Picture* p)
{
    int32_t key = 0;
    int32_t keyed = 0;
    int32_t regionFlag = 0;
    if (!in.Text(&p->bitmap, "a bitmap name") || !in.Int(&key, "a key colour") || !in.Int(&keyed, "a keyed flag") ||
        !in.Int(&regionFlag, "a region flag")) {
        return false;
    }
    p->key = static_cast<uint32_t>(key);
    p->keyed = keyed != 0;
    // Only exactly 1 brings a region. Any other value reads no edges and leaves the region empty,
    // whereas the keyed flag counts any nonzero value as set.
    if (regionFlag == 1) {
        Region r;
        if (!in.Int(&r.left, "a region") || !in.Int(&r.top, "a region") || !in.Int(&r.right, "a region") ||
            !in.Int(&r.bottom, "a region")) {
            return false;
        }
        p->region = r;
    }
    return true;
}

// Any nonzero value counts as present. GetLayer also uses it for its plain on/off flags.
bool GetPresent(In& in, bool* present, const char* what)
{
    int32_t flag = 0;
    if (!in.Int(&flag, what)) {
        return false;
    }
    *present = flag != 0;
    return true;
}

bool GetPictures(In& in, Layer* layer)
{
    int32_t n = 0;
    // 4 is the smallest size of a key, since an absent one is just its flag.
    if (!in.Count(&n, 4, "picture keys")) {
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        bool present = false;
        if (!GetPresent(in, &present, "a picture flag")) {
            return false;
        }
        // The slot is added whether or not the key is present, so the list length matches the
        // count that Times checks.
        layer->pictures.emplace_back();
        // emplace() creates the picture inside the optional, and GetPicture then fills it in
        // place.
        if (present && !GetPicture(in, &layer->pictures.back().emplace())) {
            return false;
        }
    }
    return in.Times(&layer->pictureTimes, layer->pictures.size(), "picture key times");
}

bool GetPositions(In& in, Layer* layer)
{
    int32_t n = 0;
    if (!in.Count(&n, 4, "position keys")) {
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        bool present = false;
        if (!GetPresent(in, &present, "a position flag")) {
            return false;
        }
        layer->positions.emplace_back();
        if (present) {
            Position& p = layer->positions.back().emplace();
            if (!in.Float(&p.x, "a position") || !in.Float(&p.y, "a position")) {
                return false;
            }
        }
    }
    return in.Times(&layer->positionTimes, layer->positions.size(), "position key times");
}

bool GetAlphas(In& in, Layer* layer)
{
    int32_t n = 0;
    if (!in.Count(&n, 4, "opacity keys")) {
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        bool present = false;
        if (!GetPresent(in, &present, "an opacity flag")) {
            return false;
        }
        layer->alphas.emplace_back();
        if (present && !in.Float(&layer->alphas.back().emplace(), "an opacity")) {
            return false;
        }
    }
    return in.Times(&layer->alphaTimes, layer->alphas.size(), "opacity key times");
}

bool GetLayer(In& in, Layer* layer)
{
    if (!in.Text(&layer->name, "a layer name") || !GetPictures(in, layer) || !GetPositions(in, layer) ||
        !GetAlphas(in, layer)) {
        return false;
    }
    // Listed in the order PutLayer writes them.
    bool* flags[5] = {&layer->loopPictures, &layer->loopPositions, &layer->interpolatePositions, &layer->loopAlphas,
                      &layer->interpolateAlphas};
    for (bool* flag : flags) {
        if (!GetPresent(in, flag, "the layer flags")) {
            return false;
        }
    }
    return true;
}

bool GetAnimation(In& in, Animation* a)
{
    int32_t n = 0;
    if (!in.Text(&a->name, "an animation name") || !in.Count(&n, 4, "layers")) {
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        bool present = false;
        if (!GetPresent(in, &present, "a layer flag")) {
            return false;
        }
        a->layers.emplace_back();
        if (present && !GetLayer(in, &a->layers.back().emplace())) {
            return false;
        }
    }
    return true;
}

bool GetSprite(In& in, Sprite* s)
{
    int32_t n = 0;
    // An animation takes at least 8 bytes: an empty name's length and a layer count.
    if (!in.Text(&s->name, "a sprite name") || !in.Count(&n, 8, "animations")) {
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        s->animations.emplace_back();
        if (!GetAnimation(in, &s->animations.back())) {
            return false;
        }
    }
    return true;
}

}  // namespace

// On failure *error holds the first problem and *out is left empty, never half filled. Both
// pointers are used without a test, so they must be valid.
bool Decode(const std::vector<uint8_t>& bytes, Collection* out, std::string* error)
{
    *out = Collection();
    In in(bytes);
    int32_t magicLength = 0;
    int32_t version = 0;
    int32_t n = 0;
    static const char kMagic[] = "QUENTAX_SPRITECOLLECTION";
    // The size test must precede memcmp, which reads bytes 4 to 27.
    if (!in.Int(&magicLength, "the header") || magicLength != 24 || bytes.size() < 28 ||
        memcmp(&bytes[4], kMagic, 24) != 0) {
        *error = "not a sprite collection: the header is not \"QUENTAX_SPRITECOLLECTION\"";
        return false;
    }
    in.pos = 28;
    // A version that cannot be read has already set its own message, so Fail is called only for
    // one that was read and is not 1.
    if (in.Int(&version, "the version") && version != 1) {
        in.Fail("version " + std::to_string(version) + " is not 1");
    }
    if (in.ok && in.Count(&n, 4, "sprites")) {
        for (int32_t i = 0; i < n; i++) {
            bool present = false;
            // Breaking out is enough: each false from the Get functions has gone through In::Fail,
            // so in.ok is already false below.
            if (!GetPresent(in, &present, "a sprite flag")) {
                break;
            }
            out->sprites.emplace_back();
            if (present && !GetSprite(in, &out->sprites.back().emplace())) {
                break;
            }
        }
    }
    if (!in.ok) {
        *error = in.message;
        *out = Collection();
    }
    return in.ok;
}

bool ReadFile(const std::string& path, Collection* out, std::string* error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open the file";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error, so the stream's error flag has to be taken
    // here, before fclose ends its life.
    bool readError = ferror(f) != 0;
    fclose(f);
    if (readError) {
        *error = "cannot read the file";
        return false;
    }
    return Decode(bytes, out, error);
}

}  // namespace spritewriter
