// The player's text: UTF-8 statements as the UTF-16 strings the engine
// hands the driver, and one engine font per face, size and style for a job.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "scene_text_play.h"

namespace {

// Each byte of a malformed sequence yields its own U+FFFD, as if decoding resumed one byte later:
// C0 AF gives two, F4 90 80 80 four.
TEST(SceneTextPlayTest, Utf8BecomesUtf16AndMalformedBytesAReplacement) {
  // The four-byte case is U+1F600: less 0x10000 it leaves 0xF600, whose upper ten bits give 0xD83D
  // and lower ten 0xDE00.
  struct Case {
    const char *what;
    std::string in;
    std::u16string want;
  } cases[] = {
      {"ASCII", "Ab 1", u"Ab 1"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"four bytes make a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"a lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
      {"a sequence cut short", "\xE2\x82", u"\uFFFD\uFFFD"},
      {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"a surrogate's code", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond the last plane", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a private-use character", "\xEE\x80\x80", u"\uE000"},
  };
  for (const Case &c : cases) EXPECT_EQ(SceneUtf16(c.in), c.want) << c.what;
}

class SceneFontTest : public vorntest::MachineTest {};

TEST_F(SceneFontTest, OneFontPerFaceSizeAndStyleForTheJob) {
  ScenePlayer player;
  auto op = [](const char *name, double size, bool bold) {
    SceneOp o;
    o.kind = SceneOpKind::Font;
    o.text = name;
    o.numbers = {size};
    o.bold = bold;
    return o;
  };
  FONTOBJ *a = SceneTextFont(&player, op("Proc", 9, false), 600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SceneTextFont(&player, op("Proc", 9, false), 600), a) << "the same font on a later page";
  EXPECT_NE(SceneTextFont(&player, op("Proc", 10, false), 600), a);
  FONTOBJ *bold = SceneTextFont(&player, op("Proc", 9, true), 600);
  EXPECT_NE(bold, a);
  EXPECT_EQ(FONTOBJ_pifi(bold)->usWinWeight, 700);
  XFORML m{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(a), &m);
  const LONG units = FONTOBJ_pifi(a)->fwdUnitsPerEm;
  // eM22 scales design units to device pixels, so times the units per em it gives the em height,
  // here 75 pixels.
  EXPECT_NEAR(m.eM22 * units, 9 * 600 / 72.0, 0.01) << "9 points at 600 dpi";
  // An empty face name gets no font and adds no entry, so three remain: 9 point, 10 point and 9
  // point bold.
  EXPECT_EQ(SceneTextFont(&player, op("", 9, false), 600), nullptr);
  EXPECT_EQ(player.fonts.size(), 3u);
  // The font pointers must not be used after this call, which ends the engine's text objects.
  SceneTextRelease(&player);
  EXPECT_EQ(plat::EngLiveTextObjects(), 0u);
}

}  // namespace
