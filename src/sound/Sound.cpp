// Sound.cpp: wave files found by their chunks, played whole from memory or streamed through three
// rotating buffers that the device's notices refill.
#include "sound/Sound.h"

#include <cstring>
#include <new>
#include <string>

#include "core/Log.h"
#include "platform/Platform.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct WaveLayout {
    PlatWaveFormat format;
    uint32_t dataStart;
    uint32_t dataLength;
};

const uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUIDs of the extensible format share these last 14 bytes; the first two are the
// plain format tag (1 for PCM, 3 for float).
const uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

String Number(uint32_t n) { return String(std::to_string(n).c_str()); }

void DecodeFormat(const uint8_t* f, PlatWaveFormat* out)
{
    out->formatTag = Le16(f);
    out->channels = Le16(f + 2);
    out->samplesPerSec = Le32(f + 4);
    out->avgBytesPerSec = Le32(f + 8);
    out->blockAlign = Le16(f + 12);
    out->bitsPerSample = Le16(f + 14);
}

// The extensible format's 24 extra bytes (after the 16 plain ones): PCM whose every container bit
// is valid reads as plain PCM; empty, or why not.
String ReadExtensible(PlatFile* file, uint32_t size, PlatWaveFormat* format)
{
    uint8_t extra[24];
    if (size < 40) {
        return "extensible format chunk of " + Number(size) + " bytes, under 40";
    }
    if (PlatRead(file, extra, 24) != 24) {
        return String("the file ends inside the format chunk");
    }
    const uint16_t cbSize = Le16(extra);
    const uint16_t validBits = Le16(extra + 2);
    const uint16_t subFormat = Le16(extra + 8);
    if (cbSize < 22) {
        return "extensible format with cbSize " + Number(cbSize) + ", under 22";
    }
    if (std::memcmp(extra + 10, kSubFormatTail, sizeof kSubFormatTail) != 0) {
        return String("extensible format with an unknown sub-format");
    }
    if (subFormat != PLAT_WAVE_FORMAT_PCM) {
        return "extensible format with sub-format " + Number(subFormat) + (subFormat == 3 ? " (float)" : "") +
               ", not PCM";
    }
    if (validBits != format->bitsPerSample) {
        return "extensible format with " + Number(validBits) + " valid bits in samples of " +
               Number(format->bitsPerSample);
    }
    format->formatTag = PLAT_WAVE_FORMAT_PCM;
    return String();
}

// Why no device plays the format, in the words of PlatWaveFormatPlayable's rules; empty when one does.
String FormatRefusal(const PlatWaveFormat& f)
{
    if (f.formatTag != PLAT_WAVE_FORMAT_PCM) {
        return "format tag " + Number(f.formatTag) + ", not PCM (1)";
    }
    if (f.channels < 1 || f.channels > 2) {
        return Number(f.channels) + " channels, not 1 or 2";
    }
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        return Number(f.bitsPerSample) + " bits per sample, not 8 or 16";
    }
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 192000) {
        return Number(f.samplesPerSec) + " samples per second, not 1000 to 192000";
    }
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
        return "block alignment " + Number(f.blockAlign) + ", not channels x bits / 8 = " +
               Number(f.channels * f.bitsPerSample / 8u);
    }
    return String();
}

