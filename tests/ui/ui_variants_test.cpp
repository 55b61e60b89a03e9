// The interface library's builds of settings-library operations, reached
// through the settings library's variant table.
#include <gtest/gtest.h>

#include "transfer_counter.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "transfer_counter.h"
#include "ui_printer_fixture.h"
#include "settings/checked_writes.h"
#include "settings/context_cache.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/paths.h"
#include "settings/settings_variants.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_library_variants.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/setup_services.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "plat/files.h"

namespace vorntest {
namespace {

// Compares the settings library's own builds of some operations with the interface library's
// builds of the same operations. UiVariantsInstall puts the latter into a variant table shared by
// the whole process, and UiVariantsRemove takes them out again. Calls such as
// FreeSizeDimsForDevmode go through that table, so the same call can answer differently before and
// after an install. The tests therefore take the library's result first, install, and call again;
// some call both builds directly instead. Item values and the devmode are edited in the fixture's
// context to set up each comparison.
class UiVariantsTest : public ModelContextTest {
 protected:
  void TearDown() override {
    // Some tests leave the interface builds installed, and a failed ASSERT can skip a removal, so
    // the table is reset here. This comes before the purge and the base tear-down, which then run
    // without the interface builds.
    SettingsVariantsInstall(nullptr);
    ContextCachePurge(TRUE);
    ModelContextTest::TearDown();
  }
  // The pointer refers to the context's own settings, so a write through it changes what the next
  // library call sees.
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context_->settings); }
};

TEST_F(UiVariantsTest, InstallReplacesEveryEntryAndRemoveRestoresTheLibrary) {
  // This has to be a copy: a reference to the table could show the installed entries instead of
  // the earlier ones.
  const SettingsVariants library = SettingsVariantsGet();
  UiVariantsInstall();
  const SettingsVariants &ui = SettingsVariantsGet();
  EXPECT_EQ(ui.contextCreate, &UiContextCreate);
  EXPECT_EQ(ui.contextClose, &UiContextClose);
  EXPECT_EQ(ui.walkRules, &UiMdWalkRules);
  EXPECT_EQ(ui.checkValue, &UiItemCheckValue);
  EXPECT_EQ(ui.qualityMacroLoad, &UiQualityMacroLoad);
  EXPECT_EQ(ui.applyFreeSizePaper, &UiDmApplyFreeSizePaper);
  EXPECT_EQ(ui.freeSizeDims, &UiFreeSizeDims);
  EXPECT_EQ(ui.appendValueText, &UiAppendValueText);
  UiVariantsRemove();
  const SettingsVariants &back = SettingsVariantsGet();
  EXPECT_EQ(back.checkValue, library.checkValue);
  EXPECT_EQ(back.appendValueText, library.appendValueText);
  EXPECT_EQ(back.freeSizeDims, library.freeSizeDims);
}

TEST_F(UiVariantsTest, ValueCheckHasNoFixedAcceptance) {
  // A keyword whose checks refuse both values (an on/off setting).
  MdImKeyword onOff{};
  onOff.type = MD_TYPE_BOOLEAN;
  struct Case {
    WORD item;
    ULONG_PTR value;
    int library, ui;
  };
  // The library accepts 160 for item 179 and 255 for item 134 although the on/off keyword refuses
  // them. With 1 and 254 the two builds agree, which ties the difference to those two values.
  const Case cases[] = {
      {179, 160, ITEM_CHECK_ALLOWED, ITEM_CHECK_REJECTED},
      {134, 255, ITEM_CHECK_ALLOWED, ITEM_CHECK_REJECTED},
      {179, 1, ITEM_CHECK_ALLOWED, ITEM_CHECK_ALLOWED},
      {134, 254, ITEM_CHECK_REJECTED, ITEM_CHECK_REJECTED},
  };
  for (const Case &c : cases) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, c.item);
    EXPECT_EQ(ItemCheckValueFull(d, c.item, c.value, &onOff, context_), c.library) << c.item << " " << c.value;
    EXPECT_EQ(UiItemCheckValue(d, c.item, c.value, &onOff, context_), c.ui) << c.item << " " << c.value;
  }
  // ItemValueAllowed reaches the installed check: with the model's own
  // keyword both builds accept a value the model lists.
  UiVariantsInstall();
  EXPECT_EQ(ItemValueAllowed(179, ItemGetValue(context_, 179), context_), ITEM_CHECK_ALLOWED);
}

