// The capability answers of the application interface, asked through the
// exports as an application asks them: every capability id on the model
// printer (monochrome) and on the colour printer of the tests, the level
// rows, the gates, the last-error rule, list fills into buffers of exactly
// the counted size, and the aggregate record against the single answers.
#include <cstdio>
#include <cstring>
#include <random>

#include "api_fixture.h"
#include "exclude/api_allcaps.h"
#include "exclude/api_caps.h"
#include "plat/memory.h"
#include "settings/state_flags.h"

namespace vorntest {
namespace {

// An answer and its entries as text: list entries in order (names quoted,
// capability 12 as width x length), the two halves of a range.
struct Rendered {
  // For a list this is the answer of the counting call, which can be larger than the number of
  // entries filled; for a range it comes from the same call that wrote the halves.
  LONG answer;
  // Items are joined by one space; the text stays empty for single values and for lists whose
  // count is zero or negative.
  std::string entries;
};

// Lists are asked twice, first with a null buffer for the count and then with a buffer of that
// many entries, while ranges and single values need only one call. The form looked up for the id
// decides which way is taken and how wide an entry is.
Rendered Render(DrvApiHandle h, DWORD id) {
  const VornCapForm form = VornCapFormOf(id);
  std::string text;
  auto add = [&](const std::string &item) { text += (text.empty() ? "" : " ") + item; };
  if (form.form == VORN_CAP_FORM_PAIR16 || form.form == VORN_CAP_FORM_PAIR32) {
    BYTE halves[8] = {};
    const LONG answer = VORNDrvGetCaps(h, id, halves);
    // The first half of a range is also the low half of the packed answer: 3050 and 6000 of
    // capability 13 give 6000 * 65536 + 3050 = 393219050.
    if (form.form == VORN_CAP_FORM_PAIR16) {
      add(std::to_string(*reinterpret_cast<uint16_t *>(halves)));
      add(std::to_string(*reinterpret_cast<uint16_t *>(halves + 2)));
    } else {
      add(std::to_string(*reinterpret_cast<int32_t *>(halves)));
      add(std::to_string(*reinterpret_cast<int32_t *>(halves + 4)));
    }
    return {answer, text};
  }
  const LONG answer = VORNDrvGetCaps(h, id, nullptr);
  if (form.form == VORN_CAP_FORM_SINGLE || answer <= 0) return {answer, text};
  // Exactly the counted entries: a write past them is caught.
  std::vector<BYTE> buffer(size_t(answer) * form.entrySize);
  const LONG filled = VORNDrvGetCaps(h, id, buffer.data());
  EXPECT_GE(filled, 1) << id;
  // A fill may be shorter than the count. Capability 6 counts 3 entries on the model printer but
  // fills only one, so its row in kCases reads 3 and "0".
  EXPECT_LE(filled, answer) << id;
  // Bounded by both numbers, because a failed EXPECT_LE does not stop the function and a fill
  // claiming too much would otherwise be read past the buffer.
  for (LONG i = 0; i < filled && i < answer; ++i) {
    const BYTE *entry = buffer.data() + size_t(i) * form.entrySize;
    if (form.form == VORN_CAP_FORM_NAMES) {
      EXPECT_EQ(entry[form.entrySize - 1], 0) << id;  // every slot terminated
      // The quotes keep an empty name visible and hold names with spaces together, such as the
      // first stamp and "Tray 1".
      add("\"" + std::string(reinterpret_cast<const char *>(entry)) + "\"");
    } else if (form.entrySize == 8) {
      add(std::to_string(*reinterpret_cast<const int32_t *>(entry)) + "x" +
          std::to_string(*reinterpret_cast<const int32_t *>(entry + 4)));
    } else {
      // Read as 32 bits, so 32769 in capability 105 stays positive.
      add(std::to_string(*reinterpret_cast<const int32_t *>(entry)));
    }
  }
  return {answer, text};
}

// {id, answer, entries on the model printer; colour: whether the colour
// printer answers otherwise, and how}.
struct CapCase {
  DWORD id;
  LONG answer;
  const char *entries;
  // While this is false the colour test skips the row, so a false value does not claim that the
  // two printers agree.
  bool colourDiffers = false;
  LONG colourAnswer = 0;
  const char *colourEntries = "";
};

// One row for each id with a fixed expectation. Capability 93 is absent because its values are
// worked out from the handle's load-share table, and id 0 and the aggregate ids have tests of
// their own. A list's number is its count, so it may exceed the entries written beside it, as in
// rows 6 and 7.
const CapCase kCases[] = {
    {1, 1, ""},
    {2, 3, "7 1 3"},
    {3, 3, "\"Auto Select\" \"Tray 1\" \"Tray 2\""},
    {4, 19, "300 301 1 260 264 258 291 298 265 262 2 257 293 299 271 266 267 268 269"},
    {5, 19, "\"Plain/Recycled\" \"Auto Select\" \"Plain\" \"Recycled\" \"Color\" \"Special\" \"Special 2\" \"Special 3\" \"Letterhead\" \"Labels\" \"Transparency\" \"Thick\" \"Thick 2\" \"Middle Thick\" \"Thin\" \"Preprinted\" \"Prepunched\" \"Bond\" \"Cardstock\""},
    {6, 3, "0"},
    {7, 3, "\"Other\""},
    {8, 0, "", true, 1, ""},
    {9, 1, ""},
    {10, 29, "8 9 11 70 12 13 88 1 5 6 3 512 7 514 513 14 93 517 256 384 385 386 387 388 389 390 391 392 393"},
    {11, 29, "\"A3\" \"A4\" \"A5\" \"A6\" \"B4 (JIS)\" \"B5 (JIS)\" \"B6 (JIS)\" \"Letter\" \"Legal\" \"Statement\" \"Tabloid\" \"A3 Wide\" \"Executive\" \"F\" \"Foolscap\" \"Folio\" \"16K\" \"8K\" \"Custom Size\" \"User Size 1\" \"User Size 2\" \"User Size 3\" \"User Size 4\" \"User Size 5\" \"User Size 6\" \"User Size 7\" \"User Size 8\" \"User Size 9\" \"User Size 10\""},
    {12, 29, "2970x4200 2100x2970 1480x2100 1050x1480 2570x3640 1820x2570 1280x1820 2159x2794 2159x3556 1397x2159 2794x4318 3048x4572 1841x2667 2100x3300 2032x3302 2159x3302 1950x2700 2700x3900 2100x2970 2100x2970 1820x2571 1480x2100 1000x1480 2970x4201 2159x2794 2159x3556 1397x2159 3048x4572 901x1480"},
    {13, 393219050, "3050 6000"},
    {14, 96994180, "900 1480"},
    {15, 13, "1024 8 9 11 70 12 13 88 1 5 6 3 512"},
    {16, 13, "\"Same as Paper Size\" \"A3\" \"A4\" \"A5\" \"A6\" \"B4 (JIS)\" \"B5 (JIS)\" \"B6 (JIS)\" \"Letter\" \"Legal\" \"Statement\" \"Tabloid\" \"A3 Wide\""},
    {17, 999, ""},
    {18, 4, "0 1 2 8"},
    {19, 1, ""},
    {20, 26214800, "400 400"},
    {21, 1638425, "25 25"},
    {22, 1, ""},
    {23, 1, ""},
    {24, 1, ""},
    {25, 0, ""},
    {26, 500, ""},
    {27, 0, ""},
    {28, 500, ""},
    {29, 0, ""},
    {30, 3, "1 2 3"},
    {31, 1, ""},
    // The user sizes and stamps come from the shipped defaults at install.
    {32, 6, "256 1 2 3 4 5"},
    {33, 6, "\"\" \"Confidential\" \"Draft\" \"Copy\" \"Urgent\" \"Sample\""},
    {34, 1, ""},
    {35, 500, ""},
    {36, 0, ""},
    {37, 500, ""},
    {38, 0, ""},
    {39, 3, "1 6 0"},
    {40, 1, "0"},
    {41, 1, "0"},
    {42, 1, ""},
    {43, 1, ""},
    {44, 1, ""},
    {45, -1, ""},
    {46, 1, ""},
    {47, 2, "0 1"},
    {48, 1, ""},
    {49, 0, ""},
    {50, 0, ""},
    {51, 0, ""},
    {52, 1, ""},
    {53, 1, ""},
    {54, 3, "1 3 4"},
    {55, 0, ""},
    {56, 3, "0 1 0"},
    {57, 0, ""},
    {58, 0, ""},
    {59, 0, ""},
    {60, 1, ""},
    {61, 0, ""},
    {62, 1, ""},
    {63, 1, ""},
    {64, 0, "", true, 1, ""},
    {65, 0, "", true, 1, ""},
    {66, 0, ""},
    {67, 0, ""},
    {68, 0, ""},
    {69, 1, ""},
    {70, 1, ""},
    {71, 1, ""},
    {72, 1, ""},
    {73, 1, ""},
    {74, 1, ""},
    {75, 0, ""},
    {76, 99, ""},
    {77, 0, ""},
    {78, 0, ""},
    {79, 1, ""},
    {80, 1, ""},
    {81, 1, ""},
    {82, 2, ""},
    {83, 8, ""},
    {84, 1, ""},
    {85, 0, ""},
    {86, 0, ""},
    {87, 1, ""},
    {88, 1, ""},
    {89, 0, ""},
    {90, 128, ""},
    {91, 192, ""},
    {92, 3, "0 1 2"},
    {94, 1, ""},
    {95, 1, ""},
    {96, 1, ""},
    {97, 1, ""},
    {98, 1, ""},
    {99, 1, ""},
    {100, 0, ""},
    {101, 1, ""},
    {102, 1, ""},
    {103, 0, ""},
    {104, 0, ""},
    {105, 19, "1 2 3 33 37 34 38 65 69 66 70 97 101 98 102 0 32769 32770 32771"},
    {106, 19, "0 1 2 3 33 37 34 38 65 69 66 70 97 101 98 102 32769 32770 32771"},
    {107, 0, "", true, 1, "1"},
    {108, 1, ""},
    {109, 4, "1 2 3 4"},
    {110, 1, ""},
    {111, 1, ""},
    {112, 1, ""},
    {113, 50, ""},
    {114, 0, ""},
    {115, 50, ""},
    {116, 0, ""},
    {117, 1, ""},
    {118, 0, ""},
    {119, 1, ""},
    {120, 1, ""},
    {121, 1, ""},
    {122, 1, ""},
    {123, 1, ""},
    {124, 1, "3050 6000"},
    {125, 1, "900 1480"},
    {126, 0, ""},
    {127, 19, "\"Plain/Recycled\" \"Auto Select\" \"Plain\" \"Recycled\" \"Color\" \"Special\" \"Special 2\" \"Special 3\" \"Letterhead\" \"Labels\" \"Transparency\" \"Thick\" \"Thick 2\" \"Middle Thick\" \"Thin\" \"Preprinted\" \"Prepunched\" \"Bond\" \"Cardstock\""},
    {257, 1, ""},
    {258, 50, ""},
    {259, 65486, ""},
    {260, 50, ""},
    {261, 65486, ""},
    {262, 0, "", true, 50, ""},
    {263, 0, "", true, 65486, ""},
    {264, 0, "", true, 40, ""},
    {265, 0, "", true, 65506, ""},
    {266, 3, "0 1 2"},
    {267, 3, "\"Standard\" \"Fine\" \"Draft\""},
    {268, 2, "17 18"},
    {269, 2, "\"Balance600\" \"Balance1200\""},
    {270, 1, ""},
    {271, 1, "160"},
    {272, 1, "\"\""},
    {273, 0, ""},
    {274, 1, ""},
    {275, 1, "0"},
    {276, 0, "", true, 1, ""},
    {277, 0, ""},
    {278, 0, ""},
    {279, 0, ""},
    {280, 1, ""},
    {281, 0, ""},
    {282, 0, ""},
    {0x30000, 0, "", true, 1, ""},
};

// Adds to the API fixture a way to enable any named printer at a chosen level, and a colour
// printer that is opened only by the tests that need it.
class ApiCapsTest : public ApiTest {
 protected:
  // The printer must exist already. The version key is always set to 18 before the enable; the
  // level under test is passed afterwards in the record, whose first field carries the record's
  // own size.
  DrvApiHandle EnablePrinterAt(const char *name, LONG level) {
    SetApiKey(u"VORNAPIVer", u"18");
    DrvApiHandle h = Enable(name);
    VornApiLevelRecord record{sizeof record, level};
    VORNDrvInit(h, &record);
    return h;
  }
  // The printer is opened on the first call and kept, but each call enables a new handle. If the
  // printer cannot be opened the result is 0, which the caller must check.
  DrvApiHandle ColourAt(LONG level) {
    if (!colour_) colour_ = OpenColourModelPrinter(u"Colour");
    return colour_ ? EnablePrinterAt("Colour", level) : 0;
  }
  HANDLE colour_ = nullptr;
};

// Compares both the answer and the rendered entries, so a right count with wrong or reordered
// entries still fails.
TEST_F(ApiCapsTest, EveryCapabilityOnTheModelPrinter) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  for (const CapCase &c : kCases) {
    SCOPED_TRACE(c.id);
    const Rendered r = Render(h, c.id);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.entries, c.entries);
  }
  // The load-share values: the usable rows of the handle's table in row order.
  ApiLoadShareRow rows[kApiLoadShareRows];
  // The expected text is built from the same rows the handler should use, skipping the unusable
  // ones, so a table without usable rows would expect 0 and an empty text.
  ApiGetLoadShareTable(Context(h), rows);
  std::string usable;
  LONG count = 0;
  for (const ApiLoadShareRow &row : rows) {
    if (!row.usable) continue;
    usable += (usable.empty() ? "" : " ") + std::to_string(row.apiValue);
    ++count;
  }
  const Rendered loadShare = Render(h, 93);
  EXPECT_EQ(loadShare.answer, count);
  EXPECT_EQ(loadShare.entries, usable);
}

