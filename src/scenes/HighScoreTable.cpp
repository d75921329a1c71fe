// HighScoreTable.cpp: filing, reading and writing the high score tables, and their page text.
#include "scenes/HighScoreTable.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "data/FileStream.h"
#include "data/SafeFile.h"
#include "data/StreamValues.h"
#include "gfx/BitmapFont.h"

namespace {

const int32_t kDefaultScores[HighScoreTables::kEntries] = {30000, 50000, 70000, 100000, 200000};
const char* const kDefaultName = "QTX";
const char* const kCut = "...";

// One entry as stored; false when the bytes run out or the length cannot be a name.
bool ReadEntry(InputStream* in, HighScoreEntry* entry)
{
    int32_t length = 0;
    // The upper bound also protects the fixed buffer below, which holds exactly kMaxNameLength
    // bytes and needs no terminator, as the length is passed along.
    if (!ReadInt32(in, &length) || length < 0 || length > HighScoreTables::kMaxNameLength) {
        return false;
    }
    char bytes[HighScoreTables::kMaxNameLength];
    if (length > 0 && in->Read(bytes, length) != length) {
        return false;
    }
    String name(bytes, length);
    entry->name.Swap(name);  // the text built once, not built and copied
    return ReadInt32(in, &entry->score);
}

bool WriteEntry(OutputStream* out, const HighScoreEntry& entry)
{
    int32_t length = entry.name.Length();
    // An empty name is stored as a length of 0 followed directly by the score; the chain stops at
    // the first failed write.
    return WriteInt32(out, length) && (length == 0 || out->Write(entry.name.CStr(), length) == length) &&
           WriteInt32(out, entry.score);
}

}  // namespace

HighScoreTable::HighScoreTable() : entries(nullptr), count(0), capacity(0) {}

HighScoreTable::~HighScoreTable() { delete[] entries; }

bool HighScoreTable::Grow()
{
    // Capacity runs 0, 1, 3, 7, so five entries end in a block of seven; the + 1 is what gets an
    // empty table started.
    int32_t newCapacity = 2 * capacity + 1;
    HighScoreEntry* grown = new (std::nothrow) HighScoreEntry[newCapacity];
    // The old block is still untouched here, so a failed allocation leaves the table as it was.
    if (grown == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        grown[i].score = entries[i].score;
        grown[i].name.Swap(entries[i].name);  // moved, not copied
    }
    delete[] entries;
    entries = grown;
    capacity = newCapacity;
    return true;
}

bool HighScoreTable::Append(int32_t score, const String& name) { return Insert(count, score, name); }

bool HighScoreTable::Insert(int32_t index, int32_t score, const String& name)
{
    // An index equal to count appends. The range is tested first, so a bad index never makes the
    // table grow.
    if (index < 0 || index > count || (count == capacity && !Grow())) {
        return false;
    }
    // Shifted up by swaps: the free slot's text travels down to the index and is overwritten there.
    for (int32_t i = count; i > index; --i) {
        entries[i].score = entries[i - 1].score;
        entries[i].name.Swap(entries[i - 1].name);
    }
    entries[index].score = score;
    entries[index].name = name;
    ++count;
    return true;
}

bool HighScoreTable::Take(int32_t score, String& name)
{
    if (count == capacity && !Grow()) {
        return false;
    }
    entries[count].score = score;
    // A slot past the end may hold leftover text, and the swap hands that to the caller in
    // exchange.
    entries[count].name.Swap(name);
    ++count;
    return true;
}

void HighScoreTable::RemoveAt(int32_t index)
{
    if (index < 0 || index >= count) {
        return;
    }
    // The swaps carry the removed name up to the last used slot, where it is cleared after the
    // count drops.
    for (int32_t i = index; i + 1 < count; ++i) {
        entries[i].score = entries[i + 1].score;
        entries[i].name.Swap(entries[i + 1].name);
    }
    --count;
    entries[count].name.Clear();
}

void HighScoreTable::Swap(HighScoreTable& other)
{
    std::swap(entries, other.entries);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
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
        // The defaults are listed lowest first, so plain appending gives the ascending order the
        // table relies on.
        for (int32_t score : kDefaultScores) {
            table.Append(score, kDefaultName);
        }
    }
}

HighScoreFileState HighScoreTables::Load(const String& path)
{
    newCount = 0;
    return ReadFile(path);
}

HighScoreFileState HighScoreTables::ReadFile(const String& path)
{
    FileInputStream in;
    StateFileOpen opened = OpenStateFile(in, path);
    if (opened != kStateFileOpened) {
        SetDefaults();
        return opened == kStateFileMissing ? kHighScoreFileMissing : kHighScoreFileUnreadable;
    }
    bool whole = Read(&in);
    bool failed = StateFileReadFailed(in, path);
    in.Close();
    if (failed || !whole) {
        SetDefaults();
        return failed ? kHighScoreFileUnreadable : kHighScoreFileDamaged;
    }
    return kHighScoreFileRead;
}

