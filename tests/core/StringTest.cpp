// StringTest.cpp: integer-to-text, ordering, equality and in-place changes of the text types.
#include <gtest/gtest.h>

#include "core/String.h"

// Pins down how the narrow and wide text types build, compare, change and convert their contents.
// Length is counted, not found by a terminator, so inner zeros survive, while CStr() still ends in
// a zero. Null pointers count as empty text. Wide results are narrowed back to String, so both
// types are checked against the same expected literals.
TEST(String, DefaultIsEmptyAndTerminated)
{
    String s;
    EXPECT_EQ(s.Length(), 0);
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_EQ(s.CStr()[0], 0);
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(String, CountedCopyKeepsZerosAndTerminates)
{
    // The count of 4 takes a, 0, b, 0 and leaves out the c; a copy that stopped at the first zero
    // would have length 1.
    String s("a\0b\0c", 4);
    ASSERT_EQ(s.Length(), 4);
    EXPECT_EQ(s.At(1), 0);
    EXPECT_EQ(s.At(2), 'b');
    EXPECT_EQ(s.CStr()[4], 0);
    EXPECT_TRUE(s == String("a", 1) + '\0' + "b" + '\0');
    EXPECT_TRUE(String("xyz", 0).IsEmpty());
}

TEST(String, IntegerToText)
{
    // The 64-bit value holds both the signed and unsigned 32-bit ranges, and the flag picks the
    // constructor. Negatives are a minus sign and the magnitude, so -255 in base 16 is -ff, not
    // ffffff01. Bases outside 2 to 36 give empty text. The lowest value is listed because its
    // magnitude doesn't fit in int32_t.
    struct Case {
        int64_t value;
        bool isUnsigned;
        int base;
        const char* text;
    } cases[] = {
        {0, false, 10, "0"},      {0, false, 2, "0"},          {0, false, 36, "0"},
        {-255, false, 16, "-ff"}, {4294967295LL, true, 16, "ffffffff"},
        {1000, false, 10, "1000"}, {-7, false, 2, "-111"},     {35, false, 36, "z"},
        {5, false, 1, ""},        {5, false, 37, ""},          {-2147483648LL, false, 10, "-2147483648"},
    };
    for (const Case& c : cases) {
        String s = c.isUnsigned ? String(static_cast<uint32_t>(c.value), c.base)
                                : String(static_cast<int32_t>(c.value), c.base);
        EXPECT_EQ(s, c.text) << c.value << " base " << c.base;
        WideString w = c.isUnsigned ? WideString(static_cast<uint32_t>(c.value), c.base)
                                    : WideString(static_cast<int32_t>(c.value), c.base);
        EXPECT_EQ(String(w), c.text);
    }
}

TEST(String, LessThanUsesSignedBytesAndShorterPrefixFirst)
{
    // Byte 0x80 is -128 when signed, so it sorts before 'a' (97) and 'A' (65); an unsigned
    // comparison would reverse those rows. The path rows first differ only after a 13-character
    // shared prefix.
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"", "a", true},      {"ab", "abc", true},   {"abc", "abd", true}, {"B", "a", true},
        {"abc", "abc", false}, {"b", "abc", false},  {"\x80", "a", true},  {"a", "", false},
        {"C:\\Game\\Data\\\x80.BMP", "C:\\Game\\Data\\A.BMP", true},
        {"C:\\Game\\Data\\B.BMP", "C:\\Game\\Data\\A.BMP", false},
        {"C:\\Game\\Data\\A.BMP", "C:\\Game\\Data\\A.BMPX", true},
    };
    for (const Case& c : cases) {
        String a(c.a);
        String b(c.b);
        EXPECT_EQ(a < b, c.less) << c.a << " < " << c.b;
        // The three-way form agrees with < both ways round and is 0 only for equal strings.
        EXPECT_EQ(Compare(a, b) < 0, c.less) << c.a << " vs " << c.b;
        EXPECT_EQ(Compare(b, a) > 0, c.less) << c.b << " vs " << c.a;
        EXPECT_EQ(Compare(a, b) == 0, a == b) << c.a << " vs " << c.b;
    }
}

TEST(String, EqualityOnFullLength)
{
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_FALSE(String("abc") == String("abC"));
    EXPECT_FALSE(String("ab") == String("abc"));
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_TRUE(String("abc") != "ab");
    // Built from a character, not a pointer, so the zero is content and the length is 1.
    String zero('\0');
    EXPECT_EQ(zero.Length(), 1);
    EXPECT_FALSE(zero == "");  // the inner 0 counts
}

TEST(String, ChangesInPlace)
{
    String s("ab");
    s.Append(static_cast<const char*>(nullptr));
    s.Append("");
    EXPECT_EQ(s, "ab");
    s.Append('c');
    s.Append(String("de"));
    EXPECT_EQ(s, "abcde");
    // The source is the string being grown, so the append must take the original five characters
    // even if the buffer moves.
    s.Append(s);
    EXPECT_EQ(s, "abcdeabcde");
    s.Assign(s);
    EXPECT_EQ(s, "abcdeabcde");
    s.Assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    String path("Data\\x_1.bmp");
    EXPECT_EQ(path.ToUpper(), "DATA\\X_1.BMP");
    EXPECT_EQ(path, "Data\\x_1.bmp");
}

// Every byte value at every place of a long text: only 'a'..'z' change.
TEST(String, MakeUpperChangesOnlyTheLowerCaseLetters)
{
    // Shifts 0 to 7 put each byte value at every offset modulo 8, so code that handles several
    // bytes at once is tested at each position.
    for (int32_t shift = 0; shift < 8; ++shift) {
        char text[256 + 8] = {};
        // Values run from 1 to 255; a zero would end the text early, as the constructor gets no
        // length.
        for (int32_t i = 0; i < 255; ++i) {
            text[shift + i] = static_cast<char>(i + 1);
        }
        // The filler must not be zero, or the text would end before the byte values; being lower
        // case, it has to change too.
        for (int32_t i = 0; i < shift; ++i) {
            text[i] = 'q';
        }
        String s(text);
        s.MakeUpper();
        ASSERT_EQ(s.Length(), shift + 255);
        for (int32_t i = 0; i < s.Length(); ++i) {
            char c = text[i];
            ASSERT_EQ(s.At(i), c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) << "byte " << i;
        }
    }
}

TEST(String, Concatenation)
{
    EXPECT_EQ(String("a") + 'b', "ab");
    EXPECT_EQ(String("a") + "bc", "abc");
    EXPECT_EQ("x" + String("y"), "xy");
    EXPECT_EQ(String("x") + String("y"), "xy");
}

TEST(WideString, NarrowWidenRoundTrip)
{
    String ascii("Hello, World 123");
    WideString wide(ascii);
    EXPECT_EQ(wide.Length(), ascii.Length());
    EXPECT_EQ(String(wide), ascii);
    WideString w;
    // 0x1241 loses its high byte 0x12 and leaves 0x41, which is 'A'.
    w.Append(static_cast<uint16_t>(0x1241));  // narrowing keeps the low 8 bits
    EXPECT_EQ(String(w), "A");
    WideString joined = WideString(String("ab")) + 'c' + WideString(String("de"));
    EXPECT_EQ(String(joined), "abcde");
    EXPECT_EQ(String(joined + static_cast<const uint16_t*>(nullptr)), "abcde");
    joined.Append(joined);
    EXPECT_EQ(String(joined), "abcdeabcde");
}
