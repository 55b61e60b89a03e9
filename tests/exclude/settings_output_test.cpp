// Output options of the application interface: header and footer, the
// application's own stamp and the stamp choice, the copy guard, and the
// authentication state. Each case names the fault it would catch.
#include <string>

#include "settings_fixture.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

// Sets and reads back settings 47, 16, 17, 55 and 54 through byte structures, with accepted and
// refused input. The table tests for 47 and 55 first switch the feature off and store that state,
// so a get after a refusal must still show it off. An error of 99 is stored before a set whose
// code is checked, and it survives only a success. The last test goes further for refusals and
// compares the settings buffer, the files on disk and the map of changed settings.
constexpr WORD kItemMargin = 67, kItemDateSwitch = 100, kItemPageSwitch = 101, kItemTextSwitch = 102;
constexpr WORD kItemStampChar = 949, kItemStampImage = 950, kItemStampKind = 117, kItemStampId = 118;
constexpr WORD kItemCopyGuardSwitch = 79;

// The text counterpart of StructField. The characters are copied without a terminator, so the
// zeros already in the structure have to end them.
struct TextField {
  DWORD offset;
  std::string text;
};

class OutputSettingsTest : public ApiSettingsTest {
 protected:
  // Texts are written after the number fields and would overwrite them where they overlap. A text
  // as long as its field is left without a terminator, which some rows rely on.
  std::vector<BYTE> Make(DWORD version, std::initializer_list<StructField> fields,
                         std::initializer_list<TextField> texts = {}) {
    std::vector<BYTE> bytes = Structure(version, fields);
    for (const TextField &t : texts) PutText(bytes, t.offset, t.text);
    return bytes;
  }
  LONG LastError() const { return VORNDrvGetLastError(handle_); }
};

// --- Header and footer ---------------------------------------------------------

TEST_F(OutputSettingsTest, HeaderAndFooterKeepOnlyKnownFlagsAndReadBack) {
  struct Case {
    const char *what;
    DWORD flags;
    std::initializer_list<StructField> fields;
    std::initializer_list<TextField> texts;
    LONG result;
    DWORD error;       // 99 stored before: unchanged on success
    DWORD flagsAfter;  // in the caller's structure after the set
    DWORD readFlags;   // a get afterwards
  };
  // Flag 0x1 is the date with fields 44 and 48, 0x2 the page number with 52 and 56, and 0x4 the
  // own text with 60, 64 and the text at 68. The font name at 8 and its size at 40 serve all
  // three. In the first row 0x9 loses the unknown 0x8 and comes back as 0x1.
  const Case cases[] = {
      {"date with an unknown flag", 0x9, {{44, 3}, {48, 2}, {40, 10}}, {{8, "Arial"}}, 0, 99, 0x1, 0x1},
      {"page number and text", 0x6, {{52, 2}, {56, 3}, {60, 4}, {64, 2}, {40, 12}}, {{8, "Arial"}, {68, "Draft"}},
       0, 99, 0x6, 0x6},
      {"no flag switches every part off", 0x0, {}, {}, 0, 99, 0x0, 0x0},
      {"own text without a text", 0x4, {{60, 1}, {64, 2}, {40, 10}}, {{8, "Arial"}}, -1, 7, 0x4, 0x0},
      {"a face the machine lacks", 0x1, {{44, 1}, {48, 1}, {40, 10}}, {{8, "No Such Face"}}, -1, 8, 0x1, 0x0},
      {"a date position the model lacks", 0x1, {{44, 9}, {48, 1}, {40, 10}}, {{8, "Arial"}}, -1, 7, 0x1, 0x0},
      {"a font size out of range", 0x1, {{44, 1}, {48, 1}, {40, 200}}, {{8, "Arial"}}, -1, 7, 0x1, 0x0},
      {"a font name that fills its field", 0x1, {{44, 1}, {48, 1}, {40, 10}}, {{8, std::string(32, 'A')}}, -1, 7,
       0x1, 0x0},
      {"a text that fills its field", 0x4, {{60, 1}, {64, 2}, {40, 10}}, {{8, "Arial"}, {68, std::string(33, 'T')}},
       -1, 7, 0x4, 0x0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row switched on; otherwise a refused row could read back flags that
    // were not its own.
    for (WORD item : {kItemDateSwitch, kItemPageSwitch, kItemTextSwitch}) ItemSetValue(Ctx(), item, 0);
    StoreAreas();
    std::vector<BYTE> in = Make(2, c.fields, c.texts);
    // The flags are kept apart from the row's fields because they may read back changed, while the
    // fields are compared as they were given.
    std::memcpy(in.data() + 4, &c.flags, 4);
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(47, in), c.result) << "error " << LastError();
    EXPECT_EQ(DWORD(LastError()), c.error);
    EXPECT_EQ(At(in, 4), c.flagsAfter);
    std::vector<BYTE> out = Structure(2, {});
    ASSERT_EQ(Get(47, out, 2), 108);
    EXPECT_EQ(At(out, 4), c.readFlags);
    // A refused row stored none of its fields, and a row without flags gave none, so there is
    // nothing more to compare.
    if (c.result != 0 || !c.flagsAfter) continue;
    for (const StructField &f : c.fields) EXPECT_EQ(At(out, f.offset), f.value) << "offset " << f.offset;
    for (const TextField &t : c.texts) EXPECT_EQ(TextAt(out, t.offset), t.text) << "offset " << t.offset;
    // A header or footer needs room: the margin function is switched on.
    EXPECT_EQ(ItemGetValue(Ctx(), kItemMargin), 1u);
  }
}

