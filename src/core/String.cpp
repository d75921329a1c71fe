// String.cpp: String and WideString; each change allocates exactly the new length + 1 units.
#include "core/String.h"

#include <cstring>

namespace {

// Works for both unit widths. Null counts as length 0, which is how the constructors and Assign
// turn a null text into an empty one.
template <typename T>
int32_t TextLength(const T* text)
{
    int32_t n = 0;
    if (text) {
        while (text[n] != 0) {
            n++;
        }
    }
    return n;
}

// Gives the caller a new buffer of n units plus the terminator, to be released with delete[]. It
// copies by count and does not stop at a zero, so zeros inside a text survive. With n = 0 the text
// is not read and may be null.
template <typename T>
T* NewBuffer(const T* text, int32_t n)
{
    T* buffer = new T[n + 1];
    if (n > 0) {
        memcpy(buffer, text, sizeof(T) * n);
    }
    buffer[n] = 0;
    return buffer;
}

// Installs a new buffer of newLength units, freeing the old one.
template <typename T>
void ReplaceBuffer(T*& data, int32_t& length, T* buffer, int32_t newLength)
{
    // The new buffer must be complete by now: its contents may have been copied from the one freed
    // here.
    delete[] data;
    data = buffer;
    length = newLength;
}

// Appends in one exact allocation. `added` may point into the old buffer: it is read before the free.
template <typename T>
void SpliceBuffer(T*& data, int32_t& length, const T* added, int32_t addedLength)
{
    T* buffer = new T[length + addedLength + 1];
    memcpy(buffer, data, sizeof(T) * length);
    memcpy(buffer + length, added, sizeof(T) * addedLength);
    buffer[length + addedLength] = 0;
    ReplaceBuffer(data, length, buffer, length + addedLength);
}

// Digits least significant first, then the sign, then reversed in place, as the text rule says.
template <typename T>
int32_t FormatNumber(T* out, uint32_t magnitude, bool negative, int base)
{
    // For -26 in base 16 the magnitude 26 gives 'a', then '1', then the sign is added, and
    // reversing "a1-" yields "-1a".
    int32_t n = 0;
    // The body runs once before the test, so zero still produces the digit "0".
    do {
        uint32_t d = magnitude % static_cast<uint32_t>(base);
        out[n++] = static_cast<T>(d < 10 ? '0' + d : 'a' + (d - 10));
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    if (negative) {
        out[n++] = '-';
    }
    for (int32_t i = 0; i < n / 2; i++) {
        T t = out[i];
        out[i] = out[n - 1 - i];
        out[n - 1 - i] = t;
    }
    return n;
}

// The magnitude of the most negative value is taken in unsigned arithmetic: "-2147483648".
uint32_t Magnitude(int32_t value)
{
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Integer to text into a buffer of exactly the digits; a base outside 2..36 leaves it empty.
template <typename T>
void WriteNumber(T*& data, int32_t& length, uint32_t magnitude, bool negative, int base)
{
    // The longest result is base 2: 32 digits and a sign, 33 units.
    T digits[40];
    // With n = 0 NewBuffer does not touch the unfilled digits, and the text becomes empty.
    int32_t n = base < 2 || base > 36 ? 0 : FormatNumber(digits, magnitude, negative, base);
    ReplaceBuffer(data, length, NewBuffer(digits, n), n);
}

}  // namespace

// ---- String ----

String::String() : data(NewBuffer<char>(nullptr, 0)), length(0) {}

String::String(char c) : data(NewBuffer(&c, 1)), length(1) {}

// Members are initialised in declaration order, data before length, so the buffer can only be
// sized from length in the body.
String::String(const char* text) : data(nullptr), length(TextLength(text))
{
    data = NewBuffer(text, length);
}

String::String(const char* text, int32_t count) : data(NewBuffer(text, count)), length(count) {}

String::String(const String& other) : data(NewBuffer(other.data, other.length)), length(other.length) {}

// data starts as null because WriteNumber frees the old buffer before installing the new one, and
// delete[] accepts null.
String::String(int32_t value, int base) : data(nullptr), length(0)
{
    WriteNumber(data, length, Magnitude(value), value < 0, base);
}

String::String(uint32_t value, int base) : data(nullptr), length(0) { WriteNumber(data, length, value, false, base); }

// The allocation asks wide for its length, since the length field is not yet set when data is
// initialised. A unit above 0xFF loses its high byte: 0x0141 becomes 0x41.
String::String(const WideString& wide) : data(new char[wide.Length() + 1]), length(wide.Length())
{
    for (int32_t i = 0; i < length; i++) {
        data[i] = static_cast<char>(wide.At(i) & 0xFF);
    }
    data[length] = 0;
}

String::~String() { delete[] data; }

String& String::operator=(const String& other)
{
    Assign(other);
    return *this;
}

String& String::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void String::Replace(char* buffer, int32_t newLength) { ReplaceBuffer(data, length, buffer, newLength); }

void String::Splice(const char* added, int32_t addedLength) { SpliceBuffer(data, length, added, addedLength); }

void String::Clear() { Replace(NewBuffer<char>(nullptr, 0), 0); }

void String::Assign(const char* text)
{
    // The text may lie inside this String's own buffer: it is measured and copied before Replace
    // frees that buffer.
    int32_t n = TextLength(text);
    Replace(NewBuffer(text, n), n);
}

void String::Assign(const String& other)
{
    if (&other != this) {
        Replace(NewBuffer(other.data, other.length), other.length);
    }
}

void String::Append(char c) { Splice(&c, 1); }

void String::Append(const char* text)
{
    int32_t n = TextLength(text);
    // With nothing to add no buffer is built, so pointers from an earlier CStr() stay valid.
    if (n > 0) {
        Splice(text, n);
    }
}

void String::Append(const String& other)
{
    if (other.length > 0) {
        Splice(other.data, other.length);  // also for itself: the old buffer lives until the copy is made
    }
}

// Works in place: the length and the buffer stay the same.
void String::MakeUpper()
{
    int32_t i = 0;
    // Eight bytes a step: a byte's top bit marks it as 'a'..'z' (and below 0x80), which then loses 0x20.
    for (uint64_t x; i + 8 <= length; i += 8) {
        const uint64_t ones = 0x0101010101010101ull;
        // memcpy reads the eight bytes at any alignment.
        memcpy(&x, data + i, 8);
        // Dropping the top bits keeps the additions below inside their own bytes: the largest sum
        // is 0x7F + 0x1F = 0x9E, so nothing carries into a neighbour.
        uint64_t low7 = x & (0x7F * ones);
        // Adds 0x1F to each byte: 'a' (0x61) reaches 0x80 and sets the top bit, while 0x60 stops
        // at 0x7F.
        uint64_t atLeastA = low7 + (0x80 - 'a') * ones;
        // Adds 5 to each byte: 'z' (0x7A) stops at 0x7F, while 0x7B reaches 0x80.
        uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * ones;
        // The ~x term rejects bytes from 0x80 up: 0xE1 has the low bits of 'a' and would otherwise
        // pass as a letter.
        uint64_t lower = atLeastA & ~aboveZ & ~x & (0x80 * ones);
        // The mark 0x80 moved down two places is 0x20, a bit set in every lowercase letter, so the
        // exclusive or clears it: 0x61 becomes 0x41.
        x ^= lower >> 2;
        memcpy(data + i, &x, 8);
    }
    // Handles the last bytes, at most seven, that do not fill a step of eight.
    for (; i < length; i++) {
        if (data[i] >= 'a' && data[i] <= 'z') {
            data[i] = static_cast<char>(data[i] - 32);
        }
    }
}

String String::ToUpper() const
{
    String copy(*this);
    copy.MakeUpper();
    return copy;
}

void String::Swap(String& other)
{
    char* d = data;
    int32_t n = length;
    data = other.data;
    length = other.length;
    other.data = d;
    other.length = n;
}

String operator+(const String& a, char c)
{
    String r(a);
    r.Append(c);
    return r;
}

String operator+(const String& a, const char* text)
{
    String r(a);
    r.Append(text);
    return r;
}

String operator+(const char* text, const String& a)
{
    String r(text);
    r.Append(a);
    return r;
}

String operator+(const String& a, const String& b)
{
    String r(a);
    r.Append(b);
    return r;
}

bool operator==(const String& a, const String& b)
{
    // Lengths are compared first, so memcmp stays within both texts; zeros inside them count like
    // other bytes.
    return a.Length() == b.Length() && memcmp(a.CStr(), b.CStr(), a.Length()) == 0;
}

bool operator==(const String& a, const char* text)
{
    int32_t n = TextLength(text);
    // The n == 0 test keeps a null text away from memcmp; null therefore equals an empty String.
    return n == a.Length() && (n == 0 || memcmp(a.CStr(), text, n) == 0);
}

bool operator!=(const String& a, const String& b) { return !(a == b); }

bool operator!=(const String& a, const char* text) { return !(a == text); }

// Bytes compare as signed, so 0x80..0xFF sort before ASCII: 0xE9 is -23 and comes before 'a' at
// 97. Lists kept in this order depend on it.
int32_t Compare(const String& a, const String& b)
{
    int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    // Equal stretches eight bytes at a time: cached bitmap names share the long folder part.
    int32_t i = 0;
    // The words are only tested for equality, because their numeric order would depend on the
    // machine's byte order. On a difference i stays at the start of that block, and the byte loop
    // below finds the deciding byte.
    for (uint64_t x, y; i + 8 <= n; i += 8) {
        memcpy(&x, a.CStr() + i, 8);
        memcpy(&y, b.CStr() + i, 8);
        if (x != y) {
            break;
        }
    }
    for (; i < n; i++) {
        signed char x = static_cast<signed char>(a.At(i));
        signed char y = static_cast<signed char>(b.At(i));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // Reached when the shared part is equal: "ab" against "abc" gives -1.
    return a.Length() < b.Length() ? -1 : (a.Length() > b.Length() ? 1 : 0);
}

bool operator<(const String& a, const String& b) { return Compare(a, b) < 0; }

// ---- WideString ----

WideString::WideString() : data(NewBuffer<uint16_t>(nullptr, 0)), length(0) {}

WideString::WideString(const String& narrow) : data(new uint16_t[narrow.Length() + 1]), length(narrow.Length())
{
    // Bytes 0x80..0xFF widen as unsigned values, so narrowing gives every byte back.
    for (int32_t i = 0; i < length; i++) {
        data[i] = static_cast<unsigned char>(narrow.At(i));
    }
    data[length] = 0;
}

// As in String, the buffer waits for the body because length is initialised after data.
WideString::WideString(const uint16_t* text) : data(nullptr), length(TextLength(text))
{
    data = NewBuffer(text, length);
}

WideString::WideString(const WideString& other)
    : data(NewBuffer(other.data, other.length)), length(other.length) {}

WideString::WideString(int32_t value, int base) : data(nullptr), length(0)
{
    WriteNumber(data, length, Magnitude(value), value < 0, base);
}

WideString::WideString(uint32_t value, int base) : data(nullptr), length(0)
{
    WriteNumber(data, length, value, false, base);
}

WideString::~WideString() { delete[] data; }

WideString& WideString::operator=(const WideString& other)
{
    Assign(other);
    return *this;
}

void WideString::Replace(uint16_t* buffer, int32_t newLength) { ReplaceBuffer(data, length, buffer, newLength); }

void WideString::Splice(const uint16_t* added, int32_t addedLength)
{
    SpliceBuffer(data, length, added, addedLength);
}

void WideString::Clear() { Replace(NewBuffer<uint16_t>(nullptr, 0), 0); }

void WideString::Assign(const WideString& other)
{
    if (&other != this) {
        Replace(NewBuffer(other.data, other.length), other.length);
    }
}

void WideString::Assign(const char* text)
{
    // Goes through a temporary String, which turns null into empty, and widens that byte by byte.
    WideString wide{String(text)};
    Assign(wide);
}

void WideString::Append(uint16_t unit) { Splice(&unit, 1); }

void WideString::Append(const WideString& other)
{
    if (other.length > 0) {
        Splice(other.data, other.length);
    }
}

WideString operator+(const WideString& a, char c)
{
    WideString r(a);
    // Where char is signed, passing c directly would extend 0xE9 to 0xFFE9; the cast keeps it
    // 0x00E9, matching the widening constructor.
    r.Append(static_cast<unsigned char>(c));
    return r;
}

WideString operator+(const WideString& a, const uint16_t* text)
{
    WideString r(a);
    // A null text becomes an empty WideString here, which Append ignores.
    r.Append(WideString(text));
    return r;
}

WideString operator+(const WideString& a, const WideString& b)
{
    WideString r(a);
    r.Append(b);
    return r;
}
