// The administrator lock module: locked values carried into the saved
// presets and quality lists (with the overridden values kept beside their
// keys), locked defaults restored by command, the locked header/footer face
// name and the lock-information capture.
#include <gtest/gtest.h>

#include <string>

#include "../settings/core_context_fixture.h"
#include "model/hook_modules.h"
#include "model/lock_module.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "storage/printer_data.h"

namespace {

// Checks how locks reach saved settings files by writing lists and values to ini files, setting
// lock items, broadcasting the save events and reading the files back. A locked key gets the
// current item value, and the value it replaced is kept under the same key with "Lock" appended,
// the marker. Lifting the lock and saving again removes the marker and, header/footer text aside,
// brings the old value back. The later tests call the command and event hooks directly for
// restored defaults, captured lock information and the header/footer face name.
constexpr WORD kMedia = 54, kHFString = 114, kHFFontName = 115, kPresetNo = 37;

class LockModuleTest : public coretest::ContextTest {
 protected:
  // Two sections are in play: the lists of files stand under printerSection in the driver's ini
  // file, while the settings inside a listed file stand under fileSection. The folder is the ini
  // path up to its last backslash and is created before files are written there.
  void SetUp() override {
    ContextTest::SetUp();
    ini = GetDriverIniPath(context);
    folder = ini.substr(0, ini.rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
    printerSection = GetIniSectionName(context);
    fileSection = GetPrinterNameCached(context);
  }

  std::u16string File(const char16_t *name) { return folder + u"\\" + name; }
  // Registers settings files as the saved lists ("PresetList%d" / "Count"
  // or "QualityList%d" / "QualityCount").
  void ListFiles(const char16_t *prefix, const char16_t *countKey, std::initializer_list<std::u16string> paths) {
    int n = 0;
    for (const std::u16string &path : paths) {
      std::u16string key = prefix + std::u16string(1, char16_t(u'0' + n++));
      ASSERT_TRUE(IniWriteString(printerSection.c_str(), key.c_str(), path.c_str(), ini.c_str()));
    }
    std::u16string count(1, char16_t(u'0' + n));
    ASSERT_TRUE(IniWriteString(printerSection.c_str(), countKey, count.c_str(), ini.c_str()));
  }
  void Put(const std::u16string &file, const char16_t *key, const char16_t *value) {
    ASSERT_TRUE(IniWriteString(fileSection.c_str(), key, value, file.c_str()));
  }
  std::u16string Read(const std::u16string &file, const char16_t *key) {
    char16_t text[300] = {};
    IniGetString(fileSection.c_str(), key, u"<none>", text, 300, file.c_str());
    return text;
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(context, ItemFindDescriptor(context, id), text); }
  std::u16string Text(WORD id) {
    char16_t text[64] = {};
    ItemGetString(context, ItemFindDescriptor(context, id), text, 64);
    return text;
  }
  // Raises both save events, the resolution one first, so one call covers the quality lists as
  // well as the presets.
  void SaveDeviceSettings() {
    HookBroadcastEvent(context, HOOK_EVT_SAVE_RESOLUTION_LOCK, nullptr);
    HookBroadcastEvent(context, HOOK_EVT_SAVE_LOCKED_PRESETS, nullptr);
  }

  std::u16string ini, folder, printerSection, fileSection;
};

// With the lock on, 5 is replaced by the current 7 and kept in the marker. A later 9 is replaced
// too, but the marker still holds 5, so lifting the lock brings back 5 and the 9 is lost.
TEST_F(LockModuleTest, MediaLockOverridesPresetsAndGivesTheValueBack) {
  const std::u16string stored = File(u"stored.ini"), without = File(u"without.ini"), outside = u"C:\\elsewhere\\p.ini";
  ListFiles(u"PresetList", u"Count", {stored, without, outside});
  Put(stored, u"qdmMediaType", u"5");
  // This preset holds some other key, so the file exists and has the section, and only the media
  // key is missing.
  Put(without, u"qdmDuplexType", u"1");
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  Put(outside, u"qdmMediaType", u"5");
  Set(kMedia, 7);

  Set(kItemLockMedia, 1);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmMediaType"), u"7");
  EXPECT_EQ(Read(stored, u"qdmMediaTypeLock"), u"5");
  // A preset that does not store the item is left alone.
  EXPECT_EQ(Read(without, u"qdmMediaType"), u"<none>");
  EXPECT_EQ(Read(without, u"qdmMediaTypeLock"), u"<none>");
  // A list entry pointing outside the settings folders is never written.
  EXPECT_EQ(Read(outside, u"qdmMediaType"), u"5");
  EXPECT_EQ(Read(outside, u"qdmMediaTypeLock"), u"<none>");

  // The preset saved again under the lock keeps the first overridden value.
  Put(stored, u"qdmMediaType", u"9");
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmMediaType"), u"7");
  EXPECT_EQ(Read(stored, u"qdmMediaTypeLock"), u"5");

  Set(kItemLockMedia, 0);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmMediaType"), u"5");
  EXPECT_EQ(Read(stored, u"qdmMediaTypeLock"), u"<none>");
}

// The marker is written even though the stored value already equals the locked one, here 7 and 7.
// It records that the key was under the lock, not that its value differed.
TEST_F(LockModuleTest, LockOnWithTheSameValueOnlyKeepsTheMarker) {
  const std::u16string stored = File(u"same.ini");
  ListFiles(u"PresetList", u"Count", {stored});
  Put(stored, u"qdmMediaType", u"7");
  Set(kMedia, 7);
  Set(kItemLockMedia, 1);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmMediaType"), u"7");
  EXPECT_EQ(Read(stored, u"qdmMediaTypeLock"), u"7");
  // Lifted while the current value still equals the marker: the key stays
  // and the marker goes.
  Set(kItemLockMedia, 0);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmMediaType"), u"7");
  EXPECT_EQ(Read(stored, u"qdmMediaTypeLock"), u"<none>");
}

// The two items differ when the lock is lifted: the text stays "LOCKED" and only loses its marker,
// while the face name returns from "Arial" to "Courier".
TEST_F(LockModuleTest, HeaderFooterTextKeepsTheLockedTextFaceNameComesBack) {
  const std::u16string stored = File(u"hf.ini"), empty = File(u"hf_empty.ini");
  ListFiles(u"PresetList", u"Count", {stored, empty});
  Put(stored, u"qdmHFString", u"mine");
  Put(stored, u"qdmHFFontName", u"Courier");
  Put(empty, u"qdmDuplexType", u"1");
  SetText(kHFString, u"LOCKED");
  SetText(kHFFontName, u"Arial");

  Set(kItemLockHeaderFooter, 1);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmHFString"), u"LOCKED");
  EXPECT_EQ(Read(stored, u"qdmHFStringLock"), u"mine");
  EXPECT_EQ(Read(stored, u"qdmHFFontName"), u"Arial");
  EXPECT_EQ(Read(stored, u"qdmHFFontNameLock"), u"Courier");
  // Text is written whatever the file held; the marker of an absent key is empty.
  EXPECT_EQ(Read(empty, u"qdmHFString"), u"LOCKED");
  EXPECT_EQ(Read(empty, u"qdmHFStringLock"), u"");

  Set(kItemLockHeaderFooter, 0);
  SaveDeviceSettings();
  EXPECT_EQ(Read(stored, u"qdmHFString"), u"LOCKED");
  EXPECT_EQ(Read(stored, u"qdmHFStringLock"), u"<none>");
  EXPECT_EQ(Read(stored, u"qdmHFFontName"), u"Courier");
  EXPECT_EQ(Read(stored, u"qdmHFFontNameLock"), u"<none>");
  EXPECT_EQ(Read(empty, u"qdmHFStringLock"), u"<none>");
}

// Only the combined item is set; the module derives width and height from it, 3 giving 600 and 4
// giving 1200. All three keys get their own marker and come back from it when the lock is lifted.
TEST_F(LockModuleTest, ResolutionLockRewritesQualityListsWithCompanions) {
  const std::u16string list = File(u"q0.ini");
  ListFiles(u"QualityList", u"QualityCount", {list});
  Put(list, u"qdmDstResolutionBoth", u"1");  // 300 dpi
  Put(list, u"qdmDstResolutionW", u"300");
  Put(list, u"qdmDstResolutionH", u"300");
  Set(kItemDstResolutionBoth, 3);  // 600 dpi

  Set(kItemLockResolution, 1);
  SaveDeviceSettings();
  EXPECT_EQ(Read(list, u"qdmDstResolutionBoth"), u"3");
  EXPECT_EQ(Read(list, u"qdmDstResolutionBothLock"), u"1");
  EXPECT_EQ(Read(list, u"qdmDstResolutionW"), u"600");
  EXPECT_EQ(Read(list, u"qdmDstResolutionWLock"), u"300");
  EXPECT_EQ(Read(list, u"qdmDstResolutionH"), u"600");
  EXPECT_EQ(Read(list, u"qdmDstResolutionHLock"), u"300");

  // Saved again under a changed lock: the companions follow without new markers.
  Set(kItemDstResolutionBoth, 4);  // 1200 dpi
  // The second save moves the values from 600 to 1200, but the markers must keep 1 and 300 from
  // before the first lock. If they took 3 and 600, lifting the lock would restore a locked value.
  SaveDeviceSettings();
  EXPECT_EQ(Read(list, u"qdmDstResolutionBoth"), u"4");
  EXPECT_EQ(Read(list, u"qdmDstResolutionBothLock"), u"1");
  EXPECT_EQ(Read(list, u"qdmDstResolutionW"), u"1200");
  EXPECT_EQ(Read(list, u"qdmDstResolutionWLock"), u"300");

  Set(kItemLockResolution, 0);
  SaveDeviceSettings();
  for (const char16_t *key : {u"qdmDstResolutionBothLock", u"qdmDstResolutionWLock", u"qdmDstResolutionHLock"}) {
    EXPECT_EQ(Read(list, key), u"<none>") << std::string(key, key + 24);
  }
  EXPECT_EQ(Read(list, u"qdmDstResolutionBoth"), u"1");
  EXPECT_EQ(Read(list, u"qdmDstResolutionW"), u"300");
  EXPECT_EQ(Read(list, u"qdmDstResolutionH"), u"300");
}

// Without the combined key in the first list, the walk over the combined item returns 0 and does
// not get to the second list. The full save then handles width and height as separate items.
TEST_F(LockModuleTest, QualityListWithoutCombinedKeyStopsTheWalk) {
  const std::u16string first = File(u"q0.ini"), second = File(u"q1.ini");
  ListFiles(u"QualityList", u"QualityCount", {first, second});
  Put(first, u"qdmDstResolutionW", u"300");
  Put(first, u"qdmDstResolutionH", u"300");
  Put(second, u"qdmDstResolutionBoth", u"1");
  Put(second, u"qdmDstResolutionW", u"300");
  Set(kItemDstResolutionBoth, 3);
  // Width and height are set here because they are written from their own items in this case, not
  // derived from the combined one.
  Set(kItemDstResolutionW, 600);
  Set(kItemDstResolutionH, 600);
  Set(kItemLockResolution, 1);

  EXPECT_EQ(LockMarkQualityLists(context, nullptr, kItemDstResolutionBoth, TRUE, 2, ini.c_str()), 0);
  EXPECT_EQ(Read(second, u"qdmDstResolutionBoth"), u"1");  // never reached

  SaveDeviceSettings();
  // Width and height on their own, in every list; the combined key stays.
  EXPECT_EQ(Read(first, u"qdmDstResolutionW"), u"600");
  EXPECT_EQ(Read(first, u"qdmDstResolutionWLock"), u"300");
  EXPECT_EQ(Read(first, u"qdmDstResolutionH"), u"600");
  EXPECT_EQ(Read(first, u"qdmDstResolutionHLock"), u"300");
  EXPECT_EQ(Read(second, u"qdmDstResolutionW"), u"600");
  // The second list never had a height, and the lock does not add one; only keys that are present
  // are rewritten.
  EXPECT_EQ(Read(second, u"qdmDstResolutionH"), u"<none>");
  EXPECT_EQ(Read(second, u"qdmDstResolutionBoth"), u"1");
  EXPECT_EQ(Read(second, u"qdmDstResolutionBothLock"), u"<none>");
}

// A command in the module's range copies the locked value of its item over the current one,
// provided that the default lock is on. Here 10002 turns the preset number from 0 into 5.
TEST_F(LockModuleTest, CommandsRestoreLockedDefaults) {
  // The locked value is written straight into its own storage, apart from the current value that
  // Set and Get work on.
  BYTE *locked = ItemLockedAddress(context, ItemFindDescriptor(context, kPresetNo));
  ASSERT_NE(locked, nullptr);
  *locked = 5;
  Set(kPresetNo, 0);

  // Default lock off: nothing answers, nothing changes.
  EXPECT_EQ(LockCommandHook(context, 10002, nullptr), 0u);
  EXPECT_EQ(Get(kPresetNo), 0u);

  Set(kItemLockDefault, 1);
  EXPECT_EQ(LockCommandHook(context, 10002, nullptr), 1u);
  EXPECT_EQ(Get(kPresetNo), 5u);
  // Set back to 0 so that the broadcast has to restore the 5 itself.
  Set(kPresetNo, 0);
  HookBroadcastCommand(context, 10002);
  EXPECT_EQ(Get(kPresetNo), 5u);
  // 11922 lies in the range but not in the table; 9999 and 11994 outside it.
  for (WORD code : {11922, 9999, 11994}) EXPECT_EQ(LockCommandHook(context, code, nullptr), 0u) << code;
  EXPECT_EQ(LockRestoreItemByCommand(context, 11922), 0u);
}

// Each source item is copied to its target as it stands. The targets run from 1233 to 1240 with a
// gap at 1236 and 1237.
TEST_F(LockModuleTest, CaptureCopiesTheLockInformation) {
  const struct {
    WORD source;
    DWORD value;
    WORD target;
  } rows[] = {{13, 15, 1233}, {54, 7, 1234}, {91, 2, 1235}, {209, 3, 1238}, {10434, 6, 1239}, {15, 2, 1240}};
  for (const auto &row : rows) Set(row.source, row.value);
  // The two items in the gap get values that no source has, so a stray copy into them would be
  // seen.
  Set(1236, 99);
  Set(1237, 98);
  EXPECT_EQ(LockCommandHook(context, HOOK_CMD_LOCK_CAPTURE, nullptr), 1u);
  for (const auto &row : rows) EXPECT_EQ(Get(row.target), row.value) << row.target;
  EXPECT_EQ(Get(1236), 99u);  // wdmLock004Info and wdmLock005Info stay
  EXPECT_EQ(Get(1237), 98u);
}

// The stored name replaces the item only while the header/footer lock is on; before that the
// command returns 0 and "Arial" stays.
TEST_F(LockModuleTest, HeaderFooterFaceNameFromPrinterData) {
  SetText(kHFFontName, u"Arial");
  // Lock off: not answered, even with the value present.
  const char16_t face[] = u"Gothic Face";
  // The size is in bytes and includes the terminator, as sizeof is taken of the whole array.
  ASSERT_TRUE(PrnDataSetTyped(context->printer, face, sizeof face, REG_SZ, kLockHFFontValueName));
  EXPECT_EQ(LockCommandHook(context, HOOK_CMD_LOCK_HF_FONT, nullptr), 0u);
  EXPECT_EQ(Text(kHFFontName), u"Arial");

  Set(kItemLockHeaderFooter, 1);
  EXPECT_EQ(LockCommandHook(context, HOOK_CMD_LOCK_HF_FONT, nullptr), 1u);
  EXPECT_EQ(Text(kHFFontName), u"Gothic Face");

  // A name that fills the item's 32 bytes keeps all of them.
  const char16_t full[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  ASSERT_TRUE(PrnDataSetTyped(context->printer, full, sizeof full, REG_SZ, kLockHFFontValueName));
  EXPECT_EQ(LockApplyHFFontName(context), 1u);
  // The item is read as raw bytes with an explicit length, since a read that looks for a
  // terminator could run past the 32 bytes.
  const BYTE *item = ItemCurrentAddress(context, ItemFindDescriptor(context, kHFFontName));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(item), 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

// The two results mean different things: the hook returns 1 because the lock is on and the command
// is its own, while LockApplyHFFontName returns 0 because there was no name to apply.
TEST_F(LockModuleTest, HeaderFooterFaceNameWithoutPrinterData) {
  SetText(kHFFontName, u"Arial");
  Set(kItemLockHeaderFooter, 1);
  EXPECT_EQ(LockCommandHook(context, HOOK_CMD_LOCK_HF_FONT, nullptr), 1u);  // answered while locked
  EXPECT_EQ(LockApplyHFFontName(context), 0u);
  EXPECT_EQ(Text(kHFFontName), u"Arial");
}

// The save events are answered even with a null record and no lists registered.
TEST_F(LockModuleTest, AnswersOnlyItsOwnCodes) {
  EXPECT_EQ(LockEventHook(context, HOOK_EVT_SAVE_LOCKED_PRESETS, nullptr, nullptr), 1u);
  EXPECT_EQ(LockEventHook(context, HOOK_EVT_SAVE_RESOLUTION_LOCK, nullptr, nullptr), 1u);
  for (DWORD code : {1u, 2u, 3u, 58u, 61u, 66u}) EXPECT_EQ(LockEventHook(context, code, nullptr, nullptr), 0u) << code;
  // Both locks are turned on first, so a 0 for the codes below comes from the code itself and not
  // from a lock that is off.
  Set(kItemLockDefault, 1);
  Set(kItemLockHeaderFooter, 1);
  for (WORD code : {311, 313, 327, 329, 901}) EXPECT_EQ(LockCommandHook(context, code, nullptr), 0u) << code;
}

}  // namespace
