// The interface library's builds of settings-library operations, reached
// through the settings library's variant table.
#include <gtest/gtest.h>

#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "ui_printer_fixture.h"
#include "settings/checked_writes.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"
#include "settings/settings_variants.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_library_variants.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_variants.h"

namespace vorntest {
namespace {

class UiVariantsTest : public ModelContextTest {
 protected:
  void TearDown() override {
    SettingsVariantsInstall(nullptr);
    ContextCachePurge(TRUE);
    ModelContextTest::TearDown();
  }
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context_->settings); }
};

TEST_F(UiVariantsTest, InstallReplacesEveryEntryAndRemoveRestoresTheLibrary) {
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

TEST_F(UiVariantsTest, FreeSizeDimsTurnsTheDevmodesOwnPairInLandscape) {
  Dm()->dmFields |= DM_PAPERSIZE;
  Dm()->dmPaperSize = 256;
  Dm()->dmPaperWidth = 1000;
  Dm()->dmPaperLength = 2000;
  ItemSetValue(context_, 85, 0);
  for (SHORT orientation : {SHORT(1), SHORT(2)}) {
    Dm()->dmOrientation = orientation;
    PaperSize library{}, ui{};
    FreeSizeDimsForDevmode(context_, &library, 256);
    UiVariantsInstall();
    FreeSizeDimsForDevmode(context_, &ui, 256);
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
  const SHORT width = Dm()->dmPaperWidth, length = Dm()->dmPaperLength;
  const LONG sourceLength = LONG(ItemGetValue(context_, 40)), sourceWidth = LONG(ItemGetValue(context_, 41));
  UiVariantsInstall();
  ASSERT_TRUE(DmApplyPaperSizeOriented(256, 8, context_, nullptr));
  // The source-paper dots are exchanged in both builds; only the devmode's
  // fields differ.
  EXPECT_EQ(LONG(ItemGetValue(context_, 40)), sourceLength);
  EXPECT_EQ(LONG(ItemGetValue(context_, 41)), sourceWidth);
  EXPECT_EQ(Dm()->dmPaperWidth, length);
  EXPECT_EQ(Dm()->dmPaperLength, width);
  EXPECT_NE(width, length);
}

}  // namespace
}  // namespace vorntest
