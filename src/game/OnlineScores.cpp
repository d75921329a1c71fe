// OnlineScores.cpp: the player's registration, stages, the outbox and its sending, the result line.
#include "game/OnlineScores.h"

#include <cstdio>

#include "core/Log.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "game/ContinueSave.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

namespace {

const uint32_t kStageMaxAge = 3600u * 1000u;   // a stage kept longer is replaced by a fresh one
const uint32_t kFirstPause = 2000;             // after the first failed try
const uint32_t kLongestPause = 5u * 60u * 1000u;
const uint32_t kHeadlessWait = 20000;          // a headless run waits this long for each answer
const int32_t kMaxReasonLength = 32;           // characters of a refusal's reason on the page
const int32_t kMaxNameLength = 18;             // the longest name the service takes
const int64_t kMaxOutboxBytes = 64 * 400 * 1024;
const char kOutboxTag[] = "VMOUTBOX 1";

String PlayerPath() { return ProgramFolder() + "Data\\OnlinePlayer.dat"; }
String OutboxPath() { return ProgramFolder() + "Data\\OnlineOutbox.dat"; }

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
        size_t left = bytes.size() - i;
        n |= left > 1 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0;
        n |= left > 2 ? bytes[i + 2] : 0;
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += left > 1 ? kDigits[(n >> 6) & 63] : '=';
        out += left > 2 ? kDigits[n & 63] : '=';
    }
    return out;
}

// The service's answers are flat JSON objects; this finds a key's value at the top level.
size_t FindValue(const std::string& body, const char* key)
{
    std::string quoted = std::string("\"") + key + "\"";
    for (size_t at = body.find(quoted); at != std::string::npos; at = body.find(quoted, at + 1)) {
        size_t colon = body.find_first_not_of(" \t\r\n", at + quoted.size());
        if (colon != std::string::npos && body[colon] == ':') {
            return body.find_first_not_of(" \t\r\n", colon + 1);
        }
    }
    return std::string::npos;
}

bool JsonNumber(const std::string& body, const char* key, int64_t* value)
{
    size_t at = FindValue(body, key);
    long long n = 0;
    if (at == std::string::npos || std::sscanf(body.c_str() + at, "%lld", &n) != 1) {
        return false;
    }
    *value = n;
    return true;
}

// A string value with its escapes undone; characters outside printable ASCII become '?'.
bool JsonText(const std::string& body, const char* key, std::string* value)
{
    size_t at = FindValue(body, key);
    if (at == std::string::npos || body[at] != '"') {
        return false;
    }
    value->clear();
    for (size_t i = at + 1; i < body.size(); ++i) {
        char c = body[i];
        if (c == '"') {
            return true;
        }
        if (c == '\\' && i + 1 < body.size()) {
            c = body[++i];
            if (c == 'u') {
                i += 4;
                c = '?';
            } else if (c != '"' && c != '\\' && c != '/') {
                c = ' ';
            }
        }
        *value += c >= ' ' && c <= '~' ? c : '?';
    }
    return false;
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// 3456 as "3,456".
String Grouped(int64_t n)
{
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return String(out.c_str());
}

// "World #12 of 3,456, today #3" from a rank answer: the size when the service says it, today when
// it gives a day rank; "World: sent" for a hidden player's score, which has no rank. `joining`: the
// score is not on the board, whose size it would add to.
String RankLine(const std::string& body, int64_t joining)
{
    int64_t rank = 0, entries = 0, dayRank = 0;
    if (!JsonNumber(body, "rank", &rank)) {
        return "World: sent";
    }
    String line = String("World #") + Grouped(rank);
    if (JsonNumber(body, "entries", &entries) && entries + joining >= rank) {
        line.Append(String(" of ") + Grouped(entries + joining));
    }
    if (JsonNumber(body, "day_rank", &dayRank)) {
        line.Append(String(", today #") + Grouped(dayRank));
    }
    return line;
}

bool ReadWhole(const String& path, int64_t limit, std::string* bytes)
{
    FileInputStream in;
    if (OpenStateFile(in, path) != kStateFileOpened) {
        return false;
    }
    int64_t size = in.Size();
    if (size < 0 || size > limit) {
        WriteLog(String("Online scores: ") + path + " is too long; not read");
        return false;
    }
    bytes->assign(static_cast<size_t>(size), '\0');
    return size == 0 || (in.Read(&(*bytes)[0], static_cast<int32_t>(size)) == size && !StateFileReadFailed(in, path));
}

bool WriteWhole(const String& path, const std::string& bytes)
{
    SafeFileOutputStream out;
    int32_t size = static_cast<int32_t>(bytes.size());
    return out.Open(path) && out.Write(bytes.data(), size) == size && out.Commit();
}

}  // namespace