TEST_F(OutputSettingsTest, HeaderAndFooterVersionsFollowTheLevel) {
  std::vector<BYTE> out = Structure(0, {});
  EXPECT_EQ(Get(47, out, 1), 104);
  EXPECT_EQ(Get(47, out, 0), 0);
  EXPECT_EQ(At(out, 0), 2u);  // version 0 is answered with the driver's version
  // A second handle, at level 9, is refused version 2 with error 6. The error is read from that
  // handle, since handle_ stays at level 18.
  const DrvApiHandle low = EnableAt(9);
  ASSERT_NE(low, 0u);
  std::vector<BYTE> two = Structure(2, {});
  EXPECT_EQ(VORNDrvGetStatus(low, 47, two.data(), 2), -1);
  EXPECT_EQ(VORNDrvGetLastError(low), 6);
}

// --- Stamps ------------------------------------------------------------------------

std::vector<BYTE> TextStamp(DWORD version, const std::string &text) {
  // 420 bytes is the length a version 3 get returns. The text at 44 has 33 bytes before the font
  // at 77, which has 32 before the file name at 109.
  std::vector<BYTE> s(420, 0);
  // Pairs of offset and value: among them kind 1 for a text stamp at 4, density 60 at 32, text
  // size 48 at 36 and angle 30 at 40. Position 0 at offset 8 allows an angle; corner position 4
  // does not.
  const DWORD fields[][2] = {{0, version}, {4, 1},  {8, 0},   {12, 1}, {16, 1},
                             {20, 1},      {24, 2}, {28, 3}, {32, 60}, {36, 48}, {40, 30}};
  for (const auto &f : fields) std::memcpy(s.data() + f[0], &f[1], 4);
  std::memcpy(s.data() + 44, text.data(), text.size());
  std::memcpy(s.data() + 77, "Arial", 5);
  return s;
}

