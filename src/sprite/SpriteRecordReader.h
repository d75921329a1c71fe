// SpriteRecordReader.h: reads the values of sprite collection records from a stream within a byte budget.
#pragma once

#include <cstdint>

#include "core/String.h"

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
    bool ReadInt(int32_t* value);
    bool ReadFloat(float* value);
    // A length of 0 or less gives an empty string and consumes only the length.
    bool ReadString(String* value);
    // A list count: refused (and the reader failed) when negative or when the remaining bytes cannot
    // hold `count` elements of at least `minBytesEach` bytes.
    bool ReadCount(int32_t* count, int32_t minBytesEach);
    void Fail() { failed = true; }  // for consistency errors the records find themselves

    bool Failed() const { return failed; }
    int64_t Remaining() const { return remaining; }
    const String& GetProgramFolder() const { return programFolder; }

private:
    bool Refill();

    InputStream* stream;
    int64_t remaining;      // bytes not yet handed out, buffered ones included
    String programFolder;
    bool failed;
    uint8_t buffer[4096];
    int32_t bufferPos;
    int32_t bufferLen;
};
