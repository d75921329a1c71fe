// OnlineConfig.cpp: reading and checking "Data\Online.cfg".
#include "game/OnlineConfig.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Log.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"

namespace {

// The reasons given below spell out 4096 and 18 in their text, so a change to either limit must
// change its message too.
const int32_t kMaxConfigBytes = 4096;
const int32_t kMaxNameLength = 18;

// Carriage return counts as blank, so lines ending in "\r\n" read like those ending in "\n". A
// wholly blank string is handled apart, since substr from npos would throw.
std::string Trim(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t\r");
    size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Plain http:// goes only to this machine: 127.x.x.x, [::1] or localhost, with an optional port.
bool IsLoopbackHost(const std::string& rest)
{
    std::string host = rest.substr(0, rest.find('/'));
    // Tested before the cut at the first colon, because this address has colons of its own.
    if (host.compare(0, 5, "[::1]") == 0) {
        return host.size() == 5 || host[5] == ':';
    }
    host = host.substr(0, host.find(':'));
    if (host == "localhost") {
        return true;
    }
    int a, b, c, d;
    char tail;
    return std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &tail) == 4 && a == 127 &&
           b >= 0 && b <= 255 && c >= 0 && c <= 255 && d >= 0 && d <= 255;
}

bool CheckAddress(std::string* value, std::string* why)
{
    while (!value->empty() && value->back() == '/') {
        value->pop_back();
    }
    for (char c : *value) {
        // Works whether char is signed or not: a byte above 127 is either negative, and so below
        // the space, or greater than '~'.
        if (c <= ' ' || c > '~') {
            return *why = "the address has a space or a character outside printable ASCII", false;
        }
    }
    if (value->compare(0, 8, "https://") == 0 && value->size() > 8) {
        return true;
    }
    if (value->compare(0, 7, "http://") == 0 && value->size() > 7) {
        if (IsLoopbackHost(value->substr(7))) {
            return true;
        }
        return *why = "plain http:// is allowed only to a loopback address; use https://", false;
    }
    return *why = "the address must start with https://", false;
}

// Unlike the address, a name may have spaces inside; those at its ends were trimmed before it got
// here. The length is counted in bytes.
bool CheckName(const std::string& value, std::string* why)
{
    if (value.empty() || value.size() > static_cast<size_t>(kMaxNameLength)) {
        return *why = "the name must have 1 to 18 characters", false;
    }
    for (char c : value) {
        if (c < ' ' || c > '~') {
            return *why = "the name may hold only the characters from space to '~'", false;
        }
    }
    return true;
}

bool TakeLine(const std::string& line, OnlineConfig* config, bool* seen, std::string* why)
{
    // The split is at the first '=', so a value may contain more of them.
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return *why = "expected key = value", false;
    }
    std::string key = Trim(line.substr(0, equals));
    std::string value = Trim(line.substr(equals + 1));
    // A key's place here is its index in `seen` and in the branches below. A new key also needs
    // the loop's count, the size of `seen` in ParseOnlineConfig and the message's list changed.
    static const char* const kKeys[] = {"address", "name", "send"};
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        if (key == kKeys[i]) {
            index = i;
        }
    }
    if (index < 0) {
        return *why = "unknown key '" + key + "' (address, name, send)", false;
    }
    if (seen[index]) {
        return *why = "'" + key + "' is given twice", false;
    }
    seen[index] = true;
    if (index == 0) {
        if (!CheckAddress(&value, why)) {
            return false;
        }
        config->address = value.c_str();
    } else if (index == 1) {
        if (!CheckName(value, why)) {
            return false;
        }
        config->name = value.c_str();
    } else if (value == "yes" || value == "no") {
        // The comparison is exact, so "Yes" or an empty value is refused and not taken as no.
        config->send = value == "yes";
    } else {
        return *why = "send must be yes or no", false;
    }
    return true;
}

// `why` continues the sentence after the path, so it starts with a verb, as in "has no address
// line", or with a line number.
void ReportBadConfig(const String& why)
{
    String line = String("Online scores off: ") + OnlineConfigPath() + " " + why;
    WriteLog(line);
    std::fprintf(stderr, "velmarine: %s\n", line.CStr());
}

}  // namespace

// No separator is added, so ProgramFolder has to end with one.
String OnlineConfigPath() { return ProgramFolder() + "Data\\Online.cfg"; }

// Stops at the first bad line. Values taken from earlier lines are then still in `config`, so it
// should be used only when this returns true.
bool ParseOnlineConfig(const String& text, OnlineConfig* config, String* error)
{
    *config = OnlineConfig();
    bool seen[3] = {false, false, false};
    // Built with its length, not as a C string, so that a zero byte does not end the text early
    // and can be found below.
    std::string all(text.CStr(), static_cast<size_t>(text.Length()));
    size_t start = 0;
    // For "a\nb" the starts are 0 and 2, then 4, which is past the size of 3 and ends the loop.
    // Blank and comment lines are numbered too, so a reason names the line an editor shows.
    for (int32_t number = 1; start <= all.size(); ++number) {
        size_t end = all.find('\n', start);
        std::string line = Trim(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? all.size() + 1 : end + 1;
        std::string why;
        // Looked for before comments are skipped, so it is refused there as well. In a value it
        // would cut the text short at c_str().
        if (line.find('\0') != std::string::npos) {
            why = "holds a zero byte";
        } else if (line.empty() || line[0] == '#' || TakeLine(line, config, seen, &why)) {
            continue;
        }
        *error = String("line ") + String(number, 10) + ": " + why.c_str();
        return false;
    }
    // Only the address is required; a missing name or send keeps the value a new OnlineConfig has.
    if (!seen[0]) {
        *error = "has no address line (address = https://...)";
        return false;
    }
    return true;
}

OnlineConfigResult ReadOnlineConfig(OnlineConfig* config)
{
    String path = OnlineConfigPath();
    FileInputStream in;
    StateFileOpen opened = OpenStateFile(in, path);
    // A missing file has its own result and reports nothing here, unlike a file that is present
    // but unusable.
    if (opened == kStateFileMissing) {
        return kOnlineConfigAbsent;
    }
    if (opened != kStateFileOpened) {
        return kOnlineConfigBad;  // said by OpenStateFile
    }
    int64_t size = in.Size();
    // Checked before the size is used to allocate the buffer and narrowed to int32_t for the read.
    if (size < 0 || size > kMaxConfigBytes) {
        ReportBadConfig("is longer than 4096 bytes");
        return kOnlineConfigBad;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    // A short read is refused, since a file cut at a line's end could still parse and lose its
    // later settings.
    if (in.Read(&bytes[0], static_cast<int32_t>(size)) != size || StateFileReadFailed(in, path)) {
        ReportBadConfig("could not be read whole");
        return kOnlineConfigBad;
    }
    String error;
    if (!ParseOnlineConfig(String(bytes.data(), static_cast<int32_t>(bytes.size())), config, &error)) {
        ReportBadConfig(error);
        return kOnlineConfigBad;
    }
    return kOnlineConfigRead;
}