// Only the rows marked as different are asked, which shows that their zeros on the model printer
// come from the printer and not from a missing handler.
TEST_F(ApiCapsTest, TheColourPrinterAnswersWhereTheModelAnswersZero) {
  DrvApiHandle h = ColourAt(18);
  ASSERT_NE(h, 0u);
  for (const CapCase &c : kCases) {
    if (!c.colourDiffers) continue;
    SCOPED_TRACE(c.id);
    const Rendered r = Render(h, c.id);
    EXPECT_EQ(r.answer, c.colourAnswer);
    EXPECT_EQ(r.entries, c.colourEntries);
  }
  // The plane item has no control on any page: its gate keeps 55 at 0.
  EXPECT_EQ(VORNDrvGetCaps(h, 55, nullptr), 0);
}

TEST_F(ApiCapsTest, LevelRowsDecideWhichIdsAnswer) {
  DrvApiHandle h = EnableAt(5);
  ASSERT_NE(h, 0u);
  // Below level 6 no id from 257 is visible; the low block ends at 57.
  EXPECT_EQ(VORNDrvGetCaps(h, 57, nullptr), 0);  // the feature bit is off
  // A non-zero answer from the low block at level 5, without which the zeros checked around it
  // could also mean that nothing answers at this level.
  EXPECT_EQ(VORNDrvGetCaps(h, 56, nullptr), 3);
  // At level 18 these ids answer 1, 1, 1, 50, 1 and 0, so the level is what silences all but 282,
  // which is zero on this model anyway.
  for (DWORD id : {60u, 69u, 257u, 258u, 270u, 282u}) EXPECT_EQ(VORNDrvGetCaps(h, id, nullptr), 0) << id;
  struct Step {
    LONG level;
    DWORD id;
    LONG answer;
  };
  // Several ids appear on both sides of the level that brings them in: 70 is 0 at level 6 and 1 at
  // 7, 72 changes at 10, 101 at 14 and 124 at 16. The zeros of 276 and 118 are this model's
  // answers at level 18 too.
  const Step steps[] = {
      {6, 257, 1},  {6, 258, 50},  {6, 276, 0},  {6, 70, 0},   {7, 70, 1},   {9, 72, 0},   {10, 72, 1},
      {10, 280, 1}, {13, 101, 0},  {14, 101, 1}, {14, 118, 0}, {15, 121, 1}, {15, 124, 0}, {16, 124, 1},
      {16, 127, 19}, {18, 127, 19},
  };
  for (const Step &s : steps) {
    VornApiLevelRecord record{sizeof record, s.level};
    // The same handle is initialised again for every step, so the new level has to replace the
    // previous one.
    VORNDrvInit(h, &record);
    EXPECT_EQ(VORNDrvGetCaps(h, s.id, nullptr), s.answer) << s.level << " " << s.id;
  }
  // Rows without handler and ids outside the table, at every level.
  for (LONG level : {3, 10, 18}) {
    VornApiLevelRecord record{sizeof record, level};
    VORNDrvInit(h, &record);
    for (DWORD id : {58u, 59u, 68u, 128u, 200u, 256u, 283u}) EXPECT_EQ(VORNDrvGetCaps(h, id, nullptr), 0) << id;
  }
}

