// ScrambledFileStream.cpp: scrambled file streams: tag, lead bytes, scrambled payload, keyed checksum.
#include "data/ScrambledFileStream.h"

#include <cstring>
#include <new>

#include "data/Checksum.h"
#include "data/Scrambler.h"
#include "platform/Platform.h"

namespace {

// Stored unscrambled, so Open can test it before a key has been set.
const char kTag[4] = {'Q', 'T', 'X', ' '};
const int32_t kLeadBytes = 8;
const int32_t kTagBytes = 4;
const int32_t kChecksumBytes = 2;
// Verify folds the stored bytes in pieces of this size, so a huge file needs no huge buffer.
const int32_t kVerifyPiece = 4096;

}  // namespace

ScrambleState::ScrambleState()
    : scrambler(new KeyedScrambler), checksum(new KeyedChecksum), scratch(nullptr), scratchCapacity(0)
{
}

ScrambleState::~ScrambleState()
{
    delete[] scratch;
    delete checksum;
    delete scrambler;
}

void ScrambleState::SetKey(uint32_t key)
{
    scrambler->SetKey(key);
    checksum->SetKey(key);
    checksum->Reset();
}

uint8_t* ScrambleState::Scratch(int32_t count)
{
    // Growth does not carry the old contents over, so each caller fills the buffer afresh.
    // Requests of 8, 100 and 50 bytes allocate 8, then 100, then reuse the 100.
    if (count > scratchCapacity) {
        delete[] scratch;
        scratch = new (std::nothrow) uint8_t[count];
        // After a failed allocation the capacity is 0, so the next request tries again instead of
        // returning null as if it were room.
        scratchCapacity = scratch ? count : 0;
    }
    return scratch;
}

ScrambledFileInputStream::ScrambledFileInputStream() {}

ScrambledFileInputStream::ScrambledFileInputStream(const String& path)
{
    ScrambledFileInputStream::Open(path);
}

ScrambledFileInputStream::~ScrambledFileInputStream()
{
    FileInputStream::Close();
}

bool ScrambledFileInputStream::Open(const String& path)
{
    if (!FileInputStream::Open(path)) {
        return false;
    }
    char tag[kTagBytes];
    // The base Read takes the tag as raw bytes; this class's own Read would run them through the
    // scrambler and move it on.
    if (FileInputStream::Read(tag, kTagBytes) != kTagBytes || memcmp(tag, kTag, kTagBytes) != 0) {
        FileInputStream::Close();
        return false;
    }
    return true;
}

bool ScrambledFileInputStream::Close()
{
    return FileInputStream::Close();
}

int32_t ScrambledFileInputStream::Read(void* buffer, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    uint8_t* stored = state.Scratch(count);
    if (!stored) {
        return 0;
    }
    int32_t n = FileInputStream::Read(stored, count);
    if (n > 0) {
        // Only the n bytes that arrived are unscrambled, which keeps the scrambler in step with
        // the file position after a short read.
        state.scrambler->Unscramble(stored, static_cast<uint8_t*>(buffer), n);
    }
    return n;
}

// Belongs right after Open, while the position is still at offset 4, and before any payload is
// read.
void ScrambledFileInputStream::SetKey(uint32_t key)
{
    state.SetKey(key);
    state.scrambler->ResetDecode();
    uint8_t lead[kLeadBytes];
    // The values are dropped, but they must pass through Read so that the decoder advances over
    // them as the encoder did.
    Read(lead, kLeadBytes);
}

// Needs SetKey first, as the checksum is keyed. It reads the stored bytes through the base class,
// so the scrambler does not move and payload reads can carry on afterwards.
bool ScrambledFileInputStream::Verify()
{
    if (!file) {
        return false;
    }
    int64_t here = Tell();
    int64_t size = Size();
    // What the checksum covers: lead bytes and payload. With 100 payload bytes the file is 114
    // long and m is 108.
    int64_t m = size - (kTagBytes + kChecksumBytes);
    if (here < 0 || size < 0 || m < 0 || !Seek(kTagBytes)) {
        return false;
    }
    state.checksum->Reset();
    uint8_t piece[kVerifyPiece];
    bool ok = true;
    for (int64_t left = m; left > 0 && ok;) {
        // For m = 10000 the pieces are 4096, 4096 and 1808 bytes.
        int32_t n = left < kVerifyPiece ? static_cast<int32_t>(left) : kVerifyPiece;
        ok = FileInputStream::Read(piece, n) == n;
        state.checksum->Update(piece, n);
        left -= n;
    }
    uint8_t stored[kChecksumBytes];
    ok = ok && FileInputStream::Read(stored, kChecksumBytes) == kChecksumBytes;
    // Seek stands first so that the position is put back even when a read above failed.
    ok = Seek(here) && ok;
    return ok && (stored[0] | (stored[1] << 8)) == state.checksum->Value();
}

ScrambledFileOutputStream::ScrambledFileOutputStream() {}

ScrambledFileOutputStream::ScrambledFileOutputStream(const String& path)
{
    ScrambledFileOutputStream::Open(path);
}

ScrambledFileOutputStream::~ScrambledFileOutputStream()
{
    FileOutputStream::Close();  // without the checksum: an unfinished file never passes Verify
}

bool ScrambledFileOutputStream::Open(const String& path)
{
    return FileOutputStream::Open(path) && WriteTag();
}

bool ScrambledFileOutputStream::OpenNew(const String& path)
{
    return FileOutputStream::OpenNew(path) && WriteTag();
}

bool ScrambledFileOutputStream::WriteTag()
{
    // Written through the base class, so the tag enters neither the scrambler nor the checksum,
    // matching Verify's start at offset 4.
    if (FileOutputStream::Write(kTag, kTagBytes) != kTagBytes) {
        FileOutputStream::Close();
        return false;
    }
    return true;
}

bool ScrambledFileOutputStream::Close()
{
    if (!file) {
        return true;
    }
    uint16_t value = state.checksum->Value();
    uint8_t stored[kChecksumBytes] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    // The base Write keeps these two bytes out of the checksum and unscrambled; a value of 0x1234
    // is stored as 0x34, 0x12.
    bool ok = FileOutputStream::Write(stored, kChecksumBytes) == kChecksumBytes;
    // Flush and the close below come before ok in their conditions, so both run, and the handle is
    // released, even after a failure.
    ok = Flush() && ok;
    return FileOutputStream::Close() && ok;
}

int32_t ScrambledFileOutputStream::Write(const void* data, int32_t count)
{
    if (!file || count <= 0) {
        return 0;
    }
    uint8_t* stored = state.Scratch(count);
    if (!stored) {
        return 0;
    }
    state.scrambler->Scramble(static_cast<const uint8_t*>(data), stored, count);
    // The checksum takes the scrambled bytes, the same ones Verify reads back from the file.
    state.checksum->Update(stored, count);
    return FileOutputStream::Write(stored, count);
}

bool ScrambledFileOutputStream::SetKey(uint32_t key)
{
    // Must come before the lead bytes are written: it resets the checksum, which has to count
    // them.
    state.SetKey(key);
    state.scrambler->ResetEncode();
    uint8_t lead[kLeadBytes];
    for (int32_t i = 0; i < kLeadBytes; i++) {
        lead[i] = static_cast<uint8_t>(PlatRandom() & 0xFF);
    }
    return Write(lead, kLeadBytes) == kLeadBytes;
}