OnlineScores::OnlineScores(const OnlineConfig& settings, HttpClient* http, bool waits)
    : config(settings),
      client(http),
      waitForAnswers(waits),
      ticket(0),
      asking(kAskNothing),
      haveStage(false),
      stageSeed(0),
      stageTakenAt(0),
      rankLevel(0),
      rankScore(0),
      retryAt(0),
      retryPause(0),
      retryWaiting(false),
      toldUnreachable(false)
{
}

OnlineScores::~OnlineScores() { delete client; }

void OnlineScores::Start(const String& playerName)
{
    String typed = playerName;
    bool whole = false;
    if (typed.IsEmpty() && !ReadNameRecord(kMaxNameLength, &typed, &whole)) {
        typed.Clear();
    }
    ReadPlayer();
    if (!config.name.IsEmpty()) {
        name = config.name.CStr();
    } else if (!typed.IsEmpty()) {
        name = std::string(typed.CStr()).substr(0, kMaxNameLength);
    } else if (name.empty()) {
        name = "QTX";
    }
    ReadOutbox();
    WriteLog(String("Online scores on: ") + config.address + (config.send ? "" : " (send = no: no level is sent)"));
    Poll();
}

void OnlineScores::UseTypedName(const String& typed)
{
    if (!config.name.IsEmpty() || typed.IsEmpty()) {
        return;
    }
    std::string wanted = std::string(typed.CStr()).substr(0, kMaxNameLength);
    if (wanted != name) {
        name = wanted;
        WriteLog(String("Online scores: the player's name is now ") + name.c_str());
        if (!playerId.empty()) {
            WritePlayer();  // the next run goes on with it, renamed or not yet
        }
    }
}

void OnlineScores::Poll()
{
    // A few steps a frame at most: in a headless run each one is a whole request and its answer.
    for (int32_t step = 0; step < 4; ++step) {
        if (ticket != 0) {
            TakeAnswer();
        }
        if (ticket != 0) {
            return;
        }
        StartDue();
        if (ticket == 0) {
            return;
        }
    }
}

void OnlineScores::StartDue()
{
    if (retryWaiting && static_cast<int32_t>(PlatGetRealTickCount() - retryAt) < 0) {
        return;
    }
    retryWaiting = false;
    if (rankLevel > 0) {
        std::string path = "/v1/boards/" + std::to_string(rankLevel) + "/rank?score=" + std::to_string(rankScore);
        rankLevel = 0;  // asked once: without an answer the page has no line
        StartRequest(kAskRank, "GET", path, "");
        return;
    }
    if (!config.send) {
        return;
    }
    if (haveStage && PlatGetRealTickCount() - stageTakenAt > kStageMaxAge) {
        haveStage = false;
        WriteLog("Online scores: the stage in hand is over an hour old; asking for a fresh one");
    }
    if (playerId.empty()) {
        StartRequest(kAskPlayer, "POST", "/v1/players", "{\"name\":" + JsonQuote(name) + "}");
    } else if (name != registeredName) {
        StartRequest(kAskRename, "PATCH", "/v1/players/me", "{\"name\":" + JsonQuote(name) + "}");
    } else if (!haveStage) {
        StartRequest(kAskStage, "POST", "/v1/stages", "");
    } else if (!outbox.empty()) {
        const Entry& e = outbox.front();
        StartRequest(kAskScore, "POST", "/v1/scores",
                     "{\"recording\":\"" + e.recording + "\",\"score\":" + std::to_string(e.score) + "}");
    }
}

void OnlineScores::StartRequest(Asking what, const char* method, const std::string& path, const std::string& body)
{
    // A rank read needs no player: it goes without the token, so it tells only the level and the score.
    std::string bearer = what == kAskRank ? std::string() : token;
    ticket = client->Start(method, std::string(config.address.CStr()) + path, bearer, body);
    asking = ticket != 0 ? what : kAskNothing;
    if (ticket != 0 && waitForAnswers) {
        client->Wait(ticket, kHeadlessWait);
        TakeAnswer();
    }
}

