// ScriptRecorder.cpp: window messages and frame turns as lines of the headless script language.
#include "platform/headless/ScriptRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/Input.h"
#include "platform/Window.h"

namespace {

// Turns a live session into script text that parses back to the same steps. Message collects
// converted posts in turn and Frame collects clock steps in frames; each first flushes the other's
// list, so at most one of them holds entries and the file keeps the order of events. The flushes
// build lines next to the steps they stand for, and Emit writes them only if ParseScript gives
// exactly those steps. Open must come first, since the recording calls do nothing without a file.
// A failure closes the file, and Close reads a finished script once more.
const size_t kFramesPerLine = 20;
// The same number as the limit in HeadlessScript.h, so a longer run is split: 2500 deletes become
// lines of 1000, 1000 and 500.
const uint32_t kMostDeletes = 1000;

std::string PointText(const ScriptStep& s) { return std::to_string(s.x) + " " + std::to_string(s.y); }

bool SameStep(const ScriptStep& a, const ScriptStep& b)
{
    // The line field is left out because parsed steps carry their script line while recorded ones
    // have 0.
    return a.kind == b.kind && a.message == b.message && a.first == b.first && a.x == b.x && a.y == b.y &&
           a.count == b.count && a.text == b.text;
}

ScriptStep MakeStep(ScriptStepKind kind, uint32_t count = 0)
{
    ScriptStep s;
    s.kind = kind;
    s.line = 0;
    s.message = 0;
    s.first = 0;
    s.x = 0;
    s.y = 0;
    s.count = count;
    return s;
}

bool IsText(const ScriptStep& s) { return s.message == PLAT_MSG_CHAR && s.first >= 32 && s.first <= 126; }

bool IsDelete(const ScriptStep& s) { return s.message == PLAT_MSG_CHAR && s.first == 8; }

// The line for the messages from turn[i] on; `used` tells how many it covers (empty: none recordable).
std::string LineFor(const std::vector<ScriptStep>& turn, size_t i, size_t* used)
{
    const ScriptStep& s = turn[i];
    const ScriptStep* next = i + 1 < turn.size() ? &turn[i + 1] : nullptr;
    *used = 1;
    switch (s.message) {
    case PLAT_MSG_STYLUSDOWN:
        // Press and release are joined only when adjacent in one turn and at the same point; a
        // frame between them leaves two stylus lines.
        if (next && next->message == PLAT_MSG_STYLUSUP && next->x == s.x && next->y == s.y) {
            *used = 2;
            return "tap " + PointText(s);
        }
        return "stylus down " + PointText(s);
    case PLAT_MSG_STYLUSMOVE:
        return (s.first == 0 ? "hover " : "stylus move ") + PointText(s);
    case PLAT_MSG_STYLUSUP:
        return "stylus up " + PointText(s);
    case PLAT_MSG_KEYDOWN:
    case PLAT_MSG_KEYUP: {
        std::string role = ScriptRoleName(s.first);
        if (role.empty()) {
            return std::string();
        }
        if (s.message == PLAT_MSG_KEYDOWN && next && next->message == PLAT_MSG_KEYUP && next->first == s.first) {
            *used = 2;
            return "key " + role;
        }
        return (s.message == PLAT_MSG_KEYDOWN ? "press " : "release ") + role;
    }
    case PLAT_MSG_CHAR: {
        bool text = IsText(s);
        size_t end = i;
        while (end < turn.size() && (text ? IsText(turn[end]) : IsDelete(turn[end])) &&
               (text || end - i < kMostDeletes)) {
            ++end;
        }
        *used = end > i ? end - i : 1;
        // A character that is neither printable ASCII nor backspace, such as 13, matches nothing
        // here and so ends the recording in FlushMessages.
        if (end == i) {
            return std::string();
        }
        if (!text) {
            return "delete " + std::to_string(end - i);
        }
        std::string typed;
        for (size_t k = i; k < end; ++k) {
            typed.push_back(static_cast<char>(turn[k].first));
        }
        return "type " + typed;
    }
    case PLAT_MSG_SIZE:
        return s.first == PLAT_SIZE_MINIMISED || s.first == PLAT_SIZE_HIDDEN ? "minimise" : "restore";
    case PLAT_MSG_ACTIVATE:
        return (s.first & 0xFFFF) ? "focus" : "unfocus";
    case PLAT_MSG_DESTROY:
        return "quit";
    default:
        return std::string();
    }
}

// What the replay posts for a window message: the script's own form of the size and activation.
ScriptStep ReplayedPost(uint32_t message, uint32_t first, int32_t x, int32_t y)
{
    ScriptStep s = MakeStep(kStepPost);
    s.message = message;
    s.first = first;
    if (message == PLAT_MSG_SIZE) {
        // Details the script cannot express are dropped now, before Emit compares: hidden becomes
        // minimised, and any other size type becomes restored.
        s.first = first == PLAT_SIZE_MINIMISED || first == PLAT_SIZE_HIDDEN ? PLAT_SIZE_MINIMISED : PLAT_SIZE_RESTORED;
    } else if (message == PLAT_MSG_ACTIVATE) {
        s.first = (first & 0xFFFF) ? PLAT_ACTIVATE_ON : PLAT_ACTIVATE_OFF;
    } else if (message >= PLAT_MSG_STYLUSMOVE && message <= PLAT_MSG_STYLUSUP) {
        s.x = x;
        s.y = y;
        // A move without the button is a hover; a drag's move and a press carry the button.
        bool button = message == PLAT_MSG_STYLUSDOWN || (message == PLAT_MSG_STYLUSMOVE && first != 0);
        s.first = button ? PLAT_STYLUS_BUTTON : 0;
    }
    return s;
}

}  // namespace

