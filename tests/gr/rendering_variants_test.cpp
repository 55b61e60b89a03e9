// The rendering build's versions of settings-library operations against
// the library's own: free sizes, slot writers, the output paper, the hook
// table, the item reset, the bidi result, the quality-set and settings-file
// imports, and the look-ups of the job header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "free_size_variants.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/paper_geometry.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "model_printer.h"
#include "printer_fixture.h"
#include "rendering_context.h"
#include "rendering_lookups.h"
#include "rendering_variants.h"
#include "settings/change_masks.h"
#include "settings/context_cache.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/printer_data.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

// These are item ids passed to the item store. Items 169 and 170 are set together by the reset, so
// the reset test checks both.
constexpr WORD kPaperSize = 8, kLanguageId = 169, kDspLanguageId = 170, kBiDirect = 730;
// The output-paper test walks six consecutive ids from each of the first two, 40 to 45 and 47 to
// 52. SetFreeSizeItems writes five from each name id, 935 to 939 and 940 to 944, so the two
// free-size groups adjoin without overlapping.
constexpr WORD kSrcFirst = 40, kDstFirst = 47, kOutFreeSizeName = 935, kSrcFreeSizeName = 940;
constexpr WORD kDstResolution = 38, kUserSetName = 947;

// The cast gives the checks one unsigned type to compare, whatever ItemGetValue returns.
DWORD Item(DriverContext *context, WORD id) { return DWORD(ItemGetValue(context, id)); }

// Each test gets a fresh printer and a context created while the rendering variants are installed.
// Most checks run the library's operation and the rendering one on the same context and compare
// the results. Some tests remove the variants midway to reach the library's behaviour through the
// same call, so removal has to be repeatable: TearDown removes them again.
class RenderingVariantsTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // The driver's work folder, where its INI files live.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
    // This must come before ContextCreate: the hook-table test expects the context's own table to
    // hold the rendering hooks already.
    GrVariantsInstall();
    printer_ = InstallPrinter(u"Variant Printer");
    context_ = ContextCreate(printer_, printer_, nullptr, 0x10000);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so the context may still be null
    // here. The variants are removed last, after the context, the cache and the printer fixture
    // have been taken down with them in place.
    if (context_) ContextRelease(context_);
    ContextCachePurge(TRUE);
    PrinterTest::TearDown();
    GrVariantsRemove();
  }

  // The buffer starts zeroed, so an item for which nothing is written reads as an empty string.
  std::u16string ItemText(WORD id) {
    char16_t text[300] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 300);
    return text;
  }
  // The five items of a free-size transfer from their first (name, width,
  // length, tray, orientation).
  void SetFreeSizeItems(WORD first, const char16_t *name, LONG width, LONG length, SHORT orientation) {
    // The name goes through the descriptor as a string, while the other four follow as plain
    // values at first + 1 to first + 4. For 935, the width is 936 and the orientation 939.
    ItemSetString(context_, ItemFindDescriptor(context_, first), name);
    ItemSetValue(context_, WORD(first + 1), DWORD(width));
    ItemSetValue(context_, WORD(first + 2), DWORD(length));
    ItemSetValue(context_, WORD(first + 3), 0);
    ItemSetValue(context_, WORD(first + 4), DWORD(orientation));
  }
  // A slot record as loaded, with the slots marked loaded so that nothing
  // reads them again from the INI.
  void SetSlot(int n, const char *name, LONG width, LONG length, SHORT orientation) {
    FreeSizeRecord &r = context_->work->freeSizes[n];
    std::memset(&r, 0, sizeof r);
    // At most 63 characters are copied into a record that was just cleared, so a longer name is
    // cut and still ends in a zero. The two display names stay empty.
    std::strncpy(r.userName, name, 63);
    r.width = width;
    r.length = length;
    r.orientation = orientation;
    ChangeMaskSet(context_, CHANGE_MASK_FREE_SIZES_LOADED);
  }
  // Only the path is built; the file need not exist. The folder is the one the context itself
  // uses, which matters to the quality-set load, as it refuses files from elsewhere.
  WString SettingsFile(const char16_t *name) {
    WCHAR folder[260] = {};
    EXPECT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    return WString(folder) + u"\\" + name;
  }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(RenderingVariantsTest, FreeSizeDimsTurnWithTheSlotWhereTheLibraryDoesNot) {
  struct Case {
    const char *name;
    SHORT orientation;
    bool raw;
  } cases[] = {
      {"portrait slot", 1, false}, {"landscape slot", 2, false},
      {"portrait slot, raw", 1, true}, {"landscape slot, raw", 2, true},
  };
  // Paper ids map to slots by an offset of 384 in these tests: slot 2 is saved here and read back
  // as paper 386, just as 385 goes with slot 1 and 387 with slot 3.
  for (const Case &c : cases) {
    SetFreeSizeItems(kOutFreeSizeName, u"Slot", 4800, 7200, c.orientation);
    ASSERT_EQ(FreeSizeSave(context_, 2), 1) << c.name;
    PaperSize library{}, rendering{};
    if (c.raw) {
      FreeSizeDimsRaw(context_, &library, 386);
      GrFreeSizeDimsRaw(context_, &rendering, 386);
    } else {
      EXPECT_EQ(FreeSizeDims(context_, &library, 386, 0), 1);
      EXPECT_EQ(GrFreeSizeDims(context_, &rendering, 386, 0), 1);
    }
    // With equal sides a turned size would look the same as an unturned one, and the comparison
    // below would prove nothing.
    ASSERT_NE(library.width, library.length) << c.name;
    // The library's answer is the reference: a portrait slot must match it exactly, and a
    // landscape slot must give the same two numbers exchanged.
    const PaperSize want = c.orientation == 2 ? PaperSize{library.length, library.width} : library;
    EXPECT_EQ(rendering.width, want.width) << c.name;
    EXPECT_EQ(rendering.length, want.length) << c.name;
  }
}