void OnlineScores::TakeAnswer()
{
    HttpAnswer answer;
    if (!client->Take(ticket, &answer)) {
        return;
    }
    ticket = 0;
    Asking what = asking;
    asking = kAskNothing;
    // A level leaves the outbox only on the service's own answer: a refusal without its reason code
    // (a proxy's page, a redirect) says nothing of the level, which is tried again later.
    std::string code;
    bool notTheService = what == kAskScore && answer.status != 200 && !JsonText(answer.body, "error", &code);
    if (answer.status == 0 || answer.status == 429 || answer.status >= 500 || notTheService) {
        Unreachable(answer.status == 0 ? answer.failure : "it answered " + std::to_string(answer.status));
        return;
    }
    if (toldUnreachable) {
        WriteLog("Online scores: the service answers again");
    }
    toldUnreachable = false;
    retryPause = 0;
    if (what == kAskPlayer) {
        OnPlayer(answer.status, answer.body);
    } else if (what == kAskRename) {
        OnRename(answer.status, answer.body);
    } else if (what == kAskStage) {
        OnStage(answer.status, answer.body);
    } else if (what == kAskScore) {
        OnScore(answer.status, answer.body);
    } else if (what == kAskRank) {
        OnRank(answer.status, answer.body);
    }
}

// No answer (or "try later"): every request waits, a pause twice the last one, up to five minutes.
void OnlineScores::Unreachable(const std::string& why)
{
    retryPause = retryPause == 0 ? kFirstPause : (retryPause >= kLongestPause / 2 ? kLongestPause : retryPause * 2);
    retryAt = PlatGetRealTickCount() + retryPause;
    retryWaiting = true;
    if (!toldUnreachable) {
        WriteLog(String("Online scores: the service cannot be reached (") + why.c_str() + "); trying again later");
        toldUnreachable = true;
    }
}

void OnlineScores::OnPlayer(int32_t status, const std::string& body)
{
    if (status != 201 || !JsonText(body, "id", &playerId) || !JsonText(body, "token", &token) || token.empty()) {
        playerId.clear();
        token.clear();
        WriteLog(String("Online scores off for this run: the service refused the registration (") +
                 String(status, 10) + ")");
        config.send = false;
        return;
    }
    registeredName = name;
    WritePlayer();
}

// A name the service refuses stays this run's own: it is not asked for again until it changes.
void OnlineScores::OnRename(int32_t status, const std::string& body)
{
    if (status == 401) {
        WriteLog("Online scores: the service does not know this player any more; registering again");
        playerId.clear();
        token.clear();
        return;
    }
    std::string given;
    if (status != 200 || !JsonText(body, "name", &given)) {
        WriteLog(String("Online scores: the service kept the old name (") + String(status, 10) + ")");
    } else {
        WriteLog(String("Online scores: renamed on the service to ") + given.c_str());
    }
    registeredName = name;
    if (status == 200) {
        WritePlayer();
    }
}

void OnlineScores::OnStage(int32_t status, const std::string& body)
{
    int64_t seed = -1;
    if (status == 401) {
        WriteLog("Online scores: the service does not know this player any more; registering again");
        playerId.clear();
        token.clear();
        return;
    }
    if (status != 201 || !JsonText(body, "id", &stageId) || !JsonNumber(body, "seed", &seed) || seed < 0 ||
        seed > 0xFFFFFFFFLL) {
        WriteLog(String("Online scores: no stage from the service (") + String(status, 10) + "); levels stay local");
        Unreachable("no stage");
        return;
    }
    stageSeed = static_cast<uint32_t>(seed);
    stageTakenAt = PlatGetRealTickCount();
    haveStage = true;
}

void OnlineScores::OnScore(int32_t status, const std::string& body)
{
    if (outbox.empty()) {
        return;
    }
    bool latest = outbox.front().latest;
    std::string code;
    if (status == 422 && JsonText(body, "error", &code) && code == "too_soon") {
        // The service's clock says the level was sent sooner than it lasts: kept, and tried later.
        Unreachable("it says the level came too soon after its stage");
        return;
    }
    if (status == 200) {
        String line = RankLine(body, 0);
        WriteLog(String("Online scores: level accepted, ") + line);
        if (latest) {
            resultLine = line;
        }
    } else {
        std::string reason;
        if (!JsonText(body, "message", &reason)) {
            reason = "refused (" + std::to_string(status) + ")";
        }
        WriteLog(String("Online scores: level refused (") + String(status, 10) + "): " + reason.c_str());
        if (latest) {
            resultLine = String("Not sent: ") + reason.substr(0, kMaxReasonLength).c_str();
        }
    }
    outbox.erase(outbox.begin());
    WriteOutbox();
}

bool OnlineScores::TakeStage(String* id, uint32_t* seed)
{
    if (!haveStage || PlatGetRealTickCount() - stageTakenAt > kStageMaxAge) {
        return false;
    }
    haveStage = false;
    *id = stageId.c_str();
    *seed = stageSeed;
    Poll();  // the next stage is asked for at once
    return true;
}

