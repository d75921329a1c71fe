// HeadlessScript.cpp: reading the headless script language into steps.
#include "platform/headless/HeadlessScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Input.h"
#include "platform/Window.h"

namespace {

// Turns script text into the flat list of steps that the runner plays. LoadScript reads the file
// and passes the text to ParseScript, which gives it line by line to one Parser; Line splits off
// the words and picks a command method, which checks its arguments and adds steps. A mistake
// travels up as false with a message in the caller's error string, and the step list is emptied,
// so steps added before the mistake don't survive. Running out of room is not reported by the
// command methods: the Parser only sets a flag, which ParseScript checks after each line.
const double kLongestWaitSeconds = 24.0 * 3600.0;
// "key" and as many roles as make two steps each: no line with more words stays within the steps.
const size_t kMostWords = kMostSteps / 2 + 1;

std::string Lower(std::string s)
{
    for (char& c : s) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // may be negative, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The words of a line up to a comment; false when there are more than any accepted line holds.
bool SplitWords(const std::string& text, std::vector<std::string>* words)
{
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = 0;;) {
        while (at < text.size() && space(text[at])) {
            ++at;
        }
        // A '#' opens a comment only where a word would start; inside a word, as in "a#b.png", it
        // is an ordinary character.
        if (at >= text.size() || text[at] == '#') {
            return true;
        }
        size_t end = at;
        while (end < text.size() && !space(text[end])) {
            ++end;
        }
        // Checked only when one more word has been found, so a line of exactly kMostWords words is
        // still accepted.
        if (words->size() == kMostWords) {
            return false;
        }
        words->push_back(text.substr(at, end - at));
        at = end;
    }
}

// Plain decimal digits, as the command line takes them: no sign, no hexadecimal, no exponent.
bool ParseInt(const std::string& s, int32_t low, int32_t high, int32_t* out)
{
    if (s.empty()) {
        return false;
    }
    // `v` is at most `high`, a 32-bit value, before each multiplication, so the 64-bit sum can't
    // overflow however many digits follow. `out` is written only on success, which lets callers
    // keep a default in it.
    int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) {
            return false;
        }
        v = v * 10 + (c - '0');
        if (v > high) {
            return false;
        }
    }
    if (v < low) {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

// "1.5", ".5" or "1.5s": plain decimals only; milliseconds, rounded to the nearest.
bool ParseSeconds(std::string s, uint32_t* ms)
{
    // Only one suffix is removed; in "2ss" the second s remains and fails the check of characters
    // below.
    if (!s.empty() && (s.back() == 's' || s.back() == 'S')) {
        s.pop_back();
    }
    size_t digits = 0;
    size_t points = 0;
    for (char c : s) {
        digits += IsDigit(c) ? 1 : 0;
        points += c == '.' ? 1 : 0;
    }
    // This leaves strtod nothing but digits and at most one point, so signs, exponents,
    // hexadecimal and "inf" never reach it. "5." passes, "." has no digit and fails.
    if (digits == 0 || points > 1 || digits + points != s.size()) {
        return false;
    }
    double v = std::strtod(s.c_str(), nullptr);
    // A very long number comes back from strtod as infinity and is refused here. The longest wait
    // is 86400000 ms, which fits in 32 bits.
    if (!(v >= 0.0 && v <= kLongestWaitSeconds)) {
        return false;
    }
    *ms = static_cast<uint32_t>(std::llround(v * 1000.0));
    return true;
}

struct RoleEntry {
    const char* name;
    uint32_t code;
};

// The eight roles a script names, with the key codes they stand for.
void RoleTable(RoleEntry (&roles)[8])
{
    // `codes` and `names` are paired by index, so a change to one needs the same change in the
    // other.
    GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
    const int16_t codes[8] = {keys.vkStart, keys.vkUp, keys.vkDown, keys.vkLeft,
                              keys.vkRight, keys.vkA,  keys.vkB,    keys.vkC};
    const char* const names[8] = {"start", "up", "down", "left", "right", "a", "b", "c"};
    for (int i = 0; i < 8; ++i) {
        roles[i] = {names[i], static_cast<uint32_t>(static_cast<int32_t>(codes[i]))};
    }
}

// Role names are matched in any letter case. `code` is left alone when the role is unknown.
bool KeyForRole(const std::string& role, uint32_t* code)
{
    RoleEntry roles[8];
    RoleTable(roles);
    std::string r = Lower(role);
    for (const RoleEntry& entry : roles) {
        if (r == entry.name) {
            *code = entry.code;
            return true;
        }
    }
    // A digit key is its own character code, so "7" gives 55. The size test keeps "12" from
    // passing as a key.
    if (r.size() == 1 && r[0] >= '0' && r[0] <= '9') {
        *code = static_cast<uint32_t>(r[0]);
        return true;
    }
    return false;
}

// The step list and the error string belong to the caller and must outlive the parser. `line` is
// set before a command runs, because both Fail and Step read it. Once `full` is set it stays set.
class Parser {
public:
    Parser(std::vector<ScriptStep>* out, std::string* message) : steps(out), error(message), line(0), full(false) {}
    bool Line(int32_t number, const std::string& text);
    bool Full() const { return full; }  // a step beyond kMostSteps was asked for

private:
    bool Fail(const std::string& what)
    {
        *error = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    // The line number goes into the step so that messages during the run can name the script line.
    // Number fields that a kind has no use for stay 0.
    ScriptStep Step(ScriptStepKind kind)
    {
        ScriptStep s;
        s.kind = kind;
        s.line = line;
        s.message = 0;
        s.first = 0;
        s.x = 0;
        s.y = 0;
        s.count = 0;
        return s;
    }
    // A step beyond the limit is dropped without telling the caller, which keeps memory bounded
    // even when one line asks for many steps.
    void Add(const ScriptStep& s)
    {
        if (steps->size() >= kMostSteps) {
            full = true;
            return;
        }
        steps->push_back(s);
    }
    void Post(uint32_t message, uint32_t first, int32_t x = 0, int32_t y = 0)
    {
        ScriptStep s = Step(kStepPost);
        s.message = message;
        s.first = first;
        s.x = x;
        s.y = y;
        Add(s);
    }
    // `count` is in frames for kStepWaitFrames but in milliseconds for kStepWaitTime and
    // kStepFrame.
    void Wait(ScriptStepKind kind, uint32_t count)
    {
        ScriptStep s = Step(kind);
        s.count = count;
        Add(s);
    }
    // Script coordinates end at 239 and 319 whatever the real screen size; the runner scales them
    // when it posts the message. A bad `ys` can leave `x` already written, so use neither after
    // false.
    bool Point(const std::string& xs, const std::string& ys, int32_t* x, int32_t* y)
    {
        return ParseInt(xs, 0, 239, x) && ParseInt(ys, 0, 319, y);
    }
    bool WaitCommand(const std::vector<std::string>& words);
    bool KeyCommand(const std::vector<std::string>& words);
    bool TapCommand(const std::vector<std::string>& words);
    bool DragCommand(const std::vector<std::string>& words);
    bool StylusCommand(const std::vector<std::string>& words);
    bool HoverCommand(const std::vector<std::string>& words);
    bool SeedCommand(const std::vector<std::string>& words);
    bool FramesCommand(const std::vector<std::string>& words);
    bool TypeCommand(const std::string& text);
    bool ShotCommand(const std::vector<std::string>& words);
    bool DeleteCommand(const std::vector<std::string>& words);
    bool WindowCommand(const std::vector<std::string>& words);

    std::vector<ScriptStep>* steps;
    std::string* error;
    int32_t line;
    bool full;
};

bool Parser::WaitCommand(const std::vector<std::string>& w)
{
    int32_t frames = 0;
    uint32_t ms = 0;
    // The frame form is recognised by its third word. Without that word the number is read as
    // seconds, so "wait 2" is two seconds and "wait 2 frames" two frames.
    if (w.size() == 3 && (Lower(w[2]) == "frames" || Lower(w[2]) == "frame")) {
        if (!ParseInt(w[1], 0, 100000000, &frames)) {
            return Fail("wait needs a frame count from 0 to 100000000");
        }
        Wait(kStepWaitFrames, static_cast<uint32_t>(frames));
        return true;
    }
    if (w.size() != 2 || !ParseSeconds(w[1], &ms)) {
        return Fail("wait needs SECONDS (up to a day) or N frames");
    }
    Wait(kStepWaitTime, ms);
    return true;
}

bool Parser::KeyCommand(const std::vector<std::string>& w)
{
    std::string command = Lower(w[0]);
    // "key" takes several roles, while "press" and "release" take exactly one.
    if (w.size() < 2 || (command != "key" && w.size() != 2)) {
        return Fail(command + " needs " + (command == "key" ? "one or more roles" : "one role"));
    }
    for (size_t i = 1; i < w.size(); ++i) {
        uint32_t code = 0;
        if (!KeyForRole(w[i], &code)) {
            return Fail("unknown key '" + w[i] + "' (start up down left right a b c 0..9)");
        }
        // "key" passes both tests and posts down and up for each role in turn: "key up a" becomes
        // four steps, up pressed and released, then a. No wait lies between them, so no frame runs
        // while the key is held. To hold a key, a script uses "press", a wait and "release".
        if (command != "release") {
            Post(PLAT_MSG_KEYDOWN, code);
        }
        if (command != "press") {
            Post(PLAT_MSG_KEYUP, code);
        }
    }
    return true;
}

bool Parser::TapCommand(const std::vector<std::string>& w)
{
    int32_t x = 0;
    int32_t y = 0;
    if (w.size() != 3 || !Point(w[1], w[2], &x, &y)) {
        return Fail("tap needs X Y on the 240 x 320 screen");
    }
    // Both messages go out in the same turn, with no frame between the touch and the lift.
    Post(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, x, y);
    Post(PLAT_MSG_STYLUSUP, 0, x, y);
    return true;
}

bool Parser::DragCommand(const std::vector<std::string>& w)
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t frames = 10;
    // The size is tested first, so the words are indexed only when they exist. Without a sixth
    // word `frames` keeps its default of 10.
    if ((w.size() != 5 && w.size() != 6) || !Point(w[1], w[2], &x0, &y0) || !Point(w[3], w[4], &x1, &y1) ||
        (w.size() == 6 && !ParseInt(w[5], 1, kMostDragFrames, &frames))) {
        return Fail("drag needs X1 Y1 X2 Y2 on the screen and an optional frame count from 1 to " +
                    std::to_string(kMostDragFrames));
    }
    // Down at the start, one move per frame along the line, up at the end.
    Post(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, x0, y0);
    // Each point is worked out from the start, so rounding doesn't add up and the last move lands
    // exactly on the end. "drag 10 20 50 100 4" moves to (20, 40), (30, 60), (40, 80) and (50,
    // 100).
    for (int32_t i = 1; i <= frames; ++i) {
        int32_t x = x0 + static_cast<int32_t>(static_cast<int64_t>(x1 - x0) * i / frames);
        int32_t y = y0 + static_cast<int32_t>(static_cast<int64_t>(y1 - y0) * i / frames);
        // The wait comes before the move, so a frame sees the stylus down at the start before it
        // travels. The last move and the lift share a turn.
        Wait(kStepWaitFrames, 1);
        Post(PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, x, y);
    }
    Post(PLAT_MSG_STYLUSUP, 0, x1, y1);
    return true;
}

// One stylus message on its own, as a recorded session has them: the tip down, moved or lifted.
bool Parser::StylusCommand(const std::vector<std::string>& w)
{
    int32_t x = 0;
    int32_t y = 0;
    // "stylus" may stand alone on its line, so the second word is read only if there is one. An
    // unknown word leaves `message` at 0, which the check below refuses.
    std::string what = w.size() > 1 ? Lower(w[1]) : std::string();
    const uint32_t message = what == "down"   ? PLAT_MSG_STYLUSDOWN
                             : what == "move" ? PLAT_MSG_STYLUSMOVE
                             : what == "up"   ? PLAT_MSG_STYLUSUP
                                              : 0;
    if (w.size() != 4 || message == 0 || !Point(w[2], w[3], &x, &y)) {
        return Fail("stylus needs down, move or up and X Y on the 240 x 320 screen");
    }
    // Down and move carry the button flag and up does not; a move without the flag is what "hover"
    // posts.
    Post(message, message == PLAT_MSG_STYLUSUP ? 0 : PLAT_STYLUS_BUTTON, x, y);
    return true;
}

// A mouse moving over the screen with no button held.
bool Parser::HoverCommand(const std::vector<std::string>& w)
{
    int32_t x = 0;
    int32_t y = 0;
    if (w.size() != 3 || !Point(w[1], w[2], &x, &y)) {
        return Fail("hover needs X Y on the 240 x 320 screen");
    }
    Post(PLAT_MSG_STYLUSMOVE, 0, x, y);
    return true;
}

// Frames of their own length each, as a recorded session ran them.
bool Parser::FramesCommand(const std::vector<std::string>& w)
{
    if (w.size() < 2) {
        return Fail("frames needs the milliseconds of one or more frames");
    }
    // Each number becomes a step of its own: "frames 16 17 33" runs three frames that advance the
    // clock by 16, 17 and 33 ms. A frame of 0 ms runs without moving the clock.
    for (size_t i = 1; i < w.size(); ++i) {
        int32_t ms = 0;
        if (!ParseInt(w[i], 0, static_cast<int32_t>(kLongestWaitSeconds) * 1000, &ms)) {
            return Fail("frames needs whole milliseconds from 0 to 86400000, not '" + w[i] + "'");
        }
        Wait(kStepFrame, static_cast<uint32_t>(ms));
    }
    return true;
}

// The seed is fixed before the game starts, so it can only come first; a stage seed comes anywhere.
bool Parser::SeedCommand(const std::vector<std::string>& w)
{
    std::string command = Lower(w[0]);
    bool stage = command == "stage-seed";
    char* end = nullptr;
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge value, so the
    // first character must be a digit. Otherwise `end` stays null and the next test fails.
    unsigned long long v = w.size() == 2 && std::isdigit(static_cast<unsigned char>(w[1][0]))
                               ? std::strtoull(w[1].c_str(), &end, 10)
                               : 0;
    // Text left after the digits, as in "12x", is refused through `end`. A number too large for
    // strtoull comes back as its maximum, which is above the limit too.
    if (w.size() != 2 || !end || *end != 0 || v > 0xFFFFFFFFull) {
        return Fail(command + " needs a whole number from 0 to 4294967295");
    }
    // Every accepted command adds at least one step, so an empty list means that none came before;
    // this also refuses a second "seed". Blank lines and comments add nothing and may come first.
    if (!stage && !steps->empty()) {
        return Fail("seed comes once, before every other command");
    }
    ScriptStep s = Step(stage ? kStepStageSeed : kStepSeed);
    s.count = static_cast<uint32_t>(v);
    Add(s);
    return true;
}

bool Parser::TypeCommand(const std::string& text)
{
    if (text.empty()) {
        return Fail("type needs the text to type");
    }
    for (char c : text) {
        // Bytes above 127 are refused whether char is signed or not: they come out either below 32
        // or above 126.
        if (c < 32 || c > 126) {
            return Fail("type takes printable ASCII characters only");
        }
        Post(PLAT_MSG_CHAR, static_cast<uint32_t>(c));
    }
    return true;
}

bool Parser::ShotCommand(const std::vector<std::string>& w)
{
    if (w.size() != 2) {
        return Fail("shot needs one file name (no spaces), ending in .png or .bmp");
    }
    std::string name = Lower(w[1]);
    // More than four characters are required, so a bare ".png" is no file name. The lower-case
    // copy serves only this test; the step keeps the name as written.
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    bool bmp = name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0;
    if (!png && !bmp) {
        return Fail("shot needs a file name ending in .png or .bmp");
    }
    ScriptStep s = Step(kStepShot);
    s.text = w[1];
    Add(s);
    return true;
}

bool Parser::DeleteCommand(const std::vector<std::string>& w)
{
    int32_t n = 1;
    if (w.size() > 2 || (w.size() == 2 && !ParseInt(w[1], 1, kMostDeletes, &n))) {
        return Fail("delete takes an optional count from 1 to " + std::to_string(kMostDeletes));
    }
    // Each deletion is a step of its own, so a large count uses up room in the script's step
    // limit.
    for (int32_t i = 0; i < n; ++i) {
        Post(PLAT_MSG_CHAR, 8);
    }
    return true;
}

// What happens to the window itself, and every word that names no command.
bool Parser::WindowCommand(const std::vector<std::string>& w)
{
    // A command listed here takes no arguments and posts one message. The runner drops the steps
    // after "quit", but the lines after it are still parsed and can still fail the script.
    const struct {
        const char* name;
        uint32_t message;
        uint32_t first;
    } events[] = {{"minimise", PLAT_MSG_SIZE, PLAT_SIZE_MINIMISED}, {"minimize", PLAT_MSG_SIZE, PLAT_SIZE_MINIMISED},
                  {"restore", PLAT_MSG_SIZE, PLAT_SIZE_RESTORED},   {"unfocus", PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF},
                  {"focus", PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON},   {"quit", PLAT_MSG_DESTROY, 0}};
    std::string command = Lower(w[0]);
    for (const auto& e : events) {
        if (command == e.name) {
            if (w.size() != 1) {
                return Fail(command + " takes nothing after it");
            }
            Post(e.message, e.first);
            return true;
        }
    }
    return Fail("unknown command '" + w[0] + "'");
}

bool Parser::Line(int32_t number, const std::string& text)
{
    line = number;
    std::vector<std::string> words;
    // This runs for every command, so the word limit holds for "type" lines as well, although
    // their text is taken from the raw line.
    if (!SplitWords(text, &words)) {
        return Fail("more than " + std::to_string(kMostWords) + " words on one line");
    }
    if (words.empty()) {
        return true;
    }
    std::string command = Lower(words[0]);
    if (command == "type") {
        // The rest of the line after one separating space, as it stands.
        size_t at = text.find_first_not_of(" \t");
        // Five characters are the word "type" and one separator, so further spaces are typed:
        // "type  hi" types " hi". A '#' after the command is typed too, not taken as a comment.
        return TypeCommand(text.size() > at + 5 ? text.substr(at + 5) : std::string());
    }
    if (command == "wait") {
        return WaitCommand(words);
    }
    if (command == "key" || command == "press" || command == "release") {
        return KeyCommand(words);
    }
    if (command == "tap") {
        return TapCommand(words);
    }
    if (command == "drag") {
        return DragCommand(words);
    }
    if (command == "stylus") {
        return StylusCommand(words);
    }
    if (command == "hover") {
        return HoverCommand(words);
    }
    if (command == "frames") {
        return FramesCommand(words);
    }
    if (command == "seed" || command == "stage-seed") {
        return SeedCommand(words);
    }
    if (command == "shot") {
        return ShotCommand(words);
    }
    if (command == "delete") {
        return DeleteCommand(words);
    }
    return WindowCommand(words);
}

}  // namespace

