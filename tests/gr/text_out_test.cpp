// Text as device text or outlines: the mode a font and a job choose, the
// end-user names and suffix, font-select suppression, the runs and their
// fall-backs, outline records, and the entry point's own steps.
#include <gtest/gtest.h>

#include <cstring>

#include "plat/engine_text.h"
#include "record_bytes.h"
#include "text_fixture.h"

namespace {

using grtest::FontSelects;
using grtest::TextTest;
using grtest::TypesOf;
using TypeList = std::vector<uint8_t>;

// Set in a font-select record's flags word when the font's text goes as outlines.
constexpr uint16_t kOutlineFlag = 0x200;

// Little-endian. Each byte is widened before its shift, since 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t Read32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The cast restores the sign: bytes E8 FF make 0xFFE8, which is -24.
int16_t Read16s(const std::vector<uint8_t> &b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

// The rows fill this by position, so moving or inserting a field silently shifts the values after
// it. Each row states the font, the machine and device settings, the string, and then the expected
// outcome.
struct ModeCase {
  const char *what;
  std::u16string family, face;
  USHORT fsType = 0;
  DWORD osMajor = 10;
  UINT codePage = 1252;
  bool special = false;  // end-user characters go as outlines
  bool application = false;
  bool mirrored = false;
  bool glyphIndices = false;
  std::u16string text = u"Ab";
  int mode;                // 2 device text, 4 outlines
  std::string suffixName;  // the face name sent, when it is not the face
};

class TextModeTest : public TextTest {};

TEST_F(TextModeTest, TheFontAndTheJobChooseDeviceTextOrOutlines) {
  const std::u16string dfg = u"\uFF24\uFF26\uFF27\u660E\u671D";
  // Neighbouring rows differ in one condition to show which one decides. A family of x.tmp goes as
  // outlines on major version 10, as device text on version 5, and as outlines there again once
  // ApiUse is set. A face of x.tmp needs ApiUse even on version 10. The EUDC row with fsType 0x4
  // stays device text, although the same value turns Serif into outlines.
  const ModeCase cases[] = {
      {"a plain face", u"Serif", u"Serif", 0, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"preview embedding on a new system", u"Serif", u"Serif", 0x4, 10, 1252, false, false, false, false, u"Ab", 4, ""},
      {"editable embedding on a new system", u"Serif", u"Serif", 0x8, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"editable embedding on an old system", u"Serif", u"Serif", 0x8, 5, 1252, false, false, false, false, u"Ab", 4, ""},
      {"EUDC without outlines for end-user text", u"EUDC", u"EUDC", 0x4, 10, 1252, false, false, false, false, u"Ab",
       2, ""},
      {"EUDC with them", u"EUDC", u"EUDC", 0, 10, 1252, true, false, false, false, u"Ab", 4, "EUDC_"},
      {"full-width DFG in code page 932", dfg, dfg, 0, 10, 932, false, false, false, false, u"Ab", 4, ""},
      {"full-width DFG elsewhere", dfg, dfg, 0, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"gaiji family with end-user outlines", u"My\u5916\u5B57", u"Face", 0, 10, 1252, true, false, false, false,
       u"Ab", 4, ""},
      {"gaiji family without", u"My\u5916\u5B57", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"temporary family on a new system", u"x.tmp", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 4, ""},
      {"upper-case temporary family", u"X.TMP", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 4, ""},
      {"underscores family", u"a___b", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 4, ""},
      {"digits family", u"12345", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 4, ""},
      {"digits and a letter", u"123a", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"empty family", u"", u"Face", 0, 10, 1252, false, false, false, false, u"Ab", 2, ""},
      {"digits family on an old system", u"12345", u"Face", 0, 5, 1252, false, false, false, false, u"Ab", 2, ""},
      {"temporary family, old system, no application", u"x.tmp", u"Face", 0, 5, 1252, false, false, false, false,
       u"Ab", 2, ""},
      {"temporary family, old system, application", u"x.tmp", u"Face", 0, 5, 1252, false, true, false, false, u"Ab", 4,
       ""},
      {"temporary face, new system, no application", u"Serif", u"x.tmp", 0, 10, 1252, false, false, false, false,
       u"Ab", 2, ""},
      {"temporary face, new system, application", u"Serif", u"x.tmp", 0, 10, 1252, false, true, false, false, u"Ab", 4,
       ""},
      {"mirrored text", u"Serif", u"Serif", 0, 10, 1252, false, false, true, false, u"Ab", 4, ""},
      {"glyph indices", u"Serif", u"Serif", 0, 10, 1252, false, false, false, true, u"Ab", 4, ""},
      {"a private-use character with end-user outlines", u"Serif", u"Serif", 0, 10, 1252, true, false, false, false,
       u"A\uE000", 4, "Serif_"},
      {"a private-use character without", u"Serif", u"Serif", 0, 10, 1252, false, false, false, false, u"A\uE000", 2,
       ""},
  };
  // Each row takes the next id, so the suffix can be worked out: the first row has 0x5a1, and the
  // sixth, EUDC with outlines, must send the name EUDC_5a6.
  ULONG uniq = 0x5A0;
  for (const ModeCase &c : cases) {
    SetMachine([&](plat::MachineProfile &p) { p.ansiCodePage = c.codePage; });
    device_->OsVersion.dwMajorVersion = c.osMajor;
    device_->OutlineSpecialText = c.special;
    device_->ApiUse = c.application;
    // Without this a row could find its font state still current from the row before and send no
    // font select, while exactly one is expected below.
    NewPage();
    plat::EngFaceSpec face;
    face.family = c.family;
    face.face = c.face;
    face.fsType = c.fsType;
    FONTOBJ *font = Font(face, grtest::TextMatrix(50, 0, c.mirrored), 0, ++uniq);
    plat::EngStringSpec spec;
    spec.text = c.text;
    spec.origin = {100, 200};
    if (c.glyphIndices) spec.accel |= SO_GLYPHINDEX_TEXTOUT;
    ASSERT_TRUE(Draw(String(font, spec), font)) << c.what;
    const auto records = Fresh();
    const auto selects = FontSelects(records);
    ASSERT_EQ(selects.size(), 1u) << c.what;
    EXPECT_EQ((selects[0].flags & kOutlineFlag) ? 4 : 2, c.mode) << c.what;
    EXPECT_EQ((selects[0].flags & 0x10) != 0, c.glyphIndices) << c.what;
    const uint8_t last = records.back().type;
    if (c.mode == 2) { EXPECT_EQ(last, 0x52) << c.what; }
    // Type 0x51 alone does not prove an outline, since device text falls back to it when a run is
    // impossible. Byte 2 must be 1 as well.
    if (c.mode == 4) { EXPECT_TRUE(last == 0x51 && records.back().bytes[2] == 1) << c.what; }
    if (!c.suffixName.empty()) {
      char hex[16];
      // The id is written in lower-case hex without leading zeros.
      std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(uniq));
      EXPECT_EQ(selects[0].name, c.suffixName + hex) << c.what;
      EXPECT_EQ(device_->FontValid, 0) << c.what << ": the next string sends its font again";
    }
  }
}

// The string with U+E001 goes out under a suffixed name and leaves the font state invalid, so
// drawing it twice sends two selects. The plain "ab" then sends the third under the bare name, and
// "cd" reuses that one.
TEST_F(TextModeTest, AnEndUserStringSendsItsFontEveryTime) {
  device_->OutlineSpecialText = 1;
  FONTOBJ *font = Font(u"Serif");
  STROBJ *special = String(font, u"\uE001");
  ASSERT_TRUE(Draw(special, font));
  ASSERT_TRUE(Draw(special, font));
  ASSERT_TRUE(Draw(String(font, u"ab"), font));
  ASSERT_TRUE(Draw(String(font, u"cd"), font));
  const auto selects = FontSelects(Records());
  ASSERT_EQ(selects.size(), 3u) << "twice for the end-user string, once for the plain ones after it";
  EXPECT_NE(selects[0].name, selects[2].name);
}

// The device remembers only the last selection, not every font used: going back from sans to serif
// sends serif again. Glyph indices change the flags word, so the same font is also sent again when
// a string switches to them and when the next one switches back.
TEST_F(TextModeTest, FontSelectionIsSentOncePerFontKindAndPage) {
  FONTOBJ *serif = Font(u"Serif"), *sans = Font(u"Sans");
  plat::EngStringSpec indices;
  indices.text = u"\x0012\x0013";
  indices.accel |= SO_GLYPHINDEX_TEXTOUT;
  struct Step {
    FONTOBJ *font;
    STROBJ *string;
    bool newPage;
    bool sends;
  } steps[] = {
      {serif, String(serif, u"one"), false, true},  {serif, String(serif, u"two"), false, false},
      {sans, String(sans, u"three"), false, true},  {serif, String(serif, u"four"), false, true},
      {serif, String(serif, indices), false, true}, {serif, String(serif, u"five"), false, true},
      {serif, String(serif, u"six"), true, true},   {serif, String(serif, u"seven"), false, false},
  };
  for (const Step &s : steps) {
    if (s.newPage) NewPage();
    Flushed();
    // Taken just before the draw, so the difference counts this step's selects alone.
    const size_t before = FontSelects(Records()).size();
    ASSERT_TRUE(Draw(s.string, s.font));
    EXPECT_EQ(FontSelects(Records()).size() - before, s.sends ? 1u : 0u);
  }
}

// The suffix is 9 bytes and the sent name may have at most 259, so no more than 250 bytes of the
// name can stay, which is 125 double-byte characters of the 128.
TEST_F(TextModeTest, ALongNameIsCutAtACharacterToTakeTheSuffix) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  device_->OutlineSpecialText = 1;
  // 128 double-byte characters: 256 bytes, no room for "_" and the id.
  const std::u16string name(128, u'\u3042');
  plat::EngFaceSpec face;
  face.family = face.face = name;
  // Eight hex digits make the longest suffix a 32-bit id can give.
  FONTOBJ *font = Font(face, grtest::TextMatrix(50), 0, 0xABCDEF12);
  ASSERT_TRUE(Draw(String(font, u"\uE000"), font));
  const auto selects = FontSelects(Records());
  ASSERT_EQ(selects.size(), 1u);
  const std::string &sent = selects[0].name;
  ASSERT_GE(sent.size(), 9u);
  EXPECT_EQ(sent.substr(sent.size() - 9), "_abcdef12");
  const std::string kept = sent.substr(0, sent.size() - 9);
  EXPECT_EQ(kept.size() % 2, 0u) << "no lead byte is left without its trail byte";
  EXPECT_LE(sent.size(), 259u);
  // 82 A0 is U+3042 in code page 932. Checking pair by pair shows that the cut did not fall inside
  // a character.
  for (size_t i = 0; i < kept.size(); i += 2) EXPECT_EQ(kept.substr(i, 2), "\x82\xA0");
}