void OnlineScores::FinishLevel(const std::vector<uint8_t>& recording, int32_t score)
{
    for (Entry& e : outbox) {
        e.latest = false;
    }
    outbox.push_back(Entry{score, Base64(recording), true});
    if (static_cast<int32_t>(outbox.size()) > kMaxOutbox) {
        outbox.erase(outbox.begin());
        WriteLog("Online scores: the outbox is full; its oldest level is dropped unsent");
    }
    resultLine.Clear();
    // Said once the outbox holds it: a level that ends while the game is killed is not claimed as kept.
    String finished = String("Online scores: level finished with score ") + String(score, 10);
    WriteLog(finished + (WriteOutbox() ? ", in the outbox" : ", not kept past this run (the outbox cannot be written)"));
    Poll();
}

void OnlineScores::ReadRank(int32_t level, int32_t score)
{
    for (Entry& e : outbox) {
        e.latest = false;
    }
    resultLine.Clear();
    rankLevel = level;  // a continued game's level is not known: no line for it
    rankScore = score;
    Poll();
}

void OnlineScores::OnRank(int32_t status, const std::string& body)
{
    for (const Entry& e : outbox) {
        if (e.latest) {
            return;  // a newer level, sent since, has the line
        }
    }
    if (status != 200) {
        WriteLog(String("Online scores: no rank for the level (") + String(status, 10) + ")");
        return;
    }
    resultLine = RankLine(body, 1);
    WriteLog(String("Online scores: the level's score would stand ") + resultLine);
}

bool OnlineScores::ReadPlayer()
{
    std::string bytes;
    if (!ReadWhole(PlayerPath(), 1024, &bytes)) {
        return false;
    }
    size_t newline = bytes.find('\n');
    size_t end = bytes.find('\n', newline == std::string::npos ? 0 : newline + 1);
    if (newline == std::string::npos || end == std::string::npos) {
        WriteLog(String("Online scores: ") + PlayerPath() + " is damaged; registering anew");
        return false;
    }
    playerId = bytes.substr(0, newline);
    token = bytes.substr(newline + 1, end - newline - 1);
    // Then the name the service has and the name last in use (a file without them renames once).
    size_t third = bytes.find('\n', end + 1);
    size_t fourth = third == std::string::npos ? third : bytes.find('\n', third + 1);
    registeredName = third == std::string::npos ? std::string() : bytes.substr(end + 1, third - end - 1);
    name = fourth == std::string::npos ? std::string() : bytes.substr(third + 1, fourth - third - 1);
    return true;
}

void OnlineScores::WritePlayer() const
{
    WriteWhole(PlayerPath(), playerId + "\n" + token + "\n" + registeredName + "\n" + name + "\n");
}

// One level a line after the tag: the score, a space, the recording in base64.
void OnlineScores::ReadOutbox()
{
    std::string bytes;
    if (!ReadWhole(OutboxPath(), kMaxOutboxBytes, &bytes)) {
        return;
    }
    size_t at = bytes.find('\n');
    if (bytes.compare(0, at, kOutboxTag) != 0) {
        WriteLog(String("Online scores: ") + OutboxPath() + " is not an outbox; left alone");
        return;
    }
    int32_t skipped = 0;
    while (at != std::string::npos && at + 1 < bytes.size()) {
        size_t end = bytes.find('\n', at + 1);
        std::string line = bytes.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        long long score = -1;
        size_t space = line.find(' ');
        if (space == std::string::npos || std::sscanf(line.c_str(), "%lld", &score) != 1 || score < 0 ||
            line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", space + 1) !=
                std::string::npos) {
            ++skipped;
            continue;
        }
        outbox.push_back(Entry{score, line.substr(space + 1), false});
    }
    if (skipped > 0) {
        WriteLog(String("Online scores: ") + String(skipped, 10) + " damaged line(s) of the outbox skipped");
    }
    while (static_cast<int32_t>(outbox.size()) > kMaxOutbox) {
        outbox.erase(outbox.begin());
    }
    if (!outbox.empty()) {
        outbox.back().latest = true;  // the newest level played: its answer is the page's line
    }
}

bool OnlineScores::WriteOutbox()
{
    std::string bytes = std::string(kOutboxTag) + "\n";
    for (const Entry& e : outbox) {
        bytes += std::to_string(e.score) + " " + e.recording + "\n";
    }
    return WriteWhole(OutboxPath(), bytes);
}
