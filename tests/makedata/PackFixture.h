// PackFixture.h: the data pack built once per test run, written into a scratch program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/String.h"
#include "data/ProgramFolder.h"
#include "makedata/DataPack.h"

namespace packtest {

// Building takes about a second; every test shares one build.
inline const std::vector<makedata::PackFile>& Pack()
{
    static std::vector<makedata::PackFile> files;
    static bool built = false;
    if (!built) {
        std::string error;
        built = makedata::BuildDataPack(files, error);
        EXPECT_TRUE(built) << error;
    }
    return files;
}

inline const makedata::PackFile* FindFile(const std::string& name)
{
    for (const makedata::PackFile& f : Pack()) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

// A program folder holding the pack in Data/, as the build lays it out beside the game.
class PackFolder : public ScratchFolder {
public:
    PackFolder()
    {
        std::string error;
        EXPECT_TRUE(makedata::WriteDataPack((path / "Data").string(), Pack(), error)) << error;
    }
    String GamePath(const char* rel) const { return ProgramFolder() + rel; }
};

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace packtest
