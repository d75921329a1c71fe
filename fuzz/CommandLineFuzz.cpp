// CommandLineFuzz.cpp: fuzz target for the game program's command line.
//
// The input is the argument list, arguments split at 0 bytes. The flags are parsed by the program's
// own parser: it lives in Main.cpp's unnamed namespace, so this file takes Main.cpp in whole with its
// `main` renamed, and only the parsing runs. Parsing gives 0 or the usage status 2; options it takes
// must be ones a run can start with (a headless run has its script, values within their ranges).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define main VelmarineMain
#include "app/Main.cpp"
#undef main

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_commandline: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1, "velmarine");
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= text.size() && arguments.size() < 64;) {
        size_t end = text.find('\0', at);
        end = end == std::string::npos ? text.size() : end;
        arguments.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    Options options;
    int status = ParseOptions(static_cast<int>(arguments.size()), argv.data(), &options);
    Check(status == 0 || status == kUsageError, "a parse ended with a status other than 0 or 2");
    if (status != 0) {
        return 0;
    }
    Check(!options.headless || !options.run.scriptPath.empty(), "a headless run without a script");
    Check(options.headless || (options.run.scriptPath.empty() && !options.dtSet), "a window run with a script or a step");
    Check(options.window.scale >= 0 && options.window.scale <= 16, "a window scale out of range");
    uint64_t num = options.run.dtNumerator;
    uint64_t den = options.run.dtDenominator;
    Check(num > 0 && den > 0 && num <= 10 * den, "a frame step out of range");
    return 0;
}