TEST_F(RenderingVariantsTest, SlotWritersPutTheItemsNameIntoAllThreeFields) {
  struct Case {
    const char *name;
    WORD first;
    void (*rendering)(DriverContext *, int);
    void (*library)(DriverContext *, int);
  } cases[] = {
      {"output items", kOutFreeSizeName, GrFreeSizeItemsToSlot, FreeSizeItemsToSlot},
      {"source items", kSrcFreeSizeName, GrFreeSizeSrcItemsToSlot, FreeSizeSrcItemsToSlot},
  };
  for (const Case &c : cases) {
    SetFreeSizeItems(c.first, u"Poster", 4800, 7200, 2);
    c.library(context_, 4);
    // The record is copied by value because the rendering writer fills the same slot 4 next and
    // would overwrite the library's result.
    const FreeSizeRecord library = context_->work->freeSizes[4];
    c.rendering(context_, 4);
    const FreeSizeRecord &r = context_->work->freeSizes[4];
    EXPECT_STREQ(r.userName, "Poster") << c.name;
    EXPECT_STREQ(r.displayName, "Poster") << c.name;
    EXPECT_STREQ(r.displayName2, "Poster") << c.name;
    EXPECT_EQ(r.width, 4800) << c.name;
    EXPECT_EQ(r.length, 7200) << c.name;
    EXPECT_EQ(r.orientation, 2) << c.name;
    // The library names the slot from the resource strings instead.
    EXPECT_STRNE(library.displayName, "Poster") << c.name;
  }
}

