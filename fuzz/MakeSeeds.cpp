// MakeSeeds.cpp: writes the fuzz targets' seed corpora with our own writers (fuzz_seeds CORPUS_DIR).
//
// Every seed is a small good file of its kind, made by the same code that makes the game's data or
// by the game's own writers, so the fuzzers start from inputs that get past every header.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/Stream.h"
#include "data/StreamValues.h"
#include "game/Board.h"
#include "game/LevelRecording.h"
#include "game/LevelRules.h"
#include "makedata/BmpWriter.h"
#include "makedata/WaveWriter.h"
#include "spritewriter/SpriteWriter.h"

namespace {

typedef std::vector<uint8_t> Bytes;

std::filesystem::path root;
// Seed adds one for each call, and main prints the total at the end.
int written = 0;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    // Does nothing when the folder exists, so several seeds can share a target. The file is then
    // opened with trunc, so a second run replaces a seed of the same name instead of adding to it.
    std::filesystem::create_directories(root / target);
    std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++written;
}

// Collects what the game's writers put out. Write appends and reports the full count as taken;
// count must not be negative. The bytes are public, so a caller can also push raw bytes in front
// of what the writers add.
class Memory : public OutputStream {
public:
    int32_t Write(const void* data, int32_t count) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    Bytes bytes;
};

// Goes through the game's own WriteInt32, so hand-built files get their byte order from the game's
// writer and not from this machine's memory layout.
Bytes Int32(int32_t v)
{
    Memory m;
    WriteInt32(&m, v);
    return m.bytes;
}

// Builds a new vector, so a caller may pass its own growing buffer as the first part and assign
// the result back to it, as HighScoreFile does.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Gives the characters alone, with no length and no closing zero; where a format wants a length,
// the caller joins an Int32 in front.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Bitmaps()
{
    makedata::Pixels565 small;
    small.width = 3;
    small.height = 2;
    small.pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    Seed("bitmap", "standard-3x2.bmp", makedata::EncodeStandardBmp(small));
    makedata::IndexedPixels indexed;
    indexed.width = 7;
    indexed.height = 5;
    indexed.palette = {0x0000, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F};
    for (int i = 0; i < 35; ++i) {
        // The first 20 pixels come in runs of four (0,0,0,0,1,1,1,1 up to 4), the last 15 change
        // at every pixel (2,0,1,2,...), so the compressed form gets both repeats and non-repeats.
        // Every index must stay below the palette's six entries, and the count must be 7 x 5 = 35.
        indexed.indices.push_back(static_cast<uint8_t>(i < 20 ? (i / 4) % 6 : (i % 3)));
    }
    Seed("bitmap", "packed-raw-7x5.bmp", makedata::EncodePackedBmp(indexed, makedata::PackedForm::Raw));
    Seed("bitmap", "packed-compressed-7x5.bmp", makedata::EncodePackedBmp(indexed, makedata::PackedForm::Compressed));
}

// The key colour is filled in even when keyed is false, and the region stays unset unless asked
// for, so the two flags give pictures with and without each option.
spritewriter::Picture Picture(const char* bitmap, bool keyed, bool region)
{
    spritewriter::Picture p;
    p.bitmap = bitmap;
    p.key = 0xFF0000;
    p.keyed = keyed;
    if (region) {
        p.region = spritewriter::Region{1, 0, 2, 2};
    }
    return p;
}

