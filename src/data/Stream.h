// Stream.h: the abstract byte streams that records are stored and loaded through.
#pragma once

#include <cstdint>

// Bytes in; code that loads a record reads against this and never knows whether they are scrambled.
class InputStream {
public:
    virtual ~InputStream() {}
    virtual int32_t Read(void* buffer, int32_t count) = 0;  // bytes read, fewer at the end
};

// Bytes out; code that stores a record writes against this.
class OutputStream {
public:
    virtual ~OutputStream() {}
    virtual int32_t Write(const void* data, int32_t count) = 0;  // bytes written
};
