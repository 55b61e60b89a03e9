// Presets, user authentication, paper sources and job handling through the
// setting interface: what a set writes, what a get reports (and never
// reports), and the refusals that leave the settings as they were.
#include "settings_fixture.h"
#include "storage/settings_files.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

// These are the item numbers the tests read and write directly, so that a set can be checked in
// the stored settings as well as through a get. kAuthMode and kAuthSecure work as a pair: together
// they hold the one mode number that setting 60 takes and reports.
constexpr WORD kPresetNo = 37, kMediaType = 54, kIndexRotation = 197, kIndexShift = 195;
constexpr WORD kAuthMode = 10354, kAuthSecure = 10355;
constexpr WORD kUserName = 1141, kPassword = 1142, kNetworkKey = 1143;

// Adds direct ways to the INI section of the handle and to the text items, so that a test can
// prepare presets without the setting interface and see texts that a get withholds.
class PresetSettingsTest : public ApiSettingsTest {
 protected:
  void WriteIni(const char16_t *key, const char16_t *value) {
    WritePrivateProfileStringW(SectionName(handle_).c_str(), key, value, DriverIni(handle_).c_str());
  }
  std::string ItemText(WORD item) {
    std::vector<BYTE> field(300, 0);
    ApiPutItemText(Ctx(), item, field.data(), 0, 300, 299);
    return TextAt(field, 0);
  }
  // The whole buffer becomes the string, embedded zero bytes included, so a find also reaches text
  // that lies behind a terminator.
  static std::string Bytes(const std::vector<BYTE> &bytes) { return std::string(bytes.begin(), bytes.end()); }
};

// Reads setting 56 by preset number and by current preset. The number at offset 816 counts from 1,
// with 0 asking for the current preset, while the item kPresetNo counts from 0 and holds 0xFF for
// none. Item value 1 therefore names PresetList1, the same preset as number 2.
TEST_F(PresetSettingsTest, PresetDescriptionsByNumberLevelAndCurrentPreset) {
  WriteIni(u"Count", u"2");
  WriteIni(u"PresetList0Name", u"Office");
  // The INI value holds a backslash and the letter n, not a real line break; the get has to turn
  // each pair into CR LF.
  WriteIni(u"PresetList0Comment", u"first line\\nsecond line\\nthird");
  // The name field runs from offset 264 to 300, which is 37 bytes. Of these 60 characters 36
  // remain, and the last byte is the terminator.
  WriteIni(u"PresetList1Name", std::u16string(60, u'x').c_str());
  struct Case {
    const char *what;
    LONG level;
    DWORD version, number, current;  // current: qdmPresetNo
    LONG result;
    DWORD error;
    const char *name, *comment;
  };
  const Case cases[] = {
      {"first preset, line breaks", 18, 2, 1, 0xFF, 824, 99, "Office", "first line\r\nsecond line\r\nthird"},
      // A name longer than its field ends at the field's last byte.
      {"second preset, long name cut", 18, 2, 2, 0xFF, 824, 99, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", ""},
      {"current preset", 14, 2, 0, 1, 824, 99, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", ""},
      {"no current preset: empty texts", 14, 2, 0, 0xFF, 824, 99, "", ""},
      {"current preset below level 14", 13, 2, 0, 0, -1, 7, "stale", "stale"},
      {"number above the count", 18, 2, 3, 0, -1, 7, "stale", "stale"},
      {"version 1 never usable", 18, 1, 1, 0, -1, 6, "stale", "stale"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The level belongs to the handle and outlasts a case, so every case sets its own. Number 0 is
    // answered at level 14 but refused with error 7 at level 13.
    VornApiLevelRecord record{sizeof record, c.level};
    VORNDrvInit(handle_, &record);
    ItemSetValue(Ctx(), kPresetNo, c.current);
    std::vector<BYTE> out = Structure(c.version, {{816, c.number}});
    // Old text in both fields separates two outcomes: a successful get without a current preset
    // must empty them, while a refused get must leave them as they were.
    PutText(out, 264, "stale");
    PutText(out, 301, "stale");
    // 99 is a marker. A call that succeeds leaves it in place, so the expected error also proves
    // that success does not touch the last error.
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Get(56, out, c.version), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(TextAt(out, 264), c.name);
    EXPECT_EQ(TextAt(out, 301), c.comment);
  }
}

TEST_F(PresetSettingsTest, AppliedPresetStaysSelectedAndBadNumbersChangeNothing) {
  // Preset 1 prints on recycled paper; preset 2 names a file that is gone. Presets
  // live in the settings folder.
  std::u16string turned, gone;
  {
    PrinterLent lent(Ctx(), printer_);
    char16_t folder[260] = {};
    ASSERT_GT(GetSettingsDirectory(folder, 260, Ctx()), 0u);
    // The result is ignored because the folder may already exist.
    CreateDirectoryW(folder, nullptr);
    turned = std::u16string(folder) + u"\\turned.rst";
    gone = std::u16string(folder) + u"\\gone.rst";
    // Media type 260 is in force only while the file is saved and goes back to 1 afterwards. When
    // the item reads 260 after the set, the value can only have come from the preset file.
    ItemSetValue(Ctx(), kMediaType, 260);
    ASSERT_EQ(RstSaveSettingsFile(printer_, turned.c_str(), LIST_CLASS_PRESET, Ctx()), 1);
    ItemSetValue(Ctx(), kMediaType, 1);
  }
  StoreAreas();
  WriteIni(u"Count", u"2");
  WriteIni(u"PresetList0", turned.c_str());
  WriteIni(u"PresetList0Name", u"Turned");
  // Nothing ever writes gone.rst; the list entry counts as preset 2 but has no file behind it.
  WriteIni(u"PresetList1", gone.c_str());
  WriteIni(u"PresetList1Name", u"Gone");
  std::vector<BYTE> apply = Structure(2, {{816, 1}});
  ASSERT_EQ(Set(56, apply), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), kMediaType), 260u);
  // The set leaves the preset selected: a get of number 0 names it.
  EXPECT_EQ(ItemGetValue(Ctx(), kPresetNo), 0u);
  std::vector<BYTE> out = Structure(2, {});
  EXPECT_EQ(Get(56, out, 2), 824);
  EXPECT_EQ(TextAt(out, 264), "Turned");

  // The snapshot is taken with preset 1 applied, so a refused set must also keep that selection.
  // Number 0, which a get accepts as the current preset, is refused in a set.
  const std::vector<BYTE> before = Buffer();
  struct Case {
    const char *what;
    DWORD version, number;
  };
  const Case refused[] = {{"number 0", 2, 0}, {"number above the count", 2, 3}, {"version 1", 1, 1},
                          {"a preset whose file is gone", 2, 2}};
  for (const Case &c : refused) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bad = Structure(c.version, {{816, c.number}});
    EXPECT_EQ(Set(56, bad), -1);
    EXPECT_EQ(Buffer(), before);
  }
}

