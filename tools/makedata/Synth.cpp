// Synth.cpp: additive and simple FM voices mixed into float buffers, normalised to 16 bits.
#include "makedata/Synth.h"

#include <cmath>

#include "makedata/Noise.h"

namespace makedata {

namespace {

// Builds each sound as a float buffer, sample by sample, and turns it into 16-bit samples at the
// very end. For the menu music, small voices add their notes into one wrapping track, so the order
// in which they are called does not matter. The two effects are single loops that write a buffer
// of fixed length. Since the last step scales by the loudest sample, the gains set only the
// balance within a sound, and the peak passed there sets its level.
const float kPi = 3.14159265f;
const float kRate = static_cast<float>(kSampleRate);

// Equal temperament around note 69 at 440 Hz: twelve steps up, note 81, gives 880 Hz.
float Freq(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A buffer that wraps: a note that runs past the end continues at the beginning.
class Track {
public:
    explicit Track(size_t length) : samples_(length, 0.0f) {}
    // The modulo does the folding: a bell struck at 15.75 s in a 16 s track writes its sample for
    // 0.25 s at index 0. The track must not be empty.
    void Add(size_t at, float v) { samples_[at % samples_.size()] += v; }
    size_t Length() const { return samples_.size(); }
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::vector<float> samples_;
};

// Bell: a sine carrier with a decaying modulator at twice its frequency.
void Bell(Track& t, float start, int midi, float gain)
{
    float f = Freq(midi);
    size_t n = static_cast<size_t>(kRate * 1.6f), at = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        // The 4 ms rise avoids a click at the start. After 1.6 s, five decay times, under 1
        // percent is left, so the note can simply stop there.
        float env = std::exp(-s / 0.32f) * std::fmin(1.0f, s / 0.004f);
        // The modulator fades faster than the note itself, so the bell starts bright and ends as a
        // nearly pure sine.
        float mod = 1.8f * std::exp(-s / 0.12f) * std::sin(2.0f * kPi * 2.0f * f * s);
        t.Add(at + i, gain * env * std::sin(2.0f * kPi * f * s + mod));
    }
}

// Pad: two slightly detuned sines and their octave, slow to swell and to fade.
void Pad(Track& t, float start, float length, int midi, float gain)
{
    float f = Freq(midi);
    size_t n = static_cast<size_t>(kRate * (length + 1.2f)), at = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        // A note shorter than the 0.6 s swell never reaches full level, because the fade starts
        // first. The extra 1.2 s in n leaves room for that fade.
        float env = std::fmin(1.0f, s / 0.6f) * (s < length ? 1.0f : std::exp(-(s - length) / 0.35f));
        float v = std::sin(2.0f * kPi * f * s) + std::sin(2.0f * kPi * f * 1.003f * s) +
                  0.3f * std::sin(2.0f * kPi * 2.0f * f * s);
        t.Add(at + i, gain * env * v);
    }
}

void Bass(Track& t, float start, int midi, float gain)
{
    float f = Freq(midi);
    size_t n = static_cast<size_t>(kRate * 2.2f), at = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        float env = std::exp(-s / 0.7f) * std::fmin(1.0f, s / 0.01f);
        t.Add(at + i, gain * env * (std::sin(2.0f * kPi * f * s) + 0.25f * std::sin(4.0f * kPi * f * s)));
    }
}

// A rising blip, like a bubble reaching the surface.
void Blip(Track& t, float start, float gain)
{
    size_t n = static_cast<size_t>(kRate * 0.09f), at = static_cast<size_t>(start * kRate);
    float phase = 0.0f;
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        // The phase is summed step by step because the pitch moves, from 600 Hz to about 1410 Hz
        // at 0.09 s; multiplying the current pitch by s would sweep too far.
        phase += 2.0f * kPi * (600.0f + 9000.0f * s) / kRate;
        float env = std::sin(kPi * s / 0.09f);
        t.Add(at + i, gain * env * env * std::sin(phase));
    }
}

std::vector<int16_t> Normalised(const std::vector<float>& v, float peak)
{
    // The small floor keeps a silent buffer from dividing by zero; it comes out as zeros.
    float top = 1e-6f;
    for (float s : v) {
        top = std::fmax(top, std::fabs(s));
    }
    std::vector<int16_t> out;
    out.reserve(v.size());
    for (float s : v) {
        // A peak of 0.8 puts the loudest sample at 26214; peak must not exceed 1, or the value
        // would not fit 16 bits.
        out.push_back(static_cast<int16_t>(std::lround(s / top * peak * 32767.0f)));
    }
    return out;
}

// Chords of the eight bars (D major: Dmaj7, Bm7, Gmaj7, Asus4, Dmaj7, F#m7, Gmaj7, A), roots first.
const int kChords[8][4] = {{50, 54, 57, 61}, {47, 50, 54, 57}, {43, 47, 50, 54}, {45, 50, 52, 57},
                           {50, 54, 57, 61}, {42, 45, 49, 52}, {43, 47, 50, 54}, {45, 49, 52, 55}};

