// HighScoreTable.h: the three tables of five best scores, their file and the page text built from them.
#pragma once

#include <cstdint>

#include "core/String.h"

class BitmapFont;

class InputStream;
class OutputStream;

struct HighScoreEntry {
    int32_t score = 0;
    String name;
};

// Entries in ascending order of score: index 0 holds the lowest. Grows to 2 x capacity + 1.
class HighScoreTable {
public:
    HighScoreTable();   // empty, capacity 0
    ~HighScoreTable();

    int32_t Count() const { return count; }
    const HighScoreEntry& Get(int32_t index) const { return entries[index]; }  // caller keeps index in range
    bool Append(int32_t score, const String& name);
    bool Insert(int32_t index, int32_t score, const String& name);  // 0 <= index <= Count
    // Appends, taking over the name's text; `name` is left with whatever the free slot held.
    bool Take(int32_t score, String& name);
    void RemoveAt(int32_t index);                                   // 0 <= index < Count
    void Clear();                                                   // empties; keeps the capacity
    void Swap(HighScoreTable& other);                               // exchanges the entries; allocates nothing

private:
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    bool Grow();

    HighScoreEntry* entries;
    int32_t count;
    int32_t capacity;
};

// What reading "Data\Highscore.dat" found.
enum HighScoreFileState {
    kHighScoreFileRead = 0,       // fifteen sound entries
    kHighScoreFileMissing = 1,    // no file: defaults, and the file is made on the next save
    kHighScoreFileDamaged = 2,    // short, or a negative or implausible name length: defaults
    kHighScoreFileUnreadable = 3  // there but not readable: reported, defaults, never written this run
};

// Owned by the high score scene. The file holds the level 1, 2 and 3 tables, each entry as name
// length, name bytes and score (32-bit little-endian), fifteen entries and no count fields.
class HighScoreTables {
public:
    static constexpr int32_t kLevels = 3;
    static constexpr int32_t kEntries = 5;
    static constexpr int32_t kMaxNameLength = 255;  // longer names mark the file as damaged

    HighScoreTables();  // three empty tables

    HighScoreTable& Table(int32_t index) { return tables[index]; }  // 0..2 for levels 1..3
    const HighScoreTable& Table(int32_t index) const { return tables[index]; }

    void SetDefaults();  // 30000, 50000, 70000, 100000 and 200000, all "QTX", in every table
    // Reads the file at a full game path; anything but a whole file leaves the default tables. Scores
    // filed before are forgotten: the tables are the file's.
    HighScoreFileState Load(const String& path);
    // Files this object's new entries (those given to File since the last Load or Save) into the file
    // as it is now: with the state folder locked, the file is read again, the entries filed into what
    // it holds (the defaults when it is missing or damaged) and the result written back, so a score
    // another game saved meanwhile stays. The tables become the written ones. False when it could not
    // be written (reported), or the file is unreadable (reported when found; left as it is).
    // The tables shown stay as they were when the file is unreadable.
    bool Save(const String& path);
    // The fifteen entries as the file holds them, from or to any stream; Read changes nothing
    // unless the stream held all fifteen.
    bool Read(InputStream* in);
    bool Write(OutputStream* out) const;

    // The table index for a game's level number; a continued game (0) counts as level 1; -1 for a
    // level beyond the third, which has no table.
    static int32_t TableIndex(int32_t level);
    // Whether the score beats the lowest entry of the table; false for a table index out of range.
    bool Qualifies(int32_t table, int32_t score) const;
    // Drops the lowest entry and inserts the score below every entry of an equal or higher score.
    // Nothing happens when the score does not qualify.
    void File(int32_t table, int32_t score, const String& name);
    // The page text: title, then each level's entries from the highest down. With a font, a name
    // wider than `width` pixels in it is cut to what fits followed by "...", so it keeps to one line.
    String BuildText(const BitmapFont* font = nullptr, int32_t width = 0) const;

private:
    struct NewEntry {
        int32_t table = 0;
        int32_t score = 0;
        String name;
    };

    int32_t WritePage(char* out, const BitmapFont* font, int32_t width) const;
    HighScoreFileState ReadFile(const String& path);
    void FileNewEntries();
    void Place(int32_t table, int32_t score, const String& name);  // File without noting it as new

    HighScoreTable tables[kLevels];
    // Filed since the tables were read: a table holds five entries, so a visit files at most a few.
    static constexpr int32_t kMaxNewEntries = kLevels * kEntries;
    NewEntry newEntries[kMaxNewEntries];
    int32_t newCount = 0;
};

// The longest start of `text` that fits `width` pixels with "..." after it; the text itself when it fits.
String CutToWidth(const BitmapFont& font, const String& text, int32_t width);