TEST_F(RenderingVariantsTest, OutputPaperSameAsInputTakesTheInputItems) {
  struct Case {
    const char *name;
    SHORT inputPaper;
    bool slotToItems;
  } cases[] = {{"standard input paper", 9, false}, {"free-size input paper", 385, true}};
  for (const Case &c : cases) {
    SetSlot(1, "Banner", 4800, 9600, 1);
    SetFreeSizeItems(kOutFreeSizeName, u"", 0, 0, 0);
    // The input paper decides whether a slot is involved. Paper 385 stands for slot 1, so its name
    // "Banner" must reach the output items, while paper 9 must leave the output name empty.
    reinterpret_cast<DEVMODEW *>(context_->settings)->dmPaperSize = c.inputPaper;
    for (WORD i = 0; i < 6; ++i) {
      // Each source item gets its own value, 1000 to 1005, and each destination item a 1, so a
      // skipped or misplaced copy shows up at its position.
      ItemSetValue(context_, WORD(kSrcFirst + i), 1000u + i);
      ItemSetValue(context_, WORD(kDstFirst + i), 1);
    }
    // The snapshot shows that the transfer leaves the slot alone: data may go from slot to items,
    // but not back.
    const FreeSizeRecord before = context_->work->freeSizes[1];
    GrDmApplyFreeSizeOutPaper(1024, 46, context_, nullptr);
    for (WORD i = 0; i < 6; ++i) EXPECT_EQ(Item(context_, WORD(kDstFirst + i)), 1000u + i) << c.name << " " << i;
    EXPECT_EQ(std::memcmp(&before, &context_->work->freeSizes[1], sizeof before), 0) << c.name;
    EXPECT_EQ(ItemText(kOutFreeSizeName), c.slotToItems ? u"Banner" : u"") << c.name;
  }
}

TEST_F(RenderingVariantsTest, AFreeSizeOutputPaperTurnsWithItsOwnSlot) {
  // The document's orientation stays portrait for both passes, so a turn can only come from the
  // slot's own orientation.
  reinterpret_cast<DEVMODEW *>(context_->settings)->dmOrientation = 1;
  for (SHORT orientation : {SHORT(1), SHORT(2)}) {
    SetSlot(3, "Wide", 4800, 9600, orientation);
    DmApplyOutPaperSizeLibrary(387, 46, context_, nullptr);
    // The library's results are read before the next call, which writes the same two items.
    const DWORD libraryLength = Item(context_, kDstFirst), libraryWidth = Item(context_, kDstFirst + 1);
    ASSERT_NE(libraryLength, libraryWidth);
    GrDmApplyFreeSizeOutPaper(387, 46, context_, nullptr);
    const bool turned = orientation == 2;
    // For a landscape slot the two items trade values; for a portrait slot they equal the
    // library's.
    EXPECT_EQ(Item(context_, kDstFirst), turned ? libraryWidth : libraryLength) << orientation;
    EXPECT_EQ(Item(context_, kDstFirst + 1), turned ? libraryLength : libraryWidth) << orientation;
  }
}

TEST_F(RenderingVariantsTest, TheHookTableAnswersNothingForSheetAndDeviceQueryEvents) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  const HookModule *rendering = GrHookModuleTable();
  // The rendering table is returned without a count, so the loop indexes it by the library's. The
  // assertion ties that count to the constant first.
  ASSERT_EQ(count, LONG(HOOK_MODULE_COUNT));
  for (LONG row = 0; row < count; ++row) {
    EXPECT_EQ(rendering[row].command, library[row].command) << row;
    EXPECT_EQ(rendering[row].stateSize, library[row].stateSize) << row;
    // Only these three rows may differ, and only in their event function. Command and state size
    // must agree in every row.
    const bool replaced = row == HOOK_ROW_CUSTOM_SIZE || row == HOOK_ROW_CHAPTER || row == HOOK_ROW_LIMIT;
    EXPECT_EQ(rendering[row].event != library[row].event, replaced) << row;
  }
  // The rendering context copies this table.
  ASSERT_NE(context_->work->hookModules, nullptr);
  EXPECT_EQ(context_->work->hookModules[HOOK_ROW_LIMIT].event, GrLimitEventHook);
  EXPECT_EQ(context_->work->hookModules[HOOK_ROW_CUSTOM_SIZE].event, GrCustomSizeEventHook);

  HookWordEvent answer{0};
  // The same structure goes to both hooks in turn. The rendering hook must leave the 0 in place,
  // and the library's hook then sets it to 1, which shows that the event does have an answer to
  // suppress.
  EXPECT_EQ(GrLimitEventHook(context_, HOOK_EVT_OPTION_ANSWER, &answer, nullptr), 0u);
  EXPECT_EQ(answer.word, 0u);
  EXPECT_EQ(LimitEventHook(context_, HOOK_EVT_OPTION_ANSWER, &answer, nullptr), 1u);
  EXPECT_EQ(answer.word, 1u);
  // The -5 is a marker: if the hook wrote a result, it would no longer be there.
  HookDeviceRefreshEvent refresh{nullptr, -5};
  EXPECT_EQ(GrLimitEventHook(context_, HOOK_EVT_DEVICE_REFRESH, &refresh, nullptr), 0u);
  EXPECT_EQ(refresh.result, -5);
  HookWordEvent paperClass{0};
  // Not every event is silenced: the paper class is still answered, both in the return value and
  // in the word.
  EXPECT_EQ(GrLimitEventHook(context_, HOOK_EVT_STANDARD_PAPER_CLASS, &paperClass, nullptr), 1u);
  EXPECT_EQ(paperClass.word, 1u);
  HookPageNodeEvent node{nullptr, nullptr};
  // Event 47 returns 0 even with a node to fill, whereas 46 still returns 1 and must cope with a
  // null argument.
  EXPECT_EQ(GrCustomSizeEventHook(context_, 47, &node, nullptr), 0u);
  EXPECT_EQ(GrCustomSizeEventHook(context_, 46, nullptr, nullptr), 1u);

  // The chapter default trays keep their values.
  for (WORD id : {10278, 10279, 10280}) ItemSetValue(context_, id, 7);
  // The broadcast goes through the context rather than calling a hook directly, so this checks the
  // table in use. The 7s are markers that a handler setting default trays would replace.
  HookBroadcastEvent(context_, HOOK_EVT_TRAY_ANSWER_BEGIN, nullptr);
  for (WORD id : {10278, 10279, 10280}) EXPECT_EQ(Item(context_, id), 7u) << id;
}