void Sprites()
{
    namespace sw = spritewriter;
    Seed("sprites", "empty.gan", sw::Encode(sw::Collection()));

    sw::Layer still;
    still.name = "STILL";
    still.AddPicture(0.0f, Picture("Data\\a.bmp", false, false)).AddPosition(0.0f, 10.0f, 20.0f);
    sw::Layer moving;
    moving.name = "MOVING";
    moving.AddPicture(0.0f, Picture("Data\\a.bmp", true, true)).AddPicture(0.5f, Picture("Data\\b.bmp", false, false));
    moving.AddPosition(0.0f, 0.0f, 0.0f).AddPosition(1.0f, 100.0f, 50.0f);
    moving.AddAlpha(0.0f, 0.0f).AddAlpha(1.0f, 1.0f);
    moving.loopPictures = moving.loopPositions = moving.interpolatePositions = true;
    moving.loopAlphas = moving.interpolateAlphas = true;
    sw::Layer sparse;
    sparse.name = "SPARSE";
    // An entry without a picture still has a time: pictures and pictureTimes are parallel lists,
    // so both get a push. The empty position below is paired with its time in the same way.
    sparse.pictures.push_back(std::nullopt);
    sparse.pictureTimes.push_back(0.0f);
    sparse.AddPicture(2.0f, Picture("Data\\b.bmp", true, false));
    sparse.positions.push_back(std::nullopt);
    sparse.positionTimes.push_back(0.0f);

    sw::Sprite scene;
    scene.name = "STD_SCENE";
    scene.animations.push_back(sw::Animation{"TITLE", {still, moving}});
    scene.animations.push_back(sw::Animation{"MAINMENU_SELECT_IN", {std::nullopt, sparse}});
    // The name differs from TITLE above only in case.
    scene.animations.push_back(sw::Animation{"title", {still}});  // a duplicate name: dropped
    sw::Sprite kestan;
    kestan.name = "KESTAN";
    kestan.animations.push_back(sw::Animation{"VELMARIS", {still, still, still, still}});
    sw::Collection two;
    two.sprites.push_back(scene);
    // An empty slot between two real sprites, so a reader has to go on past it to reach the last
    // one.
    two.sprites.push_back(std::nullopt);
    two.sprites.push_back(kestan);
    Seed("sprites", "two-sprites.gan", sw::Encode(two));

    sw::Collection missing;
    sw::Sprite lone;
    lone.name = "LONE";
    sw::Layer gone;
    gone.AddPicture(0.0f, Picture("Data\\missing.bmp", false, false)).AddPosition(0.0f, 1.0f, 1.0f);
    lone.animations.push_back(sw::Animation{"A", {gone, still}});
    missing.sprites.push_back(lone);
    Seed("sprites", "missing-bitmap.gan", sw::Encode(missing));
}

void Waves()
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 400; ++i) {
        // A sawtooth that repeats every 40 samples and runs from -16000 to 39 * 800 - 16000 =
        // 15200, inside the 16-bit range.
        samples.push_back(static_cast<int16_t>((i % 40) * 800 - 16000));
    }
    Seed("wave", "short-8000.wav", makedata::EncodeWave(samples, 8000));
    // Past the 12288 bytes of the buffer block: the sound is streamed.
    samples.clear();
    // 6300 samples of two bytes are 12600 bytes, just over the 12288 limit; fewer than 6145
    // samples would no longer pass it.
    for (int i = 0; i < 6300; ++i) {
        samples.push_back(static_cast<int16_t>((i * 37) % 30000 - 15000));
    }
    Seed("wave", "streamed-11025.wav", makedata::EncodeWave(samples, 11025));
}

// A payload as the saved game holds it, behind the form byte 0 (written through the scrambled stream).
Bytes Payload(const Board* board, float elapsed)
{
    Memory m;
    m.bytes.push_back(0);
    WriteInt32(&m, 1);
    // The flag says whether board state follows. With a null board it is 0 and the elapsed time
    // comes straight after it.
    WriteInt32(&m, board ? 1 : 0);
    if (board) {
        board->SaveState(&m);
    }
    WriteFloat(&m, elapsed);
    return m.bytes;
}

// One board is carried through all the stages and stored at each, so the order matters: every seed
// holds the state left by the updates and selections before it.
void SavedGames()
{
    Board fresh;
    fresh.SetColourCount(4);
    fresh.Update(1.0f / 60.0f, nullptr);  // fills the board; the stones start falling
    Seed("continue", "falling.sav", Payload(&fresh, 0.5f));
    // 600 steps of 1/60 s give the stones ten seconds to settle.
    for (int i = 0; i < 600; ++i) {
        fresh.Update(1.0f / 60.0f, nullptr);
    }
    fresh.Highlight(4, 5);
    Seed("continue", "at-rest.sav", Payload(&fresh, 120.5f));
    // Tries one position after another and stops at the first where Select returns more than zero,
    // so the board is stored right after that selection.
    for (int c = 0; c < 9; ++c) {
        if (fresh.Select(c, 9) > 0) {
            break;
        }
    }
    Seed("continue", "bursting.sav", Payload(&fresh, 302.0f));
    Seed("continue", "no-board.sav", Payload(nullptr, 10.0f));
    // The stored form: the tag and a too-short body (the checksum cannot match).
    Seed("continue", "stored-tag-only.sav", Join({Bytes{1}, Text("QTX "), Bytes(10, 0)}));
}

// Writes three tables of five entries, each a length, the name and a score. Names are taken in
// turn and start again when used up, so the list must not be empty. With base 41000, table 1,
// entry 2 scores 41000 * 3 + 1 = 123001; the added table number keeps the tables apart.
Bytes HighScoreFile(const std::vector<std::string>& names, int32_t base)
{
    Bytes b;
    for (int t = 0; t < 3; ++t) {
        for (int e = 0; e < 5; ++e) {
            const std::string& name = names[static_cast<size_t>(t * 5 + e) % names.size()];
            b = Join({b, Int32(static_cast<int32_t>(name.size())), Text(name), Int32(base * (e + 1) + t)});
        }
    }
    return b;
}