TEST_F(ApiCapsTest, GatesAnswerZeroBeforeTheHandler) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  // Item gate: the monochrome data file offers neither colour mode nor
  // saturation, whatever the handlers would list.
  EXPECT_EQ(VORNDrvGetCaps(h, 61, nullptr), 0);
  EXPECT_EQ(VORNDrvGetCaps(h, 64, nullptr), 0);
  // The colour printer answers 1 to 64 and 50 to 262, so these two zeros belong to the monochrome
  // data.
  EXPECT_EQ(VORNDrvGetCaps(h, 262, nullptr), 0);
  // Terminal-server gate: the job actions are not offered in a session.
  EXPECT_EQ(VORNDrvGetCaps(h, 52, nullptr), 1);
  // Asked before the flag is set, so that the zeros below can be put down to the flag.
  EXPECT_EQ(VORNDrvGetCaps(h, 121, nullptr), 1);
  DmSetTerminalServerFlag(Context(h), 1);
  // 49, 50 and 51 are zero on this printer even without the flag; the gate shows in 52, 53, 121,
  // 122 and 123, which otherwise answer 1.
  for (DWORD id : {49u, 50u, 51u, 52u, 53u, 121u, 122u, 123u}) EXPECT_EQ(VORNDrvGetCaps(h, id, nullptr), 0) << id;
  EXPECT_EQ(VORNDrvGetCaps(h, 54, nullptr), 3);  // not gated
  DmSetTerminalServerFlag(Context(h), 0);
  // The answer returns on the same handle, so the flag has to be looked at for each question and
  // not once at the enable.
  EXPECT_EQ(VORNDrvGetCaps(h, 53, nullptr), 1);
}

