// ScrambledFileStream.h: file streams that store a tag, 8 random lead bytes, the scrambled payload and a keyed checksum.
//
// Layout: "QTX " as is, 8 lead bytes scrambled, the payload scrambled, then the keyed checksum of
// every stored byte from offset 4 on, 2 bytes least significant first. One scrambler runs from the
// first lead byte to the last payload byte, so the payload is read back in the order it was written.
#pragma once

#include <cstdint>

#include "data/FileStream.h"

class KeyedScrambler;
class KeyedChecksum;

// What both scrambled streams add to a file stream: the scrambler and checksum they own and a
// scratch buffer that grows to exactly the largest single Read or Write and never shrinks.
class ScrambleState {
public:
    ScrambleState();   // key 0, no scratch buffer
    ~ScrambleState();  // frees the buffer and both machines

    // Gives the key to both machines and resets the checksum; the stream resets the scrambler its way.
    void SetKey(uint32_t key);
    uint8_t* Scratch(int32_t count);  // room for count bytes; null without memory

    KeyedScrambler* scrambler;
    KeyedChecksum* checksum;

private:
    ScrambleState(const ScrambleState&) = delete;
    ScrambleState& operator=(const ScrambleState&) = delete;

    uint8_t* scratch;
    int32_t scratchCapacity;
};

// Reads a scrambled file: Open tests the tag, SetKey consumes the lead bytes, Verify tests the checksum.
class ScrambledFileInputStream : public FileInputStream {
public:
    ScrambledFileInputStream();                 // closed
    explicit ScrambledFileInputStream(const String& path);  // opens at once; see IsOpen
    ~ScrambledFileInputStream() override;

    int32_t Read(void* buffer, int32_t count) override;  // unscrambles the bytes read
    bool Open(const String& path) override;     // false, closed, unless the file starts with "QTX "
    bool Close() override;

    void SetKey(uint32_t key);                  // resets both machines and consumes the 8 lead bytes
    bool Verify();                              // the stored checksum matches; position kept

private:
    bool WriteTag();  // the header; closes the file when it does not go in

    ScrambleState state;
};

// Writes a scrambled file: Open writes the tag, SetKey the lead bytes, Close the checksum.
class ScrambledFileOutputStream : public FileOutputStream {
public:
    ScrambledFileOutputStream();                // closed
    explicit ScrambledFileOutputStream(const String& path);  // opens at once; see IsOpen
    // Closes a file still open without its checksum, so an unfinished file never passes Verify.
    ~ScrambledFileOutputStream() override;

    int32_t Write(const void* data, int32_t count) override;  // scrambles, feeds the checksum, writes
    bool Open(const String& path) override;     // creates the file and writes "QTX "; false if either fails
    bool OpenNew(const String& path) override;  // the same for a new file only (see FileOutputStream)
    // Appends the checksum, pushes the file to the disk and closes it; true only if all of that
    // succeeded. True when nothing was open.
    bool Close() override;

    bool SetKey(uint32_t key);                  // resets both machines and writes 8 random lead bytes; false if short

private:
    bool WriteTag();  // the header; closes the file when it does not go in

    ScrambleState state;
};
