// ScreenShot.h: writes a 5-6-5 screen to a PNG or BMP file (chosen by the file's extension).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds width x height 5-6-5 pixels, rows top-down. Missing parent folders are created.
// False when the file cannot be written or the extension is neither ".png" nor ".bmp".
bool WriteScreenShot(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height);

// The encoded files themselves (24-bit colour, each 5- or 6-bit channel widened by repeating its top bits).
std::vector<uint8_t> EncodePng(const uint16_t* pixels, int32_t width, int32_t height);
std::vector<uint8_t> EncodeBmp(const uint16_t* pixels, int32_t width, int32_t height);
