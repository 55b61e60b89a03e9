// Unpacking glyph bitmaps: each run kind, both extensions, the zeros that
// end a bitmap, the bitmap's edge, and data cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A run header holds three parts: the top bit marks a repeat, the next four bits count the zeros
// before the run, and the low three bits give the length code. A literal is code + 1 bytes long, a
// repeat code + 2. So 0x91 is a repeat with 2 zeros and code 1: two zeros, then 0xAA three times.
// A zero count of 15 or a code of 7 is extended by the next byte, and an extension of 255 by one
// more, which is why the repeat of 264 carries 0xFF 0x00.
TEST(GlyphUnpackTest, RunsExpandAsTheirHeadersSay) {
  struct Case {
    const char *name;
    Bytes packed;
    size_t bitmap;
    Bytes expected;
  } cases[] = {
      {"repeat run of 3 after 2 zeros", {0x91, 0xAA}, 5, {0, 0, 0xAA, 0xAA, 0xAA}},
      {"literal run of 2", {0x01, 0x12, 0x34}, 2, {0x12, 0x34}},
      {"literal of 1 then repeat of 4", {0x00, 0x7F, 0x82, 0x01}, 5, {0x7F, 1, 1, 1, 1}},
      {"15 zeros: extension byte 0", {0x78, 0x00, 0x7F}, 16, Cat({Repeat(15, 0), {0x7F}})},
      {"280 zeros: 15 + 255 + 10", {0x78, 0xFF, 0x0A, 0x7F}, 281, Cat({Repeat(280, 0), {0x7F}})},
      {"repeat of 9: length code 7 + 0", {0x87, 0x00, 0x55}, 9, Repeat(9, 0x55)},
      {"repeat of 264: length code 7 + 255", {0x87, 0xFF, 0x00, 0x55}, 264, Repeat(264, 0x55)},
      {"literal of 11: length code 7 + 3", Cat({{0x07, 0x03}, Repeat(11, 0x21)}), 11, Repeat(11, 0x21)},
      {"trailing zeros are left out", {0x00, 0xFF}, 8, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
      {"no data: an all-zero bitmap", {}, 4, {0, 0, 0, 0}},
      {"a run ending on the bitmap's last byte", {0x08, 0x01}, 2, {0, 1}},
  };
  for (const Case &c : cases) {
    // The 0xEE filling also shows any byte the unpacker leaves unwritten, such as the trailing
    // zeros the data omits.
    Bytes out(c.bitmap, 0xEE);  // sized to the bitmap: a write past it is an address-sanitizer fault
    const jobstream::RecordFault f = jobstream::UnpackGlyphBits(c.packed.data(), c.packed.size(), out.data(), c.bitmap);
    EXPECT_FALSE(f.found) << c.name << ": " << f.reason;
    EXPECT_EQ(out, c.expected) << c.name;
    // The check that only measures the data has to accept whatever the unpacker accepts.
    EXPECT_FALSE(jobstream::CheckPackedGlyph(c.packed.data(), c.packed.size(), c.bitmap, 64).found) << c.name;
  }
}

// A fault is placed at the header of the run that fails, not at the missing byte: in 00 01 07 the
// first run takes two bytes, so the second is blamed at 64 + 2 = 66. For the bitmap's edge, 0x89
// asks for 1 zero + 3 repeats = 4 bytes where 3 fit.
TEST(GlyphUnpackTest, DataCutShortOrTooLongIsAFault) {
  struct Case {
    const char *name;
    Bytes packed;
    size_t bitmap;
    uint32_t at;  // with the data at offset 64 of its record
    const char *reason;
  } cases[] = {
      {"zero extension missing", {0x78}, 100, 64, "packed run header runs past the data"},
      {"zero extension of 255 without its rest", {0x78, 0xFF}, 400, 64, "packed run header runs past the data"},
      {"length extension missing", {0x00, 0x01, 0x07}, 100, 66, "packed run header runs past the data"},
      {"literal cut short", {0x02, 0x01, 0x02}, 100, 64, "packed run runs past the data"},
      {"repeat without its byte", {0x81}, 100, 64, "packed run runs past the data"},
      {"one byte past the bitmap", {0x89, 0x01}, 3, 64, "packed data expands beyond the bitmap"},
      {"zeros and a byte past the bitmap", {0x78, 0x10, 0x01}, 31, 64, "packed data expands beyond the bitmap"},
      {"the second run past the bitmap", {0x00, 0x01, 0x00, 0x02}, 1, 66, "packed data expands beyond the bitmap"},
  };
  for (const Case &c : cases) {
    Bytes out(c.bitmap);
    const jobstream::RecordFault f = jobstream::UnpackGlyphBits(c.packed.data(), c.packed.size(), out.data(), c.bitmap, 64);
    EXPECT_TRUE(f.found) << c.name;
    EXPECT_EQ(f.at, c.at) << c.name;
    EXPECT_EQ(f.reason, c.reason) << c.name;
  }
}

}  // namespace