ScriptRecorder::~ScriptRecorder() { Close(); }

bool ScriptRecorder::Open(const std::string& where, uint32_t seed, int32_t screenScale)
{
    path = where;
    // A scale below 1 becomes 1, as Message divides by it.
    scale = screenScale > 1 ? screenScale : 1;
    // Binary mode keeps the line ends as written, so bytesWritten matches the file.
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "velmarine: --record %s: cannot write it: %s\n", path.c_str(), std::strerror(errno));
        failed = true;
        return false;
    }
    std::string head = "# A session of Kestan Velmarine II, recorded with --record; replay it on a copy of the same\n"
                       "# data folder with: velmarine --headless --script FILE\n";
    // The head is comment lines only, so it must parse into no steps at all.
    Emit(head, {});
    Emit("seed " + std::to_string(seed) + "\n", {MakeStep(kStepSeed, seed)});
    return !failed;
}

void ScriptRecorder::Message(uint32_t message, uint32_t first, uint32_t second)
{
    if (!file) {
        return;
    }
    bool stylus = message >= PLAT_MSG_STYLUSMOVE && message <= PLAT_MSG_STYLUSUP;
    bool input = stylus || message == PLAT_MSG_KEYDOWN || message == PLAT_MSG_KEYUP || message == PLAT_MSG_CHAR ||
                 message == PLAT_MSG_SIZE || message == PLAT_MSG_ACTIVATE || message == PLAT_MSG_DESTROY;
    if (!input) {
        return;  // a repaint and the like: the game's own, not input
    }
    FlushFrames();
    // The low 16 bits are x and the high 16 bits y: 0x00C80064 is 100, 200, which at scale 2
    // becomes 50, 100.
    int32_t x = static_cast<int32_t>(second & 0xFFFF) / scale;
    int32_t y = static_cast<int32_t>(second >> 16) / scale;
    turn.push_back(ReplayedPost(message, first, x, y));
}

void ScriptRecorder::Frame(uint32_t ms)
{
    if (!file) {
        return;
    }
    FlushMessages();
    // The line fills up at the next frame: the last frame stays pending for a stage seed.
    if (frames.size() == kFramesPerLine) {
        // With 20 frames pending, the 21st call writes those 20 and keeps its own.
        FlushFrames();
    }
    frames.push_back(ms);
}

void ScriptRecorder::StageSeed(uint32_t seed)
{
    if (!file) {
        return;
    }
    bool framed = !frames.empty();
    uint32_t last = framed ? frames.back() : 0;
    if (framed) {
        // The newest frame is held back so that the seed lands in front of it: with 16, 16, 17
        // pending and seed 5 the file gets "frames 16 16", then "stage-seed 5", and 17 waits for
        // the next flush.
        frames.pop_back();
    }
    FlushFrames();
    Emit("stage-seed " + std::to_string(seed) + "\n", {MakeStep(kStepStageSeed, seed)});
    if (framed) {
        frames.push_back(last);
    }
}

