// Base64.cpp: strict base64 decoding (padding required, no white space) and encoding.
#include "Base64.h"

namespace {

// Converts between base64 text and bytes, packing four 6-bit values into a 24-bit integer that
// splits into three bytes. The decoder maps characters by ranges that must agree with the order of
// this table, which the encoder indexes; changing one alone breaks the round trip.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool DecodeBase64(const std::string& text, std::string* out) {
  out->clear();
  if (text.size() % 4 != 0) return false;
  out->reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    bool last = at + 4 == text.size();
    // Only the final group may be padded, and a '=' in third place counts only when the fourth is
    // one too: "QQ==" gives pad 2, while "QQ=A" gives 0 and is refused by Value.
    int pad = last ? (text[at + 3] == '=') + (text[at + 2] == '=' && text[at + 3] == '=') : 0;
    int v[4];
    for (int i = 0; i < 4 - pad; ++i)
      if ((v[i] = Value(text[at + i])) < 0) return false;
    for (int i = 4 - pad; i < 4; ++i) v[i] = 0;
    unsigned triple = unsigned(v[0]) << 18 | unsigned(v[1]) << 12 | unsigned(v[2]) << 6 | unsigned(v[3]);
    // Bits that padding drops must be zero: one text, one set of bytes.
    if ((pad == 1 && (triple & 0xff)) || (pad == 2 && (triple & 0xffff))) return false;
    out->push_back(static_cast<char>(triple >> 16));
    if (pad < 2) out->push_back(static_cast<char>(triple >> 8));
    if (pad < 1) out->push_back(static_cast<char>(triple));
  }
  return true;
}

std::string EncodeBase64(const std::string& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    size_t n = bytes.size() - at < 3 ? bytes.size() - at : 3;
    unsigned triple = 0;
    for (size_t i = 0; i < 3; ++i)
      triple = triple << 8 | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    // n input bytes give n + 1 characters: the single byte 0x41 makes the triple 0x410000, written
    // as "QQ==".
    for (size_t i = 0; i < 4; ++i) text += i <= n ? kAlphabet[(triple >> (18 - 6 * i)) & 63] : '=';
  }
  return text;
}