TEST_F(RenderingVariantsTest, TheResetTakesTheLanguageOfThePrintersHelpFile) {
  const WString help = u"VORNgm.chm";
  // The size is in bytes and includes the terminating zero: ten characters and the zero make 22.
  // Type 1 is a registry string.
  ASSERT_TRUE(PrnDataSetTyped(printer_, help.c_str(), DWORD((help.size() + 1) * 2), 1, u"HelpFileName"));
  const DWORD copies = Item(context_, 12);
  ItemSetValue(context_, 12, copies + 6);
  // The language starts at a value other than the expected 4, so the reset has to write it.
  ItemSetValue(context_, kLanguageId, 9);
  GrResetItemsToModelDefaults(context_);
  EXPECT_EQ(Item(context_, 12), copies);
  EXPECT_EQ(Item(context_, kLanguageId), 4u);
  EXPECT_EQ(Item(context_, kDspLanguageId), 4u);
  // The library's default-setting step reaches it through the variants.
  ItemSetValue(context_, 12, copies + 6);
  // The copies were moved off their default again, so they can only return to it if this call runs
  // a reset.
  DmSetDefaults(context_);
  EXPECT_EQ(Item(context_, 12), copies);
  EXPECT_EQ(Item(context_, kDspLanguageId), 4u);
}

TEST_F(RenderingVariantsTest, TheBidiResultFollowsTheStoredSwitch) {
  struct Case {
    DWORD serverClient, printerData;
    int ini;  // -1: the INI has no "BidiFlag"
    DWORD want;
  } cases[] = {
      {0, 1, -1, 1}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 1},
  };
  for (const Case &c : cases) {
    DmSetServerClientMode(context_, c.serverClient);
    ASSERT_TRUE(PrnDataSet(printer_, &c.printerData, sizeof c.printerData, u"BidiFlag"));
    // The flag of the previous case would otherwise still be there and spoil the cases marked -1.
    BidiIniDeleteSection(context_);
    if (c.ini >= 0) BidiIniWriteFlag(context_, c.ini);
    // The item starts at the opposite of the expected value, so a call that does nothing fails the
    // case.
    DmSetBiDirect(context_, c.want ? 0 : 1);
    GrBidiResultFromStoredFlag(context_);
    EXPECT_EQ(Item(context_, kBiDirect), c.want) << c.serverClient << c.printerData << c.ini;
  }
}

