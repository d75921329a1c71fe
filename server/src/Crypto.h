// Crypto.h: SHA-256, random bytes from the kernel, hex text and a constant-time comparison for tokens.
#pragma once
#include <cstdint>
#include <string>

// The SHA-256 digest of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);
// Fills out with count bytes from getrandom; false when the kernel gave fewer.
bool RandomBytes(std::string* out, size_t count);
// Random bytes as lower-case hex (2 digits a byte); empty when the kernel gave none.
std::string RandomHex(size_t byteCount);
// Lower-case hex of the bytes.
std::string ToHex(const std::string& bytes);
// True when a and b are equal; the time taken depends on their lengths only, never on where they differ.
bool ConstantTimeEqual(const std::string& a, const std::string& b);
