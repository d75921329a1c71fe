// Main.cpp: the program's command line: the desktop window by default, or a scripted headless run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/EntryPoint.h"
#include "app/GameApplication.h"
#include "app/Version.h"
#include "game/GameWorld.h"
#include "platform/Platform.h"
#include "platform/HttpClient.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

// Kept apart from 1, which main and RunWindow return when the data folder or the display cannot be
// had.
const int kUsageError = 2;

const char* const kUsage =
    "Usage: velmarine [options]\n"
    "       velmarine --headless --script FILE [--dt S] [--seed N] [--data DIR]\n"
    "\n"
    "Kestan Velmarine II: group the velmarines of one colour before the time runs out.\n"
    "\n"
    "Options:\n"
    "  --data DIR      run the game of another folder (its Data/ folder, saves and log)\n"
    "  --scale N       window scale, a whole number from 1 to 16 (default: fit the desktop)\n"
    "  --fullscreen    start in full screen (F11 or Alt+Enter toggles it)\n"
    "  --record FILE   write the session to FILE as a headless script (F12 adds a screenshot)\n"
    "  --seed N        fix the random generator, so runs repeat exactly\n"
    "  --headless      run without a window, driven by a script (needs --script)\n"
    "  --script FILE   the script of a headless run (see README: Controls, flags and scripts)\n"
    "  --dt S          seconds per frame of a headless run: 0.02, or a fraction like 1/60 (default)\n"
    "  --stage-seed N  start every new level's stones from seed N (0 to 4294967295)\n"
    "  --level-record FILE  write a level played to its end on the stage seed to FILE\n"
    "  --stage-id ID   the stage id the level recording names (printable, up to 64 characters)\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

// ParseOptions fills this and main reads it. The "Set" members tell a flag that was given from one
// left out, since 0 is a valid seed.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool seedSet = false;
    bool dtSet = false;
    // Set by --scale, --fullscreen and --record alike, so CheckCombination can refuse them all in
    // a headless run with one test.
    bool windowFlags = false;
    uint32_t seed = 0;
    std::string levelRecord;
    std::string stageId;
    bool stageSeedSet = false;
    uint32_t stageSeed = 0;
    std::string data;  // the value's own copy: an inline "--data=DIR" lives only while it is parsed
    SdlOptions window;
    HeadlessOptions run;
};

// Returns the exit status, so a caller can print the message and leave in one return statement.
int Usage(const std::string& message)
{
    std::fprintf(stderr, "velmarine: %s (try --help)\n", message.c_str());
    return kUsageError;
}

// Accepts decimal digits only: no sign, space or empty text. On failure the output is left
// untouched.
bool ParseWhole(const char* text, uint64_t high, uint64_t* out)
{
    // Nineteen digits are at most 9999999999999999999, which still fits 64 bits, so the sum below
    // cannot overflow before it is compared with the limit.
    if (!text || !*text || std::strlen(text) > 19) {
        return false;
    }
    uint64_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(*c - '0');
    }
    if (v > high) {
        return false;
    }
    *out = v;
    return true;
}

// "0.02" or "1/60" as an exact fraction of seconds, above 0 and at most 10 s.
bool ParseStep(const char* text, uint32_t* numerator, uint32_t* denominator)
{
    std::string s = text ? text : "";
    uint64_t num = 0;
    uint64_t den = 1;
    size_t slash = s.find('/');
    size_t point = s.find('.');
    if (slash != std::string::npos) {
        // The text after the first slash must be digits only, so "1/2/3" fails. Zero needs its own
        // test because ParseWhole checks only an upper limit.
        if (!ParseWhole(s.substr(0, slash).c_str(), 1000000, &num) ||
            !ParseWhole(s.substr(slash + 1).c_str(), 1000000, &den) || den == 0) {
            return false;
        }
    } else {
        std::string whole = point == std::string::npos ? s : s.substr(0, point);
        std::string fraction = point == std::string::npos ? std::string() : s.substr(point + 1);
        // Either side of the point may be missing, but not both: ".5" and "2" pass, "." and an
        // empty text do not.
        if ((whole.empty() && fraction.empty()) || fraction.size() > 6 ||
            (!whole.empty() && !ParseWhole(whole.c_str(), 10, &num)) ||
            (!fraction.empty() && !ParseWhole(fraction.c_str(), 999999, &den))) {
            return false;
        }
        // Until here den holds the digits after the point, not a denominator. For "0.02" it is 2;
        // two digits make den 100, and num becomes 0 * 100 + 2, so the step is 2/100. Without a
        // fraction den stays 1 and the digits are ignored.
        uint64_t digits = den;
        den = 1;
        for (size_t i = 0; i < fraction.size(); ++i) {
            den *= 10;
        }
        num = num * den + (fraction.empty() ? 0 : digits);
    }
    // The limit of 10 s is compared by multiplying, so no rounding enters: 1/60 passes as 1
    // against 600. Both numbers are small enough here for the 32-bit casts.
    if (num == 0 || num > 10 * den) {
        return false;
    }
    *numerator = static_cast<uint32_t>(num);
    *denominator = static_cast<uint32_t>(den);
    return true;
}

