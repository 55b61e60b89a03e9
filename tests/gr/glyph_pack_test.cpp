// The glyph packer's runs byte for byte, its capacity edge, a seeded round
// trip through the stream decoder's unpacker, and the glyph cache's key,
// look-up, chain order and generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "glyph_cache.h"
#include "glyph_pack.h"
#include "gr_device_fixture.h"
#include "record_rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Zeros(size_t n) { return Bytes(n, 0); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Packs with the given capacity; the bytes written, or {} with ok false.
Bytes Pack(const Bytes &in, size_t capacity, bool *ok = nullptr) {
  // Eight guard bytes follow the capacity the packer is told of, so a write past it changes an
  // 0xEE and is reported, for refused input as well.
  Bytes out(capacity + 8, 0xEE);
  const LONG n = GrPackGlyphBits(in.data(), DWORD(in.size()), out.data(), DWORD(capacity));
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the capacity at " << i;
  if (ok) *ok = n >= 0;
  // A refusal returns the same empty vector as a bitmap of zeros only, so a test that must tell
  // them apart passes ok.
  if (n < 0) return {};
  out.resize(size_t(n));
  return out;
}

// A header byte holds the repeat flag in bit 7, the count of leading zeros in bits 3 to 6 and a
// length code in the low three bits. The code is the length less 1 for a literal and less 2 for a
// repeat. For {1, 2, 0, 0, 3, 4} the second run has two zeros and a literal of two, so its header
// is 2 << 3 | 1 = 0x11.
TEST(GlyphPackTest, RunsAreWrittenByTheirRules) {
  struct Case {
    const char *what;
    Bytes in, want;
  } cases[] = {
      {"three equal bytes at a run's start repeat", {5, 5, 5}, {0x81, 5}},
      {"two equal bytes start a literal", {5, 5, 7}, {0x02, 5, 5, 7}},
      {"three equal then a zero end a literal", {1, 2, 2, 2, 0, 3}, {0x00, 1, 0x81, 2, 0x08, 3}},
      {"three equal then another byte stay in it", {1, 2, 2, 2, 3}, {0x04, 1, 2, 2, 2, 3}},
      {"three equal at the end stay in it", {1, 2, 2, 2}, {0x03, 1, 2, 2, 2}},
      {"four equal always end it", {1, 2, 2, 2, 2, 3}, {0x00, 1, 0x82, 2, 0x00, 3}},
      {"a zero ends a literal", {1, 2, 0, 0, 3, 4}, {0x01, 1, 2, 0x11, 3, 4}},
      {"14 leading zeros fit the header", Cat({Zeros(14), {9}}), {0x70, 9}},
      {"15 leading zeros take an extension", Cat({Zeros(15), {9}}), {0x78, 0, 9}},
      {"270 leading zeros take 255 and 0", Cat({Zeros(270), {9}}), {0x78, 255, 0, 9}},
      {"269 leading zeros take one byte", Cat({Zeros(269), {9}}), {0x78, 254, 9}},
      {"a repeat of 8 fits its code", Bytes(8, 6), {0x86, 6}},
      {"a repeat of 9 takes an extension", Bytes(9, 6), {0x87, 0, 6}},
      {"a repeat of 264 takes 255 and 0", Bytes(264, 6), {0x87, 255, 0, 6}},
      {"a literal of 7 fits its code", {1, 2, 3, 4, 5, 6, 7}, {0x06, 1, 2, 3, 4, 5, 6, 7}},
      {"a literal of 8 takes an extension", {1, 2, 3, 4, 5, 6, 7, 8}, {0x07, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"trailing zeros are left out", {1, 0, 0, 0}, {0x00, 1}},
      {"zeros only pack to nothing", Zeros(12), {}},
      {"both extensions in one header", Cat({Zeros(20), Bytes(12, 3)}), {0xFF, 5, 3, 3}},
  };
  for (const Case &c : cases) EXPECT_EQ(Pack(c.in, 512), c.want) << c.what;
}

// Each case cuts the output at another step of a run. Nine equal bytes pack to 0x87, 0, 6:
// capacity 1 stops at the extension, 2 at the repeated byte, and 3 fits. {1, 0, 2} needs four
// bytes, two for each run, so 2 refuses the second header and 3 its data.
TEST(GlyphPackTest, TheCapacityEdge) {
  struct Case {
    const char *what;
    Bytes in;
    size_t capacity;
    bool fits;
  } cases[] = {
      {"a literal ending exactly at the capacity", {1, 2, 3}, 4, true},
      {"one byte more", {1, 2, 3}, 3, false},
      {"a header at the capacity", {1, 0, 2}, 2, false},
      {"the second run's data at the capacity", {1, 0, 2}, 3, false},
      {"a zero-count extension at the capacity", Cat({Zeros(15), {9}}), 1, false},
      {"a length extension at the capacity", Bytes(9, 6), 1, false},
      {"a repeat's byte at the capacity", Bytes(9, 6), 2, false},
      {"a repeat that just fits", Bytes(9, 6), 3, true},
      {"nothing to write into nothing", Zeros(4), 0, true},
  };
  for (const Case &c : cases) {
    bool ok = false;
    Pack(c.in, c.capacity, &ok);
    EXPECT_EQ(ok, c.fits) << c.what;
  }
}

TEST(GlyphPackTest, AGlyphTravelsRawWhenItDoesNotShrinkOrIsBlank) {
  GrPdev *device = nullptr;
  Bytes out(8);
  const Bytes noisy = {1, 2, 3, 4, 5, 6, 7, 8};  // a literal of 8 needs 10 bytes
  EXPECT_EQ(GrPackGlyph(device, noisy.data(), out.data(), 8, 2, 4), 0);
  const Bytes blank = Zeros(8);
  // Zeros only pack to no bytes, so the result is the same 0 that a bitmap which does not shrink
  // gives, and the caller sends both raw.
  EXPECT_EQ(GrPackGlyph(device, blank.data(), out.data(), 8, 2, 4), 0);
  const Bytes rows = {0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(GrPackGlyph(device, rows.data(), out.data(), 8, 2, 4), 2);
  // One leading zero and three equal bytes give 0x80 | 1 << 3 | (3 - 2) = 0x89; the four trailing
  // zeros cost nothing.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), (Bytes{0x89, 0xFF}));
}

// Random glyph-like bitmaps: mostly zeros, runs and scattered bytes.
Bytes RandomBitmap(std::mt19937 &rng) {
  const size_t n = rng() % 700;
  Bytes b(n, 0);
  // The inner loop advances i, and its check against n cuts the last run at the end. A size of 0
  // is possible and leaves the bitmap empty.
  for (size_t i = 0; i < n;) {
    const size_t run = 1 + rng() % 20;
    const int kind = int(rng() % 4);
    const uint8_t v = uint8_t(kind == 0 ? 0 : kind == 1 ? 0xFF : rng() % 256);
    // Kind 3 draws each byte anew and makes about a quarter of them zero, which breaks up
    // literals; the other kinds repeat one value through the run.
    for (size_t k = 0; k < run && i < n; ++k, ++i) b[i] = kind == 3 ? uint8_t(rng() % 4 == 0 ? 0 : rng()) : v;
  }
  return b;
}

TEST(GlyphPackTest, RandomBitmapsRoundTripAndNeverPassTheCapacity) {
  // The fixed seed makes a failing round come back under the same number.
  std::mt19937 rng(24125);
  int packedCount = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    const Bytes in = RandomBitmap(rng);
    // Every third round draws a capacity from 0 to one more than the bitmap's size, to provoke
    // refusals. The others get the size rounded up to a multiple of four, such as 12 for 10 bytes.
    const size_t capacity = round % 3 == 0 ? rng() % (in.size() + 2) : (in.size() + 3) & ~size_t(3);
    bool ok = false;
    const Bytes packed = Pack(in, capacity, &ok);
    if (!ok) {
      ++refused;
      continue;
    }
    ++packedCount;
    ASSERT_LE(packed.size(), capacity);
    // The stream decoder unpacks it to the bitmap, and its check of packed
    // data accepts it.
    Bytes back(in.size(), 0xEE);
    const jobstream::RecordFault u = jobstream::UnpackGlyphBits(packed.data(), packed.size(), back.data(), back.size());
    ASSERT_FALSE(u.found) << u.reason << " round " << round;
    // The target was filled with 0xEE, so the zeros the packer leaves out at the end match only if
    // the unpacker writes them.
    ASSERT_EQ(back, in) << "round " << round;
    const jobstream::RecordFault f = jobstream::CheckPackedGlyph(packed.data(), packed.size(), in.size(), 0);
    ASSERT_FALSE(f.found) << f.reason << " round " << round;
  }
  // These floors keep the test from passing with hardly any round trips or hardly any refusals.
  EXPECT_GT(packedCount, 1000);
  EXPECT_GT(refused, 100);
}

// The packer's steps as they read, one byte at a time: the packer must
// choose exactly these runs, whatever shortcuts it takes.
LONG PackByTheSteps(const Bytes &in, Bytes *out, size_t capacity) {
  out->clear();
  auto put = [&](uint8_t b) {
    if (out->size() >= capacity) return false;
    out->push_back(b);
    return true;
  };
  // The last byte written is below 255 and ends the count, so a rest of 255 takes two bytes, 255
  // and 0, and a rest of 0 still takes one.
  auto extend = [&](size_t rest) {
    for (; rest >= 255; rest -= 255)
      if (!put(255)) return false;
    return put(uint8_t(rest));
  };
  size_t p = 0;
  const size_t n = in.size();
  for (;;) {
    size_t zeros = 0;
    while (p < n && in[p] == 0) ++p, ++zeros;
    // Zeros that reach the end of the input get no header; the length so far is the result, 0 for
    // a blank or empty bitmap.
    if (p == n) return LONG(out->size());
    size_t followers = 0;
    while (p + 1 + followers < n && in[p + 1 + followers] == in[p]) ++followers;
    // Two followers make three equal bytes, the shortest run written as a repeat.
    const bool repeat = followers >= 2;
    size_t length = repeat ? followers + 1 : 1;
    if (!repeat) {
      for (size_t q = p + 1; q < n; ++q, ++length) {
        if (in[q] == 0) break;
        // Inside a literal, three equal bytes end it only if a fourth equal byte or a zero
        // follows. In {1, 2, 2, 2, 0, 3} the literal stops after the 1, while in {1, 2, 2, 2}
        // there is no fourth byte to look at and all four stay together.
        const bool four = q + 3 < n && in[q + 1] == in[q] && in[q + 2] == in[q];
        if (four && (in[q + 3] == in[q] || in[q + 3] == 0)) break;
      }
    }
    const size_t code = repeat ? length - 2 : length - 1;
    if (!put(uint8_t((repeat ? 0x80 : 0) | std::min<size_t>(zeros, 15) << 3 | std::min<size_t>(code, 7)))) return -1;
    // Header values 15 and 7 announce an extension, so exactly 15 zeros, or a length code of
    // exactly 7, must still write an extension byte of 0. The zeros' extension comes before the
    // length's.
    if (zeros >= 15 && !extend(zeros - 15)) return -1;
    if (code >= 7 && !extend(code - 7)) return -1;
    if (repeat) {
      if (!put(in[p])) return -1;
    } else {
      // The subtraction cannot wrap, since put never lets the output grow past the capacity.
      if (capacity - out->size() < length) return -1;
      out->insert(out->end(), in.begin() + long(p), in.begin() + long(p + length));
    }
    p += length;
  }
}

// Rows of a glyph at print resolution: wide blank margins, a stroke or two
// of solid bytes with ragged edges, now and then a long blank stretch.
Bytes GlyphRows(std::mt19937 &rng) {
  const size_t stride = 1 + rng() % 24, rows = 1 + rng() % 90;
  Bytes b(stride * rows, 0);
  for (size_t y = 0; y < rows; ++y) {
    // About one row in eight stays blank, and rows that draw no stroke do too, which joins margins
    // into long stretches of zeros.
    if (rng() % 8 == 0) continue;
    for (int stroke = 0, strokes = int(rng() % 3); stroke < strokes; ++stroke) {
      const size_t at = rng() % stride, width = 1 + rng() % 6;
      for (size_t x = at; x < std::min(stride, at + width); ++x) b[y * stride + x] = 0xFF;
      b[y * stride + at] = uint8_t(rng());
      if (at + width < stride) b[y * stride + at + width] = uint8_t(rng() & 0xF0);
    }
  }
  return b;
}

TEST(GlyphPackTest, RunsAreChosenExactlyAsTheStepsChooseThem) {
  std::mt19937 rng(4125);
  for (int round = 0; round < 4000; ++round) {
    const Bytes in = round % 2 ? GlyphRows(rng) : RandomBitmap(rng);
    // Tight capacities, one round in five, check that packer and steps also refuse the same
    // inputs, not only that they choose the same runs.
    const size_t capacity = round % 5 == 0 ? rng() % (in.size() + 2) : (in.size() + 3) & ~size_t(3);
    Bytes want;
    const LONG wantLength = PackByTheSteps(in, &want, capacity);
    bool ok = false;
    const Bytes got = Pack(in, capacity, &ok);
    ASSERT_EQ(ok, wantLength >= 0) << "round " << round;
    if (ok) { ASSERT_EQ(got, want) << "round " << round; }
  }
}

class GlyphCacheTest : public grtest::GrDeviceTest {};

TEST_F(GlyphCacheTest, KeyFindAddAndGeneration) {
  GrPdev *d = device_;
  EXPECT_EQ(GrGlyphCacheKey(d, 0x1000, 3, 0x41), (0x1000u + 3 + 0x41) & 0x3FF);
  // The sum is -2, and its low ten bits are 0x3FE, so negative fonts and generations still give a
  // bucket within range.
  EXPECT_EQ(GrGlyphCacheKey(d, -1, -1, 0), 0x3FEu);
  const DWORD b = GrGlyphCacheKey(d, 7, 0, 'A');
  GlyphCacheEntry *first = GrGlyphCacheAdd(d, b, 7, 0, 'A', 2);
  ASSERT_NE(first, nullptr);
  // Another glyph in the same bucket goes after it.
  GlyphCacheEntry *second = GrGlyphCacheAdd(d, b, 8, 0, 'A' - 1, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(d->GlyphCache[b], first);
  EXPECT_EQ(first->Next, second);
  struct Case {
    const char *what;
    LONG font;
    SHORT generation;
    WORD ch;
    BYTE kind;
    bool found;
  } cases[] = {
      {"the glyph", 7, 0, 'A', 2, true},
      {"the chain's second", 8, 0, 'A' - 1, 2, true},
      {"another kind", 7, 0, 'A', 3, false},
      {"another font", 6, 0, 'A', 2, false},
      {"another generation", 7, 1, 'A', 2, false},
      {"another character", 7, 0, 'B', 2, false},
  };
  for (const Case &c : cases) EXPECT_EQ(GrGlyphCacheFind(d, b, c.font, c.generation, c.ch, c.kind), c.found) << c.what;
  // Buckets run from 0 to 1023. An index of 1024 must be turned down by look-up and add alike, and
  // the refused add must not raise the count.
  EXPECT_FALSE(GrGlyphCacheFind(d, 1024, 7, 0, 'A', 2));
  EXPECT_EQ(GrGlyphCacheAdd(d, 1024, 7, 0, 'A', 2), nullptr);
  EXPECT_EQ(d->GlyphCount, 2);
  GrGlyphCacheReset(d);
  EXPECT_EQ(d->GlyphGeneration, 1);
  // The entry was added under generation 0, and after the reset it must not be found even when
  // asked for under that generation.
  EXPECT_FALSE(GrGlyphCacheFind(d, b, 7, 0, 'A', 2));
  GrHeapFailAfter(d->Heap, 0, 1);
  // With the heap set to fail, the add reports it by returning null.
  EXPECT_EQ(GrGlyphCacheAdd(d, b, 7, 1, 'A', 2), nullptr);
}

}  // namespace
