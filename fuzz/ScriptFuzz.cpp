// ScriptFuzz.cpp: fuzz target for the headless runner's script reader.
//
// The input is a script. A script that parses must give steps the runner can run: points on the
// 240 x 320 screen, waits and frames within a day, a seed only first, screenshots named .png or .bmp;
// a refused one says which line is wrong and leaves no steps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/headless/HeadlessScript.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_script: %s\n", what);
        std::abort();
    }
}

bool ShotName(const std::string& name)
{
    if (name.size() <= 4) {
        return false;
    }
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return ext == ".png" || ext == ".bmp";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(source, &steps, &error)) {
        Check(steps.empty(), "a refused script left steps");
        Check(error.compare(0, 5, "line ") == 0, "a refusal does not name its line");
        return 0;
    }
    for (const ScriptStep& s : steps) {
        Check(s.kind != kStepSeed || &s == &steps.front(), "a seed after another step");
        switch (s.kind) {
            case kStepPost:
                Check(s.x >= 0 && s.x < 240 && s.y >= 0 && s.y < 320, "a stylus point off the screen");
                break;
            case kStepWaitTime:
            case kStepFrame:
                Check(s.count <= 24u * 3600u * 1000u, "a wait longer than a day");
                break;
            case kStepShot:
                Check(ShotName(s.text), "a screenshot that is neither .png nor .bmp");
                break;
            default:
                break;
        }
    }
    return 0;
}
