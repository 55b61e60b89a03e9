// The preset list from the interface: loads from a preset's file and again
// from its slot, entries that cannot be used dropped with one warning, the
// stamp repair, the shipped default copy, the saves, the rewrite that keeps
// "Readonly", and the user files: the next free name, none when all are
// taken, the per-user folder on a terminal server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../transfer_counter.h"
#include "../shown_boxes.h"
#include "../ui_printer_fixture.h"
#include "../user_files.h"
#include "plat/dialog.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "settings/saved_slots.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/setup/presets.h"

namespace vorntest {
namespace {

// Most tests set this item to the opposite of what a file holds and read it back after the call.
// The value then tells which file, slot or fallback was applied.
constexpr WORD kSort = 61;  // qdmFuncSelectSort: a preset item
constexpr WORD kWaterMark = 60, kWmKind = 117, kWmId = 118;

// Copies each UTF-16 unit into one char, so the result is right only for ASCII text. The names and
// language codes passed here must stay within that.
inline std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }

// Holds the two places the tests work on: the INI with the preset list, and the settings folder
// where usable preset files live. Both are taken from the context, so they are known only after
// the base SetUp has run.
class PresetsTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::DialogLogsReset();
    ini_ = GetDriverIniPath(context_);
    // The INI's own folder, found by cutting the path at its last backslash, has to exist before
    // SetEntry can write the list.
    CreateDirectoryW(ini_.substr(0, ini_.rfind(u'\\')).c_str(), nullptr);
    WCHAR folder[260];
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    folder_ = folder;
    CreateDirectoryW(folder, nullptr);
  }
  std::u16string InFolder(const std::u16string &name) { return folder_ + u"\\" + name; }
  // A failed ASSERT here ends only this helper. The calling test runs on, and its later checks
  // then work on an entry that was not set.
  void SetEntry(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), key.c_str(), value.c_str(), ini_.c_str()));
  }
  // The default is empty, so a missing key and a key with an empty value both read as "". A
  // dropped entry can therefore be checked without knowing which of the two it became.
  std::u16string Entry(const std::u16string &key) {
    WCHAR text[1025] = {};
    IniGetString(GetIniSectionName(context_), key.c_str(), u"", text, 1025, ini_.c_str());
    return text;
  }
  // A preset file of this printer whose sort switch is the given value.
  void WritePreset(const std::u16string &path, int sort, const std::string &extra = "", int machine = 106) {
    // A preset's section is named after the printer, unlike a default copy's, which is named after
    // the language. RstLanguage is taken from the context, so the file matches it and a test can
    // spoil one thing at a time, such as machine 107 in place of 106.
    WriteFile(path, "[" + Narrow(GetPrinterNameCached(context_)) + "]\r\nRstVersion=330\r\nRstMachine=" +
                        std::to_string(machine) + "\r\nRstLanguage=" +
                        std::to_string(ItemGetValue(context_, 169)) + "\r\nRstOSKind=3\r\nqdmFuncSelectSort=" +
                        std::to_string(sort) + "\r\n" + extra);
  }
  std::string Name() { return PresetNameBuffer(context_); }
  std::string Comment() { return PresetCommentBuffer(context_); }
  std::u16string NextUserFile() {
    // The buffer starts as "?", so an empty result proves that the call itself cleared it. An
    // untouched buffer would come back as "?".
    WCHAR path[260] = {u'?'};
    RstNextUserFile(context_, path);
    return path;
  }
  std::u16string ini_, folder_;
};

TEST_F(PresetsTest, AnIndexOutsideTheListEmptiesTheNameAndCommentAndLoadsNothing) {
  // The list runs from 0 to 15, so these are the nearest indexes beyond either end.
  for (int index : {16, -1}) {
    SCOPED_TRACE(index);
    // Both texts are filled first, because the check for empty ones would otherwise pass without
    // the call doing anything.
    ItemSetString(context_, ItemFindDescriptor(context_, 945), u"name");
    ItemSetString(context_, ItemFindDescriptor(context_, 946), u"comment");
    TransferCounter transfers(context_);
    PresetSelect(context_, index);
    EXPECT_EQ(Name(), "");
    EXPECT_EQ(Comment(), "");
    EXPECT_TRUE(transfers.flags.empty());
  }
}

