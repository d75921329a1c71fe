// SoundTest.cpp: wave files loaded, played whole or streamed, looped, stopped and restarted on the headless device.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "WaveFixture.h"
#include "data/ProgramFolder.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "sound/Sound.h"

namespace {

// Fixture for Sound played on a headless wave device. A test writes a wave file with Put, loads
// it, plays it and then compares what the device recorded with the bytes that went in. The device
// and its counters last for a whole test unless UseSpeed replaces them, so loops over several
// cases take a mark first and compare from there.
class SoundTest : public WaveFolderTest {
protected:
    SoundTest() { UseSpeed(0.0); }
    // The backend is unregistered here because this body runs before the device member is freed;
    // the platform layer would otherwise be left with a pointer to a dead object.
    ~SoundTest() override { PlatSetWaveOutBackend(nullptr); }

    // A fresh device backend; 0 plays every buffer at once.
    void UseSpeed(double speed)
    {
        // Unregistered before reset() destroys the old device, so the platform layer is not
        // pointing at it meanwhile. The new device starts with fresh counters and an empty record.
        // The tests call this while no Sound is alive.
        PlatSetWaveOutBackend(nullptr);
        device.reset(new HeadlessWaveOut(speed));
        PlatSetWaveOutBackend(device.get());
    }

    // Suits sounds that end by themselves. The ASSERT returns from this helper alone, so after a
    // failed wait the calling test carries on with its own checks.
    void PlayToEnd(Sound& sound, bool loop = false)
    {
        sound.Play(loop);
        ASSERT_TRUE(WaitUntil([&] { return !sound.IsPlaying(); }));
    }

