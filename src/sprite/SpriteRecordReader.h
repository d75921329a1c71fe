// SpriteRecordReader.h: reads the values of sprite collection records from a stream within a byte budget.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "core/String.h"
#include "sprite/SpriteList.h"

class InputStream;

// The record readers of the sprite model read through this. It knows how many bytes the file has
// left, so a damaged count is refused before anything is allocated for it, and it never reads past
// the end. Once a value fails, every later read fails too and Failed() stays true.
class SpriteRecordReader {
public:
    // `size`: the bytes the stream holds from its current position. `programFolder`: what picture
    // bitmap names are relative to.
    SpriteRecordReader(InputStream* stream, int64_t size, const String& programFolder);

    bool ReadBytes(void* out, int32_t count);  // exactly count raw bytes
    // Little-endian 32-bit values; the common case, a value whole in the buffer, is inline.
    bool ReadInt(int32_t* value)
    {
        if (failed || remaining < 4 || bufferLen - bufferPos < 4) {
            return ReadIntAcross(value);
        }
        *value = static_cast<int32_t>(LittleEndian(buffer + bufferPos));
        bufferPos += 4;
        remaining -= 4;
        return true;
    }
    bool ReadFloat(float* value)
    {
        int32_t bits = 0;
        if (!ReadInt(&bits)) {
            return false;
        }
        std::memcpy(value, &bits, 4);
        return true;
    }
    // A length of 0 or less gives an empty string and consumes only the length.
    bool ReadString(String* value);
    // The same text, read into the reader's own buffer right after the program folder: `text` is the
    // string as stored, `inFolder` the folder followed by it. Both stay valid until the next read of text.
    bool ReadText(const char** text, const char** inFolder);
    // A list count: refused (and the reader failed) when negative or when the remaining bytes cannot
    // hold `count` elements of at least `minBytesEach` bytes.
    bool ReadCount(int32_t* count, int32_t minBytesEach);
    void Fail() { Stop(false); }  // for consistency errors the records find themselves

    bool Failed() const { return failed; }
    // Whether the failure was the file ending early: a value, a text or a list reaching past its end.
    bool EndedEarly() const { return endedEarly; }
    int64_t FailedAt() const { return failedAt; }  // the byte (from the reader's start) where it failed
    int64_t Size() const { return size; }
    const String& GetProgramFolder() const { return programFolder; }

    ~SpriteRecordReader();

private:
    SpriteRecordReader(const SpriteRecordReader&) = delete;
    SpriteRecordReader& operator=(const SpriteRecordReader&) = delete;

    static uint32_t LittleEndian(const uint8_t* b)
    {
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }
    bool ReadIntAcross(int32_t* value);  // a value split between buffer fills, or a failed read
    void Stop(bool atEnd);               // the first failure is kept: where, and whether it was the end
    bool Refill();

    InputStream* stream;
    int64_t size;
    int64_t remaining;      // bytes not yet handed out, buffered ones included
    String programFolder;
    bool failed;
    bool endedEarly;
    int64_t failedAt;
    char* text;             // the program folder, then the last text read; grown as texts need
    int32_t textCapacity;
    uint8_t buffer[4096];
    int32_t bufferPos;
    int32_t bufferLen;
};

// Reads a list of records that may be absent: a count, then per element a presence flag and, when
// present, a new T that carries `owner` and reads its own record. A record that only reports trouble
// of its own (a bitmap that did not load) stays in the list; false when the file is damaged.
template <typename T>
bool ReadRecordList(SpriteRecordReader& reader, OwnedList<T>* list, BitmapStore* owner)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4) || !list->Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t present = 0;
        if (!reader.ReadInt(&present)) {
            return false;
        }
        T* item = nullptr;
        if (present) {
            item = new (std::nothrow) T();
            if (item == nullptr) {
                reader.Fail();
                return false;
            }
            item->SetOwner(owner);
            item->ReadFromStream(reader);
        }
        list->Append(item);  // reserved above, cannot fail
        if (reader.Failed()) {
            return false;
        }
    }
    return true;
}