TEST_F(OutputSettingsTest, ApplicationStampIsDefinedWithoutTouchingTheCurrentSettings) {
  // The settings in force carry a stamp text of their own and another kind.
  ApiSetItemText(Ctx(), kItemStampChar, "CURRENT");
  // The stamp defined below is of kind 1, so a 2 here shows whether its definition leaks into the
  // settings in force.
  ItemSetValue(Ctx(), kItemStampKind, 2);
  StoreAreas();
  // Enabling made the slot from stamp 0; without it a get has nothing to read.
  char16_t section[64] = {};
  StampFormatSection(section, 256, Ctx());
  const std::u16string ini = DriverIni(handle_);
  // A null key removes the whole section, and with it every value of the slot for stamp 256.
  WritePrivateProfileStringW(section, nullptr, nullptr, ini.c_str());
  std::vector<BYTE> none = Structure(3, {});
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Get(16, none, 3), -1);
  EXPECT_EQ(LastError(), 9);
  // Offset 4 is the stamp number and offset 28 the switch. The same structure is refused now and
  // accepted once the slot has been defined.
  std::vector<BYTE> select = Structure(1, {{4, 256}, {28, 1}});
  EXPECT_EQ(Set(17, select), -1);  // nor can it be chosen

  std::vector<BYTE> in = TextStamp(3, "CONFIDENTIAL");
  const std::vector<BYTE> before = Buffer();
  EXPECT_EQ(Set(16, in), 0) << "error " << LastError();
  // Only the cleared stamp text and file differ from before the call.
  EXPECT_EQ(ItemGetValue(Ctx(), kItemStampKind), 2u);
  // Both texts end up empty although neither was part of the call: defining the application's
  // stamp clears the stamp text and file in force.
  EXPECT_EQ(ApiItemTextLength(Ctx(), kItemStampChar), 0);
  EXPECT_EQ(ApiItemTextLength(Ctx(), kItemStampImage), 0);

  std::vector<BYTE> out = Structure(3, {});
  ASSERT_EQ(Get(16, out, 3), 420);
  const DWORD expect[][2] = {{4, 1}, {8, 0}, {12, 1}, {16, 1}, {20, 1}, {24, 2}, {28, 3}, {32, 60}, {36, 48}, {40, 30}};
  for (const auto &f : expect) EXPECT_EQ(At(out, f[0]), f[1]) << "offset " << f[0];
  EXPECT_EQ(TextAt(out, 44), "CONFIDENTIAL");
  EXPECT_EQ(TextAt(out, 77), "Arial");
  EXPECT_EQ(TextAt(out, 109), "");
  // The get reads the slot through the history too: the settings stay.
  EXPECT_EQ(ItemGetValue(Ctx(), kItemStampKind), 2u);

  // Selecting the application's stamp keeps its number.
  EXPECT_EQ(Set(17, select), 0) << "error " << LastError();
  // Number 256 is kept unchanged, whereas a listed stamp is kept as its number less one.
  EXPECT_EQ(ItemGetValue(Ctx(), kItemStampId), 256u);
  std::vector<BYTE> chosen = Structure(1, {});
  EXPECT_EQ(Get(17, chosen, 1), 32);
  EXPECT_EQ(At(chosen, 4), 256u);
  EXPECT_EQ(At(chosen, 28), 1u);
}

TEST_F(OutputSettingsTest, StampDefinitionsThatAreRefused) {
  // A valid stamp goes into the slot first, so each refusal below has something it could damage.
  std::vector<BYTE> kept = TextStamp(1, "KEEP");
  ASSERT_EQ(Set(16, kept), 0) << "error " << LastError();
  struct Case {
    const char *what;
    std::initializer_list<StructField> change;
    std::string text, font, file;
    DWORD error;
  };
  // Kind 1 needs a text and an installed font; kinds 2 and 3 need a file instead and fail with 10.
  // The limits show from their first bad value: density 101, text size 5, angle 360.
  const Case cases[] = {
      {"an unknown kind", {{4, 9}}, "T", "Arial", "", 7},
      {"a position the stamp code lacks", {{8, 3}}, "T", "Arial", "", 7},
      {"opaque neither 0 nor 1", {{12, 2}}, "T", "Arial", "", 7},
      {"density above 100", {{32, 101}}, "T", "Arial", "", 7},
      {"a text size below 6", {{36, 5}}, "T", "Arial", "", 7},
      {"an angle of 360", {{40, 360}}, "T", "Arial", "", 7},
      {"a corner position with an angle", {{8, 4}, {40, 30}}, "T", "Arial", "", 7},
      {"no text", {}, "", "Arial", "", 7},
      {"a face the machine lacks", {}, "T", "No Such Face", "", 8},
      {"a text that fills its field", {}, std::string(33, 'X'), "Arial", "", 7},
      {"an image without a file", {{4, 2}, {36, 100}}, "", "", "", 10},
      {"an image that is not a bitmap", {{4, 2}, {36, 100}}, "", "", "C:\\_vorn\\missing.bmp", 10},
      {"an overlay by a relative path", {{4, 3}}, "", "", "form.qpo", 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in(420, 0);
    // The common start is a text stamp with density 50, size 48 and no angle. The row's changes go
    // over it, so only what the row names can be the reason for the refusal.
    const DWORD base[][2] = {{0, 1}, {4, 1}, {8, 0}, {12, 0}, {16, 0}, {20, 0}, {24, 0}, {28, 1}, {32, 50}, {36, 48}};
    for (const auto &f : base) std::memcpy(in.data() + f[0], &f[1], 4);
    for (const StructField &f : c.change) std::memcpy(in.data() + f.offset, &f.value, 4);
    // Cut at 33 so that a long text cannot run into the font. With all 33 bytes used, the byte
    // after the text is already the first letter of the font name.
    std::memcpy(in.data() + 44, c.text.data(), std::min<size_t>(c.text.size(), 33));
    std::memcpy(in.data() + 77, c.font.data(), c.font.size());
    std::memcpy(in.data() + 109, c.file.data(), c.file.size());
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(16, in), -1);
    EXPECT_EQ(DWORD(LastError()), c.error);
    std::vector<BYTE> out = Structure(1, {});
    // Version 1 is answered with 372 bytes, against the 420 of version 3.
    EXPECT_EQ(Get(16, out, 1), 372);
    EXPECT_EQ(TextAt(out, 44), "KEEP");  // nothing reached the slot
  }
}