// Both names exceed the limit. The record carries the face name, so 128 of its 130 letters are
// expected and nothing of the family.
TEST_F(TextModeTest, NamesAreCutTo128CharactersBeforeConversion) {
  plat::EngFaceSpec face;
  face.family = std::u16string(200, u'f');
  face.face = std::u16string(130, u'x');
  FONTOBJ *font = Font(face, grtest::TextMatrix(50));
  ASSERT_TRUE(Draw(String(font, u"a"), font));
  const auto selects = FontSelects(Records());
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].name, std::string(128, 'x'));
}

class TextRunTest : public TextTest {};

// Text goes as one 0x52 run record when its characters share a baseline, or a column for vertical
// text, and each step fits 16 signed bits. Otherwise each character gets its own 0x51 record.
TEST_F(TextRunTest, RunsAndTheirFallBacks) {
  FONTOBJ *font = Font(u"Serif");
  FONTOBJ *turned = Font(plat::EngFaceSpec{}, grtest::TextMatrix(50, 90));
  // Advances are the differences between neighbouring positions, with 0 for the last character: x
  // values 10, 40 and 75 give 30, 35, 0. The step from 40000 to 7231 is -32769, one past the
  // smallest 16-bit value, so that string is split. Fixed pitch needs a single advance for the
  // whole run, negative when reversed. Five characters enumerated two at a time still make one
  // run, with correct advances across the batch borders.
  struct Case {
    const char *what;
    FONTOBJ *font;
    plat::EngStringSpec spec;
    TypeList types;
    std::vector<int16_t> advances;  // of the run record
  } cases[] = {
      {"a horizontal run", font, {u"abc", {10, 100}, {{10, 100}, {40, 100}, {75, 100}}}, {0x52}, {30, 35, 0}},
      {"a vertical run",
       font,
       {u"ab", {10, 100}, {{10, 100}, {10, 160}}, SO_VERTICAL},
       {0x52},
       {60, 0}},
      {"an uneven baseline", font, {u"abc", {10, 100}, {{10, 100}, {40, 101}, {75, 100}}}, {0x51, 0x51, 0x51}, {}},
      {"a step of 32767 still fits", font, {u"ab", {0, 100}, {{0, 100}, {32767, 100}}}, {0x52}, {32767, 0}},
      {"a step beyond 32767", font, {u"ab", {0, 100}, {{0, 100}, {32768, 100}}}, {0x51, 0x51}, {}},
      {"a step back beyond -32768", font, {u"ab", {40000, 100}, {{40000, 100}, {7231, 100}}}, {0x51, 0x51}, {}},
      {"fixed pitch", font, {u"abcd", {10, 100}, {}, SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, 24}, {0x52}, {24}},
      {"reversed fixed pitch",
       font,
       {u"abcd", {200, 100}, {}, SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_REVERSED, 24},
       {0x52},
       {-24}},
      {"enumerated in batches", font, {u"abcde", {10, 100}, {}, SO_HORIZONTAL, 0, false, 2}, {0x52}, {30, 30, 30, 30, 0}},
      {"rotated text", turned, {u"ab", {10, 100}, {}, SO_HORIZONTAL}, {0x51, 0x51}, {}},
      {"neither horizontal nor vertical", font, {u"ab", {10, 100}, {}, 0}, {0x51, 0x51}, {}},
  };
  for (const Case &c : cases) {
    Flushed();
    // Forgets the state of the case before, so every case starts as if on a new page.
    NewPage();
    const size_t before = Records().size();
    ASSERT_TRUE(Draw(String(c.font, c.spec), c.font)) << c.what;
    const auto records = Records();
    std::vector<grtest::Record> mine(records.begin() + long(before), records.end());
    TypeList types;
    // Only text records are compared; the state records sent ahead of them are left out.
    for (const auto &r : mine)
      if (r.type == 0x51 || r.type == 0x52) types.push_back(r.type);
    EXPECT_EQ(types, c.types) << c.what;
    // An empty advance list marks a case that falls back to single characters, which has no run to
    // read. A case that sent no text at all stops here too, since its last record would not be a
    // run.
    if (c.advances.empty() || types.empty()) continue;
    // The run is the last record of the draw. Its character count is at byte 32 and its advances
    // start at byte 36, two bytes each.
    const auto &run = mine.back().bytes;
    const size_t count = run[32] | run[33] << 8;
    EXPECT_EQ(count, c.spec.text.size()) << c.what;
    std::vector<int16_t> advances;
    for (size_t i = 0; i < c.advances.size(); ++i) advances.push_back(Read16s(run, 36 + 2 * i));
    EXPECT_EQ(advances, c.advances) << c.what;
    // Byte 2 tells the two layouts apart: 0x80 for one advance per character, 0 for one advance
    // shared by all.
    EXPECT_EQ(run[2], c.advances.size() == 1 ? 0 : 0x80) << c.what;
  }
}