struct Note {
    float beat;  // from the start of the tune, half a second each
    int midi;
    float beats;
};

// Each note begins where the one before it ends, and the last runs from beat 28 to 32, the end of
// the track.
const Note kTune[] = {{0, 78, 1.5f},  {1.5f, 81, 2.5f}, {4, 83, 2},    {6, 81, 2},    {8, 86, 1.5f},
                      {9.5f, 83, 1},  {10.5f, 81, 1.5f}, {12, 76, 4},  {16, 78, 1},   {17, 81, 1},
                      {18, 86, 2},    {20, 85, 2},      {22, 81, 2},  {24, 83, 1.5f}, {25.5f, 86, 1},
                      {26.5f, 83, 1.5f}, {28, 81, 4}};

}  // namespace

std::vector<int16_t> MenuTune()
{
    const float beat = 0.5f;
    // Eight bars of four beats at half a second make 16 s, or 352800 samples. A change to the
    // number of bars or the beat has to keep this length in step, or the loop would gain a gap or
    // overlap itself.
    Track t(static_cast<size_t>(32.0f * beat * kRate));
    const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 8; bar++) {
        float at = static_cast<float>(bar) * 4.0f * beat;
        const int* chord = kChords[bar];
        // Starts at 1 because the root is left to the bass, an octave below the table while the
        // pad plays an octave above it.
        for (int k = 1; k < 4; k++) {
            Pad(t, at, 4.0f * beat, chord[k] + 12, 0.05f);
        }
        Bass(t, at, chord[0] - 12, 0.32f);
        Bass(t, at + 2.0f * beat, chord[0] - 12, 0.2f);
        for (int e = 0; e < 8; e++) {
            // The chord is climbed and descended in eight half-beat steps, with the steps on the
            // beat louder.
            Bell(t, at + 0.5f * beat * static_cast<float>(e), chord[arp[e]] + 24, e % 2 == 0 ? 0.16f : 0.11f);
        }
        Blip(t, at + beat * (1.3f + 0.37f * static_cast<float>(bar % 3)), 0.05f);
    }
    for (const Note& n : kTune) {
        // Held for 0.8 of the note, so the pad is already fading when the next one enters.
        Pad(t, n.beat * beat, n.beats * beat * 0.8f, n.midi, 0.07f);
        Bell(t, n.beat * beat, n.midi, 0.2f);
    }
    return Normalised(t.Samples(), 0.72f);
}

std::vector<int16_t> BoomSound()
{
    size_t n = static_cast<size_t>(kRate * 0.26f);
    std::vector<float> v(n, 0.0f);
    // The fixed seed gives the same noise on each run.
    Random rnd(0xB0012u);
    float low = 0.0f, phase = 0.0f;
    const float chimes[3] = {2637.0f, 3136.0f, 3951.0f};
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        float noise = rnd.Uniform(-1.0f, 1.0f);
        // Low follows the noise slowly, so subtracting it below leaves the quick changes.
        low += 0.35f * (noise - low);
        float crack = (noise - low) * std::exp(-s / 0.025f);  // high-passed: bright, not boomy
        phase += 2.0f * kPi * (180.0f + 700.0f * std::exp(-s / 0.03f)) / kRate;
        float pop = std::sin(phase) * std::exp(-s / 0.07f);
        float glass = 0.0f;
        for (int k = 0; k < 3; k++) {
            // The chimes enter one after another, at 0.02, 0.05 and 0.08 s.
            float c = s - 0.02f - 0.03f * static_cast<float>(k);
            if (c > 0.0f) {
                glass += std::sin(2.0f * kPi * chimes[k] * c) * std::exp(-c / 0.06f);
            }
        }
        // Both ends are ramped to silence, 1 ms in and 20 ms out, to avoid clicks at the cuts.
        float fade = std::fmin(1.0f, (0.26f - s) / 0.02f) * std::fmin(1.0f, s / 0.001f);
        v[i] = fade * (0.7f * crack + 0.9f * pop + 0.25f * glass);
    }
    return Normalised(v, 0.8f);
}

std::vector<int16_t> FallSound()
{
    size_t n = static_cast<size_t>(kRate * 0.07f);
    std::vector<float> v(n, 0.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(i) / kRate;
        // The pitch drops from 350 Hz towards 260 Hz within the first few hundredths of a second.
        phase += 2.0f * kPi * (260.0f + 90.0f * std::exp(-s / 0.01f)) / kRate;
        float env = std::exp(-s / 0.018f) * std::fmin(1.0f, s / 0.0015f) * std::fmin(1.0f, (0.07f - s) / 0.01f);
        v[i] = env * (std::sin(phase) + 0.2f * std::sin(2.0f * phase));
    }
    return Normalised(v, 0.45f);
}

}  // namespace makedata