TEST_F(OutputSettingsTest, StampChoiceNeedsAListedStamp) {
  // One saved stamp, number 1, kept as 0.
  {
    PrinterLent lent(Ctx(), printer_);
    ItemSetValue(Ctx(), kItemStampId, 0);
    // Saving the stamp is not enough to have it listed; the count must be raised to 1 as well.
    ASSERT_TRUE(StampSave(Ctx(), 0));
    ASSERT_TRUE(StampSetCount(Ctx(), 1));
  }
  std::vector<BYTE> first = Structure(1, {{4, 1}, {28, 1}});
  EXPECT_EQ(Set(17, first), 0) << "error " << LastError();
  // The interface counts listed stamps from 1 and the item from 0, so number 1 is kept as 0 and
  // the get adds the one again.
  EXPECT_EQ(ItemGetValue(Ctx(), kItemStampId), 0u);
  std::vector<BYTE> out = Structure(1, {});
  EXPECT_EQ(Get(17, out, 1), 32);
  EXPECT_EQ(At(out, 4), 1u);
  // Numbers the list lacks.
  for (DWORD number : {2u, 999u, 0u}) {
    SCOPED_TRACE(number);
    std::vector<BYTE> in = Structure(1, {{4, number}, {28, 1}});
    EXPECT_EQ(Set(17, in), -1);
  }
  std::vector<BYTE> off = Structure(1, {{4, 999}, {28, 0}});
  EXPECT_EQ(Set(17, off), 0);  // switching off checks no number
}

// --- Copy guard ----------------------------------------------------------------------

std::vector<BYTE> Guard(DWORD mode, std::initializer_list<StructField> fields, const std::string &text = "COPY",
                        const std::string &font = "Arial") {
  // 172 bytes is the length the get of setting 55 returns. The text at 24 has 65 bytes before the
  // font name at 89.
  std::vector<BYTE> s(172, 0);
  // A pattern the model accepts: colour 4 at offset 8, font size 36 at 124, angle 45 at 132 and
  // position 0 at 136. The caller's fields are written afterwards and replace these.
  const DWORD base[][2] = {{0, 1}, {4, mode}, {8, 4}, {12, 2}, {16, 1}, {124, 36}, {128, 1}, {132, 45}, {136, 0}};
  for (const auto &f : base) std::memcpy(s.data() + f[0], &f[1], 4);
  for (const StructField &f : fields) std::memcpy(s.data() + f.offset, &f.value, 4);
  std::memcpy(s.data() + 24, text.data(), std::min<size_t>(text.size(), 65));
  std::memcpy(s.data() + 89, font.data(), font.size());
  return s;
}

