// The device's kept glyph data: handed out only for the very bitmap it was
// made from, copied when kept, bounded by its allowance; and every
// download or bitmap record of a job carries what packing its glyph's
// bitmap gives, whether it was kept from an earlier page or not.
#include <gtest/gtest.h>

#include "glyph_memo.h"
#include "glyph_pack.h"
#include "text_fixture.h"

namespace {

using grtest::Record;
using grtest::TextTest;
using Bytes = std::vector<BYTE>;

uint32_t Read32(const Bytes &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

class GlyphMemoTest : public TextTest {
 protected:
  bool Find(LONG font, HGLYPH glyph, const Bytes &bits, Bytes *data = nullptr, BOOL *packed = nullptr) {
    GrGlyphData found{};
    if (!GrGlyphMemoFind(device_, font, glyph, bits.data(), DWORD(bits.size()), &found)) return false;
    if (data) data->assign(found.data, found.data + found.length);
    if (packed) *packed = found.packed;
    return true;
  }
  void Keep(LONG font, HGLYPH glyph, const Bytes &bits, const Bytes &data, BOOL packed) {
    GrGlyphMemoKeep(device_, font, glyph, bits.data(), DWORD(bits.size()),
                    GrGlyphData{data.data(), DWORD(data.size()), packed});
  }
};

TEST_F(GlyphMemoTest, AKeptFormIsHandedOutOnlyForTheSameBitmap) {
  const Bytes bits = {0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00};
  Bytes other = bits;
  other[5] ^= 0x01;
  Bytes packed = {0x08, 0x3C, 0x42, 0x42, 0x7E};
  Keep(7, 'a', bits, packed, TRUE);
  packed[1] = 0xFF;  // the memo took a copy
  struct Case {
    const char *what;
    LONG font;
    HGLYPH glyph;
    Bytes bits;
    bool found;
  } cases[] = {
      {"the same bitmap", 7, 'a', bits, true},
      {"one bit else", 7, 'a', other, false},
      {"the bitmap's first rows", 7, 'a', Bytes(bits.begin(), bits.begin() + 4), false},
      {"another font", 8, 'a', bits, false},
      {"another glyph", 7, 'b', bits, false},
  };
  for (const Case &c : cases) {
    Bytes data;
    BOOL isPacked = FALSE;
    ASSERT_EQ(Find(c.font, c.glyph, c.bits, &data, &isPacked), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(data, (Bytes{0x08, 0x3C, 0x42, 0x42, 0x7E})) << c.what;
    EXPECT_TRUE(isPacked) << c.what;
  }
  // A font that draws another bitmap under the same handle keeps both.
  Keep(7, 'a', other, other, FALSE);
  Bytes data;
  BOOL isPacked = TRUE;
  ASSERT_TRUE(Find(7, 'a', other, &data, &isPacked));
  EXPECT_EQ(data, other);
  EXPECT_FALSE(isPacked);
  ASSERT_TRUE(Find(7, 'a', bits, &data, &isPacked));
  EXPECT_EQ(data, (Bytes{0x08, 0x3C, 0x42, 0x42, 0x7E}));
}

TEST_F(GlyphMemoTest, NothingIsKeptBeyondTheAllowance) {
  const size_t quarter = kGrGlyphMemoAllowance / 4;
  Bytes first(quarter, 0x11), second(quarter, 0x22), small(64, 0x33);
  Keep(1, 'a', first, first, FALSE);
  Keep(1, 'b', second, second, FALSE);  // with its copy, past the allowance
  Keep(1, 'c', small, small, FALSE);    // a small block still fits
  EXPECT_TRUE(Find(1, 'a', first));
  EXPECT_FALSE(Find(1, 'b', second));
  Bytes data;
  ASSERT_TRUE(Find(1, 'c', small, &data));
  EXPECT_EQ(data, small);
}

// Every glyph record with data carries its glyph's bitmap packed, or raw
// where packing does not pay, and zeros to the record's end.
void ExpectPackedFromTheBitmap(const Record &r, FONTOBJ *font, const char *what) {
  const bool download = r.type == 0x54;
  const size_t dataAt = download ? 28 : 64;
  const size_t lengthAt = download ? 8 : 52, codeAt = download ? 24 : 60, flagAt = download ? 26 : 62;
  HGLYPH code = r.bytes[codeAt] | r.bytes[codeAt + 1] << 8;
  void *glyph = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &code, &glyph), 1u) << what;
  const auto *gb = static_cast<const GLYPHBITS *>(glyph);
  const DWORD bytes = DWORD((gb->sizlBitmap.cx + 7) / 8 * gb->sizlBitmap.cy);
  Bytes want((bytes + 3) & ~3u);
  const LONG n = GrPackGlyphBits(gb->aj, bytes, want.data(), DWORD(want.size()));
  if (n > 0) {
    want.resize(size_t(n));
  } else {
    want.assign(gb->aj, gb->aj + bytes);
  }
  EXPECT_EQ(r.bytes[flagAt], n > 0 ? 2 : 0) << what << ": glyph " << code;
  ASSERT_EQ(Read32(r.bytes, lengthAt), want.size()) << what << ": glyph " << code;
  EXPECT_EQ(Bytes(r.bytes.begin() + long(dataAt), r.bytes.begin() + long(dataAt + want.size())), want)
      << what << ": glyph " << code;
  for (size_t i = dataAt + want.size(); i < r.bytes.size(); ++i) ASSERT_EQ(r.bytes[i], 0) << what << ": glyph " << code;
}

TEST_F(GlyphMemoTest, EveryPagesGlyphDataIsItsBitmapPacked) {
  device_->TextAsBitmap = 1;
  // Two fonts under one id draw other bitmaps for the same codes; the
  // large one's bitmaps take blocks of their own; the turned one's glyphs
  // travel with their places.
  FONTOBJ *small = Font({}, grtest::TextMatrix(50), 0, 77);
  FONTOBJ *large = Font({}, grtest::TextMatrix(600), 0, 77);
  FONTOBJ *turned = Font({}, grtest::TextMatrix(50, 90));
  struct Page {
    FONTOBJ *font;
    const char *name;
  } pages[] = {{small, "small"}, {large, "large"}, {small, "small again"}, {turned, "turned"},
               {large, "large again"}, {turned, "turned again"}, {small, "small once more"}};
  for (const Page &page : pages) {
    NewPage();
    Fresh();
    ASSERT_TRUE(Draw(String(page.font, u"Quick fox, quick box!"), page.font)) << page.name;
    int withData = 0;
    for (const Record &r : Fresh()) {
      ASSERT_EQ(r.fault, "") << page.name;
      const bool data = r.type == 0x54 || ((r.type == 0x53 || r.type == 0x57) && Read32(r.bytes, 52) != 0);
      if (!data) continue;
      ++withData;
      ExpectPackedFromTheBitmap(r, page.font, page.name);
    }
    EXPECT_EQ(withData, 13) << page.name << ": each glyph once";
  }
}

}  // namespace
