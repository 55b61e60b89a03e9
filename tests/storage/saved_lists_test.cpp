// The user's saved lists in the driver INI: presets, quality sets, stamps
// and user paper sizes, their counts, names and sections.
#include <gtest/gtest.h>

#include <string>

#include "plat/files.h"
#include "plat/spooler.h"
#include "one_printer_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

constexpr WORD kDefaultSource = 13;    // a preset item
constexpr WORD kSelectWaterMark = 60;  // qdmFuncSelectWaterMark
constexpr WORD kWmKind = 117;
constexpr WORD kWmId = 118;
constexpr WORD kLanguageId = 169;
constexpr WORD kWmText = 949;          // a stamp item (wdmWm...)
constexpr WORD kUserSetName = 947;

// Each test reaches the lists through the INI text, the item store and the storage calls alike, so
// a value can be set on one side and checked on the other. Stamp and paper size sections end in a
// language code, which is why the language is fixed before a test starts.
class SavedListsTest : public vorntest::OnePrinterTest {
 protected:
  void SetUp() override {
    OnePrinterTest::SetUp();
    ItemSetValue(context_, kLanguageId, 1);  // "us"
  }
  WString Ini() { return WString(GetDriverIniPath(context_)); }
  std::u16string Text(LPCWSTR section, LPCWSTR key) {
    char16_t text[300] = {};
    IniGetString(section, key, u"<none>", text, 300, Ini().c_str());
    return text;
  }
  LPCWSTR Printer() { return GetIniSectionName(context_); }
  // ASSERT_TRUE in a helper leaves only the helper: a failed write marks the test as failed, but
  // its remaining lines still run.
  void Write(LPCWSTR section, LPCWSTR key, const WString &value) {
    ASSERT_TRUE(IniWriteString(section, key, value.c_str(), Ini().c_str()));
  }
  // The path lies in the settings directory, one of the places from which preset and quality calls
  // accept a file.
  WString SettingsFile(LPCWSTR name) {
    WCHAR folder[260] = {};
    EXPECT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    return WString(folder) + u"\\" + name;
  }
  std::u16string ItemText(WORD id) {
    char16_t text[300] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 300);
    return text;
  }

};

TEST_F(SavedListsTest, PresetAppendAndClearKeepTheirKeys) {
  // Indexes start at 0, so a count of 2 sends the appended entry to PresetList2 and raises the
  // count to 3.
  Write(Printer(), u"Count", u"2");
  ASSERT_EQ(SetListAppend(context_, u"C:\\x.rsd", u"Mine", u"note"), 1);
  EXPECT_EQ(Text(Printer(), u"PresetList2"), u"C:\\x.rsd");
  EXPECT_EQ(Text(Printer(), u"PresetList2Name"), u"Mine");
  EXPECT_EQ(Text(Printer(), u"PresetList2Comment"), u"note");
  EXPECT_EQ(PresetGetCount(context_), 3);

  // Deleting the list drops the count only.
  ASSERT_EQ(SetListClear(context_), 1);
  EXPECT_EQ(PresetGetCount(context_), 0);
  EXPECT_EQ(Text(Printer(), u"PresetList2Name"), u"Mine");

  WCHAR key[LIST_KEY_CHARS];
  EXPECT_EQ(std::u16string(PresetFormatKey(key, 7, PRESET_KEY_COMMENT)), u"PresetList7Comment");
}

TEST_F(SavedListsTest, PresetRoundTripAndWatermarkCheck) {
  const WString file = SettingsFile(u"preset0.rsd");
  ItemSetValue(context_, kDefaultSource, 4);
  ItemSetValue(context_, kSelectWaterMark, 1);
  // Stamp 4 is saved in the preset together with the watermark switched on; whether that stamp
  // exists is decided only when the preset is applied.
  ItemSetValue(context_, kWmId, 4);
  ASSERT_EQ(RstSaveSettingsFile(printer_, file.c_str(), LIST_CLASS_PRESET, context_), 1);
  ASSERT_EQ(SetListAppend(context_, file.c_str(), u"P", u""), 1);

  // The source moves away from the saved 4, so finding 4 again proves that it came out of the
  // file.
  ItemSetValue(context_, kDefaultSource, 7);
  // The stamp count sits in the section named by the language code, not in the printer's section.
  // Four stamps have ids 0 to 3, which puts the saved id 4 just past the end.
  Write(GetLanguageCodeCached(context_), u"StampCount", u"4");
  PresetApplyByIndex(context_, 0);
  EXPECT_EQ(ItemGetValue(context_, kDefaultSource), 4u);
  // Stamp 4 of four does not exist: the watermark goes off.
  EXPECT_EQ(ItemGetValue(context_, kSelectWaterMark), 0u);
  EXPECT_EQ(ItemGetValue(context_, kWmId), 0u);

  ItemSetValue(context_, kDefaultSource, 7);
  // The list holds one entry, so index 16 is refused with 0 and the source stays at 7.
  EXPECT_EQ(PresetApplyByIndex(context_, 16), 0);
  EXPECT_EQ(ItemGetValue(context_, kDefaultSource), 7u);
}