    std::unique_ptr<HeadlessWaveOut> device;
};

TEST_F(SoundTest, ChunkLayoutsGiveTheDataStart)
{
    WaveShape stereo16;
    stereo16.channels = 2;
    stereo16.bits = 16;
    stereo16.rate = 22050;
    struct Case {
        const char* name;
        WaveChunks chunks;
        WaveShape shape;
        uint32_t dataStart;
    };
    // The plain layout puts the samples at 12 (RIFF header) + 8 + 16 (format chunk) + 8 (data
    // header) = 44. A 12-byte chunk between makes it 56, an 18-byte format chunk adds 2 more for
    // 58, the odd chunk takes 14 bytes with its pad byte, and a 40-byte extensible format chunk
    // adds 24 for 68.
    const Case cases[] = {
        {"format chunk then data", WaveChunks::Plain, WaveShape(), 44},
        {"12-byte chunk between", WaveChunks::Fact, WaveShape(), 56},
        {"18-byte format chunk and 12-byte chunk", WaveChunks::LongFormat, stereo16, 58},
        {"odd-sized chunk with its pad byte", WaveChunks::OddList, stereo16, 58},
        {"extensible PCM", WaveChunks::Extensible, stereo16, 68},
        {"extensible 8-bit PCM", WaveChunks::Extensible, WaveShape(), 68},
    };
    // 3000 bytes divide evenly into the four-byte frames of stereo16, so the expected length is
    // the full size for both shapes.
    const Bytes data = Pattern(3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound;
        ASSERT_TRUE(sound.Load(Put("Boom.wav", WaveFile(data, c.chunks, c.shape))));
        EXPECT_EQ(sound.DataStart(), c.dataStart);
        EXPECT_EQ(sound.DataLength(), data.size());
        EXPECT_EQ(sound.Format().channels, c.shape.channels);
        EXPECT_EQ(sound.Format().samplesPerSec, c.shape.rate);
        EXPECT_EQ(sound.Format().bitsPerSample, c.shape.bits);
        EXPECT_EQ(sound.Format().formatTag, PLAT_WAVE_FORMAT_PCM);  // what the device is given
        EXPECT_TRUE(sound.Refusal().IsEmpty());
        // The device keeps its record from one case to the next; the mark makes the comparison
        // start at this case's first buffer.
        const size_t mark = device->Played().size();
        PlayToEnd(sound);
        EXPECT_EQ(Joined(device->Played(), mark), data);
    }
}

TEST_F(SoundTest, DataSizeDecidesBetweenMemoryAndStreaming)
{
    struct Case {
        uint32_t size;
        bool single;
        std::vector<uint32_t> buffers;  // as the device plays one pass
    };
    // The border is three buffers of 4096 bytes, 12288. Up to there the sound goes out as one
    // buffer of its full size; one byte more and it is streamed in pieces of 4096 with the
    // remainder last, as 18192 - 4 * 4096 = 1808.
    const Case cases[] = {
        {4096, true, {4096}},
        {12288, true, {12288}},
        {12289, false, {4096, 4096, 4096, 1}},
        {16384, false, {4096, 4096, 4096, 4096}},
        {18192, false, {4096, 4096, 4096, 4096, 1808}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes data = Pattern(c.size);
        Sound sound;
        ASSERT_TRUE(sound.Load(Put("Fall.wav", WaveFile(data))));
        EXPECT_EQ(sound.IsSingleBuffer(), c.single);
        // Played once it ends after its last buffer; played again it starts over from the start.
        for (int pass = 0; pass < 2; ++pass) {
            const size_t mark = device->Played().size();
            PlayToEnd(sound);
            EXPECT_EQ(Lengths(device->Played(), mark), c.buffers);
            EXPECT_EQ(Joined(device->Played(), mark), data);
        }
    }
    // Refilling a streamed buffer is allowed once the device has given it back, so this count has
    // to stay at zero over both passes of all sizes.
    EXPECT_EQ(device->HeldBufferChanges(), 0);
}

TEST_F(SoundTest, LoopingStreamedSoundWrapsWithoutGapOrRepeat)
{
    // The sizes end in a last buffer of 1 byte, of a full 4096 bytes and of 1808 bytes, so the
    // wrap to the start is tried after a tiny, a whole and a partial buffer.
    for (uint32_t size : {12289u, 16384u, 18192u}) {
        SCOPED_TRACE(size);
        const Bytes data = Pattern(size, size);
        Sound music;
        ASSERT_TRUE(music.Load(Put("Menu.wav", WaveFile(data))));
        size_t mark = device->Played().size();
        const size_t before = device->PlayedBytes();
        music.Play(true);
        // More than three passes have to be heard, so the record contains the seams at size, 2 *
        // size and 3 * size. PlayedBytes runs on from the earlier sizes, hence the subtraction by
        // way of before.
        ASSERT_TRUE(WaitUntil([&] { return device->PlayedBytes() > before + 3 * size + 100; }));
        music.Stop();
        EXPECT_FALSE(music.IsPlaying());
        const Bytes looped = Joined(device->Played(), mark);
        ASSERT_GT(looped.size(), 3u * size);
        size_t wrong = 0;
        // Byte i of the loop must be byte i % size of the file: for 12289, byte 12289 is the
        // file's first again. A dropped or doubled byte at a seam shifts everything after it.
        // Mismatches are counted so that a shift gives one failure and not thousands.
        for (size_t i = 0; i < looped.size(); ++i) {
            wrong += looped[i] != data[i % size];
        }
        EXPECT_EQ(wrong, 0u);
        // The stop rewound it: the next play starts at the first byte.
        mark = device->Played().size();
        PlayToEnd(music);
        EXPECT_EQ(Joined(device->Played(), mark), data);
    }
    EXPECT_EQ(device->HeldBufferChanges(), 0);
}

TEST_F(SoundTest, StopLeavesSingleBufferAndSilentSoundsAlone)
{
    const Bytes shortData = Pattern(5000);
    Sound effect;
    ASSERT_TRUE(effect.Load(Put("Fall.wav", WaveFile(shortData))));
    // At speed 0 the buffer would be finished before Stop could be tried. Pausing holds it in the
    // queue, so the sound is certainly still playing at that moment.
    device->SetPaused(true);
    effect.Play(false);
    ASSERT_TRUE(WaitUntil([&] { return device->QueuedBuffers() == 1; }));
    // Stop does nothing to a single-buffer sound that is not looping: its buffer stays queued, the
    // device is not reset, and after the pause it plays to its end.
    effect.Stop();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(device->QueuedBuffers(), 1);
    EXPECT_EQ(device->Resets(), 0);
    device->SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return !effect.IsPlaying(); }));
    EXPECT_EQ(Joined(device->Played()), shortData);

    const Bytes longData = Pattern(20000, 9);
    Sound music;
    ASSERT_TRUE(music.Load(Put("Menu.wav", WaveFile(longData))));
    // This streamed sound has not been played yet. Stopping it must not reset the device, nor
    // disturb the full play that follows.
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(device->Resets(), 0);
    const size_t mark = device->Played().size();
    PlayToEnd(music);
    EXPECT_EQ(Joined(device->Played(), mark), longData);

    // Set looping, a single-buffer sound would never end: Stop ends that one.
    const size_t before = device->PlayedBytes();
    effect.Play(true);
    ASSERT_TRUE(WaitUntil([&] { return device->PlayedBytes() > before + 3 * shortData.size(); }));
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(device->QueuedBuffers(), 0);
    // The one reset of the whole test: the two earlier stops caused none.
    EXPECT_EQ(device->Resets(), 1);
}