TEST_F(ApiCapsTest, LastErrorIsTheHandlersOwnOrLeftAsItWas) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  // 15 is planted as a marker: if it is still there after a question, that question left the last
  // error as it was.
  ApiSetLastError(h, 15);
  EXPECT_EQ(VORNDrvGetCaps(h, 2, nullptr), 3);
  EXPECT_EQ(VORNDrvGetLastError(h), 15);  // success: restored
  EXPECT_EQ(VORNDrvGetCaps(h, 45, nullptr), -1);
  EXPECT_EQ(VORNDrvGetLastError(h), 3);  // the handler's own code
  // A separation-sheet cycle the model does not describe: failure without a code.
  ASSERT_NE(OpenModelVariantPrinter("no_separation_cycle", u"No cycle"), nullptr);
  DrvApiHandle v = EnablePrinterAt("No cycle", 18);
  ASSERT_NE(v, 0u);
  ApiSetLastError(v, 15);
  EXPECT_EQ(VORNDrvGetCaps(v, 76, nullptr), -1);
  // A failure that sets no code of its own is reported as 100, replacing the marker, whereas
  // capability 45 above kept its own code 3.
  EXPECT_EQ(VORNDrvGetLastError(v), 100);
  // Ids outside the table answer as documented and touch no code.
  ApiSetLastError(h, 15);
  // Id 0 answers the size in bytes of the setting mask, which the aggregate test below uses to
  // size its buffer.
  EXPECT_EQ(VORNDrvGetCaps(h, 0, nullptr), 64);
  // 0x80000005 has a valid id in its low bits; if the top bit were dropped it would answer 19, as
  // capability 5 does.
  for (DWORD id : {200u, 283u, 0x80000000u | 5u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x60000u})
    EXPECT_EQ(VORNDrvGetCaps(h, id, nullptr), 0) << id;
  EXPECT_EQ(VORNDrvGetLastError(h), 15);
  EXPECT_EQ(VORNDrvGetCaps(0, 2, nullptr), -1);
}