// A preset or quality path from the INI is used only inside the settings,
// per-user or driver directory.
TEST_F(SavedListsTest, ListPathsOutsideTheSettingsFoldersAreRefused) {
  const WString inside = SettingsFile(u"q.rsd");
  ItemSetValue(context_, kDefaultSource, 4);
  ASSERT_EQ(RstSaveSettingsFile(printer_, inside.c_str(), LIST_CLASS_PRESET, context_), 1);
  // The copy has the bytes of a good preset, so a refusal can only be due to where the file lies.
  WriteFile(u"C:\\elsewhere\\p.rsd", ReadFile(inside));
  // An absolute path elsewhere, a bare name and a climb to the parent folder are each refused.
  const char16_t *paths[] = {u"C:\\elsewhere\\p.rsd", u"p.rsd", u"..\\p.rsd"};
  for (const char16_t *path : paths) {
    Write(Printer(), u"PresetList0", path);
    Write(Printer(), u"QualityList0", path);
    ItemSetValue(context_, kDefaultSource, 7);
    EXPECT_EQ(PresetApply(context_, u"PresetList0"), 0);
    EXPECT_EQ(QualityListLoad(context_, 0), 0);
    // Saving is held to the same path rule as loading, since it would otherwise write to whatever
    // file the INI names.
    EXPECT_EQ(QualityListSave(context_, 0), 0);
    EXPECT_EQ(ItemGetValue(context_, kDefaultSource), 7u);
  }
}

TEST_F(SavedListsTest, QualitySetsCarryTheirNames) {
  const WString file = SettingsFile(u"q0.rsd");
  Write(Printer(), u"QualityCount", u"1");
  Write(Printer(), u"QualityList0", file);
  Write(Printer(), u"QualityList0Name", u"Photo");
  EXPECT_EQ(QualityGetCount(context_), 1);
  EXPECT_EQ(QualityListSave(context_, 0), 1);
  // The name item is overwritten after the save, so "Photo" can only return through the load. The
  // test supplies that name nowhere but in QualityList0Name.
  ItemSetString(context_, ItemFindDescriptor(context_, kUserSetName), u"x");
  QualityListLoad(context_, 0);
  EXPECT_EQ(ItemText(kUserSetName), u"Photo");
  WCHAR key[LIST_KEY_CHARS];
  EXPECT_EQ(std::u16string(QualityFormatKey(key, 3)), u"QualityList3");
}

TEST_F(SavedListsTest, StampsRoundTripInLanguageSections) {
  ItemSetValue(context_, kWmKind, 2);
  ItemSetString(context_, ItemFindDescriptor(context_, kWmText), u"DRAFT");
  Write(u"us", u"StampCount", u"3");
  ASSERT_EQ(StampSave(context_, 7), 1);
  // Saving past the end raises the count to the index plus one: stamp 7 turns 3 into 8, though
  // stamps 3 to 6 were not written here.
  EXPECT_EQ(StampGetCount(context_), 8);
  EXPECT_EQ(ItemGetValue(context_, kWmId), 7u);
  EXPECT_EQ(Text(u"Stamp7us", ItemGetKeyName(context_, kWmText)), u"DRAFT");
  // The printer's own name came back after the section swap.
  EXPECT_EQ(std::u16string(GetPrinterNameCached(context_)), u"P1");

  // An unnumbered stamp is saved too, but it leaves the count alone.
  ASSERT_EQ(StampSave(context_, int(STAMP_UNNUMBERED)), 1);
  EXPECT_EQ(StampGetCount(context_), 8);

  ItemSetString(context_, ItemFindDescriptor(context_, kWmText), u"other");
  ItemSetValue(context_, kWmKind, 0);
  StampLoad(context_, 7);
  EXPECT_EQ(ItemText(kWmText), u"DRAFT");
  EXPECT_EQ(ItemGetValue(context_, kWmKind), 2u);

  // Another language keeps its own stamps and count.
  ItemSetValue(context_, kLanguageId, 4);  // gm
  WCHAR section[LIST_KEY_CHARS];
  EXPECT_EQ(std::u16string(StampFormatSection(section, 1, context_)), u"Stamp1gm");
  EXPECT_EQ(StampGetCount(context_), 0);
  // The text is still the "DRAFT" loaded from the us section; the save puts it under gm and raises
  // only that language's count.
  ASSERT_EQ(StampSave(context_, 0), 1);
  EXPECT_EQ(StampGetCount(context_), 1);
  EXPECT_EQ(Text(u"Stamp0gm", ItemGetKeyName(context_, kWmText)), u"DRAFT");
  EXPECT_EQ(Text(u"us", u"StampCount"), u"8");
}

