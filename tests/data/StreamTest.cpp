// StreamTest.cpp: plain and scrambled file streams: layout, tag, Verify, reading in other splits.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/FileStream.h"
#include "data/InstallationKey.h"
#include "data/ProgramFolder.h"
#include "data/ScrambledFileStream.h"
#include "platform/Platform.h"

namespace {

const uint32_t kKey = 0x2468ACE1;

String PathOf(const char* rel) { return ProgramFolder() + rel; }

// Writes the payload through a scrambled stream in the given pieces.
void WriteScrambled(const char* rel, const std::vector<uint8_t>& payload, const std::vector<int>& pieces,
                    uint32_t key = kKey)
{
    // The ASSERT lines leave only this helper when they fail; the calling test goes on and fails
    // at its own checks.
    ScrambledFileOutputStream out(PathOf(rel));
    ASSERT_TRUE(out.IsOpen());
    ASSERT_TRUE(out.SetKey(key));
    size_t at = 0;
    for (int n : pieces) {
        ASSERT_EQ(out.Write(payload.data() + at, n), n);
        at += n;
    }
    // Guards the test's own data: the pieces must add up to the whole payload, as 1 + 3 + 200 + 96
    // = 300 do.
    ASSERT_EQ(at, payload.size());
    // Close appends the two checksum bytes, so it must succeed before the file is read back.
    ASSERT_TRUE(out.Close());
}

// Opens the file afresh for each call, so the answer rests on what is stored and not on the state
// of the stream that wrote it. A file that does not open counts as not verified.
bool Verifies(const char* rel, uint32_t key = kKey)
{
    ScrambledFileInputStream in(PathOf(rel));
    if (!in.IsOpen()) {
        return false;
    }
    in.SetKey(key);
    return in.Verify();
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST(FileStreams, PlainBytesAsWrittenAndShortReads)
{
    ScratchFolder folder;
    {
        FileOutputStream out(PathOf("Data\\plain.bin"));
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(out.Write("abc", 3), 3);
        EXPECT_TRUE(out.Close());
        EXPECT_TRUE(out.Close());  // nothing open any more
        // Writing to a closed stream reports 0 bytes.
        EXPECT_EQ(out.Write("x", 1), 0);
    }
    EXPECT_EQ(folder.Read("Data/plain.bin"), Bytes("abc"));
    FileInputStream in(PathOf("DATA\\PLAIN.BIN"));
    ASSERT_TRUE(in.IsOpen());
    char buf[4] = {};
    EXPECT_EQ(in.Read(buf, 1), 1);
    // Asked after one byte has been read, so a Size that moves to the end and does not come back
    // shows up in Tell.
    EXPECT_EQ(in.Size(), 3);
    EXPECT_EQ(in.Tell(), 1);  // Size keeps the position
    EXPECT_TRUE(in.Seek(0));
    // Four bytes are asked for and three are left: a short read returns the count it got, and the
    // next read at the end returns 0.
    EXPECT_EQ(in.Read(buf, 4), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(in.Read(buf, 4), 0);

    FileInputStream missing(PathOf("Data\\missing.bin"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Read(buf, 4), 0);
    // Closing a stream that never opened counts as success.
    EXPECT_TRUE(missing.Close());
}

TEST(ScrambledStreams, EmptyPayloadIsFourteenBytesAndVerifies)
{
    ScratchFolder folder;
    PlatSeedRandom(3);  // fixed lead bytes: the wrong-key check does not hang on earlier tests' draws
    WriteScrambled("Data\\empty.dat", {}, {});
    std::vector<uint8_t> file = folder.Read("Data/empty.dat");
    // Four tag bytes, eight lead bytes and two checksum bytes make 14.
    ASSERT_EQ(file.size(), 14u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "QTX ");
    EXPECT_TRUE(Verifies("Data\\empty.dat"));
    // A key that differs in a single bit must already fail.
    EXPECT_FALSE(Verifies("Data\\empty.dat", kKey ^ 1));
}

// Written in one split and read in another; random lead bytes make two writes differ.
TEST(ScrambledStreams, PayloadReadsBackInAnySplit)
{
    ScratchFolder folder;
    PlatSeedRandom(11);
    std::vector<uint8_t> payload(300);
    for (size_t i = 0; i < payload.size(); i++) {
        // The product is cut to 8 bits; as 7 is odd, all 256 byte values occur before the pattern
        // repeats.
        payload[i] = static_cast<uint8_t>(i * 7);
    }
    WriteScrambled("Data\\a.dat", payload, {1, 3, 200, 96});
    WriteScrambled("Data\\b.dat", payload, {300});
    std::vector<uint8_t> a = folder.Read("Data/a.dat");
    // 12 bytes in front, 300 of payload and 2 of checksum.
    EXPECT_EQ(a.size(), 314u);
    EXPECT_NE(a, folder.Read("Data/b.dat"));
    for (const char* rel : {"Data\\a.dat", "Data\\b.dat"}) {
        ScrambledFileInputStream in(PathOf(rel));
        ASSERT_TRUE(in.IsOpen());
        in.SetKey(kKey);
        ASSERT_TRUE(in.Verify());
        EXPECT_EQ(in.Tell(), 12);  // Verify keeps the position after the lead bytes
        // Ten spare bytes leave room behind the payload; they are cut off again before the
        // comparison.
        std::vector<uint8_t> back(payload.size() + 10);
        // The reads end at 50, 52 and 300, while the pieces of a.dat ended at 1, 4, 204 and 300,
        // so the scrambler's state has to carry across calls on both sides.
        EXPECT_EQ(in.Read(back.data(), 50), 50);
        EXPECT_EQ(in.Read(back.data() + 50, 2), 2);
        EXPECT_EQ(in.Read(back.data() + 52, 248), 248);
        back.resize(payload.size());
        EXPECT_EQ(back, payload) << rel;
    }
}

TEST(ScrambledStreams, OpenWantsTheExactTag)
{
    ScratchFolder folder;
    // The tag is four exact bytes, with its case and the trailing space. A file that holds just
    // the tag, or one byte more, opens but is too short for lead bytes and checksum, so only
    // Verify turns it down.
    struct Case {
        std::string content;
        bool opens;
        bool verifies;
    } cases[] = {
        {"QTX ", true, false},   // 4 bytes: no room for a checksum
        {"QTX x", true, false},  // 5 bytes
        {"QTX!rest of it", false, false},
        {"QTX", false, false},
        {"qtx abcdefghij", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        folder.Write("Data/t.dat", Bytes(c.content));
        ScrambledFileInputStream in(PathOf("Data\\t.dat"));
        EXPECT_EQ(in.IsOpen(), c.opens) << c.content;
        // SetKey and Verify are also called on streams that did not open; Verify must then answer
        // false.
        in.SetKey(kKey);
        EXPECT_EQ(in.Verify(), c.verifies) << c.content;
    }
}

// Only Close seals the file: a stream dropped without it leaves a file that fails Verify.
TEST(ScrambledStreams, FileLeftWithoutCloseFailsVerify)
{
    ScratchFolder folder;
    PlatSeedRandom(5);  // fixed lead bytes, whatever ran before
    {
        ScrambledFileOutputStream out(PathOf("Data\\cut.dat"));
        ASSERT_TRUE(out.SetKey(kKey));
        EXPECT_EQ(out.Write("payload", 7), 7);
    }
    // 12 bytes in front and 7 of payload; a closed file would have 21.
    EXPECT_EQ(folder.Read("Data/cut.dat").size(), 19u);
    EXPECT_FALSE(Verifies("Data\\cut.dat"));
}

TEST(ScrambledStreams, OpenFailsWithoutTheFolder)
{
    ScratchFolder folder;
    ScrambledFileOutputStream out(PathOf("NoSuchFolder\\x.dat"));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.SetKey(kKey));
    EXPECT_TRUE(out.Close());
}

TEST(InstallationKey, SameFolderSameKeyOtherFolderOther)
{
    // Kept outside the block so that the key outlives the first folder and can be compared with
    // the second one's.
    uint32_t first;
    {
        ScratchFolder folder;
        first = InstallationKey();
        EXPECT_EQ(InstallationKey(), first);
    }
    ScratchFolder other;
    EXPECT_NE(InstallationKey(), first);
}

// A file past 4 GiB (sparse here) is measured, sought and read at its true offsets.
TEST(PlatformFiles, SizesAndOffsetsPast4GiB)
{
    ScratchFolder folder;
    // An offset cut to 32 bits would come out as 4096, so each check below tells the two apart.
    // The shift needs the 64-bit 1, since an int cannot be shifted by 32.
    const int64_t mark = (int64_t(1) << 32) + 4096;
    {
        std::ofstream out(folder / "Data/big.bin", std::ios::binary);
        // Seeking past the end of the new file and then writing leaves a hole, so the length
        // becomes mark + 4 with only four bytes written.
        out.seekp(mark);
        out.write("end!", 4);
    }
    PlatFile* f = PlatOpenRead((ProgramFolder() + "Data\\big.bin").CStr());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(PlatSeek(f, 0, PLAT_SEEK_END));
    EXPECT_EQ(PlatTell(f), mark + 4);
    ASSERT_TRUE(PlatSeek(f, mark, PLAT_SEEK_SET));
    char got[4] = {};
    EXPECT_EQ(PlatRead(f, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "end!");
    // The read left the position at mark + 4; stepping back 4 shows that negative relative moves
    // work at this size too.
    ASSERT_TRUE(PlatSeek(f, -4, PLAT_SEEK_CUR));
    EXPECT_EQ(PlatTell(f), mark);
    PlatClose(f);
    FileInputStream in(ProgramFolder() + "Data\\big.bin");
    EXPECT_EQ(in.Size(), mark + 4);
    ASSERT_TRUE(in.Seek(mark + 1));
    EXPECT_EQ(in.Tell(), mark + 1);
}
