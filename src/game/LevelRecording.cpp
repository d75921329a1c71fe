// LevelRecording.cpp: a recording's bytes: the strict reader, the checks it shares with the writer, the recorder.
#include "game/LevelRecording.h"

namespace {

// These four bytes open a recording. After them come a format byte, a two-byte rules version, the
// stage id behind its length, the level, a four-byte seed, the frame count, the step runs and the
// events. ReadHeader, ReadSteps and ReadEvents take them in the order WriteLevelRecording puts
// them, so a change to one side needs the same change to the other.
const uint8_t kMagic[4] = {'V', 'M', 'L', 'R'};

// In decimal, the whole unsigned range.
String Number(uint64_t value)
{
    // A 64-bit value has at most 20 decimal digits. They come out last digit first and are
    // appended in reverse; the do loop makes 0 give "0" rather than an empty text.
    char digits[24];
    int32_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    String text;
    while (n > 0) {
        text.Append(digits[--n]);
    }
    return text;
}

// Both tests rest on the order of the event kinds: the stylus kinds come first and the key kinds
// form one unbroken run. They decide which fields an event has in the bytes, so moving a kind
// changes the format.
bool IsStylusKind(uint32_t kind) { return kind <= kEventStylusUp; }
bool IsKeyKind(uint32_t kind) { return kind >= kEventKey && kind <= kEventRelease; }

// Returns false in every case, so a check can refuse and return in one statement. A caller that
// wants no reason may pass null.
bool Refuse(String* reason, const String& text)
{
    if (reason) {
        *reason = text;
    }
    return false;
}

// Little-endian fields and unsigned LEB128 numbers, each in its shortest form; every read says
// what it was reading when the bytes ran out or held a value out of range.
class ByteReader {
public:
    // The reader keeps the pointer and copies nothing, so the bytes must outlive it.
    ByteReader(const uint8_t* data, size_t length, String* why) : bytes(data), size(length), at(0), reason(why) {}

    bool Byte(const char* what, uint32_t* out)
    {
        if (at >= size) {
            return Refuse(reason, String("the recording ends inside ") + what);
        }
        *out = bytes[at++];
        return true;
    }

    // The lowest byte comes first: 0x34 0x12 read with a count of 2 gives 0x1234. The count may be
    // at most 4, the width of the result.
    bool Fixed(const char* what, int32_t count, uint32_t* out)
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < count; i++) {
            uint32_t b = 0;
            if (!Byte(what, &b)) {
                return false;
            }
            value |= b << (8 * i);
        }
        *out = value;
        return true;
    }

    // A number from `low` to `high`.
    bool Varint(const char* what, uint32_t low, uint32_t high, uint32_t* out)
    {
        // Five groups of seven bits make 35, so the sum is kept in 64 bits and a fifth byte that
        // overshoots 32 bits is caught by the range test instead of wrapping. Example: 0xAC 0x02
        // gives 0x2C + (2 << 7) = 44 + 256 = 300.
        uint64_t value = 0;
        for (int32_t shift = 0; shift < 35; shift += 7) {
            uint32_t b = 0;
            if (!Byte(what, &b)) {
                return false;
            }
            // A zero byte after the first adds nothing to the value: 0x80 0x00 would be a second
            // spelling of 0. Refusing it leaves each number one spelling, the one PutVarint
            // writes.
            if (shift > 0 && b == 0) {
                return Refuse(reason, String(what) + " is not in its shortest form");
            }
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (value < low || value > high) {
                    return Refuse(reason, String(what) + " is " + Number(value) +
                                              ", outside " + Number(low) + " to " + Number(high));
                }
                *out = static_cast<uint32_t>(value);
                return true;
            }
        }
        // Reached when the fifth byte still announces another one.
        return Refuse(reason, String(what) + " is longer than a 32-bit number");
    }

    bool AtEnd() const { return at == size; }

private:
    const uint8_t* bytes;
    size_t size;
    size_t at;
    String* reason;
};