TEST_F(SavedListsTest, FreeSizesSaveLoadAndSlotRecords) {
  ItemSetString(context_, ItemFindDescriptor(context_, 935), u"Card");
  ItemSetValue(context_, 936, 4800);
  ItemSetValue(context_, 937, 7200);
  ItemSetValue(context_, 938, 4);
  ItemSetValue(context_, 939, 2);
  // Items 935 to 939 supply the name, width, length, tray and orientation of the slot being saved.
  ASSERT_EQ(FreeSizeSave(context_, 3), 1);
  EXPECT_EQ(Text(u"FreeSize3us", u"wdmFreeSizeName"), u"Card");
  // The slot's paper items follow the save: 1149 + 4n.
  EXPECT_EQ(ItemGetValue(context_, 1161), 4800u);
  // Each slot has four paper items, so slot 3 starts at 1149 + 12 = 1161 and its orientation is at
  // 1164.
  EXPECT_EQ(ItemGetValue(context_, 1164), 2u);

  // Both items are spoiled before the load: 1161 must be restored from the INI, while 936 must
  // keep its 1.
  ItemSetValue(context_, 1161, 0);
  ItemSetValue(context_, 936, 1);
  // The mask is kept to show that loading changes no bit but the loaded one.
  const DWORD mask = ChangeMaskGet(context_);
  FreeSizeLoadAll(context_);
  const FreeSizeRecord &slot = context_->work->freeSizes[3];
  EXPECT_STREQ(slot.userName, "Card");
  EXPECT_EQ(slot.width, 4800);
  EXPECT_EQ(slot.length, 7200);
  EXPECT_EQ(slot.tray, 4);
  EXPECT_EQ(slot.orientation, 2);
  // Only the records and paper items keep what was read.
  EXPECT_EQ(ItemGetValue(context_, 936), 1u);
  EXPECT_EQ(ItemGetValue(context_, 1161), 4800u);
  EXPECT_TRUE(ChangeMaskGet(context_) & CHANGE_MASK_FREE_SIZES_LOADED);
  EXPECT_EQ(ChangeMaskGet(context_) & ~CHANGE_MASK_FREE_SIZES_LOADED, mask & ~CHANGE_MASK_FREE_SIZES_LOADED);

  // Loaded once per context until the mask is cleared.
  ItemSetValue(context_, 1161, 5);
  FreeSizeLoadAll(context_);
  EXPECT_EQ(ItemGetValue(context_, 1161), 5u);

  ItemSetValue(context_, 936, 0);
  // Loading a single slot works although the loaded bit is set, and unlike the load of all slots
  // it fills the edit items such as 936.
  ASSERT_EQ(FreeSizeLoad(context_, 3), 1);
  EXPECT_EQ(ItemGetValue(context_, 936), 4800u);
  // The source items have keys of their own, which this section lacks.
  ItemSetString(context_, ItemFindDescriptor(context_, 940), u"old");
  FreeSizeLoadSrc(context_, 3);
  EXPECT_EQ(ItemText(940), u"");
}

TEST_F(SavedListsTest, FreeSizePaperMap) {
  struct {
    DWORD paper;
    int slot;
  } bySlot[] = {{390, 6}, {256, 10}, {448, 11}, {500, 0}, {384, 0}};
  // Papers from 384 up map by subtraction, as 390 - 384 = 6, while 256 and 448 have slots 10 and
  // 11. Paper 500 gives 0 just as 384 does, so a result of 0 alone does not identify the paper.
  for (auto c : bySlot) EXPECT_EQ(FreeSizeSlotFromPaperId(c.paper, context_), c.slot) << c.paper;
  EXPECT_EQ(FreeSizePaperIdFromSlot(11, 12, context_), 448u);
  // The second argument is an exclusive limit on the slot: 11 passes under 12 but not under 10,
  // and slot 10 fails at a limit of 10.
  EXPECT_EQ(FreeSizePaperIdFromSlot(11, 10, context_), 0u);
  EXPECT_EQ(FreeSizePaperIdFromSlot(2, 10, context_), 386u);
  EXPECT_EQ(FreeSizePaperIdFromSlot(10, 10, context_), 0u);
  EXPECT_TRUE(IsFreeSizePaperRange(393));
  EXPECT_FALSE(IsFreeSizePaperRange(394));
  EXPECT_EQ(FreeSizePaperTableCount(context_), 12);
  WCHAR section[LIST_KEY_CHARS];
  EXPECT_EQ(std::u16string(FreeSizeFormatSection(section, 9, context_)), u"FreeSize9us");
}

TEST_F(SavedListsTest, CaptureCustomSizeIntoRecord) {
  ItemSetValue(context_, 344, 6000);
  ItemSetValue(context_, 345, 9000);
  ItemSetValue(context_, 346, 3);
  ItemSetValue(context_, 347, 1);
  // Paper 448 belongs to slot 11, so the custom size items are copied into that record.
  FreeSizeCaptureCustom(context_, 448, 11);
  const FreeSizeRecord &r = context_->work->freeSizes[11];
  EXPECT_EQ(r.width, 6000);
  EXPECT_EQ(r.length, 9000);
  EXPECT_EQ(r.tray, 3);
  // Paper 500 does not belong to slot 10, so the record keeps its zero width although the custom
  // items still hold 6000.
  FreeSizeCaptureCustom(context_, 500, 10);
  EXPECT_EQ(context_->work->freeSizes[10].width, 0);
}

}  // namespace