// The INI is changed after the enable, so the lists must be read from it when the question is
// asked.
TEST_F(ApiCapsTest, PresetListsFollowTheSettingsIniAndTheCallersRoom) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  const std::u16string ini = DriverIni(h), section = SectionName(h);
  // Three presets are announced but only the first and the third get a name; the second has to
  // appear as an empty name and not be left out. The keys count from 0 while the values of
  // capability 85 count from 1.
  WritePrivateProfileStringW(section.c_str(), u"Count", u"3", ini.c_str());
  WritePrivateProfileStringW(section.c_str(), u"PresetList0Name", u"Office", ini.c_str());
  const std::u16string longName(100, u'n');
  WritePrivateProfileStringW(section.c_str(), u"PresetList2Name", longName.c_str(), ini.c_str());
  EXPECT_EQ(Render(h, 85).entries, "1 2 3");
  // A name slot has 64 bytes, so the name of 100 letters is cut to 63 and its terminator.
  EXPECT_EQ(Render(h, 86).entries, "\"Office\" \"\" \"" + std::string(63, 'n') + "\"");
  // Another process adds presets between the count and the fill: a fill
  // bounded by the entries allocated writes no further.
  LONG one[1] = {};
  // The bound counts entries, not bytes, and the answer is the number written: 1, although the INI
  // announces 3.
  EXPECT_EQ(ApiGetCapsBounded(h, 85, one, 1), 1);
  EXPECT_EQ(one[0], 1);
  std::vector<char> slot(64);
  EXPECT_EQ(ApiGetCapsBounded(h, 86, slot.data(), 1), 1);
  EXPECT_STREQ(slot.data(), "Office");
}