bool ReadHeader(ByteReader* in, LevelRecording* out, String* reason)
{
    uint32_t b = 0;
    for (uint8_t m : kMagic) {
        if (!in->Byte("the magic", &b)) {
            return false;
        }
        if (b != m) {
            return Refuse(reason, "not a level recording (its first bytes are not \"VMLR\")");
        }
    }
    uint32_t format = 0;
    uint32_t idLength = 0;
    if (!in->Byte("the format version", &format)) {
        return false;
    }
    // Tested before the later fields are read, since their layout belongs to this format version.
    if (format != kRecordingFormat) {
        return Refuse(reason, String("format version ") + Number(format) + " is not " + Number(kRecordingFormat));
    }
    if (!in->Fixed("the rules version", 2, &out->rulesVersion) ||
        !in->Varint("the stage id's length", 0, kMostStageIdBytes, &idLength)) {
        return false;
    }
    out->stageId = String();
    // The length is already bounded here; which characters the id may hold is left to
    // CheckLevelRecording.
    for (uint32_t i = 0; i < idLength; i++) {
        if (!in->Byte("the stage id", &b)) {
            return false;
        }
        out->stageId.Append(static_cast<char>(b));
    }
    // The frame count read here is at least 1, which ReadEvents needs for its subtraction, and it
    // also limits the number of step runs.
    uint32_t level = 0;
    if (!in->Varint("the level", 1, kMostRecordingLevel, &level) ||
        !in->Fixed("the stage seed", 4, &out->stageSeed) ||
        !in->Varint("the frame count", 1, kMostRecordingFrames, &out->frameCount)) {
        return false;
    }
    out->level = static_cast<int32_t>(level);
    return true;
}

bool ReadSteps(ByteReader* in, LevelRecording* out)
{
    uint32_t runs = 0;
    // A run holds at least one frame, so there cannot be more runs than frames. This also bounds
    // the resize below before any run has been read.
    if (!in->Varint("the step run count", 1, out->frameCount, &runs)) {
        return false;
    }
    out->steps.resize(runs);
    for (LevelStepRun& run : out->steps) {
        uint32_t token = 0;
        uint32_t more = 0;
        if (!in->Varint("a step run", 0, UINT32_MAX, &token)) {
            return false;
        }
        // The low two bits hold the frames less one, and 3 means that a further number follows.
        // Token 65 is 16 ms for 2 frames; token 67 followed by 6 is 16 ms for 4 + 6 = 10 frames.
        // The size of the step and the sum of the frames are tested later, in CheckSteps.
        run.ms = token >> 2;
        run.frames = (token & 3) + 1;
        if ((token & 3) == 3) {
            if (!in->Varint("a step run's frame count", 0, kMostRecordingFrames - 4, &more)) {
                return false;
            }
            run.frames = 4 + more;
        }
    }
    return true;
}

bool ReadEvents(ByteReader* in, LevelRecording* out)
{
    uint32_t count = 0;
    if (!in->Varint("the event count", 0, static_cast<uint32_t>(kMostRecordingBytes), &count)) {
        return false;
    }
    uint32_t frame = 0;
    // Events are appended as their bytes are read, with nothing reserved from the count, so a
    // large count in a short recording just runs out of bytes.
    for (uint32_t i = 0; i < count; i++) {
        uint32_t delta = 0;
        uint32_t kind = 0;
        LevelEvent event = LevelEvent();
        // Frames are stored as the distance from the event before, 0 for the same frame. The upper
        // limit keeps the sum on an existing frame: with 100 frames and the last event at 40, at
        // most 59 is accepted. So the subtraction cannot wrap on the next round either.
        if (!in->Varint("an event's frame", 0, out->frameCount - 1 - frame, &delta) ||
            !in->Varint("an event's kind", 0, kEventKindCount - 1, &kind)) {
            return false;
        }
        frame += delta;
        event.frame = frame;
        event.kind = static_cast<uint8_t>(kind);
        uint32_t role = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        // A field the kind does not have stays 0, as CheckEvents demands.
        if (IsKeyKind(kind) && !in->Varint("an event's role", 0, kRoleCount - 1, &role)) {
            return false;
        }
        if (IsStylusKind(kind) && (!in->Fixed("an event's x", 2, &x) || !in->Fixed("an event's y", 2, &y))) {
            return false;
        }
        event.role = static_cast<uint8_t>(role);
        // Going through 16 unsigned bits brings the sign back: 0xFFFE becomes -2.
        event.x = static_cast<int16_t>(static_cast<uint16_t>(x));
        event.y = static_cast<int16_t>(static_cast<uint16_t>(y));
        out->events.push_back(event);
    }
    return true;
}