// ApplyShowFlag and ApplyPlayFlag use the value of these flags without a null test. A new flag
// with a value must be listed here as well, or it would reach them with null.
bool TakesValue(const std::string& flag)
{
    return flag == "--data" || flag == "--scale" || flag == "--seed" || flag == "--script" || flag == "--dt" ||
           flag == "--record" || flag == "--stage-seed" || flag == "--level-record" || flag == "--stage-id";
}

// A file to be written: a name that is not a folder, in a folder that exists.
bool WritableFileName(const char* value)
{
    // With an error code, is_directory reports a failure as false instead of throwing. A bare file
    // name has an empty parent path and is taken as lying in the current folder.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(value).parent_path();
    return *value && !std::filesystem::is_directory(value, ec) &&
           (folder.empty() || std::filesystem::is_directory(folder, ec));
}

bool ParseSeed(const char* value, uint32_t* seed)
{
    uint64_t number = 0;
    if (!ParseWhole(value, 0xFFFFFFFFu, &number)) {
        return false;
    }
    *seed = static_cast<uint32_t>(number);
    return true;
}

// Must differ from 0 and kUsageError, the two results a handled flag can give.
const int kNotThisFlag = -1;

// The flags of how the game shows itself and what it tells; kNotThisFlag for the others.
int ApplyShowFlag(const std::string& flag, const char* value, Options* o)
{
    uint64_t number = 0;
    if (flag == "--help" || flag == "-h") {
        o->help = true;
    } else if (flag == "--version") {
        o->version = true;
    } else if (flag == "--headless") {
        o->headless = true;
    } else if (flag == "--fullscreen") {
        o->window.fullScreen = true;
        o->windowFlags = true;
    } else if (flag == "--scale") {
        // ParseWhole refuses anything above 16; the second test refuses 0.
        if (!ParseWhole(value, 16, &number) || number < 1) {
            return Usage(std::string("--scale needs a whole number from 1 to 16, not '") + value + "'");
        }
        o->window.scale = static_cast<int32_t>(number);
        o->windowFlags = true;
    } else if (flag == "--record") {
        if (!WritableFileName(value)) {
            return Usage(std::string("--record needs a file in an existing folder, not '") + value + "'");
        }
        o->window.recordPath = value;
        o->windowFlags = true;
    } else {
        return kNotThisFlag;
    }
    return 0;
}

// The flags of what is played: the data, the seeds, the clock step, the script, the level's recording.
int ApplyPlayFlag(const std::string& flag, const char* value, Options* o)
{
    if (flag == "--seed") {
        if (!ParseSeed(value, &o->seed)) {
            return Usage(std::string("--seed needs a whole number from 0 to 4294967295, not '") + value + "'");
        }
        o->seedSet = true;
    } else if (flag == "--dt") {
        if (!ParseStep(value, &o->run.dtNumerator, &o->run.dtDenominator)) {
            return Usage(std::string("--dt needs seconds above 0 and at most 10, like 0.02 or 1/60, not '") + value +
                         "'");
        }
        o->dtSet = true;
    } else if (flag == "--stage-seed") {
        if (!ParseSeed(value, &o->stageSeed)) {
            return Usage(std::string("--stage-seed needs a whole number from 0 to 4294967295, not '") + value + "'");
        }
        o->stageSeedSet = true;
    } else if (flag == "--level-record") {
        if (!WritableFileName(value)) {
            return Usage(std::string("--level-record needs a file in an existing folder, not '") + value + "'");
        }
        o->levelRecord = value;
    } else if (flag == "--stage-id") {
        bool printable = std::strlen(value) <= 64;
        for (const char* c = value; printable && *c; ++c) {
            // The range runs from '!' to '~', so a space, a control character or a byte outside
            // ASCII ends the loop with a refusal. An empty value passes and leaves the id empty.
            printable = *c > ' ' && *c <= '~';
        }
        if (!printable) {
            return Usage(std::string("--stage-id needs up to 64 printable characters without spaces, not '") + value + "'");
        }
        o->stageId = value;
    } else if (flag == "--script") {
        // The path is only stored here; CheckCombination later asks that a headless run has one.
        o->run.scriptPath = value;
    } else if (flag == "--data") {
        std::error_code ec;
        if (!*value || !std::filesystem::is_directory(value, ec)) {
            return Usage(std::string("--data needs an existing folder, not '") + value + "'");
        }
        o->data = value;
    } else {
        return kNotThisFlag;
    }
    return 0;
}