TEST_F(ApiCapsTest, RandomIdsAndBuffersAnswerOnlyDocumentedValues) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  // The fixed seed repeats the same sequence on every run with the same library, so a failure can
  // be reproduced.
  std::mt19937 random(27);
  std::uniform_int_distribution<DWORD> anyId(0, 300);
  for (int i = 0; i < 200; ++i) {
    DWORD id = anyId(random);
    // Every tenth round, 20 of the 200, draws from the full 32-bit range instead of 0 to 300, to
    // reach ids far outside the table.
    if (i % 10 == 0) id = random();
    // The aggregate hands out a record that must be released, and id 0 fills a mask; neither fits
    // the count-and-fill pattern below.
    if (id == VORN_CAP_AGGREGATE || id == VORN_CAP_AGGREGATE_FREE || id == 0) continue;
    const VornCapForm form = VornCapFormOf(id);
    const LONG count = VORNDrvGetCaps(h, id, nullptr);
    EXPECT_GE(count, -1) << id;
    if (form.form == VORN_CAP_FORM_VALUES || form.form == VORN_CAP_FORM_NAMES) {
      if (count <= 0) continue;
      std::vector<BYTE> buffer(size_t(count) * form.entrySize, 0xCC);
      const LONG filled = VORNDrvGetCaps(h, id, buffer.data());
      // A fill may fail with -1 even though the count succeeded, as the source names do on the
      // variant printer of the failed aggregate test.
      EXPECT_TRUE(filled == -1 || (filled >= 0 && filled <= count)) << id << " " << filled;
    } else if (form.form != VORN_CAP_FORM_SINGLE) {
      // Eight bytes hold either kind of range. Nothing is compared here; the call only has to get
      // through.
      BYTE halves[8] = {};
      VORNDrvGetCaps(h, id, halves);
    }
  }
}