TEST_F(OutputSettingsTest, CopyGuardModesReadBackAsSet) {
  struct Case {
    const char *what;
    std::vector<BYTE> in;
    LONG result;
    DWORD error;
    // Lists only the fields worth checking for the row, which need not be those the row sets: an
    // angle of 300 given with corner position 4 reads back as 0.
    std::initializer_list<StructField> read;  // the get afterwards (on success)
  };
  // Mode 1 is the guard alone and accepts an empty text, mode 2 is the pattern and mode 3 both.
  // Position 64 repeats the pattern and brings in the pitch at 140, where 30 passes and 5 does
  // not. The same angle of 300 that a corner position ignores is refused with a repeat.
  const Case cases[] = {
      {"pattern in the centre", Guard(2, {}), 0, 99,
       {{4, 2}, {8, 4}, {12, 2}, {16, 1}, {124, 36}, {128, 1}, {132, 45}, {136, 0}, {148, 0}}},
      {"guard with the text, repeated", Guard(3, {{136, 64}, {140, 30}, {144, 1}, {148, 3}}), 0, 99,
       {{4, 3}, {136, 64}, {140, 30}, {144, 1}, {148, 3}, {132, 45}}},
      {"corner position: the angle is not tested and becomes 0", Guard(3, {{136, 4}, {132, 300}}), 0, 99,
       {{4, 3}, {136, 4}, {132, 0}}},
      {"pattern on white, no mask", Guard(2, {{16, 0}, {148, 255}}), 0, 99, {{4, 2}, {16, 0}, {148, 255}}},
      {"guard only", Guard(1, {}, ""), 0, 99, {{4, 1}}},
      {"off", Guard(0, {}), 0, 99, {{4, 0}}},
      {"repeat with an angle out of range", Guard(2, {{136, 64}, {140, 30}, {132, 300}}), -1, 7, {}},
      {"repeat with a pitch out of range", Guard(2, {{136, 64}, {140, 5}}), -1, 7, {}},
      {"a font size out of range", Guard(2, {{124, 4}}), -1, 7, {}},
      {"a colour the model lacks", Guard(2, {{8, 7}}), -1, 7, {}},
      {"a background of 1", Guard(2, {{148, 1}}), -1, 7, {}},
      {"an unknown mode", Guard(4, {}), -1, 7, {}},
      {"a face the machine lacks", Guard(2, {}, "COPY", "No Such Face"), -1, 8, {}},
      {"a text that fills its field", Guard(2, {}, std::string(65, 'C')), -1, 7, {}},
      {"pattern without a text", Guard(2, {}, ""), -1, 7, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a refused row could read back the mode of an accepted row before it.
    ItemSetValue(Ctx(), kItemCopyGuardSwitch, 0);
    StoreAreas();
    // The set takes a buffer it may write to, and the row is constant.
    std::vector<BYTE> in = c.in;
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(55, in), c.result) << "error " << LastError();
    EXPECT_EQ(DWORD(LastError()), c.error);
    std::vector<BYTE> out(172, 0);
    ASSERT_EQ(Get(55, out, 1), 172);
    if (c.result != 0) {
      EXPECT_EQ(At(out, 4), 0u);  // a refusal leaves the copy guard off
      continue;
    }
    for (const StructField &f : c.read) EXPECT_EQ(At(out, f.offset), f.value) << "offset " << f.offset;
    // Only modes 2 and 3 print a text, so its font and characters are compared for those alone.
    if (At(in, 4) >= 2) {
      EXPECT_EQ(TextAt(out, 24), TextAt(in, 24));
      EXPECT_EQ(TextAt(out, 89), "Arial");
    }
  }
}

// --- Authentication state -------------------------------------------------------------

TEST_F(OutputSettingsTest, AuthenticationStateFromItsTwoSwitches) {
  // The second switch counts only while the first is on: 0 and 1 give state 0, but 1 and 1 give
  // state 2.
  const struct {
    DWORD mode, secure, state;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}};
  ASSERT_GT(VORNDrvGetCaps(handle_, 82, nullptr), 0);  // the model offers authentication
  for (const auto &c : cases) {
    // These items need no storing, because only gets follow inside the loop and the reload belongs
    // to a set.
    ItemSetValue(Ctx(), 10354, c.mode);
    ItemSetValue(Ctx(), 10355, c.secure);
    std::vector<BYTE> out = Structure(1, {});
    EXPECT_EQ(Get(54, out, 1), 32);
    EXPECT_EQ(At(out, 4), c.state) << c.mode << c.secure;
  }
  std::vector<BYTE> in = Structure(1, {{4, 1}});
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Set(54, in), -1);  // read only
  EXPECT_EQ(LastError(), 100);
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