TEST_F(PresetsTest, APresetLoadsFromItsFileAndTheSecondTimeFromItsSlot) {
  WritePreset(InFolder(u"user0000.rst"), 1);
  SetEntry(u"PresetList1", InFolder(u"user0000.rst"));
  SetEntry(u"PresetList1Name", u"One");
  SetEntry(u"PresetList1Comment", u"the first");
  // The file says 1, so starting from 0 makes the later 1 proof that the file's value arrived.
  ItemSetValue(context_, kSort, 0);
  {
    // The inner block ends this counter before the second load, which gets a counter of its own.
    TransferCounter transfers(context_);
    PresetSelect(context_, 1);
    EXPECT_EQ(transfers.Reads(), 1);
  }
  EXPECT_EQ(ItemGetValue(context_, kSort), 1u);
  EXPECT_EQ(Name(), "One");
  EXPECT_EQ(Comment(), "the first");
  // Again without a save between: from the slot, no file read.
  ItemSetValue(context_, kSort, 0);
  // The file is changed to 0 behind the slot's back. A load that went to the file would give 0, so
  // the 1 expected below can come only from the slot.
  WritePreset(InFolder(u"user0000.rst"), 0);
  TransferCounter transfers(context_);
  // This load goes by key instead of index, and it still finds the slot that PresetSelect(1)
  // filled.
  PresetLoad(context_, u"PresetList1");
  EXPECT_EQ(transfers.Reads(), 0);
  EXPECT_EQ(ItemGetValue(context_, kSort), 1u);
  EXPECT_TRUE(ShownBoxes().empty());
}

