// WebStore.cpp: the mirror of the state folder in localStorage: copied after every change, read back at start.
#include "platform/web/WebStore.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Platform.h"
#include "platform/web/WebBridge.h"

namespace {

std::string mirrored;  // the folder with a trailing '/'

// The site's opt-in to the online scores is the page's to give on each visit, never the storage's.
const char kSiteOnlineFile[] = "Data/Online.cfg";

bool EndsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool IsStateFile(const std::string& path)
{
    return path.compare(0, mirrored.size(), mirrored) == 0 && !EndsWith(path, ".tmp") &&
           path.compare(mirrored.size(), 4, "Log/") != 0 &&
           path.compare(mirrored.size(), std::string::npos, kSiteOnlineFile) != 0;
}

bool ReadWhole(const char* path, std::vector<uint8_t>* out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        return false;
    }
    uint8_t chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void Changed(const char* realPath, bool gone)
{
    std::string path(realPath);
    if (!IsStateFile(path)) {
        return;
    }
    if (gone) {
        vm_web_store_remove(realPath);
        return;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWhole(realPath, &bytes) ||
        !vm_web_store_put(realPath, bytes.data(), static_cast<int>(bytes.size()))) {
        // The game goes on with its copy in memory; only the next visit misses this change.
        WriteLog(String("Error : Can't keep the file in the browser's storage: ") + realPath);
    }
}

}  // namespace

int WebStoreRestore(const char* folder)
{
    std::string online = std::string(folder) + "/" + kSiteOnlineFile;
    int restored = vm_web_store_restore(folder, online.c_str());
    vm_web_online_config(online.c_str());
    return restored;
}

void WebStoreMirror(const char* folder)
{
    mirrored = folder;
    if (mirrored.empty() || mirrored.back() != '/') {
        mirrored += '/';
    }
    PlatSetFileChangeHook(Changed);
}