// The record's field of a capability, compared with its single answer.
void ExpectField(DrvApiHandle h, const VornAllCapsRecord *record, const VornAllCapsField &field, bool asked) {
  SCOPED_TRACE(field.id);
  const VornCapForm form = VornCapFormOf(field.id);
  const BYTE *at = reinterpret_cast<const BYTE *>(record) + field.offset;
  const bool list = form.form == VORN_CAP_FORM_VALUES || form.form == VORN_CAP_FORM_NAMES;
  // For a list these 4 bytes are just the count; its pointer is checked separately.
  const size_t width = form.form == VORN_CAP_FORM_PAIR32 ? 8 : 4;
  if (!asked) {
    for (size_t i = 0; i < width; ++i) EXPECT_EQ(at[i], 0);
    if (list) {
      // A list is a 4-byte count followed by a pointer at the next multiple of 8 from the start of
      // the record. A field at offset 8 has its pointer at (8 + 11) & ~7 = 16, one at offset 12
      // also at 16. The field's offset is taken off again because it is already part of "at".
      EXPECT_EQ(*reinterpret_cast<void *const *>(at + ((field.offset + 4 + 7) & ~7) - field.offset), nullptr);
    }
    return;
  }
  if (form.form == VORN_CAP_FORM_SINGLE) {
    EXPECT_EQ(*reinterpret_cast<const int32_t *>(at), VORNDrvGetCaps(h, field.id, nullptr));
  } else if (!list) {
    BYTE halves[8] = {};
    VORNDrvGetCaps(h, field.id, halves);
    EXPECT_EQ(std::memcmp(at, halves, width), 0);
  } else {
    const LONG count = *reinterpret_cast<const int32_t *>(at);
    const BYTE *entries = *reinterpret_cast<BYTE *const *>(at + ((field.offset + 4 + 7) & ~7) - field.offset);
    const LONG single = VORNDrvGetCaps(h, field.id, nullptr);
    // The record has no negative counts: a list whose single question answers 0 or -1 is expected
    // as count 0 with a null pointer.
    if (single <= 0) {
      EXPECT_EQ(count, 0);
      EXPECT_EQ(entries, nullptr);
      return;
    }
    std::vector<BYTE> expected(size_t(single) * form.entrySize);
    // The count is compared with what the fill returned, not with the counting answer: for
    // capability 6 that is 1, not 3. A failed ASSERT leaves only this function, so the caller goes
    // on to the next field.
    ASSERT_EQ(count, VORNDrvGetCaps(h, field.id, expected.data()));
    ASSERT_NE(entries, nullptr);
    // Whole slots are compared, so the bytes after a name's terminator must match the zeroed
    // buffer too.
    EXPECT_EQ(std::memcmp(entries, expected.data(), size_t(count) * form.entrySize), 0);
  }
}

// Builds, checks and releases one record per level on a single handle, which first drops from 18
// to 5 and then climbs again.
TEST_F(ApiCapsTest, AggregateRecordAtEachLevelMatchesTheSingleAnswers) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  for (LONG level : {5, 6, 14, 16, 18}) {
    SCOPED_TRACE(level);
    VornApiLevelRecord levelRecord{sizeof levelRecord, level};
    VORNDrvInit(h, &levelRecord);
    const LONG address = VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr);
    // The address travels in a signed 32-bit answer, so a valid record has to lie below 2 GB; 0
    // means failure.
    ASSERT_GT(address, 0);
    EXPECT_EQ(ApiIssuedRecordCount(), 1);
    auto *record = reinterpret_cast<const VornAllCapsRecord *>(uintptr_t(DWORD(address)));
    const LONG maskBytes = VORNDrvGetCaps(h, 0, nullptr);
    std::vector<BYTE> mask(size_t(maskBytes), 0);
    VORNDrvGetCaps(h, 0, mask.data());
    ASSERT_NE(record->settingMask, nullptr);
    EXPECT_EQ(std::memcmp(record->settingMask, mask.data(), mask.size()), 0);
    for (const VornAllCapsField &field : kVornAllCapsFields) {
      // A field is filled only if the level reaches it and its setting is in the mask. Settings
      // count from 1, so 8 is in byte 0 and 9 in byte 1. The unsigned cast turns setting 0 into a
      // huge byte number, which fails the range check, and that check must come before ApiMaskHas
      // reads the mask.
      bool asked = level >= field.level && DWORD(field.setting - 1) / 8 < DWORD(maskBytes) &&
                   ApiMaskHas(mask.data(), field.setting);
      // These four depend on capability 34: when it is 0 the record leaves them zero, even if the
      // single questions would answer. The line below does the same for 112.
      if (field.id >= 35 && field.id <= 38) asked = asked && record->cap34 != 0;
      if (field.id >= 113 && field.id <= 116) asked = asked && record->cap112 != 0;
      if (field.id == 45) asked = false;  // this model answers no emulation list
      ExpectField(h, record, field, asked);
    }
    // Fields of higher levels stay zero.
    EXPECT_EQ(record->cap127Count, level < 16 ? 0 : 19);
    if (level < 6) {
      EXPECT_EQ(record->cap66Count, 0);
      EXPECT_EQ(record->cap282Count, 0);
    }
    // Asked alone, 45 answers -1; inside the record that becomes an empty list and does not fail
    // the whole.
    EXPECT_EQ(record->cap45Count, 0);
    EXPECT_EQ(record->cap45Entries, nullptr);
    // The record's lists go with it, so all comparisons have to be done before this call.
    EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, const_cast<VornAllCapsRecord *>(record)), 1);
    EXPECT_EQ(ApiIssuedRecordCount(), 0);
  }
}

