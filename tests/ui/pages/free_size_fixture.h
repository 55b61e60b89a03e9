// A sheet context whose only hook row is the interface's user paper-size
// row, its page set set up, with the free-size dialogs opened as the page
// procedure runs them.
#pragma once

#include <string>

#include "model/hook_modules.h"
#include "../page_fixture.h"
#include "plat/controls.h"
#include "plat/files.h"
#include "settings/item_store.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_pages.h"
#include "ui/pages/free_size_module.h"
#include "ui/pages/hook_module_table.h"

namespace vorntest {

// Items of the user paper sizes.
inline constexpr WORD kItemPaperSize = 8;        // dmPaperSize
inline constexpr WORD kItemDefaultSource = 13;   // dmDefaultSource
inline constexpr WORD kItemOutPaperSize = 46;    // qdmOutPaperSize
inline constexpr WORD kItemDspUnit = 171;        // qdmDspUnit: 0 millimetres
inline constexpr WORD kItemPaperWidth = 340;     // qdmPaperFreeSizeWidth ... Orient
inline constexpr WORD kItemPaperLength = 341;
inline constexpr WORD kItemPaperTray = 342;
inline constexpr WORD kItemPaperOrient = 343;
inline constexpr WORD kItemPrintWidth = 344;     // qdmPrintFreeSizeWidth ... Orient
inline constexpr WORD kItemPrintLength = 345;
inline constexpr WORD kItemPrintTray = 346;
inline constexpr WORD kItemPrintOrient = 347;
inline constexpr WORD kItemInchLength = 594;     // qdmPaperINCHLength
inline constexpr WORD kItemInchWidth = 595;
inline constexpr WORD kItemSlotName = 935;       // wdmFreeSizeName ... Orient
inline constexpr WORD kItemSlotWidth = 936;
inline constexpr WORD kItemSlotLength = 937;
inline constexpr WORD kItemSlotTray = 938;
inline constexpr WORD kItemSlotOrient = 939;
inline constexpr WORD kItemInputType = 1048;     // wdmInputFreeSizeType
inline constexpr WORD kItemDspUnitShown = 1148;  // wdmDspUnit
inline constexpr ULONG_PTR kUserSize = 256;
inline constexpr WORD kTrayBypass = 4;           // a tray with limit rows
inline constexpr WORD kTrayAuto = 7;             // a tray without

class FreeSizeFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    sizeRow_ = UiHookModuleTable()[HOOK_ROW_CUSTOM_SIZE];
    context_->work->hookModules = &sizeRow_;
    context_->work->hookModuleCount = 1;
    PagePropertyList(context_, nullptr);
    // The lists are saved beside the printer's settings.
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
  }

  LONG Value(WORD item) { return LONG(DWORD(ItemGetValue(context_, item))); }
  void Set(WORD item, LONG value) { ItemSetValue(context_, item, ULONG_PTR(DWORD(value))); }
  PageRecord *Page(WORD pageId) { return GroupFind(context_, pageId); }
  ItemControl *Control(WORD pageId, WORD id) {
    return const_cast<ItemControl *>(GroupFindOptionByKey(context_, Page(pageId), id));
  }
  FreeSizeRecord &Slot(int n) { return context_->work->freeSizes[n]; }
  std::string SlotName(int n) { return Slot(n).userName; }

  // The custom size entered as the paper size, shown in millimetres or
  // inches, on a tray and orientation.
  void EnterUserSize(bool inches, WORD tray = kTrayBypass, WORD orientation = 1) {
    Set(kItemPaperSize, LONG(kUserSize));
    Set(kItemInputType, 1);
    Set(kItemDspUnit, inches ? 1 : 0);
    Set(kItemDspUnitShown, inches ? 1 : 0);
    Set(kItemPaperTray, tray);
    Set(kItemPaperOrient, orientation);
  }
  // The unit dialog's OK through the hook chain, the unit switched first.
  void SwitchUnit(bool inches) {
    Set(kItemDspUnit, inches ? 1 : 0);
    context_->activePageId = kPageUnit;
    EXPECT_EQ(CtlHookChain(context_, Page(kPageUnit), nullptr, WM_COMMAND, IDOK, 0), 0) << "the dialog closes";
  }
  // A notification of a control of the open dialog, as it sends it.
  void Notify(HWND dialog, WORD id, WORD code) {
    PageDialogProc(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }

  HookModule sizeRow_{};
};

}  // namespace vorntest
