// StreamValues.h: 32-bit values on streams, least significant byte first (integers two's complement, floats IEEE single).
#pragma once

#include <cstdint>

class InputStream;
class OutputStream;

// Each gives true only when all 4 bytes went through; records check every value.
bool WriteInt32(OutputStream* out, int32_t value);
bool WriteFloat(OutputStream* out, float value);
bool ReadInt32(InputStream* in, int32_t* value);   // value untouched when short
bool ReadFloat(InputStream* in, float* value);     // value untouched when short