// Quality macro 160 names the quality set listed as number 128: only the
// interface library's build takes it, and it loads the file through the
// set-up's loader.
TEST_F(UiVariantsTest, QualityMacro160LoadsTheSetListedAs128) {
  constexpr WORD kDitherLine = 988;  // wdmDitherTypeLine, a quality item of the work area
  WCHAR folder[260] = {};
  ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
  // The result is ignored because the call also fails when the folder already exists; a folder
  // that is really absent shows up when the file is saved.
  CreateDirectoryW(folder, nullptr);
  const std::u16string file = std::u16string(folder) + u"\\q128.rsq";
  // The value must be set before the save so that the file holds 2. Each case below puts the item
  // back to 0, so a 2 after loading can only have come from the file.
  ItemSetValue(context_, kDitherLine, 2);
  ASSERT_EQ(RstSaveSettingsFile(printer_, file.c_str(), LIST_CLASS_QUALITY, context_), 1);
  WCHAR key[LIST_KEY_CHARS];
  // This entry links number 128 to the file's path; the loader gets only the context, not the
  // path.
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), QualityFormatKey(key, 128), file.c_str(),
                             GetDriverIniPath(context_)));
  struct Case {
    const char *what;
    ULONG_PTR use, macro;
    void (*load)(DriverContext *);
    ULONG_PTR dither;
    int reads;  // settings-file sections read
  } cases[] = {
      {"the interface build takes 160", 1, 160, UiQualityMacroLoad, 2, 1},
      {"the library's build does not", 1, 160, DmUserMacroQualityImport, 0, 0},
      {"no user macro in use", 0, 160, UiQualityMacroLoad, 0, 0},
      {"161 names no quality set", 1, 161, UiQualityMacroLoad, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Created anew for each case, so the expected reads are those of one load. Zero reads shows
    // that a refused case did not read the file at all.
    TransferCounter transfers(context_);
    ItemSetValue(context_, kDitherLine, 0);
    ItemSetValue(context_, 176, c.use);    // qdmUseUserMacro
    ItemSetValue(context_, 179, c.macro);  // qdmUserPrintMacro
    c.load(context_);
    EXPECT_EQ(ItemGetValue(context_, kDitherLine), c.dither);
    EXPECT_EQ(transfers.Reads(), c.reads);
  }
}

TEST_F(UiVariantsTest, FreeSizeDimsTurnsTheDevmodesOwnPairInLandscape) {
  Dm()->dmFields |= DM_PAPERSIZE;
  // 256 is DMPAPER_USER, the paper size whose dimensions come from the devmode's width and length
  // fields.
  Dm()->dmPaperSize = 256;
  Dm()->dmPaperWidth = 1000;
  Dm()->dmPaperLength = 2000;
  ItemSetValue(context_, 85, 0);
  // 1 is portrait and 2 is landscape. For 1000 by 2000 the library answers 1000 by 2000 both
  // times, while the interface build answers 2000 by 1000 in landscape.
  for (SHORT orientation : {SHORT(1), SHORT(2)}) {
    Dm()->dmOrientation = orientation;
    PaperSize library{}, ui{};
    FreeSizeDimsForDevmode(context_, &library, 256);
    UiVariantsInstall();
    FreeSizeDimsForDevmode(context_, &ui, 256);
    // Removed within the pass, so that the landscape pass again takes its first measurement from
    // the library's build.
    UiVariantsRemove();
    EXPECT_EQ(library.width, 1000) << orientation;
    EXPECT_EQ(library.length, 2000) << orientation;
    EXPECT_EQ(ui.width, orientation == 2 ? 2000 : 1000) << orientation;
    EXPECT_EQ(ui.length, orientation == 2 ? 1000 : 2000) << orientation;
  }
}

TEST_F(UiVariantsTest, FreeSizePaperKeepsTheExchangeForTheDevmode) {
  Dm()->dmFields |= DM_PAPERSIZE;
  Dm()->dmPaperSize = 256;
  Dm()->dmPaperWidth = 1500;
  Dm()->dmPaperLength = 2500;
  Dm()->dmOrientation = 2;
  ASSERT_TRUE(DmApplyPaperSizeOriented(256, 8, context_, nullptr));
  // Kept now because the second call writes the same devmode fields and items. That call starts
  // from what the first one left; nothing is reset in between.
  const SHORT width = Dm()->dmPaperWidth, length = Dm()->dmPaperLength;
  const LONG sourceLength = LONG(ItemGetValue(context_, 40)), sourceWidth = LONG(ItemGetValue(context_, 41));
  UiVariantsInstall();
  ASSERT_TRUE(DmApplyPaperSizeOriented(256, 8, context_, nullptr));
  // The source-paper dots are exchanged in both builds; only the devmode's
  // fields differ.
  EXPECT_EQ(LONG(ItemGetValue(context_, 40)), sourceLength);
  EXPECT_EQ(LONG(ItemGetValue(context_, 41)), sourceWidth);
  // Compared crosswise: the interface build's width must equal the library's length, and the
  // reverse.
  EXPECT_EQ(Dm()->dmPaperWidth, length);
  EXPECT_EQ(Dm()->dmPaperLength, width);
  // With equal sides the crosswise checks would pass even if nothing had been exchanged.
  EXPECT_NE(width, length);
}

}  // namespace
}  // namespace vorntest