// Walks the chunks after "RIFF" and "WAVE" to "fmt " and then "data", skipping any others (the
// 12-byte "fact" chunk some writers put between them, lists, padding). The data must lie in the
// file. Empty, or why the file cannot be read.
String ReadWaveLayout(PlatFile* file, WaveLayout* out)
{
    uint8_t head[12];
    if (PlatRead(file, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        return String("not a RIFF WAVE file");
    }
    const int64_t fileSize = PlatFileSize(file);
    if (fileSize < 0) {
        return String("the file cannot be measured");
    }
    bool haveFormat = false;
    int64_t at = 12;
    while (at + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!PlatSeek(file, at, PLAT_SEEK_SET) || PlatRead(file, chunk, 8) != 8) {
            return String("the file cannot be read");
        }
        const uint32_t size = Le32(chunk + 4);
        const int64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fields[16];
            if (size < 16) {
                return "format chunk of " + Number(size) + " bytes, under 16";
            }
            if (PlatRead(file, fields, 16) != 16) {
                return String("the file ends inside the format chunk");
            }
            DecodeFormat(fields, &out->format);
            String extensible;
            if (out->format.formatTag == kFormatExtensible) {
                extensible = ReadExtensible(file, size, &out->format);
            }
            if (!extensible.IsEmpty()) {
                return extensible;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return String("a data chunk before the format chunk");
            }
            if (body + size > fileSize) {
                return "a data chunk of " + Number(size) + " bytes, longer than the " +
                       Number(static_cast<uint32_t>(fileSize - body)) + " bytes left in the file";
            }
            out->dataStart = static_cast<uint32_t>(body);
            out->dataLength = size;
            return String();
        }
        at = body + size + (size & 1);  // chunks start on even offsets
    }
    return String(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace

Sound::Sound()
    : device(nullptr),
      format(),
      block(nullptr),
      file(nullptr),
      loaded(false),
      loop(false),
      singleBuffer(false),
      playing(false),
      dataLength(0),
      streamed(0),
      dataStart(0),
      queueThread(nullptr),
      queueRunning(false)
{
}

Sound::~Sound() { Close(); }

bool Sound::Load(const String& path)
{
    Release(true);
    if (!block && !AllocateBlock()) {
        refusal = "no memory for the buffers";
        return false;
    }
    PlatFile* opened = PlatOpenRead(path.CStr());
    if (!opened) {
        refusal = "the file cannot be opened";
        return false;  // a missing sound is silent, not an error
    }
    WaveLayout layout = {};
    refusal = ReadWaveLayout(opened, &layout);
    if (refusal.IsEmpty()) {
        refusal = FormatRefusal(layout.format);
    }
    if (refusal.IsEmpty()) {
        // A trailing part of a sample frame cannot be played.
        layout.dataLength -= layout.dataLength % layout.format.blockAlign;
        refusal = layout.dataLength > 0 ? String() : String("no whole sample frame of data");
    }
    if (!refusal.IsEmpty()) {
        WriteLog(String("Error : Can't load wave in Sound::Load: ") + path + ": " + refusal);
        PlatClose(opened);
        return false;
    }
    format = layout.format;
    dataStart = layout.dataStart;
    dataLength = layout.dataLength;
    return OpenData(opened);
}

bool Sound::AllocateBlock()
{
    block = new (std::nothrow) uint8_t[kBlockBytes];
    if (!block) {
        return false;
    }
    for (int32_t i = 0; i < kBufferCount; ++i) {
        headers[i].data = block + i * kBufferBytes;
        headers[i].length = kBufferBytes;
        headers[i].loops = 1;
        headers[i].user = this;
    }
    return true;
}

bool Sound::OpenData(PlatFile* opened)
{
    if (!PlatWaveOutOpen(&device, &format, Notice, this)) {
        refusal = "no wave output device takes the format";
        PlatClose(opened);
        return false;
    }
    singleBuffer.store(dataLength <= kBlockBytes);
    if (singleBuffer.load()) {
        headers[0].length = dataLength;
        PlatWaveOutPrepareHeader(device, &headers[0]);
        bool read = PlatSeek(opened, dataStart, PLAT_SEEK_SET) &&
                    PlatRead(opened, block, static_cast<int32_t>(dataLength)) == static_cast<int32_t>(dataLength);
        PlatClose(opened);
        if (!read) {
            Release(true);
            refusal = "the samples cannot be read";
            return false;
        }
    } else {
        file = opened;
        for (int32_t i = 0; i < kBufferCount; ++i) {
            headers[i].length = kBufferBytes;
            PlatWaveOutPrepareHeader(device, &headers[i]);
        }
    }
    {
        std::lock_guard<std::mutex> hold(streamLock);
        Rewind();
    }
    loaded = true;
    return true;
}

void Sound::Play(bool loopIt)
{
    if (!loaded) {
        return;
    }
    if (queueRunning.load()) {
        std::lock_guard<std::mutex> hold(streamLock);
        if (queueRunning.load()) {
            // The hand-over of the last play has not begun yet: it starts this one.
            loop.store(loopIt);
            playing.store(true);
            return;
        }
    }
    JoinQueueThread();
    if (playing.load()) {
        Silence();  // still sounding: restart rather than hand over buffers the device may hold
    }
    // Playing is off: the device holds nothing and no other thread works for this sound.
    loop.store(loopIt);
    playing.store(true);
    queueRunning.store(true);
    if (PlatThreadsAvailable()) {
        queueThread = PlatStartThread(QueueThreadMain, this);
        if (!queueThread) {
            WriteLog("Sound::Play: cannot start the hand-over thread; the buffers go to the device at once");
        }
    }
    if (!queueThread) {
        // No threads (the browser build) or none to be had: the hand-over runs here, so the sound still plays.
        HandOver();
    }
}

void Sound::Stop()
{
    // A single-buffer effect plays out; one set looping would otherwise never end.
    if (!playing.load() || (singleBuffer.load() && !loop.load())) {
        return;
    }
    Silence();
}

void Sound::Close() { Release(false); }

void Sound::Release(bool keepBlock)
{
    Stop();
    // A single-buffer sound may still sound and a hand-over may be under way: take everything back,
    // and let a notice still running finish before the file and the device go.
    playing.store(false);
    JoinQueueThread();
    if (device) {
        PlatWaveOutReset(device);
    }
    if (file) {
        PlatClose(file);
        file = nullptr;
    }
    if (device) {
        int32_t prepared = singleBuffer.load() ? 1 : kBufferCount;
        for (int32_t i = 0; i < prepared; ++i) {
            PlatWaveOutReleaseHeader(device, &headers[i]);
        }
        PlatWaveOutClose(device);
        device = nullptr;
    }
    if (!keepBlock) {
        delete[] block;
        block = nullptr;
    }
    loop.store(false);
    playing.store(false);
    loaded = false;
}

void Sound::Silence()
{
    // Playing goes off first, so the notices the reset brings back do nothing; the rewind comes only
    // once the device has handed every buffer back.
    playing.store(false);
    JoinQueueThread();
    PlatWaveOutReset(device);
    std::lock_guard<std::mutex> hold(streamLock);
    Rewind();
}

void Sound::JoinQueueThread()
{
    if (queueThread) {
        PlatJoinThread(queueThread);
        queueThread = nullptr;
    }
}

void Sound::QueueThreadMain(void* self) { static_cast<Sound*>(self)->HandOver(); }

void Sound::HandOver()
{
    std::lock_guard<std::mutex> hold(streamLock);
    if (singleBuffer.load()) {
        PlatWaveOutWrite(device, &headers[0]);
    } else {
        // A pass that ends inside the block leaves empty buffers behind; only a loop plays them.
        for (int32_t i = 0; i < kBufferCount; ++i) {
            if (loop.load() || headers[i].length > 0) {
                PlatWaveOutWrite(device, &headers[i]);
            }
        }
    }
    queueRunning.store(false);
}

void Sound::Notice(PlatWaveOut*, void*, PlatWaveHeader* header) { static_cast<Sound*>(header->user)->Finished(header); }

void Sound::Finished(PlatWaveHeader* header)
{
    std::lock_guard<std::mutex> hold(streamLock);
    if (!playing.load()) {
        return;
    }
    if (Requeues(header)) {
        PlatWaveOutWrite(device, header);
        return;
    }
    // Nothing more to play: the sound ends once the device has handed back every buffer.
    if (!AnyBufferQueued()) {
        End();
    }
}

bool Sound::Requeues(PlatWaveHeader* header)
{
    const bool looping = loop.load();
    if (singleBuffer.load()) {
        return looping;
    }
    if (!looping && header->length != kBufferBytes) {
        return false;  // the short last buffer of the pass
    }
    const uint32_t from = streamed;
    const uint32_t got = Refill(header);
    if (got != kBufferBytes && looping) {
        PlatSeek(file, dataStart, PLAT_SEEK_SET);
        streamed = 0;
    }
    // An empty refill goes out only in a loop that has just wrapped, never once the data has become
    // unreadable from its start.
    return got > 0 || (looping && from != 0);
}

void Sound::End()
{
    Rewind();
    playing.store(false);
}

void Sound::Rewind()
{
    if (!file) {
        return;
    }
    PlatSeek(file, dataStart, PLAT_SEEK_SET);
    streamed = 0;
    for (int32_t i = 0; i < kBufferCount; ++i) {
        Refill(&headers[i]);
    }
}

uint32_t Sound::Refill(PlatWaveHeader* header)
{
    const uint32_t remaining = dataLength - streamed;
    const uint32_t want = remaining < kBufferBytes ? remaining : kBufferBytes;
    int32_t got = want > 0 ? PlatRead(file, header->data, static_cast<int32_t>(want)) : 0;
    if (got < 0) {
        got = 0;
    }
    header->length = static_cast<uint32_t>(got);
    // A short read ends the data of this pass.
    streamed = static_cast<uint32_t>(got) < want ? dataLength : streamed + want;
    return static_cast<uint32_t>(got);
}

bool Sound::AnyBufferQueued() const
{
    for (int32_t i = 0; i < kBufferCount; ++i) {
        if (headers[i].queued.load()) {
            return true;
        }
    }
    return false;
}