void ScriptRecorder::Shot(const std::string& name)
{
    if (!file) {
        return;
    }
    FlushMessages();
    FlushFrames();
    ScriptStep s = MakeStep(kStepShot);
    s.text = name;
    Emit("shot " + name + "\n", {s});
}

bool ScriptRecorder::Close()
{
    if (!file) {
        return !failed;
    }
    FlushMessages();
    FlushFrames();
    // A failed flush has already closed the file through Fail and left it null, hence the test of
    // done. Clearing file before fclose keeps the Fail below from closing it a second time.
    FILE* done = file;
    file = nullptr;
    if (done && std::fclose(done) != 0) {
        Fail(std::strerror(errno));
    }
    // The whole file once more, as the replay will read it.
    std::vector<ScriptStep> steps;
    std::string error;
    // Emit parses each piece alone; only this read checks rules about the whole script, such as
    // the seed standing once, ahead of the other commands.
    if (!failed && !LoadScript(path, &steps, &error)) {
        Fail("the recording does not read back: " + error);
    }
    return !failed;
}

void ScriptRecorder::FlushFrames()
{
    if (frames.empty()) {
        return;
    }
    std::string line = "frames";
    std::vector<ScriptStep> expected;
    for (uint32_t ms : frames) {
        line += " " + std::to_string(ms);
        expected.push_back(MakeStep(kStepFrame, ms));
    }
    frames.clear();
    Emit(line + "\n", expected);
}

void ScriptRecorder::FlushMessages()
{
    std::string lines;
    std::vector<ScriptStep> expected;
    for (size_t i = 0; i < turn.size();) {
        size_t used = 1;
        std::string line = LineFor(turn, i, &used);
        if (line.empty()) {
            Fail("message " + std::to_string(turn[i].message) + " (" + std::to_string(turn[i].first) +
                 ") has no script command");
            // Fail has closed the file, so the Emit below writes nothing and the turn's earlier
            // lines are dropped as well.
            break;
        }
        lines += line + "\n";
        // A line can cover several posts, and expected takes them all: a tap adds its press and
        // its release.
        expected.insert(expected.end(), turn.begin() + static_cast<long>(i), turn.begin() + static_cast<long>(i + used));
        i += used;
    }
    turn.clear();
    if (!lines.empty()) {
        Emit(lines, expected);
    }
}

void ScriptRecorder::Emit(const std::string& lines, const std::vector<ScriptStep>& expected)
{
    if (!file) {
        return;
    }
    std::vector<ScriptStep> steps;
    std::string error;
    // Checked before anything is written, so a rejected piece leaves the file ending at the
    // previous one.
    bool same = ParseScript(lines, &steps, &error) && steps.size() == expected.size();
    for (size_t i = 0; same && i < steps.size(); ++i) {
        same = SameStep(steps[i], expected[i]);
    }
    if (!same) {
        Fail("what it wrote does not read back as recorded: " + lines + (error.empty() ? "" : " (" + error + ")"));
        return;
    }
    // What is written so far stays a script the replay reads whole.
    if (stepsWritten + steps.size() > kMostSteps || bytesWritten + lines.size() > kMostScriptBytes) {
        Fail("the script is full (a replay reads at most " + std::to_string(kMostSteps) + " steps and " +
             std::to_string(kMostScriptBytes / 1048576) + " MiB)");
        return;
    }
    // Steps are counted as parsed, not as lines: "delete 3" adds three.
    stepsWritten += steps.size();
    bytesWritten += lines.size();
    // Flushed turn by turn: a game that stops unexpectedly still leaves a script up to that turn.
    if (std::fputs(lines.c_str(), file) < 0 || std::fflush(file) != 0) {
        Fail(std::strerror(errno));
    }
}

// Only the first reason is printed. With file null the later recording calls return at once, and
// Close reports false.
void ScriptRecorder::Fail(const std::string& why)
{
    if (!failed) {
        std::fprintf(stderr, "velmarine: --record %s: %s; the recording stops here\n", path.c_str(), why.c_str());
    }
    failed = true;
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}