TEST_F(ApiCapsTest, AFailedAggregateFreesWhatItGathered) {
  // A paper source without its value record: the source names cannot be
  // filled, so a record whose setting 2 is supported fails as a whole.
  ASSERT_NE(OpenModelVariantPrinter("option_without_record", u"Odd"), nullptr);
  DrvApiHandle h = EnablePrinterAt("Odd", 18);
  ASSERT_NE(h, 0u);
  const LONG count = VORNDrvGetCaps(h, 3, nullptr);
  ASSERT_GT(count, 0);
  std::vector<char> names(size_t(count) * 24);
  // Shows the cause on its own first: the count succeeds and only the fill fails, so the aggregate
  // finds out while it is already gathering.
  ASSERT_EQ(VORNDrvGetCaps(h, 3, names.data()), -1);
  ApiSetLastError(h, 15);
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr), 0);
  EXPECT_EQ(VORNDrvGetLastError(h), 100);
  EXPECT_EQ(ApiIssuedRecordCount(), 0);  // the lists gathered before are freed (the leak check sees the rest)
}

TEST_F(ApiCapsTest, ReleaseFreesOnlyRecordsThisLibraryIssued) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  const LONG address = VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr);
  ASSERT_GT(address, 0);
  void *record = reinterpret_cast<void *>(uintptr_t(DWORD(address)));
  BYTE stranger[1144] = {};
  // The release answers 1 in every case here, for null, a foreign block and a record already
  // freed, so only the count of issued records tells whether anything was released.
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, nullptr), 1);
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, stranger), 1);
  EXPECT_EQ(ApiIssuedRecordCount(), 1);
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, record), 1);
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, record), 1);  // twice: nothing happens
  EXPECT_EQ(ApiIssuedRecordCount(), 0);
}

TEST(ApiLowMemory, BlocksLieBelowTwoGigabytesAndStartZeroed) {
  // The second round gets mappings the first one gave back: they must come
  // cleared all the same, and never twice at once.
  for (int round = 0; round < 2; ++round) {
    std::vector<BYTE *> blocks;
    for (SIZE_T size : {1u, 1144u, 5000u, 70000u, 1144u, 1144u, 1144u, 1144u}) {
      BYTE *block = static_cast<BYTE *>(plat::LowAlloc(size));
      ASSERT_NE(block, nullptr);
      // The end of the block is checked, not just its start, so every address inside fits a
      // positive 32-bit answer.
      EXPECT_LE(uintptr_t(block) + size, uintptr_t(1) << 31);
      // ASSERT stops at the first byte that is not zero instead of reporting up to 70000 of them.
      for (SIZE_T i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << "round " << round << " size " << size;
      // Leaves a pattern behind, so a mapping reused in the second round without being cleared is
      // noticed.
      std::memset(block, 0xA5, size);
      for (BYTE *other : blocks) EXPECT_NE(other, block);
      blocks.push_back(block);
    }
    // Freed only at the end of the round, so all eight blocks are held at the same time and a
    // block handed out twice would show.
    for (BYTE *block : blocks) plat::LowFree(block);
  }
  EXPECT_EQ(plat::LowAlloc(0), nullptr);
  // Has no result to compare; freeing null simply has to return.
  plat::LowFree(nullptr);
}

}  // namespace
}  // namespace vorntest
