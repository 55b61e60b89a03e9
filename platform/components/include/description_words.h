// The words of the scripted components' description files: decimal
// numbers, the rest of a line as text, and bytes as pairs of hex digits.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace description {

inline bool Number(std::istringstream &in, uint32_t *value) {
  long long v = 0;
  if (!(in >> v) || v < 0 || v > 0xFFFFFFFFLL) return false;
  *value = uint32_t(v);
  return true;
}

inline std::string Rest(std::istringstream &in) {
  std::string text;
  std::getline(in >> std::ws, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits per byte and nothing else: a sign or a "0x" inside a pair
// is a damaged line, not a byte.
inline bool Hex(const std::string &text, std::vector<uint8_t> *bytes) {
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(uint8_t(high << 4 | low));
  }
  return true;
}

}  // namespace description