void StateFiles()
{
    // The default tables exactly as the game writes them.
    Bytes defaults;
    const int32_t scores[] = {30000, 50000, 70000, 100000, 200000};
    for (int t = 0; t < 3; ++t) {
        for (int32_t s : scores) {
            defaults = Join({defaults, Int32(3), Text("QTX"), Int32(s)});
        }
    }
    Seed("highscore", "defaults.dat", defaults);
    // The names run from empty to 18 characters, the longest the high score target types itself.
    Seed("highscore", "names.dat", HighScoreFile({"", "A", "Marina Oyelaran", "~ !{}", "123456789012345678"}, 41000));

    Seed("soundsetting", "on.dat", Int32(1));
    Seed("soundsetting", "off.dat", Int32(0));
    // Two bytes, where a whole setting takes four.
    Seed("soundsetting", "short.dat", Bytes{1, 0});

    Seed("namerecord", "finished.dat", Int32(0));
    // The second number is the length of the text behind it, so the two must be changed together.
    Seed("namerecord", "unfinished.dat", Join({Int32(2), Int32(5), Text("Velma")}));
    Seed("namerecord", "unfinished-empty.dat", Join({Int32(2), Int32(0)}));
    Seed("namerecord", "saved-game-tag.dat", Join({Text("QTX "), Bytes(12, 7)}));
}

// A few frames of each input kind, and a whole level of 303 s at 60 frames a second played by
// the rules with taps and keys, as the game's recorder writes it.
void Recordings()
{
    LevelRecorder short_;
    short_.Begin("stage-1", 2, 7);
    short_.AddFrame(0);
    // The remainder keeps the role below kRoleCount however many kinds there are, and the frames
    // alternate between 16 and 17 ms.
    for (int kind = 0; kind < kEventKindCount; ++kind) {
        short_.AddEvent(static_cast<LevelEventKind>(kind), kind % kRoleCount, 20 + kind, 60 + kind);
        short_.AddFrame(16 + kind % 2);
    }
    Bytes bytes;
    String reason;
    WriteLevelRecording(short_.GetRecording(), &bytes, &reason);
    Seed("recording", "every-kind.vmlr", bytes);

    LevelRecorder level;
    level.Begin("", 1, 99);
    // Starts from the same 99 that Begin was given above. Keep the two equal, so that the
    // recording names the seed the level was really played with.
    StoneRandom random(99);
    Board* board = new Board;
    board->SetRandom(&random);
    board->SetColourCount(4);
    LevelRules rules;
    rules.Start(board, 0.0f);
    LevelInput input;
    LevelFrame frame;
    // The rules decide when the level is over; the loop has no frame limit of its own.
    for (uint32_t i = 0; !frame.ended; ++i) {
        if (i % 50 == 10 || i % 50 == 20) {
            Point p(12 + static_cast<int32_t>(i * 7 % 216), 52 + static_cast<int32_t>(i * 13 % 240));
            // The second tap of a pair repeats the point of the one ten frames earlier: at i = 10
            // the point is (12 + 70, 52 + 130) = (82, 182), and i = 20 gives the same. The
            // remainders keep x in 12 to 227 and y in 52 to 291, on the 240 x 320 screen.
            p = i % 50 == 20 ? Point(12 + static_cast<int32_t>((i - 10) * 7 % 216), 52 + static_cast<int32_t>((i - 10) * 13 % 240)) : p;
            input.Tap(p);
            level.AddEvent(kEventTap, 0, p.x, p.y);
        }
        if (i % 97 == 0) {
            input.Release(kLevelKeyStart);
            level.AddEvent(kEventRelease, kRoleStart, 0, 0);
        }
        // Frames last whole milliseconds, so 17, 17 and 16 make 50 ms for three frames, an exact
        // average of 60 a second. The first frame takes no time.
        uint32_t ms = i == 0 ? 0 : (i % 3 == 0 ? 16 : 17);
        // The recorder and the rules get the same ms, and this frame's events went to both before
        // it. Changing one side alone would make the recording differ from the level played.
        level.AddFrame(ms);
        rules.Update(static_cast<float>(ms) * 0.001f, &input, &frame);
    }
    WriteLevelRecording(level.GetRecording(), &bytes, &reason);
    Seed("recording", "whole-level.vmlr", bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
        return 2;
    }
    // Must be set before the calls below, since Seed puts every path under it.
    root = argv[1];
    Bitmaps();
    Sprites();
    Waves();
    SavedGames();
    StateFiles();
    Recordings();
    std::printf("fuzz_seeds: %d seeds under %s\n", written, root.string().c_str());
    return 0;
}