// Strings are placed by their baseline, but records hold the top edge, so the ascender is taken
// off y: 100 - 40 = 60 for the run.
TEST_F(TextRunTest, RunStartAndCharacterBoxesTakeTheAscender) {
  FONTOBJ *font = Font(u"Serif");  // 50 pixels an em: ascender 40
  ASSERT_TRUE(Draw(String(font, {u"ab", {10, 100}, {{10, 100}, {40, 100}}}), font));
  auto run = Records().back().bytes;
  ASSERT_EQ(run[0], 0x52);
  EXPECT_EQ(int32_t(Read32(run, 24)), 10);
  EXPECT_EQ(int32_t(Read32(run, 28)), 60);
  // The character codes follow the advances: two advances of two bytes after byte 36 put the first
  // code at 40.
  EXPECT_EQ(Read16s(run, 40), 'a');
  NewPage();
  // The second baseline, 3 pixels lower, rules out a run and makes each character carry its own
  // box. For 'b' that is 40 to 90 across and 63 to 113 down, one 50-pixel em each way.
  ASSERT_TRUE(Draw(String(font, {u"ab", {10, 100}, {{10, 100}, {40, 103}}}), font));
  const auto records = Records();
  const auto &second = records.back().bytes;  // 'b' at (40, 103 - 40), box one em
  ASSERT_EQ(second[0], 0x51);
  EXPECT_EQ(int32_t(Read32(second, 8)), 40);
  EXPECT_EQ(int32_t(Read32(second, 12)), 63);
  EXPECT_EQ(int32_t(Read32(second, 16)), 90);
  EXPECT_EQ(int32_t(Read32(second, 20)), 113);
  EXPECT_EQ(Read16s(second, 32), 'b');
}