// Applies one flag with its value (null for a flag without one); 0, or the exit status after the message.
int ApplyFlag(const std::string& flag, const char* value, Options* o)
{
    // The two handlers are tried in turn. A usage error from the first is already final and must
    // not be passed on to the second, which would report the flag as unknown.
    int status = ApplyShowFlag(flag, value, o);
    if (status == kNotThisFlag) {
        status = ApplyPlayFlag(flag, value, o);
    }
    return status == kNotThisFlag ? Usage("unknown flag '" + flag + "'") : status;
}

// Flags that make sense only together, or only apart.
int CheckCombination(const Options& o)
{
    // Runs after the last flag, so the order on the command line does not matter. It also applies
    // when --help or --version is among the flags.
    if (o.headless && o.run.scriptPath.empty()) {
        return Usage("--headless needs --script FILE");
    }
    if (!o.headless && (!o.run.scriptPath.empty() || o.dtSet)) {
        return Usage("--script and --dt belong to a --headless run");
    }
    if ((!o.levelRecord.empty() || !o.stageId.empty()) && !o.stageSeedSet) {
        return Usage("--level-record and --stage-id need --stage-seed N");
    }
    if (o.headless && o.windowFlags) {
        return Usage("--scale, --fullscreen and --record belong to the window, not to a --headless run");
    }
    return 0;
}

// Fills the options from "--flag value" and "--flag=value"; 0 when they are good, else the exit status.
int ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        std::string inlineValue;
        const char* value = nullptr;
        size_t eq = flag.find('=');
        // Only the first '=' splits, so "--data=a=b" gives the flag "--data" and the value "a=b".
        // The value is cut out before the flag is shortened, because both come from the same
        // string.
        if (flag.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            value = inlineValue.c_str();
        }
        if (TakesValue(flag) && !value) {
            if (i + 1 >= argc) {
                return Usage(flag + " needs a value");
            }
            // The next argument is taken whatever it looks like: "--data --help" tries a folder
            // named "--help". Advancing i keeps it from being read as a flag.
            value = argv[++i];
        } else if (!TakesValue(flag) && value) {
            return Usage(flag + " takes no value");
        }
        int status = ApplyFlag(flag, value, o);
        if (status != 0) {
            return status;
        }
    }
    return CheckCombination(*o);
}

int RunHeadless(const Options& o)
{
    if (!HeadlessStartPlatform(o.run)) {
        return kUsageError;
    }
    int32_t status = RunApplication(GameApplication::Create);
    // The platform is stopped whether or not the game started. A status from the game itself goes
    // before the one the platform reports.
    int32_t stopped = HeadlessStopPlatform();
    return status != 0 ? status : stopped;
}

int RunWindow(const Options& o)
{
    if (!SdlStartPlatform(o.window)) {
        return 1;  // no display to run on: a start that never began is not reported as success
    }
    int32_t status = RunApplication(GameApplication::Create);
    int32_t stopped = SdlStopPlatform();
    return status != 0 ? status : stopped;
}

}  // namespace

// The order matters: folders, seed, stage, online waiting and the network client maker are all set
// before RunApplication, whose start-up creates the world and reads them.
int main(int argc, char** argv)
{
    Options options;
    int status = ParseOptions(argc, argv, &options);
    if (status != 0) {
        return status;
    }
    // Answered before the folders are chosen, so help and version work without a data pack.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("Kestan Velmarine II, Version " VM_VERSION);
        return 0;
    }
    if (!PlatChooseFolders(options.data.empty() ? nullptr : options.data.c_str())) {
        return 1;  // no data pack: a game that cannot start is not reported as success
    }
    if (!options.window.recordPath.empty() && !options.seedSet) {
        // A recording repeats only from a known seed: the one the start-up would have taken.
        options.seed = PlatGetTickCount();
        options.seedSet = true;
    }
    // Without a fixed seed the generator is left to StartApplication, which seeds it from the tick
    // count.
    if (options.seedSet) {
        PlatFixRandomSeed(options.seed);
    }
    options.window.recordSeed = options.seed;
    StagePlay stage;
    stage.seedSet = options.stageSeedSet;
    stage.seed = options.stageSeed;
    stage.recordPath = String(options.levelRecord.c_str());
    stage.stageId = String(options.stageId.c_str());
    // The settings are copied, and GameApplication::Init hands them to the world it creates, so a
    // change after the start would not reach that world.
    GameApplication::SetStagePlay(stage);
    GameApplication::SetOnlineWaits(options.headless);
    // Only the maker is set here. A client is asked for during Init, and only when the online
    // configuration has been read.
    PlatSetHttpClientMaker(CreateCurlHttpClient);
    options.run.seedFixed = options.seedSet;
    return options.headless ? RunHeadless(options) : RunWindow(options);
}
