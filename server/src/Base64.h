// Base64.h: the standard base64 alphabet with padding, for recordings carried in JSON bodies.
#pragma once
#include <string>

// Decodes text into out; false (out unspecified) on a character outside the alphabet, bad padding or
// a length that is not a multiple of 4.
bool DecodeBase64(const std::string& text, std::string* out);
// Encodes bytes with padding.
std::string EncodeBase64(const std::string& bytes);