// The reverse of KeyForRole, built on the same table, so a name returned here is one the parser
// accepts. If two roles shared a code, the earlier one in the table would be given; a code without
// a role gives an empty string.
std::string ScriptRoleName(uint32_t code)
{
    RoleEntry roles[8];
    RoleTable(roles);
    for (const RoleEntry& entry : roles) {
        if (code == entry.code) {
            return entry.name;
        }
    }
    if (code >= '0' && code <= '9') {
        return std::string(1, static_cast<char>(code));
    }
    return std::string();
}

bool ParseScript(const std::string& source, std::vector<ScriptStep>* steps, std::string* error)
{
    // Must be empty before parsing starts, since "seed" is accepted only while no step exists.
    steps->clear();
    Parser parser(steps, error);
    int32_t number = 0;
    // Line by line in place: a copy of a large script would double what it costs.
    for (size_t at = 0; at < source.size();) {
        size_t end = source.find('\n', at);
        // A last line without a newline ends at the end of the text; `at` then passes the size and
        // the loop stops.
        end = end == std::string::npos ? source.size() : end;
        std::string text = source.substr(at, end - at);
        at = end + 1;
        ++number;
        // Without this a file with CR LF line ends would fail at its first "type" line, because
        // the carriage return counts as an unprintable character.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        bool ok = parser.Line(number, text);
        // `ok` is tested first so that a mistake found on the line keeps its own message.
        if (ok && parser.Full()) {
            *error = "line " + std::to_string(number) + ": the script runs to more than " +
                     std::to_string(kMostSteps) + " steps";
            ok = false;
        }
        if (!ok) {
            steps->clear();
            return false;
        }
    }
    return true;
}