TEST_F(TextRunTest, OutlinesCarryTheGlyphBoxAndSkipBlankGlyphs) {
  plat::EngFaceSpec face;
  // This embedding value forces outlines for a face that would otherwise go as device text.
  face.fsType = FM_EMBED_PREVIEW;
  FONTOBJ *font = Font(face, grtest::TextMatrix(100));
  ASSERT_TRUE(Draw(String(font, {u"a b", {10, 300}, {{10, 300}, {70, 300}, {130, 300}}}), font));
  std::vector<std::vector<uint8_t>> outlines;
  for (const auto &r : Records())
    if (r.type == 0x51) outlines.push_back(r.bytes);
  ASSERT_EQ(outlines.size(), 2u) << "the space has no outline";
  // The procedural glyph spans x 5-55 and y 0-70 of a 100-pixel em.
  struct Want {
    // The box is the glyph's own extent moved to its position, with y turned downwards. For 'a' at
    // (10, 300) the sides are 10 + 5 and 10 + 55, the top is 300 - 70 and the bottom is the
    // baseline.
    int32_t left, top, right, bottom;
    uint16_t code;
  } want[] = {{15, 230, 65, 300, 'a'}, {135, 230, 185, 300, 'b'}};
  for (size_t i = 0; i < 2; ++i) {
    const auto &b = outlines[i];
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(int32_t(Read32(b, 8)), want[i].left);
    EXPECT_EQ(int32_t(Read32(b, 12)), want[i].top);
    EXPECT_EQ(int32_t(Read32(b, 16)), want[i].right);
    EXPECT_EQ(int32_t(Read32(b, 20)), want[i].bottom);
    EXPECT_EQ(int32_t(Read32(b, 24)), want[i].left);
    EXPECT_EQ(uint16_t(b[32] | b[33] << 8), want[i].code);
    // The outline starts at the box's top-left corner's bottom edge: (0, 70) × 16.
    EXPECT_EQ(int32_t(Read32(b, 36 + 4 + 4)), 0);
    // Outline points are relative to the box and count sixteenths of a pixel, downwards from its
    // top: 1120 is the full 70-pixel height.
    EXPECT_EQ(int32_t(Read32(b, 36 + 4 + 8)), 70 * 16);
  }
}

