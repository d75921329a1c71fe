// PathCaseFuzz.cpp: fuzz target for the lookup of game paths without case below the program folder.
//
// The input is a path below the program folder, in any case, with any separators and dot folders.
// A case sibling of the program folder (the folder's name upper-cased) lies beside it. Whatever the
// path, its real form is empty or lies below the program folder, never in the sibling nor above,
// and the program folder upper-cased (as the game gives it) reaches the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/String.h"
#include "data/ProgramFolder.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

std::string* folder = nullptr;
std::string* sibling = nullptr;

void RemoveFolders()
{
    std::error_code ec;
    fs::remove_all(*folder, ec);
    fs::remove_all(*sibling, ec);
}

void Touch(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fclose(f);
    }
}

void MakeFolders()
{
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = "velmarine-path-" + std::to_string(getpid());
    folder = new std::string((base / name).string());
    sibling = new std::string((base / String(name.c_str()).ToUpper().CStr()).string());
    RemoveFolders();
    for (const char* file : {"/Data/std.gan", "/Data/Font.bmp", "/Data/sub/A.bmp", "/Log/x.log"}) {
        Touch(*folder + file);
        Touch(*sibling + file);
    }
    PlatSetProgramFolder(folder->c_str());
    std::atexit(RemoveFolders);
}

void Check(bool ok, const char* what, const std::string& path)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_pathcase: %s: '%s'\n", what, path.c_str());
        std::abort();
    }
}

std::string Real(const String& path)
{
    char out[8192];
    PlatResolvePath(path.CStr(), out, sizeof out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!folder) {
        MakeFolders();
    }
    std::string rel;
    for (size_t i = 0; i < size && i < 512 && data[i] != 0; ++i) {
        rel += static_cast<char>(data[i]);
    }
    String path = ProgramFolder() + rel.c_str();
    std::string real = Real(path);
    std::string below = *folder + "/";
    Check(real.empty() || real.compare(0, below.size(), below) == 0, "resolved outside the program folder", real);
    Check(real.find("/../") == std::string::npos && real.find("/./") == std::string::npos,
          "the real path keeps a dot folder", real);
    Check(Real(ProgramFolder().ToUpper() + rel.c_str()) == real, "the upper-cased folder reaches another file", real);
    if (PlatFileExists(path.CStr())) {
        Check(!real.empty(), "an existing file has no real path", real);
    }
    return 0;
}