bool CheckSteps(const LevelRecording& r, String* reason)
{
    // Summed in 64 bits, so that large runs cannot wrap round to the expected frame count.
    uint64_t frames = 0;
    for (size_t i = 0; i < r.steps.size(); i++) {
        const LevelStepRun& run = r.steps[i];
        if (run.ms > kMostFrameStepMs) {
            return Refuse(reason, String("a frame step of ") + Number(run.ms) + " ms is above 1 s");
        }
        // The writer stores the frames less one, which would wrap for an empty run.
        if (run.frames == 0) {
            return Refuse(reason, "a step run holds no frames");
        }
        // Equal neighbours could be written as one run, so allowing them would give the same level
        // two byte forms. LevelRecorder::AddFrame merges them as it records.
        if (i > 0 && r.steps[i - 1].ms == run.ms) {
            return Refuse(reason, "two step runs in a row have the same step");
        }
        frames += run.frames;
    }
    if (frames != r.frameCount) {
        return Refuse(reason, String("the step runs hold ") + Number(frames) +
                                  " frames, not the frame count " + Number(r.frameCount));
    }
    return true;
}

bool CheckEvents(const LevelRecording& r, String* reason)
{
    uint32_t frame = 0;
    for (const LevelEvent& e : r.events) {
        // Several events may share a frame, but none may go back: the writer stores unsigned
        // distances, and a step back would wrap.
        if (e.frame < frame || e.frame >= r.frameCount) {
            return Refuse(reason, String("an event at frame ") + Number(e.frame) +
                                      " is out of order or after the last frame");
        }
        frame = e.frame;
        if (e.kind >= kEventKindCount) {
            return Refuse(reason, String("event kind ") + Number(e.kind) + " is unknown");
        }
        // The writer leaves out the fields a kind does not have, so a value in one of them would
        // be lost without a word.
        if ((IsKeyKind(e.kind) ? e.role >= kRoleCount : e.role != 0) || (!IsStylusKind(e.kind) && (e.x || e.y))) {
            return Refuse(reason, String("an event at frame ") + Number(e.frame) + " holds fields its kind has not");
        }
    }
    return true;
}

// Seven bits at a time, lowest first, with the top bit set on every byte but the last. 300 gives
// 0xAC 0x02, and 0 gives a single zero byte.
void PutVarint(std::vector<uint8_t>* out, uint32_t value)
{
    while (value >= 0x80) {
        out->push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<uint8_t>(value));
}

