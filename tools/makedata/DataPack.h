// DataPack.h: every file of the game's data folder, drawn, synthesised and encoded in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace makedata {

struct PackFile {
    std::string name;  // file name inside the data folder, e.g. "Stones.bmp"
    std::vector<uint8_t> bytes;
};

// The twenty bitmaps behind the collection, the two font strips, the logo, the three sounds and
// "std.gan" last. The same bytes on every run. False, with a message, when a font cannot be opened.
bool BuildDataPack(std::vector<PackFile>& files, std::string& error);
// Writes the files into `folder`, creating it; other files there (saves, settings) are left alone.
bool WriteDataPack(const std::string& folder, const std::vector<PackFile>& files, std::string& error);

}  // namespace makedata
