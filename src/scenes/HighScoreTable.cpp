// HighScoreTable.cpp: filing, reading and writing the high score tables, and their page text.
#include "scenes/HighScoreTable.h"

#include <new>

#include "data/FileStream.h"
#include "data/SafeFile.h"
#include "data/StreamValues.h"

namespace {

const int32_t kDefaultScores[HighScoreTables::kEntries] = {30000, 50000, 70000, 100000, 200000};
const char* const kDefaultName = "QTX";

// One entry as stored; false when the bytes run out or the length cannot be a name.
bool ReadEntry(InputStream* in, HighScoreEntry* entry)
{
    int32_t length = 0;
    if (!ReadInt32(in, &length) || length < 0 || length > HighScoreTables::kMaxNameLength) {
        return false;
    }
    char bytes[HighScoreTables::kMaxNameLength];
    if (length > 0 && in->Read(bytes, length) != length) {
        return false;
    }
    entry->name = String(bytes, length);
    return ReadInt32(in, &entry->score);
}

bool WriteEntry(OutputStream* out, const HighScoreEntry& entry)
{
    int32_t length = entry.name.Length();
    return WriteInt32(out, length) && (length == 0 || out->Write(entry.name.CStr(), length) == length) &&
           WriteInt32(out, entry.score);
}

}  // namespace

HighScoreTable::HighScoreTable() : entries(nullptr), count(0), capacity(0) {}

HighScoreTable::~HighScoreTable() { delete[] entries; }

bool HighScoreTable::Grow()
{
    int32_t newCapacity = 2 * capacity + 1;
    HighScoreEntry* grown = new (std::nothrow) HighScoreEntry[newCapacity];
    if (grown == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        grown[i] = entries[i];
    }
    delete[] entries;
    entries = grown;
    capacity = newCapacity;
    return true;
}

bool HighScoreTable::Append(int32_t score, const String& name) { return Insert(count, score, name); }

bool HighScoreTable::Insert(int32_t index, int32_t score, const String& name)
{
    if (index < 0 || index > count || (count == capacity && !Grow())) {
        return false;
    }
    for (int32_t i = count; i > index; --i) {
        entries[i] = entries[i - 1];
    }
    entries[index].score = score;
    entries[index].name = name;
    ++count;
    return true;
}

void HighScoreTable::RemoveAt(int32_t index)
{
    if (index < 0 || index >= count) {
        return;
    }
    for (int32_t i = index; i + 1 < count; ++i) {
        entries[i] = entries[i + 1];
    }
    --count;
    entries[count].name.Clear();
}

void HighScoreTable::Clear()
{
    for (int32_t i = 0; i < count; ++i) {
        entries[i].name.Clear();
    }
    count = 0;
}

HighScoreTables::HighScoreTables() {}

void HighScoreTables::SetDefaults()
{
    for (HighScoreTable& table : tables) {
        table.Clear();
        for (int32_t score : kDefaultScores) {
            table.Append(score, kDefaultName);
        }
    }
}

HighScoreFileState HighScoreTables::Load(const String& path)
{
    FileInputStream in(path);
    if (!in.IsOpen()) {
        SetDefaults();
        return kHighScoreFileMissing;
    }
    bool whole = ReadTables(&in);
    in.Close();
    if (!whole) {
        SetDefaults();
        return kHighScoreFileDamaged;
    }
    return kHighScoreFileRead;
}

// Reads into a scratch set first, so that a damaged file leaves nothing half read behind.
bool HighScoreTables::ReadTables(InputStream* in)
{
    HighScoreEntry read[kLevels][kEntries];
    for (int32_t t = 0; t < kLevels; ++t) {
        for (int32_t e = 0; e < kEntries; ++e) {
            if (!ReadEntry(in, &read[t][e])) {
                return false;
            }
        }
    }
    for (int32_t t = 0; t < kLevels; ++t) {
        tables[t].Clear();
        for (const HighScoreEntry& entry : read[t]) {
            tables[t].Append(entry.score, entry.name);
        }
    }
    return true;
}

bool HighScoreTables::Save(const String& path) const
{
    SafeFileOutputStream out;
    if (!out.Open(path)) {
        return false;
    }
    for (const HighScoreTable& table : tables) {
        for (int32_t e = 0; e < table.Count(); ++e) {
            if (!WriteEntry(&out, table.Get(e))) {
                out.Abandon();
                return false;
            }
        }
    }
    return out.Commit();
}

int32_t HighScoreTables::TableIndex(int32_t level)
{
    if (level > kLevels) {
        return -1;  // sprite data may offer more levels than there are tables
    }
    return level < 1 ? 0 : level - 1;
}

bool HighScoreTables::Qualifies(int32_t table, int32_t score) const
{
    if (table < 0 || table >= kLevels) {
        return false;
    }
    const HighScoreTable& t = tables[table];
    return t.Count() > 0 && score > t.Get(0).score;
}

void HighScoreTables::File(int32_t table, int32_t score, const String& name)
{
    if (!Qualifies(table, score)) {
        return;
    }
    HighScoreTable& t = tables[table];
    t.RemoveAt(0);
    for (int32_t i = 0; i < t.Count(); ++i) {
        if (t.Get(i).score >= score) {
            t.Insert(i, score, name);
            return;
        }
    }
    t.Append(score, name);
}

String HighScoreTables::BuildText() const
{
    String text("High Scores\r\n\r\n");
    for (int32_t t = 0; t < kLevels; ++t) {
        text.Append("Level ");
        text.Append(String(t + 1, 10));
        text.Append(" :\r\n\r\n");
        for (int32_t e = tables[t].Count() - 1; e >= 0; --e) {
            const HighScoreEntry& entry = tables[t].Get(e);
            text.Append(entry.name);
            text.Append("\r\nScore :     ");
            text.Append(String(entry.score, 10));
            text.Append("\r\n\r\n");
        }
        text.Append("\r\n");
    }
    return text;
}
