// SdlWaveOutTest.cpp: the SDL mixer under SDL's dummy and disk drivers and without any audio output.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaveFixture.h"
#include "data/ProgramFolder.h"
#include "platform/sdl/SdlWaveOut.h"
#include "sound/Sound.h"

namespace {

// Bytes at even positions are `low`, at odd ones `high`, which gives equal little-endian 16-bit
// samples: 0x00 and 0x20 make 0x2000, or 8192 / 32768 = 0.25.
Bytes Constant(size_t count, uint8_t low, uint8_t high)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i] = i % 2 ? high : low;
    }
    return out;
}

// Each test names the SDL audio driver in the environment before it creates the SdlWaveOut,
// installs that as the backend, plays through Sound, and takes the backend out again after the
// sounds are closed.
class SdlWaveOutTest : public WaveFolderTest {};

TEST_F(SdlWaveOutTest, NoAudioOutputLeavesSoundsSilent)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const String path = Put("Boom.wav", WaveFile(Pattern(2000)));
    SdlWaveOut out;
    PlatSetWaveOutBackend(&out);
    {
        // The inner block destroys the sound while the backend is still installed.
        Sound sound;
        EXPECT_FALSE(sound.Load(path));
        sound.Play(false);
        EXPECT_FALSE(sound.IsPlaying());
    }
    PlatSetWaveOutBackend(nullptr);
}

TEST_F(SdlWaveOutTest, DummyDriverPlaysSoundsToTheirEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WaveShape cd;
    cd.channels = 2;
    cd.bits = 16;
    cd.rate = 44100;
    const String effectPath = Put("Boom.wav", WaveFile(Pattern(8000), WaveChunks::Plain, cd));
    const String musicPath = Put("Menu.wav", WaveFile(Pattern(40000), WaveChunks::Plain, cd));
    SdlWaveOut out;
    PlatSetWaveOutBackend(&out);
    {
        Sound effect;
        Sound music;
        ASSERT_TRUE(effect.Load(effectPath));
        ASSERT_TRUE(music.Load(musicPath));
        effect.Play(false);
        music.Play(false);
        EXPECT_TRUE(WaitUntil([&] { return !effect.IsPlaying() && !music.IsPlaying(); }));
        music.Play(true);
        // Stereo 16-bit sound at 44100 Hz takes 176400 bytes a second, so 40000 bytes last about
        // 0.23 s.
        PlatSleep(300);  // past its end: the loop goes on
        EXPECT_TRUE(music.IsPlaying());
        music.Stop();
        effect.Play(false);  // closed while it sounds
    }
    PlatSetWaveOutBackend(nullptr);
}

// Two voices of different formats, each a constant quarter of full scale, overlap in the output.
TEST_F(SdlWaveOutTest, DiskDriverOutputHoldsTheConvertedVoicesMixed)
{
    const std::string outFile = (scratch / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outFile.c_str(), 1);
    // (160 - 128) / 128 = 0.25. At 8000 bytes a second the 4000 bytes last 0.5 s, as do the other
    // voice's 44100 bytes at 4 * 22050 a second.
    WaveShape narrow;  // 8-bit unsigned mono: 160 is +0.25
    narrow.rate = 8000;
    WaveShape wide;    // 16-bit signed stereo: 0x2000 is +0.25
    wide.channels = 2;
    wide.bits = 16;
    wide.rate = 22050;
    const String effectPath = Put("Boom.wav", WaveFile(Bytes(4000, 160), WaveChunks::Plain, narrow));
    const String musicPath = Put("Menu.wav", WaveFile(Constant(44100, 0x00, 0x20), WaveChunks::Plain, wide));
    {
        // The block ends the output before the file is read back.
        SdlWaveOut out;
        PlatSetWaveOutBackend(&out);
        Sound effect;
        Sound music;
        ASSERT_TRUE(effect.Load(effectPath));
        ASSERT_TRUE(music.Load(musicPath));
        // Exactly one of the two must be a single-buffer sound, so both ways of playing are mixed.
        ASSERT_FALSE(effect.IsSingleBuffer() == music.IsSingleBuffer());
        effect.Play(false);
        music.Play(false);
        ASSERT_TRUE(WaitUntil([&] { return !effect.IsPlaying() && !music.IsPlaying(); }));
        PlatSleep(100);
        effect.Close();
        music.Close();
        PlatSetWaveOutBackend(nullptr);
    }
    std::ifstream in(outFile, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) {
        samples.push_back(s);
    }
    size_t both = 0;
    size_t negative = 0;
    float highest = 0.0f;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Only frames where both channels hold 0.25 + 0.25 count; one voice alone gives 0.25.
        both += std::abs(samples[i] - 0.5f) < 0.02f && std::abs(samples[i + 1] - 0.5f) < 0.02f;
        // Neither voice goes below zero, so a negative sample means a wrong conversion: 160 read
        // as signed would be -96.
        negative += samples[i] < -0.05f || samples[i + 1] < -0.05f;
        highest = std::max(highest, std::max(samples[i], samples[i + 1]));
    }
    // 19200 frames, which is 0.4 s at 48000 frames a second.
    EXPECT_GT(both, 48000u * 4 / 10);  // the two half-second sounds overlap for most of their length
    EXPECT_EQ(negative, 0u);
    EXPECT_LT(highest, 0.6f);
}

}  // namespace