TEST_F(RenderingVariantsTest, AQualitySetLoadsWithoutTheUserSetName) {
  const WString file = SettingsFile(u"q0.rsd");
  LPCWSTR ini = GetDriverIniPath(context_);
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"QualityList0", file.c_str(), ini));
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"QualityList0Name", u"Photo", ini));
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"QualityList1", u"C:\\elsewhere\\q0.rsd", ini));
  const DWORD saved = Item(context_, kDstResolution);
  ASSERT_EQ(QualityListSave(context_, 0), 1);
  // The outside file is a byte copy of the good one, so its location is the only reason left for
  // refusing it.
  WriteFile(u"C:\\elsewhere\\q0.rsd", ReadFile(file));
  // The refused key comes first. "QualityList" has 11 characters, so key[11] below is the digit
  // that tells the two keys apart.
  for (const char16_t *key : {u"QualityList1", u"QualityList0"}) {
    ItemSetValue(context_, kDstResolution, saved + 1);
    // The "x" is a marker that must survive the load whether or not the file is taken.
    ItemSetString(context_, ItemFindDescriptor(context_, kUserSetName), u"x");
    GrQualityListLoadByKey(context_, key);
    // A file outside the settings folders is not taken.
    const bool taken = key[11] == u'0';
    EXPECT_EQ(Item(context_, kDstResolution), taken ? saved : saved + 1) << taken;
    EXPECT_EQ(ItemText(kUserSetName), u"x");
  }
  // The library's load by number reaches the installed build's version;
  // without it the library names the user set.
  for (bool rendering : {true, false}) {
    // The rendering pass has to run first, since nothing in the loop installs the variants again.
    if (!rendering) GrVariantsRemove();
    ItemSetValue(context_, kDstResolution, saved + 1);
    ItemSetString(context_, ItemFindDescriptor(context_, kUserSetName), u"x");
    QualityListLoad(context_, 0);
    EXPECT_EQ(Item(context_, kDstResolution), saved) << rendering;
    EXPECT_EQ(ItemText(kUserSetName), rendering ? u"x" : u"Photo") << rendering;
  }
}

TEST_F(RenderingVariantsTest, APlainImportStoresTheSourceSlotUnderItsOwnName) {
  WCHAR section[LIST_KEY_CHARS];
  SetFreeSizeItems(kSrcFreeSizeName, u"Banner", 4800, 9600, 1);
  // The slot's section is written before paper 385 is selected and the settings are saved, so that
  // the import can find slot 1 behind that paper.
  ASSERT_EQ(ListSectionExport(context_, FreeSizeFormatSection(section, 1, context_), LIST_CLASS_FREE_SIZE_SRC), 1);
  ItemSetValue(context_, kPaperSize, 385);
  const WString file = SettingsFile(u"plain.rsd");
  ASSERT_EQ(RstSaveSettingsFile(printer_, file.c_str(), 0, context_), 1);
  for (bool rendering : {true, false}) {
    // The library's name for the import reaches the installed build's.
    if (!rendering) GrVariantsRemove();
    ItemSetValue(context_, kPaperSize, 9);
    // The paper was set back to 9 and the slot is cleared here, so both must be restored by the
    // import and nothing is left over from the previous pass.
    std::memset(&context_->work->freeSizes[1], 0, sizeof(FreeSizeRecord));
    ASSERT_EQ(RstImportFile(printer_, file.c_str(), 0, context_), 1) << rendering;
    EXPECT_EQ(Item(context_, kPaperSize), 385u) << rendering;
    const FreeSizeRecord &r = context_->work->freeSizes[1];
    char name[64] = {};
    // The expected name is taken from the items the import filled, not from a literal, so the
    // check is that slot and items agree. The characters are narrowed one by one, which suits
    // plain ASCII names only.
    const std::u16string text = ItemText(kSrcFreeSizeName);
    for (size_t i = 0; i < text.size() && i < 63; ++i) name[i] = char(text[i]);
    EXPECT_STREQ(r.userName, name) << rendering;
    // The library names the slot from the resource strings.
    EXPECT_EQ(std::string(r.displayName) == name, rendering) << r.displayName;
    EXPECT_EQ(std::string(r.displayName2) == name, rendering) << r.displayName2;
  }
  // The last pass removed the variants; this puts back the state SetUp left.
  GrVariantsInstall();
}