TEST_F(SoundTest, PlayWhileSoundingRestartsFromTheStart)
{
    for (uint32_t size : {5000u, 20000u}) {
        SCOPED_TRACE(size);
        // A new device for each size, so the reset count starts at zero and the whole record
        // belongs to this sound, with no mark needed.
        UseSpeed(0.0);
        const Bytes data = Pattern(size, 3);
        Sound sound;
        ASSERT_TRUE(sound.Load(Put("Boom.wav", WaveFile(data))));
        device->SetPaused(true);
        sound.Play(false);
        // A paused device holds the one buffer of a short sound, or the three that a streamed
        // sound keeps queued. Waiting for that number makes sure the first Play has handed over
        // its buffers before the second one comes.
        const int32_t held = sound.IsSingleBuffer() ? 1 : 3;
        ASSERT_TRUE(WaitUntil([&] { return device->QueuedBuffers() == held; }));
        // The second Play resets the device, which drops the held buffers unplayed. The record
        // must therefore hold the data once, not a piece of the first play followed by the whole.
        sound.Play(false);
        EXPECT_EQ(device->Resets(), 1);
        device->SetPaused(false);
        ASSERT_TRUE(WaitUntil([&] { return !sound.IsPlaying(); }));
        EXPECT_EQ(Joined(device->Played()), data);
        EXPECT_EQ(device->HeldBufferChanges(), 0);
    }

    // Restarted part-way through: whole buffers of a first pass, then the whole sound.
    UseSpeed(100.0);
    const Bytes data = Pattern(20000, 4);
    Sound music;
    ASSERT_TRUE(music.Load(Put("Menu.wav", WaveFile(data))));
    music.Play(false);
    ASSERT_TRUE(WaitUntil([&] { return device->PlayedBytes() >= 4096; }));
    PlayToEnd(music);
    const Bytes played = Joined(device->Played());
    // Keeps the unsigned subtraction below from wrapping and the iterators inside the record.
    ASSERT_GE(played.size(), data.size());
    const size_t first = played.size() - data.size();
    // What came before the last full pass is cut at a buffer's end, such as 4096 or 8192 bytes. It
    // is all 20000, which is no multiple of 4096, when the first pass had already ended before the
    // restart.
    EXPECT_TRUE(first % 4096 == 0 || first == data.size());
    EXPECT_EQ(Bytes(played.begin(), played.begin() + first), Bytes(data.begin(), data.begin() + first));
    EXPECT_EQ(Bytes(played.begin() + first, played.end()), data);
    EXPECT_EQ(device->HeldBufferChanges(), 0);
}

// Overwrites count bytes at the given offset and keeps the length, so later offsets in the file
// still hold. The count is passed separately because the replacement may contain zero bytes, as a
// chunk size does. The range must lie inside the bytes.
Bytes Spliced(Bytes bytes, size_t at, const char* with, size_t count)
{
    bytes.erase(bytes.begin() + at, bytes.begin() + at + count);
    bytes.insert(bytes.begin() + at, with, with + count);
    return bytes;
}

// The header values are taken as given, even when they contradict each other, and the amount of
// sample data is chosen apart from them.
Bytes WithFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align, size_t dataBytes)
{
    WaveShape shape;
    shape.formatTag = tag;
    shape.channels = channels;
    shape.rate = rate;
    shape.bits = bits;
    shape.blockAlign = align;
    return WaveFile(Pattern(dataBytes), WaveChunks::Plain, shape);
}