namespace {

// The whole file into *text, refusing folders and anything above the size limit.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error)
{
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": cannot read the script (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat info;
    // Opening a directory for reading succeeds on POSIX systems, so it has to be recognised after
    // the open.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        *error = path + ": is a directory";
        return false;
    }
    // Read in pieces whatever the file claims: a pipe has no size, and /dev/zero never ends.
    char piece[65536];
    bool ok = true;
    // With <= a file of exactly the limit is read once more to find its end. A larger one stops
    // the loop at most one piece past the limit and is refused below.
    while (text->size() <= kMostScriptBytes) {
        ssize_t got = read(fd, piece, sizeof piece);
        // A signal interrupted the call before any data arrived, so the read is simply repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *error = path + ": cannot read the script (" + std::strerror(errno) + ")";
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        text->append(piece, static_cast<size_t>(got));
    }
    // Closed only after a read error has been put into words, since close may change errno.
    close(fd);
    if (ok && text->size() > kMostScriptBytes) {
        *error = path + ": too large (a script holds at most " + std::to_string(kMostScriptBytes / 1048576) +
                 " MiB)";
        ok = false;
    }
    if (!ok) {
        text->clear();
    }
    return ok;
}

}  // namespace

bool LoadScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* error)
{
    steps->clear();
    std::string text;
    if (!ReadScriptFile(path, &text, error)) {
        return false;
    }
    if (!ParseScript(text, steps, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}