// An entry whose file cannot be used is removed from the list, the first
// preset is loaded in its place, and one warning says so.
TEST_F(PresetsTest, ABrokenEntryIsDroppedAndTheFirstPresetTaken) {
  // The fallback holds 1, while the rejected files written below hold 0. A value of 1 after the
  // call therefore means that the first preset was loaded, not the broken one.
  WritePreset(InFolder(u"first.rst"), 1);
  WritePreset(InFolder(u"other.rst"), 0, "", 107);
  WritePreset(u"C:\\Elsewhere\\outside.rst", 0);
  // The content is that of a usable preset, so nothing but the extension can be the reason for
  // rejecting it.
  WritePreset(InFolder(u"named.ini"), 0);
  const struct {
    const char *what;
    std::u16string entry;
    bool broken;
  } cases[] = {
      {"a missing file", InFolder(u"gone.rst"), true},
      {"another machine's file", InFolder(u"other.rst"), true},
      {"outside the settings folders", u"C:\\Elsewhere\\outside.rst", true},
      {"a way out of the folder", folder_ + u"\\..\\" + folder_.substr(folder_.rfind(u'\\') + 1) + u"\\first.rst", true},
      {"another extension", InFolder(u"named.ini"), true},
      {"longer than a path", InFolder(std::u16string(300, u'x') + u".rst"), true},
      {"empty: the first preset, no warning", u"", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    // The cases share their keys, and a slot kept from the case before could answer in place of
    // the file. Freeing the slots makes each case start from the files.
    SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
    SetEntry(u"PresetList0", InFolder(u"first.rst"));
    SetEntry(u"PresetList2", c.entry);
    SetEntry(u"PresetList2Name", u"Two");
    ItemSetValue(context_, kSort, 0);
    PresetSelect(context_, 2);
    // A broken entry is emptied. In the last case the entry was empty to begin with and has to
    // stay so.
    EXPECT_EQ(Entry(u"PresetList2"), c.broken ? u"" : c.entry);
    EXPECT_EQ(ItemGetValue(context_, kSort), 1u) << "the first preset's value";
    // The name still comes from the selected entry, number 2, although the values were taken from
    // preset 0.
    EXPECT_EQ(Name(), "Two");
    // Text 10023 is expected exactly once for a broken entry and not at all for an empty one. The
    // log is reset in each round, so warnings do not add up over the cases.
    EXPECT_EQ(ShownBoxes(), StringTexts(context_, c.broken ? std::vector<WORD>{10023} : std::vector<WORD>{}));
  }
  // The settings stand at 1 after the last case, so a save into the outside file would have
  // replaced its 0.
  EXPECT_NE(ReadFile(u"C:\\Elsewhere\\outside.rst").find("qdmFuncSelectSort=0"), std::string::npos)
      << "never written";
}

TEST_F(PresetsTest, AStampThatNoLongerExistsSwitchesTheWatermarkOff) {
  // Ids count from 0, so five stamps have the ids 0 to 4. Id 5 is the first that no longer exists,
  // which makes it the boundary case below.
  ASSERT_EQ(StampSetCount(context_, 5), 1);
  // {what, stamp id, kind, switch and id afterwards}
  const struct {
    const char *what;
    int stamp;
    int kind;
    bool on;
    int id;
  } cases[] = {
      {"stamp 7 of five", 7, 1, false, 0},
      {"stamp 5 of five", 5, 1, false, 0},
      {"stamp 2 of five", 2, 1, true, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites the same stamp.rst under the same key, so a slot left over would bring
    // back the previous case's stamp.
    SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
    // The file itself turns the watermark on in each case. If it is off afterwards, the load must
    // have switched it off.
    WritePreset(InFolder(u"stamp.rst"), 1,
                "qdmFuncSelectWaterMark=1\r\nqdmWmID=" + std::to_string(c.stamp) +
                    "\r\nqdmWmKind=" + std::to_string(c.kind) + "\r\n");
    SetEntry(u"PresetList3", InFolder(u"stamp.rst"));
    PresetSelect(context_, 3);
    EXPECT_EQ(ItemGetOptionId(context_, kWaterMark) != 0, c.on);
    // The repair also puts the id back to 0, so that no dangling number such as 7 stays behind. An
    // existing id such as 2 is left alone.
    EXPECT_EQ(ItemGetOptionId(context_, kWmId), ULONG_PTR(c.id));
  }
  (void)kWmKind;
}

TEST_F(PresetsTest, TheDefaultCopyIsReadFromItsLanguageSection) {
  SetEntry(u"PresetList0", InFolder(u"VORNP01.rsr"));
  SetEntry(u"PresetList0Name", u"Shipped");
  // The preset holds 0 and its .rsd copy of the same base name holds 1, so the result tells which
  // of the two was read.
  WritePreset(InFolder(u"VORNP01.rsr"), 0);
  const std::string lang = Narrow(GetLanguageCodeCached(context_));
  WriteFile(InFolder(u"VORNP01.rsd"), "[" + lang + "]\r\nRstVersion=330\r\nRstMachine=106\r\nRstLanguage=" +
                                          std::to_string(ItemGetValue(context_, 169)) +
                                          "\r\nqdmFuncSelectSort=1\r\n");
  ItemSetValue(context_, kSort, 0);
  PresetLoadDefaultCopy(context_, 0);
  EXPECT_EQ(ItemGetValue(context_, kSort), 1u);
  EXPECT_EQ(Name(), "Shipped");
  // The values came from a section named after the language, yet the context must still answer
  // with the printer's name after the load.
  EXPECT_EQ(Narrow(GetPrinterNameCached(context_)), Narrow(kUiTestPrinter));
  // Out of range, or no default copy: nothing.
  ItemSetValue(context_, kSort, 0);
  PresetLoadDefaultCopy(context_, 16);
  // Neither nocopy.rsr nor a .rsd beside it is written here. The one check below covers this call
  // and the one with index 16, since either could have changed the 0.
  SetEntry(u"PresetList0", InFolder(u"nocopy.rsr"));
  PresetLoadDefaultCopy(context_, 0);
  EXPECT_EQ(ItemGetValue(context_, kSort), 0u);
}

TEST_F(PresetsTest, TheRewriteOfEveryPresetKeepsReadonly) {
  // Count limits the rewrite to the first two entries, PresetList0 and PresetList1.
  SetEntry(u"Count", u"2");
  SetEntry(u"PresetList0", InFolder(u"locked.rst"));
  SetEntry(u"PresetList1", InFolder(u"open.rst"));
  WritePreset(InFolder(u"locked.rst"), 1, "Readonly=1\r\n");
  WritePreset(InFolder(u"open.rst"), 0);
  // The current settings differ from the locked preset's 1. This shows both that the file keeps
  // its own value and that the 0 is restored at the end.
  ItemSetValue(context_, kSort, 0);
  PresetRefreshAll(context_);
  const std::string locked = ReadFile(InFolder(u"locked.rst")), open = ReadFile(InFolder(u"open.rst"));
  EXPECT_NE(locked.find("\r\nReadonly=1\r\n"), std::string::npos);
  // WritePreset never writes wdmPresetName, so finding it proves that the file was saved again and
  // not merely left in place.
  EXPECT_NE(locked.find("\r\nwdmPresetName="), std::string::npos) << "rewritten";
  EXPECT_NE(locked.find("\r\nqdmFuncSelectSort=1\r\n"), std::string::npos) << "with its own values";
  EXPECT_EQ(open.find("Readonly"), std::string::npos);
  EXPECT_NE(open.find("\r\nwdmPresetName="), std::string::npos);
  EXPECT_EQ(ItemGetValue(context_, kSort), 0u) << "the settings are put back";
  EXPECT_FALSE(RstIsWritable(context_, InFolder(u"locked.rst").c_str()));
  EXPECT_TRUE(RstIsWritable(context_, InFolder(u"open.rst").c_str()));
}

// The rewrite takes a preset's shipped default copy; one that cannot be
// taken leaves the preset with its own values, not with the settings of
// the preset before it.
TEST_F(PresetsTest, TheRewriteTakesTheDefaultCopyOnlyWhenItCanBeTaken) {
  const std::string lang = Narrow(GetLanguageCodeCached(context_));
  // Builds the text of a default copy, with its section named after the language. Machine 106
  // makes it acceptable and 107 makes it one that has to be refused.
  const auto copy = [&](int sort, int machine) {
    return "[" + lang + "]\r\nRstVersion=330\r\nRstMachine=" + std::to_string(machine) + "\r\nRstLanguage=" +
           std::to_string(ItemGetValue(context_, 169)) + "\r\nqdmFuncSelectSort=" + std::to_string(sort) + "\r\n";
  };
  // {what, the copy's text ("" none), the preset's own sort afterwards}
  const struct {
    const char *what;
    std::string copy;
    int sort;
  } cases[] = {
      {"a default copy", copy(1, 106), 1},
      {"no default copy", "", 0},
      {"a copy of another machine", copy(1, 107), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
    SetEntry(u"Count", u"2");
    SetEntry(u"PresetList0", InFolder(u"before.rsr"));
    // The preset before holds 1 and the tested one holds 0. Where the copy cannot be taken, a 1 in
    // the result would mean that the earlier preset's settings had leaked into this file.
    WritePreset(InFolder(u"before.rsr"), 1);
    SetEntry(u"PresetList1", InFolder(u"VORNP02.rsr"));
    WritePreset(InFolder(u"VORNP02.rsr"), 0);
    // Removes the copy written by the case before, or "no default copy" would still find one.
    DeleteFileW(InFolder(u"VORNP02.rsd").c_str());
    if (!c.copy.empty()) WriteFile(InFolder(u"VORNP02.rsd"), c.copy);
    PresetRefreshAll(context_);
    const std::string text = ReadFile(InFolder(u"VORNP02.rsr"));
    EXPECT_NE(text.find("\r\nqdmFuncSelectSort=" + std::to_string(c.sort) + "\r\n"), std::string::npos) << text;
  }
}

TEST_F(PresetsTest, WhetherAPresetMayBeWritten) {
  WritePreset(InFolder(u"locked.rst"), 1, "Readonly=1\r\n");
  // Only the value 1 locks a preset. A 2 shows that the mere presence of the key is not enough.
  WritePreset(InFolder(u"other.rst"), 1, "Readonly=2\r\n");
  WritePreset(u"C:\\Elsewhere\\outside.rst", 0);
  const struct {
    const char *what;
    int index;
    std::u16string entry;
    BOOL writable;
  } cases[] = {
      {"read-only", 0, InFolder(u"locked.rst"), FALSE},
      {"another value", 0, InFolder(u"other.rst"), TRUE},
      {"no file yet", 0, InFolder(u"new.rst"), TRUE},
      {"an empty entry", 0, u"", TRUE},
      {"a broken entry", 0, u"C:\\Elsewhere\\outside.rst", FALSE},
      {"past the list", 16, InFolder(u"other.rst"), FALSE},
      {"before the list", -1, InFolder(u"other.rst"), FALSE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The key is built from one character, u'0' plus the index, which gives a proper digit only up
    // to 9. An index outside the list has no entry to set, so none is written.
    if (c.index >= 0 && c.index < 16) SetEntry(u"PresetList" + std::u16string(1, char16_t(u'0' + c.index)), c.entry);
    EXPECT_EQ(PresetIsWritable(context_, c.index), c.writable);
  }
}

TEST_F(PresetsTest, SavesWriteTheItemsAndTheNamesButNeverABrokenEntry) {
  WritePreset(u"C:\\Elsewhere\\outside.rst", 0);
  // Keeps the file's text from before the saves, to be compared byte for byte once the broken
  // entry has been tried.
  const std::string outside = ReadFile(u"C:\\Elsewhere\\outside.rst");
  ItemSetString(context_, ItemFindDescriptor(context_, 945), u"Saved");
  ItemSetString(context_, ItemFindDescriptor(context_, 946), u"its comment");
  ItemSetValue(context_, kSort, 1);
  const struct {
    const char *what;
    std::u16string entry;
    int result;
    bool file;
  } cases[] = {
      {"a user file", InFolder(u"user0004.rst"), 1, true},
      {"an empty entry", u"", 0, false},
      {"a broken entry", u"C:\\Elsewhere\\outside.rst", 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetEntry(u"PresetList4", c.entry);
    // The name is emptied in each round, so finding "Saved" afterwards proves that this round's
    // call wrote it, even when the result is 0 and no file was saved.
    SetEntry(u"PresetList4Name", u"");
    EXPECT_EQ(PresetSaveByKey(context_, u"PresetList4"), c.result);
    EXPECT_EQ(Entry(u"PresetList4Name"), u"Saved") << "the name is written either way";
    EXPECT_EQ(Entry(u"PresetList4Comment"), u"its comment");
    if (c.file) {
      EXPECT_NE(ReadFile(c.entry).find("\r\nqdmFuncSelectSort=1\r\n"), std::string::npos);
    }
  }
  EXPECT_EQ(ReadFile(u"C:\\Elsewhere\\outside.rst"), outside);
  SetEntry(u"PresetList5", InFolder(u"user0005.rst"));
  EXPECT_EQ(PresetSaveFileAt(context_, 5), 1);
  EXPECT_NE(ReadFile(InFolder(u"user0005.rst")).find("RstMachine=106"), std::string::npos);
  // Both ends beyond the list return 0, the same answer that a save without a usable file gives.
  EXPECT_EQ(PresetSaveFileAt(context_, 16), 0);
  EXPECT_EQ(PresetSaveFileAt(context_, -1), 0);
}

TEST_F(PresetsTest, TheNextUserFileIsTheFirstNameWithoutASettingsFile) {
  EXPECT_EQ(NextUserFile(), InFolder(u"user0000.rst"));
  // The arguments are the first number and the count: 0 and 2 give user0000 and user0001, so
  // user0002 is the next free name.
  WriteUserFiles(context_, 0, 2);
  EXPECT_EQ(NextUserFile(), InFolder(u"user0002.rst"));
  // A file without "RstMachine" is free to be written.
  WriteFile(InFolder(u"user0002.rst"), "[x]\r\nkey=1\r\n");
  EXPECT_EQ(NextUserFile(), InFolder(u"user0002.rst"));
  // Every name taken: none, rather than a user's file.
  WriteUserFiles(context_, 2, 9998);
  EXPECT_EQ(NextUserFile(), u"");
}

TEST_F(PresetsTest, OnATerminalServerUserFilesGoToTheUsersOwnFolder) {
  SetMachine([](plat::MachineProfile &p) { p.terminalServer = true; });
  // The answer about the terminal server is cached, so it has to be dropped before the changed
  // profile can take effect.
  OsQueryReset();
  HANDLE printer = InstallPrinter(u"Shared Printer");
  DriverContext *user = MakeContext(printer);
  ASSERT_NE(user, nullptr);
  WCHAR own[260], shared[260];
  ASSERT_NE(GetUserWorkDirectoryCtx(own, 260, user), 0u);
  ASSERT_NE(GetSettingsDirectory(shared, 260, user), 0u);
  // If both folders were the same, the two cases below could not be told apart.
  ASSERT_NE(std::u16string(own), std::u16string(shared)) << "a folder of the user's own";
  // {what, context kind bits, folder}
  const struct {
    const char *what;
    DWORD kind;
    std::u16string folder;
  } cases[] = {
      {"a user's context", 0, own},
      {"an install's context", 0x40000, shared},
  };
  const DWORD kind = user->work->kind;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The case's bit is added to the original kind each time, so the install bit 0x40000 does not
    // carry over and the context's other bits are kept.
    user->work->kind = kind | c.kind;
    WCHAR path[260] = {};
    RstNextUserFile(user, path);
    EXPECT_EQ(std::u16string(path), c.folder + u"\\user0000.rst");
  }
  user->work->kind = kind;
}

TEST_F(PresetsTest, APresetGetsAWritableUserFileOfItsOwn) {
  // With user0000 taken, user0001 is the next free name. The cases each expect it again, so the
  // call may change the entry but must not leave a settings file under that name.
  WriteUserFiles(context_, 0, 1);
  const struct {
    const char *what;
    std::u16string entry, after;
  } cases[] = {
      {"an empty entry", u"", InFolder(u"user0001.rst")},
      {"a work copy of a shipped file", InFolder(u"VORNP01.rsr"), InFolder(u"user0001.rst")},
      {"a work copy in capitals", InFolder(u"VORNP01.RSR"), InFolder(u"user0001.rst")},
      {"a broken entry", u"C:\\Elsewhere\\x.rst", InFolder(u"user0001.rst")},
      {"a user file stays", InFolder(u"user0000.rst"), InFolder(u"user0000.rst")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetEntry(u"PresetList6", c.entry);
    PresetEnsureUserFile(context_, 6);
    EXPECT_EQ(Entry(u"PresetList6"), c.after);
  }
  // All names taken: the entry stays as it was.
  WriteUserFiles(context_, 1, 9999);
  SetEntry(u"PresetList6", u"");
  PresetEnsureUserFile(context_, 6);
  EXPECT_EQ(Entry(u"PresetList6"), u"");
}

}  // namespace
}  // namespace vorntest