// Follows two secrets from the set to their items, then looks for them in everything that leaves
// the driver: the get, the devmode and the files on disk. The name field starts at offset 8 and
// the password at 265.
TEST_F(PresetSettingsTest, UserNameAndPasswordGoToTheirItemsOnly) {
  ItemSetValue(Ctx(), kAuthMode, 1);
  StoreAreas();
  std::vector<BYTE> in = Structure(1, {}, 524);
  PutText(in, 8, "alice");
  PutText(in, 265, "s3cret");
  ASSERT_EQ(Set(59, in), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemText(kUserName), "alice");
  EXPECT_EQ(ItemText(kPassword), "s3cret");
  // The get reports the mode and never a text, whatever the caller passed.
  std::vector<BYTE> out = Structure(1, {}, 524);
  EXPECT_EQ(Get(59, out, 1), 524);
  EXPECT_EQ(At(out, 4), 1u);
  EXPECT_EQ(Bytes(out).find("s3cret"), std::string::npos);
  EXPECT_EQ(Bytes(out).find("alice"), std::string::npos);
  // Nor does the devmode an application asks for, nor any file the sets
  // wrote, with the network key beside the password.
  std::vector<BYTE> key = Structure(1, {{4, 2}}, 44);
  PutText(key, 8, "n3tk3y");
  ASSERT_EQ(Set(60, key), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemText(kNetworkKey), "n3tk3y");
  // The first call, with a null buffer, returns the size needed; the second fills a buffer of
  // exactly that size and must return the same number.
  std::vector<BYTE> devmode(size_t(VORNDrvGetDevmode(handle_, 1, nullptr)));
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 1, devmode.data()), LONG(devmode.size()));
  for (const char *secret : {"s3cret", "n3tk3y"}) {
    EXPECT_EQ(Bytes(devmode).find(secret), std::string::npos) << secret;
    for (const auto &[path, bytes] : FilesUnder(Root(), false))
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << path;
  }
}