TEST_F(RenderingVariantsTest, KeywordLookUps) {
  const std::pair<WORD, WORD> types[] = {
      {7, 1}, {8, 1}, {12, 8}, {13, 1}, {18, 1}, {1, 0x10}, {55, 4}, {2, 0},
  };
  for (const auto &[item, type] : types) EXPECT_EQ(GrMdKeywordType(item, context_), type) << item;

  ASSERT_NE(context_->image, nullptr);
  auto *first = MdPtr<const MdImKeyword>(context_->image->keywords);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GrFindUiKeyword(first->symbol, first->sharedFrom, context_), first);
  // A matching symbol is not enough for an ordinary keyword: the sub-id must match too. The cast
  // keeps the sum within 16 bits.
  EXPECT_EQ(GrFindUiKeyword(first->symbol, WORD(first->sharedFrom + 777), context_), nullptr);
  EXPECT_EQ(GrFindUiKeyword(0xFFFF, 0, context_), nullptr);
  EXPECT_EQ(GrFindUiKeyword(first->symbol, first->sharedFrom, nullptr), nullptr);
}

// The shipped model has no Identity keyword: a variant makes the back-cover
// type one that offers the cover type's choices.
TEST_F(RenderingVariantsTest, AnIdentityKeywordAnswersEverySubId) {
  // This printer and context are separate from the fixture's, and TearDown knows nothing of them,
  // so the test releases both itself.
  HANDLE printer = vorntest::OpenModelVariantPrinter("identity_keyword", u"Identity Printer");
  ASSERT_NE(printer, nullptr);
  DriverContext *context = ContextCreate(printer, printer, nullptr, 0x10000);
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->image, nullptr);
  const MdImKeyword *identity = nullptr;
  for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
    // Bit 0x1000 marks an Identity keyword and the lower bits keep the ordinary type, as in 0x1001
    // for PickOne.
    if (k->type & 0x1000) identity = k;
  }
  ASSERT_NE(identity, nullptr);
  // For an Identity keyword, sharedFrom holds the symbol of the keyword whose choices it offers,
  // so it serves as the symbol to look up here.
  const MdImKeyword *shared = GrFindUiKeyword(identity->sharedFrom, 0, context);
  ASSERT_NE(shared, nullptr);  // the cover type, an ordinary keyword
  EXPECT_NE(shared, identity);
  EXPECT_EQ(shared->type, 1);  // PickOne
  EXPECT_EQ(identity->type, 0x1001);  // Identity with the shared keyword's type
  EXPECT_EQ(identity->options, shared->options);

  // The sub-ids cover both ends of the 16-bit range, the keyword's own sharedFrom and an arbitrary
  // value; none may affect the answer.
  for (WORD subId : {WORD(0), WORD(1), identity->sharedFrom, WORD(777), WORD(0xFFFF)}) {
    SCOPED_TRACE(subId);
    EXPECT_EQ(GrFindUiKeyword(identity->symbol, subId, context), identity);
  }
  // An ordinary keyword answers its own sub-id only.
  EXPECT_EQ(GrFindUiKeyword(shared->symbol, 777, context), nullptr);
  ContextRelease(context);
  ClosePrinter(printer);
}

TEST_F(RenderingVariantsTest, TheLogFileNameComesFromPrinterData) {
  WCHAR name[64] = {};
  // No log file name has been stored yet, so the look-up must report 0 rather than an empty name.
  EXPECT_EQ(GrPrnGetLogFileName(name, sizeof name, context_), 0);
  const WString log = u"vorngr.log";
  ASSERT_TRUE(PrnDataSetTyped(printer_, log.c_str(), DWORD((log.size() + 1) * 2), 1, u"LogFileName"));
  EXPECT_EQ(GrPrnGetLogFileName(name, sizeof name, context_), 1);
  EXPECT_EQ(WString(name), log);
  EXPECT_EQ(GrPrnGetLogFileName(nullptr, sizeof name, context_), 0);
  EXPECT_EQ(GrPrnGetLogFileName(name, 0, context_), 0);
  // A value longer than the buffer fails the read.
  WCHAR small[4] = {};
  // The capacity is given in bytes: the stored name takes 22 and this buffer has 8.
  EXPECT_EQ(GrPrnGetLogFileName(small, sizeof small, context_), 0);
}

}  // namespace
