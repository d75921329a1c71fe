// SpriteRecordReader.cpp: buffered little-endian values with a byte budget that damaged counts cannot pass.
#include "sprite/SpriteRecordReader.h"

#include <cstring>
#include <new>

#include "data/Stream.h"

SpriteRecordReader::SpriteRecordReader(InputStream* source, int64_t bytes, const String& folder)
    : stream(source),
      size(bytes > 0 ? bytes : 0),
      remaining(size),
      programFolder(folder),
      failed(false),
      endedEarly(false),
      failedAt(0),
      text(nullptr),
      textCapacity(0),
      bufferPos(0),
      bufferLen(0)
{
}

SpriteRecordReader::~SpriteRecordReader() { delete[] text; }

void SpriteRecordReader::Stop(bool atEnd)
{
    if (!failed) {
        failed = true;
        endedEarly = atEnd;
        failedAt = size - remaining;
    }
}

// Discards the buffer, so call it only once that is used up. It asks for a full buffer even when
// the budget is smaller, so the stream may advance past the budget.
bool SpriteRecordReader::Refill()
{
    bufferPos = 0;
    bufferLen = stream != nullptr ? stream->Read(buffer, static_cast<int32_t>(sizeof(buffer))) : 0;
    if (bufferLen < 0) {
        bufferLen = 0;
    }
    return bufferLen > 0;
}

bool SpriteRecordReader::ReadBytes(void* out, int32_t count)
{
    if (failed || count < 0 || count > remaining) {
        Stop(count > remaining);
        return false;
    }
    uint8_t* dest = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (bufferPos == bufferLen && !Refill()) {
            Stop(true);  // the stream ended before the size it was said to have
            return false;
        }
        int32_t chunk = bufferLen - bufferPos < count ? bufferLen - bufferPos : count;
        memcpy(dest, buffer + bufferPos, static_cast<size_t>(chunk));
        bufferPos += chunk;
        dest += chunk;
        count -= chunk;
        remaining -= chunk;
    }
    return true;
}

bool SpriteRecordReader::ReadIntAcross(int32_t* value)
{
    uint8_t b[4];
    if (!ReadBytes(b, 4)) {
        return false;
    }
    *value = static_cast<int32_t>(LittleEndian(b));
    return true;
}

bool SpriteRecordReader::ReadText(const char** stored, const char** inFolder)
{
    int32_t length = 0;
    if (!ReadInt(&length)) {
        return false;
    }
    if (length > remaining) {
        Stop(true);
        return false;
    }
    length = length > 0 ? length : 0;
    const int32_t folderLength = programFolder.Length();
    // One buffer for every text of the file: it grows only for a text longer than any before.
    if (text == nullptr || int64_t(folderLength) + length + 1 > textCapacity) {
        int64_t wanted = int64_t(folderLength) + length + 1;
        wanted = wanted < 256 ? 256 : wanted;
        char* grown = new (std::nothrow) char[static_cast<size_t>(wanted)];
        if (grown == nullptr) {
            Stop(false);
            return false;
        }
        memcpy(grown, programFolder.CStr(), static_cast<size_t>(folderLength));
        delete[] text;
        text = grown;
        textCapacity = static_cast<int32_t>(wanted);
    }
    char* own = text + folderLength;
    bool ok = ReadBytes(own, length);
    // An embedded 0 ends the text early; the rest of its bytes are consumed all the same.
    own[ok ? length : 0] = '\0';
    *stored = own;
    *inFolder = text;
    return ok;
}

bool SpriteRecordReader::ReadString(String* value)
{
    const char* stored = nullptr;
    const char* inFolder = nullptr;
    bool ok = ReadText(&stored, &inFolder);
    // A null here means the length or the allocation failed; the value ends up empty then too.
    if (stored == nullptr || stored[0] == '\0') {
        if (!value->IsEmpty()) {
            value->Clear();
        }
    } else {
        value->Assign(stored);
    }
    return ok;
}

bool SpriteRecordReader::ReadCount(int32_t* count, int32_t minBytesEach)
{
    if (!ReadInt(count)) {
        return false;
    }
    if (*count < 0 || static_cast<int64_t>(*count) * minBytesEach > remaining) {
        Stop(*count >= 0);  // more elements than the rest of the file holds: it ends early
        return false;
    }
    return true;
}