// Bad input to every setting of this group: the documented code, and the
// handle's settings and every file of the machine as they were.
TEST_F(OutputSettingsTest, BadInputChangesNothing) {
  struct Case {
    const char *what;
    DWORD id;
    std::vector<BYTE> in;
    DWORD error;
  };
  // The 33 characters take bytes 44 to 76, and the font name follows at 77 with no zero between
  // them.
  std::vector<BYTE> longStamp = TextStamp(3, std::string(33, 'S'));
  std::vector<BYTE> longStampFont = TextStamp(3, "S");
  // Overwrites "Arial" and the zeros after it up to byte 108, so the name reaches the file name at
  // 109 without an end.
  std::memset(longStampFont.data() + 77, 'F', 32);
  std::vector<BYTE> longHeader = Make(2, {{4, 0x4}, {60, 1}, {64, 2}, {40, 10}}, {{8, "Arial"}});
  // Takes bytes 68 to 100, the whole text field, after Make has filled in the rest of a valid
  // header.
  std::memset(longHeader.data() + 68, 'H', 33);
  std::vector<BYTE> longHeaderFont = Make(2, {{4, 0x1}, {44, 1}, {48, 1}, {40, 10}});
  // Takes bytes 8 to 39; the font size of 10 follows directly at 40.
  std::memset(longHeaderFont.data() + 8, 'F', 32);
  const Case cases[] = {
      {"stamp text without its terminator", 16, longStamp, 7},
      {"stamp font without its terminator", 16, longStampFont, 7},
      {"header text without its terminator", 47, longHeader, 7},
      {"header font without its terminator", 47, longHeaderFont, 7},
      {"copy-guard text without its terminator", 55, Guard(3, {}, std::string(65, 'C')), 7},
      {"copy-guard font without its terminator", 55, Guard(3, {}, "C", std::string(32, 'F')), 7},
      {"copy-guard font the machine lacks", 55, Guard(2, {}, "C", "No Such Face"), 8},
      {"a stamp the list lacks", 17, Make(1, {{4, 7}, {28, 1}}), 7},
      {"a user macro the model lacks", 262, Make(1, {{12, 40}, {28, 1}}), 7},
      {"a toner level other than the one in force", 264, Make(1, {{4, 2}, {28, 1}}), 7},
      {"an emulation the model lacks", 25, Make(1, {{4, 9}}), 7},
      {"ICM type without colour matching", 266, Make(1, {{4, 1}}), 7},
  };
  // Items 176 and 179 put the custom quality set in force. Outside it a matching setting such as
  // 268 is refused with 1000 before its value matters.
  ItemSetValue(Ctx(), 176, 1);
  ItemSetValue(Ctx(), 179, 160);
  // An accepted stamp definition clears this text, so it gives a refused one something to lose.
  ApiSetItemText(Ctx(), kItemStampChar, "CURRENT");
  // The reload at the start of a set would otherwise bring back the older items, and the buffer
  // would differ even after a proper refusal.
  StoreAreas();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both snapshots are taken anew for each row, so a difference points to the row that caused
    // it.
    const auto files = FilesUnder(Root(), false);
    const std::vector<BYTE> before = Buffer();
    std::vector<BYTE> in = c.in;
    BYTE map[64];
    // Filler with bits set, so the call has to clear the map itself. An untouched byte of 0xEE
    // would mark six ids, the first byte 1, 2, 3, 5, 6 and 7.
    std::memset(map, 0xEE, sizeof map);
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(VORNDrvSetStatus(handle_, c.id, in.data(), map, 0), -1);
    EXPECT_EQ(DWORD(LastError()), c.error);
    EXPECT_TRUE(Buffer() == before);
    EXPECT_TRUE(FilesUnder(Root(), false) == files);
    // A refused set must report no changed setting in any of the map's 512 bits.
    EXPECT_EQ(Marked(map), std::vector<DWORD>{});
  }
}

}  // namespace
}  // namespace vorntest
