// Code page 932 (Shift-JIS as Windows extends it): the byte classes and the
// one-character conversions the code-page layer builds on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::cp932 {

constexpr int kLeadCount = 60;
constexpr int kTrailCount = 188;
extern const char16_t kCp932Double[kLeadCount][kTrailCount];

// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Windows' replacement for a byte sequence the code page does not map.
constexpr char16_t kDefaultUnicode = 0x30FB;

// Decodes the character at s (n > 0 bytes available) into *out; returns the
// bytes it takes. *out is 0 when the sequence is not a character of the code
// page (a lead byte at the end, before a NUL, or an unmapped pair).
size_t Decode(const uint8_t *s, size_t n, char16_t *out);

// The bytes of c: a value up to 0xFF is one byte, above it lead << 8 | trail;
// 0 when the code page has no character for c (U+0000 itself encodes as 0
// and is handled by the caller).
uint16_t Encode(char16_t c);

}  // namespace plat::cp932
