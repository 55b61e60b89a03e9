/*
 * Checks conversion between bytes and UTF-16 text in code pages 1252 and 932 and in UTF-8, through
 * the Win32-style calls and through the plat helpers. The fixture can replace the machine's ANSI
 * code page, so the calls that name no code page, or pass CP_ACP, are seen before and after a
 * change. Tables pin the exact bytes of known characters, while loops over whole byte ranges check
 * that decoding and encoding agree. The other tests hold the buffer rules: size queries, short
 * buffers, terminators and the last error of a refused call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "machine_fixture.h"
#include "plat/codepage.h"

namespace {

class CodePageTest : public vorntest::MachineTest {
 protected:
  // Changes just the ANSI code page of the profile; a test that does not call it runs with 1252.
  void UseAnsi(UINT cp) {
    SetMachine([cp](plat::MachineProfile &p) { p.ansiCodePage = cp; });
  }
};

// Takes ints because braces would refuse to narrow a constant such as 0xA0 to a signed char. Zero
// bytes are kept as well, so the result may hold an embedded NUL.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

TEST_F(CodePageTest, LeadBytesOf932AndNoneOf1252) {
  // The five ranges join without a gap and cover all 256 byte values. Between the two lead ranges
  // lie the half-width katakana, which are single bytes.
  struct Row {
    int from, to;
    bool lead;
  } rows[] = {{0x00, 0x80, false}, {0x81, 0x9F, true}, {0xA0, 0xDF, false}, {0xE0, 0xFC, true}, {0xFD, 0xFF, false}};
  // The counter is an int: a BYTE would wrap from 0xFF to 0 and the last row would not end.
  for (const Row &r : rows)
    for (int b = r.from; b <= r.to; ++b) {
      EXPECT_EQ(IsDBCSLeadByteEx(932, BYTE(b)), r.lead ? TRUE : FALSE) << std::hex << b;
      EXPECT_FALSE(IsDBCSLeadByteEx(1252, BYTE(b))) << std::hex << b;
    }
  EXPECT_FALSE(IsDBCSLeadByte(0x82));  // the profile's default code page is 1252
  UseAnsi(932);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0xE0));
}

TEST_F(CodePageTest, Every1252ByteRoundTrips) {
  std::string all;
  // Starting at 1 leaves out NUL and puts byte b at index b - 1, hence the subtractions below.
  for (int b = 1; b < 256; ++b) all.push_back(char(b));
  WString w = plat::AnsiToWide(all, 1252);
  ASSERT_EQ(w.size(), 255u);
  EXPECT_EQ(w[0x80 - 1], 0x20AC);  // euro sign
  EXPECT_EQ(w[0x81 - 1], 0x0081);  // undefined bytes keep their value
  EXPECT_EQ(w[0x9F - 1], 0x0178);
  EXPECT_EQ(w[0xE9 - 1], 0x00E9);
  // Two bytes that widened to the same character would come back as one of them, so equality also
  // shows that the mapping has no duplicates.
  EXPECT_EQ(plat::WideToAnsi(w, 1252), all);
}

TEST_F(CodePageTest, Known932Characters) {
  struct Row {
    const char16_t *wide;
    std::string ansi;
  } rows[] = {
      {u"\u3042", Bytes({0x82, 0xA0})},           // hiragana a
      {u"\u30A2", Bytes({0x83, 0x41})},           // katakana a
      {u"\uFF71", Bytes({0xB1})},                 // half-width katakana a
      {u"\u65E5\u672C", Bytes({0x93, 0xFA, 0x96, 0x7B})},
      {u"\uFF21", Bytes({0x82, 0x60})},           // full-width A
      {u"\u3001\u300C\u300D", Bytes({0x81, 0x41, 0x81, 0x75, 0x81, 0x76})},
      {u"A\\~", "A\\~"},                          // ASCII stays ASCII
      {u"\u2460", Bytes({0x87, 0x40})},           // circled one, vendor row
      {u"\uE000", Bytes({0xF0, 0x40})},           // user-defined area
  };
  // Both directions are checked. Many trail bytes are ASCII on their own, such as 0x41 in the
  // katakana row, so a decoder that failed to consume the trail would leave a stray letter.
  for (const Row &r : rows) {
    EXPECT_EQ(plat::WideToAnsi(r.wide, 932), r.ansi) << plat::WideToUtf8(r.wide);
    EXPECT_EQ(plat::AnsiToWide(r.ansi, 932), r.wide) << plat::WideToUtf8(r.wide);
  }
}

TEST_F(CodePageTest, EveryMapped932PairDecodesAndReencodesToTheSameCharacter) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // The bytes between the two lead ranges are characters by themselves and start no pair.
    if (!IsDBCSLeadByteEx(932, BYTE(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // 0x7F is a hole in the trail range, which leaves 188 trail bytes for a lead.
      if (trail == 0x7F) continue;
      WString w = plat::AnsiToWide(Bytes({lead, trail}), 932);
      ASSERT_EQ(w.size(), 1u);
      // U+30FB is the replacement for a pair that cannot be decoded, but it is also the real
      // character of 0x81 0x45, so that one pair must still count.
      if (w[0] == 0x30FB && !(lead == 0x81 && trail == 0x45)) continue;  // unmapped pair
      ++mapped;
      // Duplicated characters come back as their first pair; that pair
      // must decode to the same character.
      std::string back = plat::WideToAnsi(w, 932);
      ASSERT_EQ(plat::AnsiToWide(back, 932), w) << std::hex << lead << ' ' << trail;
    }
  }
  // 60 lead bytes times 188 trail bytes make 11280 pairs tried. The exact total is needed because
  // a pair lost from the table would simply be skipped above.
  EXPECT_EQ(mapped, 9604);
}

TEST_F(CodePageTest, UnmappedCharactersUseTheDefault) {
  BOOL used = FALSE;
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\u00E9", 2, out, 8, nullptr, &used), 2);
  EXPECT_EQ(std::string(out, 2), "a?");
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u3042", 1, out, 8, "*", &used), 1);
  EXPECT_EQ(out[0], '*');
  EXPECT_TRUE(used);
  // The flag is still TRUE from the call before, so FALSE here shows that the call clears it.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u00E9", 1, out, 8, nullptr, &used), 1);
  EXPECT_FALSE(used);

  // A lead byte without a trail byte, or with one outside the trail range.
  WString w = plat::AnsiToWide(Bytes({'x', 0x82}), 932);
  EXPECT_EQ(w, u"x\u30FB");
  // The bad trail byte is consumed with its lead: one replacement and no space after it.
  EXPECT_EQ(plat::AnsiToWide(Bytes({0x82, 0x20}), 932), u"\u30FB");
  char16_t buf[8];
  // The lead byte stands right before the NUL. Taking the NUL as its trail would run past the end
  // of the text; the three units are x, the replacement and the terminator.
  std::string bad = Bytes({'x', 0x82, 0});
  EXPECT_EQ(MultiByteToWideChar(932, 0, bad.c_str(), -1, buf, 8), 3);  // the NUL still ends the text
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bad.c_str(), -1, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(CodePageTest, SizesFirst) {
  char16_t w[4] = {u'#', u'#', u'#', u'#'};
  // With length -1 the terminator is converted and counted: three letters give 4.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 4), 4);
  EXPECT_EQ(WStringView(w), u"abc");
  // Puts the marker back over the terminator of the previous call, so that a new terminator would
  // be noticed.
  w[3] = u'#';
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "xyz", 3, w, 4), 3);  // explicit length: no terminator
  EXPECT_EQ(w[3], u'#');

  char a[8];
  std::memset(a, '#', sizeof a);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 5);
  // The first pair fills two of the three bytes and the second does not fit, so the third byte
  // keeps its marker.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, a, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(a[2], '#');  // never half a double-byte character
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, a, 5, nullptr, nullptr), 5);
  EXPECT_STREQ(a, "\x93\xFA\x96\x7B");

  struct Bad {
    UINT cp;
    int srcLen, cap;
  } bad[] = {{1252, 0, 4}, {1252, -2, 4}, {1252, 3, -1}, {850, 3, 4}};
  // In turn: an empty source, a length below -1, a negative capacity and a code page without
  // support.
  for (const Bad &b : bad) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(b.cp, 0, "abc", b.srcLen, w, b.cap), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// Plain ASCII bytes (backslash, tilde, DEL and an embedded NUL among them)
// widen unchanged in every code page, and a short buffer gets the part that
// fits, as with any other text.
TEST_F(CodePageTest, AsciiWidensAloneInEveryCodePage) {
  // The length of 6 used below ends at z and leaves the literal's own terminator out, so the
  // embedded NUL must be converted like any other byte.
  const char text[] = "a\\~\x7F\0z";
  const char16_t wide[] = u"a\\~\x7F\0z";
  for (UINT cp : {1252u, 932u, UINT(CP_UTF8), UINT(CP_ACP)}) {
    char16_t w[8];
    std::fill(std::begin(w), std::end(w), u'#');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, text, 6, nullptr, 0), 6) << cp;
    EXPECT_EQ(MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, text, 6, w, 8), 6) << cp;
    EXPECT_EQ(std::memcmp(w, wide, 6 * sizeof(char16_t)), 0) << cp;
    EXPECT_EQ(w[6], u'#') << cp;
    std::fill(std::begin(w), std::end(w), u'#');
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(cp, 0, text, 6, w, 3), 0) << cp;
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << cp;
    // The call fails, yet the three units that fit have been written. memcmp is used because the
    // text holds a NUL.
    EXPECT_EQ(std::memcmp(w, wide, 3 * sizeof(char16_t)), 0) << cp;
    EXPECT_EQ(w[3], u'#') << cp;
  }
}

TEST_F(CodePageTest, AnsiCodePageFollowsTheMachine) {
  std::string hiragana = Bytes({0x82, 0xA0});
  // Under 1252 the same two bytes are two characters, a low quotation mark and a no-break space.
  EXPECT_EQ(plat::AnsiToWide(hiragana), u"\u201A\u00A0");
  EXPECT_EQ(GetACP(), 1252u);
  UseAnsi(932);
  EXPECT_EQ(plat::AnsiToWide(hiragana), u"\u3042");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, hiragana.c_str(), -1, nullptr, 0), 2);
}

TEST_F(CodePageTest, RtlConversionsCutAtWholeCharacters) {
  UseAnsi(932);
  char a[4] = {0, 0, 0, 0};
  ULONG written = 99;
  const char16_t *src = u"\u65E5\u672C";
  // Sizes are in bytes on both sides: 4 bytes of source are two UTF-16 units. A short buffer is a
  // success here, unlike in WideCharToMultiByte.
  EXPECT_EQ(RtlUnicodeToMultiByteN(a, 3, &written, src, 4), STATUS_SUCCESS);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(RtlUnicodeToMultiByteN(a, 4, &written, src, 4), STATUS_SUCCESS);
  EXPECT_EQ(written, 4u);  // no room needed for a terminator
  char16_t w[2] = {u'#', u'#'};
  // Two bytes of room hold one unit, so the second character is dropped and w[1] stays untouched.
  EXPECT_EQ(RtlMultiByteToUnicodeN(w, 2, &written, a, 4), STATUS_SUCCESS);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(w[0], 0x65E5);
  EXPECT_EQ(w[1], u'#');
}

TEST_F(CodePageTest, Utf8RefusesOverlongAndLoneSurrogates) {
  // 0xC0 0xAF would be a slash spelt in two bytes; each byte is replaced separately.
  std::string overlong = Bytes({'a', 0xC0, 0xAF, 'b'});
  EXPECT_EQ(plat::AnsiToWide(overlong, CP_UTF8), u"a\uFFFD\uFFFDb");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, overlong.data(), 4, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(plat::AnsiToWide(Bytes({0xED, 0xA0, 0x80}), CP_UTF8), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
  // 0xE6 0x97 is a valid beginning of a three-byte character, so both bytes share one replacement
  // and the x survives.
  EXPECT_EQ(plat::AnsiToWide(Bytes({0xE6, 0x97, 'x'}), CP_UTF8), u"\uFFFDx");  // cut short

  const char16_t printer[] = u"\U0001F5A8";
  std::string u8 = plat::WideToAnsi(printer, CP_UTF8);
  EXPECT_EQ(u8, "\xF0\x9F\x96\xA8");
  EXPECT_EQ(plat::AnsiToWide(u8, CP_UTF8), printer);
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, out, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // UTF-8 can encode any character, so asking whether a default was used is itself a bad
  // parameter.
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