// Reads into a scratch set first, so that a damaged file leaves nothing half read behind.
bool HighScoreTables::Read(InputStream* in)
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
        // Emptied only once all fifteen entries have been read; until then the old contents stand.
        tables[t].Clear();
        for (HighScoreEntry& entry : read[t]) {
            tables[t].Take(entry.score, entry.name);
        }
    }
    return true;
}

bool HighScoreTables::Write(OutputStream* out) const
{
    for (const HighScoreTable& table : tables) {
        for (int32_t e = 0; e < table.Count(); ++e) {
            if (!WriteEntry(out, table.Get(e))) {
                return false;
            }
        }
    }
    return true;
}

bool HighScoreTables::Save(const String& path)
{
    SafeFileOutputStream out;
    if (!out.Open(path)) {
        return false;
    }
    // Under the lock: what another game saved since this one read the file is kept. A file that cannot
    // be read now is left alone, and the page goes on showing the tables it had.
    HighScoreTables onDisk;
    if (onDisk.ReadFile(path) == kHighScoreFileUnreadable) {
        out.Abandon();
        return false;
    }
    for (int32_t t = 0; t < kLevels; ++t) {
        tables[t].Swap(onDisk.tables[t]);
    }
    FileNewEntries();
    if (!Write(&out)) {
        out.Abandon();
        return false;
    }
    return out.Commit();
}

void HighScoreTables::FileNewEntries()
{
    for (int32_t i = 0; i < newCount; ++i) {
        Place(newEntries[i].table, newEntries[i].score, newEntries[i].name);
    }
    newCount = 0;  // filed into the tables now held: not new to the next save
}

int32_t HighScoreTables::TableIndex(int32_t level)
{
    if (level > kLevels) {
        return -1;  // sprite data may offer more levels than there are tables
    }
    // Levels 0 and 1 both give table 0, level 3 gives table 2, and level 4 has already returned
    // -1.
    return level < 1 ? 0 : level - 1;
}

bool HighScoreTables::Qualifies(int32_t table, int32_t score) const
{
    if (table < 0 || table >= kLevels) {
        return false;
    }
    const HighScoreTable& t = tables[table];
    // Strictly greater: against a lowest entry of 30000, a score of 30000 stays out and 30001 gets
    // in. An empty table accepts nothing.
    return t.Count() > 0 && score > t.Get(0).score;
}

void HighScoreTables::File(int32_t table, int32_t score, const String& name)
{
    if (!Qualifies(table, score)) {
        return;
    }
    if (newCount < kMaxNewEntries) {
        NewEntry& entry = newEntries[newCount++];
        entry.table = table;
        entry.score = score;
        entry.name = name;
    }
    Place(table, score, name);
}

void HighScoreTables::Place(int32_t table, int32_t score, const String& name)
{
    if (!Qualifies(table, score)) {
        return;  // another game's scores, read again, may have pushed it out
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

String CutToWidth(const BitmapFont& font, const String& name, int32_t width)
{
    if (font.GetTextWidth(name) <= width) {
        return name;
    }
    for (int32_t keep = name.Length() - 1; keep > 0; --keep) {
        String cut = String(name.CStr(), keep) + kCut;
        if (font.GetTextWidth(cut) <= width) {
            return cut;
        }
    }
    return String(kCut);
}

// The page text written into `out`, or only measured when it is null; returns its length.
int32_t HighScoreTables::WritePage(char* out, const BitmapFont* font, int32_t width) const
{
    int32_t n = 0;
    auto put = [out, &n](const char* text, int32_t count) {
        if (out) {
            std::memcpy(out + n, text, static_cast<size_t>(count));
        }
        n += count;
    };
    auto text = [&put](const char* t) { put(t, static_cast<int32_t>(std::strlen(t))); };
    auto number = [&put](int32_t value) {
        char digits[16];
        put(digits, std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value)));
    };
    text("High Scores\r\n\r\n");
    for (int32_t t = 0; t < kLevels; ++t) {
        text("Level ");
        number(t + 1);
        text(" :\r\n\r\n");
        for (int32_t e = tables[t].Count() - 1; e >= 0; --e) {
            const HighScoreEntry& entry = tables[t].Get(e);
            if (font) {
                String shown = CutToWidth(*font, entry.name, width);
                put(shown.CStr(), shown.Length());
            } else {
                put(entry.name.CStr(), entry.name.Length());
            }
            text("\r\nScore :     ");
            number(entry.score);
            text("\r\n\r\n");
        }
        text("\r\n");
    }
    return n;
}

// Measured, then written into one buffer: the page is two allocations, not one per piece.
String HighScoreTables::BuildText(const BitmapFont* font, int32_t width) const
{
    int32_t length = WritePage(nullptr, font, width);
    char* page = new char[static_cast<size_t>(length)];
    WritePage(page, font, width);
    String text(page, length);
    delete[] page;
    return text;
}