// Tries both sides of the name limit and one over the password limit. Lengths and missing
// terminators give error 7, a forbidden character gives 11. An empty password is accepted, an
// empty name is not.
TEST_F(PresetSettingsTest, UserNameAndPasswordRefusals) {
  const LONG nameLimit = VORNDrvGetCaps(handle_, 90, nullptr);
  const LONG passwordLimit = VORNDrvGetCaps(handle_, 91, nullptr);
  // The limits must be positive before the table is built: a -1 cast to size_t would ask
  // std::string for an enormous length.
  ASSERT_GT(nameLimit, 0);
  ASSERT_GT(passwordLimit, 0);
  ItemSetValue(Ctx(), kAuthMode, 1);
  StoreAreas();
  struct Case {
    const char *what;
    std::string name, password;
    bool nameTerminated;
    LONG result;
    DWORD error;
  };
  const Case cases[] = {
      {"name of exactly the limit", std::string(size_t(nameLimit), 'a'), "pw", true, 0, 99},
      {"name one over the limit", std::string(size_t(nameLimit) + 1, 'a'), "pw", true, -1, 7},
      {"empty name", "", "pw", true, -1, 7},
      {"name without its terminator", std::string(257, 'a'), "pw", false, -1, 7},
      {"password one over the limit", "bob", std::string(size_t(passwordLimit) + 1, 'p'), true, -1, 7},
      {"control character in the name", "bo\x01", "pw", true, -1, 11},
      {"empty password", "bob", "", true, 0, 99},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = Structure(1, {}, 524);
    // The copy is capped at 257 bytes, the width of the name field from 8 to 264. A name of 257
    // characters fills it completely, and the password follows at 265 with no zero between them.
    std::memcpy(in.data() + 8, c.name.data(), std::min<size_t>(c.name.size(), 257));
    if (!c.nameTerminated) std::memset(in.data() + 8, 'a', 257);
    std::memcpy(in.data() + 265, c.password.data(), std::min<size_t>(c.password.size(), 258));
    ItemSetValue(Ctx(), kUserName, 0);
    // Each case starts from the same known name, so a refused set is recognised by finding
    // "before" again.
    ApiSetItemText(Ctx(), kUserName, "before");
    StoreAreas();
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(59, in), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    // An accepted name is kept whole and terminated; a refused one leaves the item.
    EXPECT_EQ(ItemText(kUserName), c.result == 0 ? c.name : "before");
  }
}