TEST_F(SoundTest, RefusedFileLeavesTheSoundEmptyAndSilent)
{
    const Bytes good = WaveFile(Pattern(2000));  // data chunk header at 36, samples from 44
    // Bytes 0 to 11 are the RIFF header, 12 to 35 the format chunk and the rest the data chunk.
    // The last two change places, so the total length stays right and the order is the one thing
    // wrong.
    Bytes dataFirst(good.begin(), good.begin() + 12);
    dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
    dataFirst.insert(dataFirst.end(), good.begin() + 12, good.begin() + 36);
    // Starts from a valid 16-bit extensible file and lets the case spoil one point of it. The
    // change runs after the defaults are set, so it can also replace the 16 bits.
    auto extensible = [](void (*change)(WaveShape&)) {
        WaveShape shape;
        shape.bits = 16;
        change(shape);
        return WaveFile(Pattern(400), WaveChunks::Extensible, shape);
    };
    Bytes shortExtensible = extensible([](WaveShape&) {});
    // Offset 16 is the low byte of the format chunk's size.
    shortExtensible[16] = 18;  // the format chunk ends before the extension's fields
    struct Case {
        const char* name;
        Bytes file;  // empty: no file at all
        const char* reason;
    };
    // Each case is meant to meet one particular check, so the other values agree: three 16-bit
    // channels come with alignment 6, and 24-bit mono with 3. The cuts fall at 30, inside the
    // format chunk, at 36, right behind it, and at 1044, which leaves 1044 - 44 = 1000 of the 2000
    // sample bytes.
    const Case cases[] = {
        {"missing file", Bytes(), "the file cannot be opened"},
        {"not RIFF", Spliced(good, 0, "RIFX", 4), "not a RIFF WAVE file"},
        {"not WAVE", Spliced(good, 8, "AVI ", 4), "not a RIFF WAVE file"},
        {"cut inside the format chunk", Bytes(good.begin(), good.begin() + 30), "the file ends inside the format chunk"},
        {"cut before the data chunk", Bytes(good.begin(), good.begin() + 36), "no data chunk"},
        {"cut inside the samples", Bytes(good.begin(), good.begin() + 1044),
         "a data chunk of 2000 bytes, longer than the 1000 bytes left in the file"},
        {"no data chunk", Spliced(good, 36, "junk", 4), "no data chunk"},
        {"data chunk before the format chunk", dataFirst, "a data chunk before the format chunk"},
        {"format chunk under 16 bytes", Spliced(good, 16, "\x0e\0\0\0", 4), "format chunk of 14 bytes, under 16"},
        {"no sample data", WaveFile(Bytes()), "no whole sample frame of data"},
        {"float samples", WithFormat(3, 1, 8000, 32, 4, 400), "format tag 3, not PCM (1)"},
        {"three channels", WithFormat(1, 3, 8000, 16, 6, 600), "3 channels, not 1 or 2"},
        {"24-bit samples", WithFormat(1, 1, 8000, 24, 3, 300), "24 bits per sample, not 8 or 16"},
        {"rate 0", WithFormat(1, 1, 0, 8, 1, 100), "0 samples per second, not 1000 to 192000"},
        {"rate 1000000", WithFormat(1, 1, 1000000, 8, 1, 100), "1000000 samples per second, not 1000 to 192000"},
        {"block alignment not channels x bits", WithFormat(1, 2, 8000, 16, 2, 400),
         "block alignment 2, not channels x bits / 8 = 4"},
        {"less than one sample frame", WithFormat(1, 2, 8000, 16, 4, 3), "no whole sample frame of data"},
        {"extensible float", extensible([](WaveShape& s) { s.formatTag = 3; s.bits = 32; }),
         "extensible format with sub-format 3 (float), not PCM"},
        {"extensible with fewer valid bits", extensible([](WaveShape& s) { s.validBits = 12; }),
         "extensible format with 12 valid bits in samples of 16"},
        {"extensible with cbSize 0", extensible([](WaveShape& s) { s.cbSize = 0; }),
         "extensible format with cbSize 0, under 22"},
        {"extensible with a foreign sub-format", extensible([](WaveShape& s) { s.knownGuid = false; }),
         "extensible format with an unknown sub-format"},
        {"extensible cut to 18 bytes", shortExtensible, "extensible format chunk of 18 bytes, under 40"},
        {"extensible 24-bit PCM", extensible([](WaveShape& s) { s.bits = 24; }), "24 bits per sample, not 8 or 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound;
        // A good sound is loaded first, so the refusal has to clear out a loaded sound and not
        // merely leave a new one empty.
        ASSERT_TRUE(sound.Load(Put("Good.wav", good)));
        const String path = c.file.empty() ? ProgramFolder() + "Data\\Absent.wav" : Put("Bad.wav", c.file);
        EXPECT_FALSE(sound.Load(path));
        EXPECT_FALSE(sound.IsLoaded());
        EXPECT_STREQ(sound.Refusal().CStr(), c.reason);
        EXPECT_EQ(device->OpenDevices(), 0);  // the earlier sound was closed
        // Both ways of playing must do nothing on an empty sound. The played bytes can be compared
        // with zero in every case because the good sound is never played.
        sound.Play(true);
        sound.Play(false);
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_EQ(device->QueuedBuffers(), 0);
        EXPECT_EQ(device->PlayedBytes(), 0u);
    }
}

TEST_F(SoundTest, RefusalsAreLoggedAndWaveplaySaysTheSame)
{
    std::filesystem::create_directories(scratch / "Log");
    PlatDateTime when = {2003, 12, 31, 23, 59, 59};
    // The fixed clock decides both the log's file name, 2003_12_31.log, and the 23:59:59 at the
    // start of its line.
    PlatSetFixedLocalTime(&when);
    const String floatPath = Put("Float.wav", WithFormat(3, 1, 8000, 32, 4, 400));
    Sound sound;
    EXPECT_FALSE(sound.Load(floatPath));
    EXPECT_FALSE(sound.Load(ProgramFolder() + "Data\\Absent.wav"));  // a missing sound is silent
    device->SetRefuseOpen(true);
    EXPECT_FALSE(sound.Load(Put("Boom.wav", WaveFile(Pattern(2000)))));  // so is a machine without sound
    PlatSetFixedLocalTime(nullptr);
    Bytes log = scratch.Read("Log/2003_12_31.log");
    // The whole log is compared, which also shows that the missing file and the refused device
    // added no line of their own.
    EXPECT_EQ(std::string(log.begin(), log.end()),
              std::string("23:59:59\tError : Can't load wave in Sound::Load: ") + floatPath.CStr() +
                  ": format tag 3, not PCM (1)\n");
#ifdef WAVEPLAY_BIN
    const std::string file = (scratch / "Data/Float.wav").string();
    const std::string out = (scratch / "out.txt").string();
    int status = std::system(("SDL_AUDIODRIVER=dummy " WAVEPLAY_BIN " " + file + " >" + out + " 2>&1").c_str());
    Bytes said = scratch.Read("out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(std::string(said.begin(), said.end()), file + ": not loaded: format tag 3, not PCM (1)\n");
#endif
}

#ifdef WAVEPLAY_BIN
// waveplay looping a sound for a minute ends soon after each ending signal, with the status of a good
// run (a background job of a script starts with SIGINT and SIGQUIT ignored: they are restored here).
TEST_F(SoundTest, WaveplayEndsOnEveryEndingSignal)
{
    Put("Menu.wav", WaveFile(Pattern(20000)));
    const std::string path = (scratch / "Data/Menu.wav").string();
    for (const char* signal : {"INT", "TERM", "HUP", "QUIT"}) {
        // The shell starts waveplay in the background, gives it half a second to get going,
        // signals it by its process id and ends with the status that wait returns. A waveplay
        // killed by the signal would show as 128 plus its number, 143 for TERM, and one that
        // ignores it is cut off by timeout with 124.
        std::string run = std::string("timeout 20 sh -c 'SDL_AUDIODRIVER=dummy env --default-signal=INT,QUIT ") +
                          WAVEPLAY_BIN + " --loop 60000 " + path + " >/dev/null & p=$!; sleep 0.5; kill -" +
                          signal + " $p; wait $p'";
        int status = std::system(run.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal << ": 124 is a waveplay still playing after 20 s";
    }
}
#endif

TEST_F(SoundTest, RefusedDeviceLeavesTheSoundEmpty)
{
    const String path = Put("Boom.wav", WaveFile(Pattern(2000)));
    Sound sound;
    device->SetRefuseOpen(true);
    EXPECT_FALSE(sound.Load(path));
    // The second way to have no device: first the backend refused to open one, now there is no
    // backend at all.
    PlatSetWaveOutBackend(nullptr);
    EXPECT_FALSE(sound.Load(path));
    sound.Play(false);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(device->OpenDevices(), 0);
}

TEST_F(SoundTest, DeviceStaysWithItsBackendOnceThatIsRemoved)
{
    Sound music;
    ASSERT_TRUE(music.Load(Put("Menu.wav", WaveFile(Pattern(20000)))));
    device->SetPaused(true);
    music.Play(true);
    ASSERT_TRUE(WaitUntil([&] { return device->QueuedBuffers() == 3; }));
    // The backend goes while the sound still has three buffers queued on it. Close must reach the
    // device it was opened on, not look up the current backend; the fixture keeps that object
    // alive for the counts below.
    PlatSetWaveOutBackend(nullptr);
    music.Close();
    EXPECT_EQ(device->QueuedBuffers(), 0);
    EXPECT_EQ(device->OpenDevices(), 0);
}

// The main thread plays, stops, reloads and destroys sounds while queue threads and notices run.
TEST_F(SoundTest, MainThreadNeverRacesTheQueueThreadOrTheNotices)
{
    for (double speed : {0.0, 20.0}) {
        SCOPED_TRACE(speed);
        UseSpeed(speed);
        const String effectPath = Put("Fall.wav", WaveFile(Pattern(2000)));
        const String musicPath = Put("Menu.wav", WaveFile(Pattern(30000)));
        const String otherPath = Put("Other.wav", WaveFile(Pattern(14000, 5)));
        {
            // The inner block destroys the sounds, some still playing, before the counts are read
            // and before the next UseSpeed replaces the device.
            Sound effect;
            Sound music;
            ASSERT_TRUE(effect.Load(effectPath));
            ASSERT_TRUE(music.Load(musicPath));
            music.Play(true);
            for (int i = 0; i < 150; ++i) {
                // The effect is restarted on each turn and set looping on every seventh; the next
                // turn's Play takes it out of the loop again.
                effect.Play(i % 7 == 0);
                if (i % 10 == 0) {
                    music.Stop();
                    music.Play(i % 20 == 0);
                }
                // Turns 25, 75 and 125 load over the music without stopping it first, going to the
                // other file, back, and to the other again.
                if (i % 50 == 25) {
                    ASSERT_TRUE(music.Load(i % 100 == 25 ? otherPath : musicPath));
                    music.Play(true);
                }
                // Pauses of 0, 1 and 2 ms in turn shift the calls against the queue thread, so
                // they meet it at different points.
                PlatSleep(i % 3);
            }
            // Destroyed first, right after its looping Play, while its buffers may still be on
            // their way to the device.
            Sound leftPlaying;
            ASSERT_TRUE(leftPlaying.Load(otherPath));
            leftPlaying.Play(true);
        }
        EXPECT_EQ(device->OpenDevices(), 0);
        EXPECT_EQ(device->QueuedBuffers(), 0);
        EXPECT_EQ(device->HeldBufferChanges(), 0);
    }
}

}  // namespace

TEST_F(SoundTest, WithoutThreadsPlayHandsTheBuffersOverItself)
{
    // From here Play has no queue thread to lean on and must fill and queue the first buffers
    // before it returns.
    PlatSetThreadsAvailable(false);
    // One size fits a single buffer. The other is 100 bytes over three, so a fourth piece is still
    // to be handed over after the pause, again without a thread.
    for (uint32_t size : {1000u, 3u * Sound::kBufferBytes + 100}) {
        SCOPED_TRACE(size);
        const Bytes data = Pattern(size, size);
        Sound sound;
        ASSERT_TRUE(sound.Load(Put("Menu.wav", WaveFile(data))));
        device->SetPaused(true);
        const size_t mark = device->Played().size();
        sound.Play(false);
        // No thread to wait for: the device holds the first buffers as soon as Play returns.
        EXPECT_EQ(device->QueuedBuffers(), sound.IsSingleBuffer() ? 1 : Sound::kBufferCount);
        device->SetPaused(false);
        ASSERT_TRUE(WaitUntil([&] { return !sound.IsPlaying(); }));
        EXPECT_EQ(Joined(device->Played(), mark), data);
    }
    PlatSetThreadsAvailable(true);
}