TEST_F(TextRunTest, OutlinesOfAnInstalledFaceHoldTheirCurves) {
  plat::EngFaceSpec face;
  face.family = face.face = u"NimbusRoman-Regular";
  face.installed = true;
  face.fsType = FM_EMBED_PREVIEW;
  FONTOBJ *font = Font(face, grtest::TextMatrix(120));
  // The face must be installed on the machine running the test; without it there are no real
  // curves to send, so the test is skipped rather than failed.
  if (!plat::EngFontIsOutline(font)) GTEST_SKIP() << "no installed outline faces";
  ASSERT_TRUE(Draw(String(font, u"Og"), font));
  int outlines = 0;
  for (const auto &r : Records()) {
    // Holds for every record, so an outline that cannot be decoded fails here even if its type and
    // count are right.
    EXPECT_EQ(r.fault, "") << r.summary;
    if (r.type != 0x51) continue;
    outlines += 1;
    EXPECT_EQ(r.bytes[2], 1);
  }
  EXPECT_EQ(outlines, 2);
}

class TextEntryTest : public TextTest {};

// Each refusal must answer FALSE and set the error code. The device switches come after:
// DrawNothing answers success and a failed output answers failure, both without drawing.
TEST_F(TextEntryTest, RefusalsAndTheDeviceSwitches) {
  FONTOBJ *font = Font(u"Serif");
  STROBJ *string = String(font, u"x");
  FONTOBJ bare{};  // no metrics
  SURFOBJ noDevice{};
  struct Case {
    const char *what;
    SURFOBJ *surface;
    STROBJ *string;
    FONTOBJ *font;
    BOOL answer;
    DWORD error;
  } cases[] = {
      {"no surface", nullptr, string, font, FALSE, ERROR_INVALID_PARAMETER},
      {"a surface without our device", &noDevice, string, font, FALSE, ERROR_INVALID_PARAMETER},
      {"no string", &surface_, nullptr, font, FALSE, ERROR_INVALID_PARAMETER},
      {"no font", &surface_, string, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"a font without metrics", &surface_, string, &bare, FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    // Cleared each time, so the code read afterwards comes from this call and not from the case
    // before.
    SetLastError(0);
    EXPECT_EQ(DrvTextOut(c.surface, c.string, c.font, nullptr, nullptr, nullptr, Brush(0), nullptr, nullptr, 0x0D0D),
              c.answer)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  device_->DrawNothing = 1;
  EXPECT_TRUE(Draw(string, font));
  device_->DrawNothing = 0;
  device_->Flags |= GR_FLAG_OUTPUT_FAILED;
  EXPECT_FALSE(Draw(string, font));
  device_->Flags &= ~GR_FLAG_OUTPUT_FAILED;
  // Covers everything above at once: neither the refused calls nor the two switches may leave a
  // record.
  EXPECT_TRUE(Records().empty());
  // Comes after the check for an empty record list, so only the answer is tested here.
  EXPECT_FALSE(DrvTextOut(&surface_, string, font, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D))
      << "no foreground brush";
  EXPECT_EQ(DrvGetGlyphMode(device_, font), FO_GLYPHBITS);
}

TEST_F(TextEntryTest, OpaqueBoxGlyphsThenExtraRectangles) {
  FONTOBJ *font = Font(u"Serif");
  STROBJ *string = String(font, u"ab");
  RECTL opaque{0, 0, 300, 120};
  // The third rectangle has no width and ends the list, so the fourth is never drawn.
  RECTL extras[] = {{5, 130, 200, 132}, {5, 140, 200, 142}, {0, 0, 0, 9}, {5, 150, 200, 152}};
  ASSERT_TRUE(DrvTextOut(&surface_, string, font, nullptr, extras, &opaque, Brush(0x0000FF), Brush(0xFFFFFF),
                         nullptr, 0x0D0D));
  const auto records = Fresh();
  // The first four records draw the opaque box, the next four set up and draw the text, and the
  // last two are the extra rectangles. No colour record stands between the text and the
  // rectangles, because they use the foreground already set.
  EXPECT_EQ(TypesOf(records), (TypeList{0x30, 0x32, 0x31, 0x10, 0x40, 0x30, 0x50, 0x52, 0x10, 0x10}));
  // The opaque box in white, one colour, as text.
  EXPECT_EQ(Read32(records[0].bytes, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(records[0].bytes[2], 0x41);
  EXPECT_EQ(records[1].bytes[1], 1);
  EXPECT_EQ(int32_t(Read32(records[3].bytes, 8)), 0);
  EXPECT_EQ(int32_t(Read32(records[3].bytes, 16)), 300);
  EXPECT_EQ(int32_t(Read32(records.back().bytes, 12)), 140) << "the list ends at the empty rectangle";
  // Left equals right, so the box is empty although it has a height.
  RECTL empty{10, 10, 10, 50};
  RECTL none[] = {{0, 0, 0, 0}};
  ASSERT_TRUE(DrvTextOut(&surface_, string, font, nullptr, none, &empty, Brush(0x0000FF), Brush(0xFFFFFF), nullptr,
                         0x0D0D));
  for (const auto &r : Fresh()) EXPECT_NE(r.type, 0x10) << "an empty opaque box and an empty list draw nothing";
}

// With ImagePrint set the text must appear as pixels in the target bitmap and leave the record
// stream empty.
TEST_F(TextEntryTest, PrintedAsImagesTheEngineDrawsTheText) {
  device_->ImagePrint = 1;
  HSURF bitmap = EngCreateBitmap({200, 100}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *target = EngLockSurface(bitmap);
  // White everywhere, so that a black pixel can only come from the text.
  std::memset(target->pvBits, 0xFF, target->cjBits);
  // DrvTextOut finds its device through this field and refuses a surface without one.
  target->dhpdev = device_;
  FONTOBJ *font = Font(u"Serif");
  ASSERT_TRUE(DrvTextOut(target, String(font, u"a", {20, 60}), font, nullptr, nullptr, nullptr, Brush(0), nullptr,
                         nullptr, 0x0D0D));
  EXPECT_TRUE(Records().empty()) << "no clip, attribute or text record";
  // The glyph's frame: its top-left corner at (20 + 2, 60 - 35).
  EXPECT_EQ(plat::EngReadPixel(target, 22, 25) & 0xFFFFFF, 0u);
  // Left of and above the glyph, this pixel must keep the white fill.
  EXPECT_EQ(plat::EngReadPixel(target, 10, 10) & 0xFFFFFF, 0xFFFFFFu);
  // The lock is released before the bitmap behind it is deleted.
  EngUnlockSurface(target);
  EngDeleteSurface(bitmap);
}

}  // namespace