// The cases depend on their order. The key stored by the first stays through modes 1 and 0, which
// bring none, and the refused cases expect the zeros that "off" left in both mode items.
TEST_F(PresetSettingsTest, AuthenticationModeAndNetworkKey) {
  struct Case {
    const char *what;
    DWORD mode;
    std::string key;
    LONG result;
    DWORD error, modeItem, secureItem;
    const char *keyItem;
  };
  const Case cases[] = {
      {"secure mode, 32-character key", 2, std::string(32, 'k'), 0, 99, 1, 1, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
      {"user authentication", 1, "", 0, 99, 1, 0, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
      {"off", 0, "", 0, 99, 0, 0, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
      {"33-character key", 2, std::string(33, 'k'), -1, 7, 0, 0, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
      {"key with DEL", 2, "ab\x7f", -1, 11, 0, 0, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
      {"unknown mode", 3, "", -1, 7, 0, 0, "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = Structure(1, {{4, c.mode}}, 44);
    // The key field holds 36 bytes, from offset 8 to the end at 44. The 33-character key fits with
    // its terminator, so its refusal comes from the length rule and not from a cut.
    std::memcpy(in.data() + 8, c.key.data(), std::min<size_t>(c.key.size(), 36));
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(60, in), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(ItemGetValue(Ctx(), kAuthMode), c.modeItem);
    EXPECT_EQ(ItemGetValue(Ctx(), kAuthSecure), c.secureItem);
    EXPECT_EQ(ItemText(kNetworkKey), c.keyItem);
    std::vector<BYTE> out = Structure(1, {}, 44);
    EXPECT_EQ(Get(60, out, 1), 44);
    // Mode 2 is stored as 1 and 1, mode 1 as 1 and 0, off as 0 and 0, so the sum of the two items
    // is the mode the get reports.
    EXPECT_EQ(At(out, 4), c.modeItem + c.secureItem);
    EXPECT_EQ(TextAt(out, 8), "");
  }
}

// The same request with mode 1 succeeds in the test above; here only the administrator flag
// differs, and error 14 names that cause.
TEST_F(PresetSettingsTest, NetworkKeyNeedsAnAdministrator) {
  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  std::vector<BYTE> in = Structure(1, {{4, 1}}, 44);
  const std::vector<BYTE> before = Buffer();
  EXPECT_EQ(Set(60, in), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 14);
  EXPECT_EQ(Buffer(), before);
}

// Value 2 switches on rotation and shift, 1 rotation alone, 0 neither. The refused cases expect
// zeros because the "neither" case runs just before them; moving them up would change what they
// find.
TEST_F(PresetSettingsTest, IndexPaperNeedsIndexMedia) {
  struct Case {
    const char *what;
    DWORD media, value;
    LONG result;
    DWORD error, rotation, shift;
  };
  const Case cases[] = {
      {"rotation and shift", 272, 2, 0, 99, 1, 1},
      {"rotation only", 272, 1, 0, 99, 1, 0},
      {"neither", 272, 0, 0, 99, 0, 0},
      {"value 3", 272, 3, -1, 7, 0, 0},
      {"plain paper", 1, 2, -1, 15, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kMediaType, c.media);
    StoreAreas();
    std::vector<BYTE> in = Structure(1, {{4, c.value}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(62, in), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(ItemGetValue(Ctx(), kIndexRotation), c.rotation);
    EXPECT_EQ(ItemGetValue(Ctx(), kIndexShift), c.shift);
  }
}

TEST_F(PresetSettingsTest, PaperSourceDescription) {
  // Tray 1 (source 1, slot 0) with A5 landscape; the custom-size limits of
  // the source in tenths of a millimetre.
  ItemSetValue(Ctx(), 10175, 11);
  StoreAreas();
  std::vector<BYTE> out = Structure(1, {{4, 1}}, 56);
  // The answer area is filled with 0xEE so that a field the get fails to write cannot pass for a
  // valid number.
  std::memset(out.data() + 8, 0xEE, 48);
  ASSERT_EQ(Get(63, out, 1), 56);
  EXPECT_EQ(At(out, 8), 11u);
  EXPECT_EQ(At(out, 12), DWORD(ItemGetValue(Ctx(), 10143)));
  // Portrait limits: 20408, 9920, 14032, 8593 (1/1200 inch), rounded up.
  EXPECT_EQ(At(out, 24), 4320u);
  EXPECT_EQ(At(out, 28), 2100u);
  // 14032 * 254 / 1200 is 2970.1, which rounding to the nearest would make 2970; 2971 shows that
  // the limit is rounded up.
  EXPECT_EQ(At(out, 32), 2971u);
  EXPECT_EQ(At(out, 36), 1819u);
  // Landscape limits: 14408, 9920, 14032, 9920.
  EXPECT_EQ(At(out, 40), 3050u);
  EXPECT_EQ(At(out, 48), 2971u);
  // The manual feed (source 4) describes slot 27.
  ItemSetValue(Ctx(), 10175 + 27, 8);
  std::vector<BYTE> manual = Structure(1, {{4, 4}}, 56);
  ASSERT_EQ(Get(63, manual, 1), 56);
  EXPECT_EQ(At(manual, 8), 8u);
  std::vector<BYTE> bad = Structure(1, {{4, 9999}}, 56);
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Get(63, bad, 1), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
  // With a null buffer the call returns the size of the structure, 56 bytes.
  EXPECT_EQ(VORNDrvGetStatus(handle_, 63, nullptr, 1), 56);
}

// The words show that one bit decides: 512 and 1023 contain bit 9, while 511 and 0 do not. Without
// it both set and get are refused; with it a value of 2 fails the set but the get still answers.
TEST_F(PresetSettingsTest, PageSeparationFollowsTheFeatureWord) {
  struct Case {
    const char16_t *word;
    DWORD value;
    LONG set, get;
  };
  const Case cases[] = {
      {u"512", 1, 0, 32}, {u"512", 0, 0, 32}, {u"512", 2, -1, 32}, {u"1023", 1, 0, 32}, {u"511", 1, -1, -1}, {u"0", 0, -1, -1},
  };
  for (const Case &c : cases) {
    // The loop variable is a reference into the array, so the subtraction gives the index of the
    // case; the word alone would not tell the cases with 512 apart.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    SetApiKey(u"VORNAPIFunc1", c.word);
    std::vector<BYTE> in = Structure(1, {{4, c.value}});
    EXPECT_EQ(Set(73, in), c.set);
    // 77 is neither of the accepted values, so reading back 0 or 1 proves that the get wrote the
    // field.
    std::vector<BYTE> out = Structure(1, {{4, 77}});
    EXPECT_EQ(Get(73, out, 1), c.get);
    if (c.set == 0) { EXPECT_EQ(At(out, 4), c.value); }
  }
}

}  // namespace
}  // namespace vorntest
