// String.h: the game's own heap texts, 8-bit String and 16-bit WideString, with no spare capacity.
#pragma once

#include <cstdint>

class WideString;

// 8-bit text; every change builds a buffer of exactly length + 1 bytes. Never shares a buffer.
class String {
public:
    String();                                  // empty
    explicit String(char c);                   // one character (0 allowed)
    String(const char* text);                  // copy up to the 0; null gives empty
    String(const char* text, int32_t count);   // the first count characters, zeros included; count >= 0
    String(const String& other);               // independent copy
    String(int32_t value, int base);           // signed integer in base 2..36, else empty
    String(uint32_t value, int base);          // unsigned integer in base 2..36, else empty
    explicit String(const WideString& wide);   // narrowing: low 8 bits of each unit
    ~String();

    String& operator=(const String& other);    // Assign
    String& operator=(const char* text);       // Assign

    int32_t Length() const { return length; }  // characters, without the terminating 0
    bool IsEmpty() const { return length == 0; }
    const char* CStr() const { return data; }  // terminated; valid until the next change
    char At(int32_t index) const { return data[index]; }  // caller keeps index in range

    void Clear();                              // becomes empty (a fresh 1-byte buffer)
    void Assign(const char* text);             // null clears
    void Assign(const String& other);          // self-assignment leaves it unchanged
    void Append(char c);                       // one character at the end
    void Append(const char* text);             // null or empty: unchanged
    void Append(const String& other);          // empty: unchanged; appending itself doubles it
    void MakeUpper();                          // 'a'..'z' only
    String ToUpper() const;                    // a copy with MakeUpper applied
    void Swap(String& other);                  // exchanges the two texts; builds no buffer

private:
    void Replace(char* buffer, int32_t newLength);
    void Splice(const char* added, int32_t addedLength);

    char* data;
    int32_t length;
};

String operator+(const String& a, char c);
String operator+(const String& a, const char* text);   // text must not be null
String operator+(const char* text, const String& a);   // text must not be null
String operator+(const String& a, const String& b);
bool operator==(const String& a, const String& b);
bool operator==(const String& a, const char* text);
bool operator!=(const String& a, const String& b);
bool operator!=(const String& a, const char* text);
bool operator<(const String& a, const String& b);       // signed bytes, shorter prefix first
int32_t Compare(const String& a, const String& b);     // < 0, 0 or > 0 in the order of <
inline void swap(String& a, String& b) { a.Swap(b); }  // what the lists move their texts with

// 16-bit text, used only where the platform takes or gives 16-bit text.
class WideString {
public:
    WideString();                                // empty
    explicit WideString(const String& narrow);   // widening: each byte becomes one unit
    WideString(const uint16_t* text);            // copy up to the 0 unit; null gives empty
    WideString(const WideString& other);         // independent copy
    WideString(int32_t value, int base);         // signed integer in base 2..36, else empty
    WideString(uint32_t value, int base);        // unsigned integer in base 2..36, else empty
    ~WideString();

    WideString& operator=(const WideString& other);  // Assign

    int32_t Length() const { return length; }    // units, without the terminating 0
    bool IsEmpty() const { return length == 0; }
    const uint16_t* CStr() const { return data; }  // terminated; valid until the next change
    uint16_t At(int32_t index) const { return data[index]; }  // caller keeps index in range

    void Clear();                                // becomes empty
    void Assign(const WideString& other);        // self-assignment leaves it unchanged
    void Assign(const char* text);               // widened; null clears
    void Append(uint16_t unit);                  // one unit at the end
    void Append(const WideString& other);        // empty: unchanged

private:
    void Replace(uint16_t* buffer, int32_t newLength);
    void Splice(const uint16_t* added, int32_t addedLength);

    uint16_t* data;
    int32_t length;
};

WideString operator+(const WideString& a, char c);                // the character widened
WideString operator+(const WideString& a, const uint16_t* text);  // null or empty adds nothing
WideString operator+(const WideString& a, const WideString& b);