void PutFixed(std::vector<uint8_t>* out, uint32_t value, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

bool CheckLevelRecording(const LevelRecording& r, String* reason)
{
    // The field is written in two bytes, which would cut off anything higher.
    if (r.rulesVersion > 0xFFFF) {
        return Refuse(reason, String("rules version ") + Number(r.rulesVersion) + " does not fit 16 bits");
    }
    if (static_cast<size_t>(r.stageId.Length()) > kMostStageIdBytes) {
        return Refuse(reason, "the stage id is longer than 64 bytes");
    }
    for (int32_t i = 0; i < r.stageId.Length(); i++) {
        char c = r.stageId.CStr()[i];
        // A byte above 0x7F is refused whether char is signed (it is then negative) or not. Space,
        // 0x20, is refused too.
        if (c < 0x21 || c > 0x7E) {
            return Refuse(reason, "the stage id holds a byte that is not printable ASCII");
        }
    }
    if (r.level < 1 || r.level > kMostRecordingLevel) {
        return Refuse(reason,
                      String("level ") + String(r.level, 10) + " is outside 1 to " + String(kMostRecordingLevel, 10));
    }
    if (r.frameCount < 1 || r.frameCount > kMostRecordingFrames) {
        return Refuse(reason, String("the frame count ") + Number(r.frameCount) + " is outside 1 to " +
                                  Number(kMostRecordingFrames));
    }
    return CheckSteps(r, reason) && CheckEvents(r, reason);
}

// True only for a recording that also passes the checks the writer applies. After a failure the
// output may hold the fields read so far, so it is not to be used.
bool ParseLevelRecording(const uint8_t* bytes, size_t size, LevelRecording* out, String* reason)
{
    *out = LevelRecording();
    if (size > kMostRecordingBytes) {
        return Refuse(reason, String("the recording is larger than ") + Number(kMostRecordingBytes) + " bytes");
    }
    ByteReader in(bytes, size, reason);
    // The order matters: the steps and the events both take their limits from the frame count in
    // the header.
    if (!ReadHeader(&in, out, reason) || !ReadSteps(&in, out) || !ReadEvents(&in, out)) {
        return false;
    }
    if (!in.AtEnd()) {
        return Refuse(reason, "bytes follow the last event");
    }
    return CheckLevelRecording(*out, reason);
}

bool WriteLevelRecording(const LevelRecording& r, std::vector<uint8_t>* out, String* reason)
{
    out->clear();
    // Checked before the first byte is put, because the packing below relies on it: no empty runs,
    // events in order, fields that fit their widths. On failure the output is left empty.
    if (!CheckLevelRecording(r, reason)) {
        return false;
    }
    out->insert(out->end(), kMagic, kMagic + 4);
    out->push_back(static_cast<uint8_t>(kRecordingFormat));
    PutFixed(out, r.rulesVersion, 2);
    PutVarint(out, static_cast<uint32_t>(r.stageId.Length()));
    out->insert(out->end(), r.stageId.CStr(), r.stageId.CStr() + r.stageId.Length());
    PutVarint(out, static_cast<uint32_t>(r.level));
    PutFixed(out, r.stageSeed, 4);
    PutVarint(out, r.frameCount);
    PutVarint(out, static_cast<uint32_t>(r.steps.size()));
    for (const LevelStepRun& run : r.steps) {
        // The step and up to three frames in one number (one byte for steps below 32 ms); a longer run's
        // frames follow.
        PutVarint(out, run.ms * 4 + (run.frames <= 3 ? run.frames - 1 : 3));
        if (run.frames > 3) {
            PutVarint(out, run.frames - 4);
        }
    }
    PutVarint(out, static_cast<uint32_t>(r.events.size()));
    uint32_t frame = 0;
    for (const LevelEvent& e : r.events) {
        PutVarint(out, e.frame - frame);
        frame = e.frame;
        PutVarint(out, e.kind);
        if (IsKeyKind(e.kind)) {
            PutVarint(out, e.role);
        }
        if (IsStylusKind(e.kind)) {
            PutFixed(out, static_cast<uint16_t>(e.x), 2);
            PutFixed(out, static_cast<uint16_t>(e.y), 2);
        }
    }
    // The number of events has no limit of its own in the checks, so the size is known only now. A
    // larger result is dropped, as ParseLevelRecording would refuse it.
    if (out->size() > kMostRecordingBytes) {
        out->clear();
        return Refuse(reason, String("the recording would be larger than ") + Number(kMostRecordingBytes) + " bytes");
    }
    return true;
}

LevelRecorder::LevelRecorder() {}

void LevelRecorder::Begin(const String& stageId, int32_t level, uint32_t stageSeed)
{
    // Starts from a fresh recording, so no steps or events of an earlier level remain.
    recording = LevelRecording();
    recording.stageId = stageId;
    recording.level = level;
    recording.stageSeed = stageSeed;
}

void LevelRecorder::AddEvent(LevelEventKind kind, int32_t role, int32_t x, int32_t y)
{
    if (IsFull()) {
        return;
    }
    LevelEvent e = LevelEvent();
    // The count of finished frames is the index of the frame under way, so an event must be added
    // before the AddFrame of its own frame, as GameplayScene::Update does. One added after the
    // last AddFrame would lie past the end and be refused by CheckEvents.
    e.frame = recording.frameCount;
    e.kind = static_cast<uint8_t>(kind);
    e.role = IsKeyKind(kind) ? static_cast<uint8_t>(role) : 0;
    e.x = IsStylusKind(kind) ? static_cast<int16_t>(x) : 0;
    e.y = IsStylusKind(kind) ? static_cast<int16_t>(y) : 0;
    recording.events.push_back(e);
}

void LevelRecorder::AddFrame(uint32_t ms)
{
    if (IsFull()) {
        return;
    }
    // Frames with the same step lengthen the last run: 16, 16, 16, 17 ms become 3 frames of 16 and
    // 1 of 17. The frame count grows with every frame taken, so it stays equal to the sum of the
    // runs.
    if (!recording.steps.empty() && recording.steps.back().ms == ms) {
        recording.steps.back().frames++;
    } else {
        recording.steps.push_back(LevelStepRun{ms, 1});
    }
    recording.frameCount++;
}
