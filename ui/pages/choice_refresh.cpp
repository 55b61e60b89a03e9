// Choices shown on more than one page, rebuilt from their items on the
// pages that are open. A page never opened builds its controls from the
// items when it opens, so it is left alone.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/paper_setters.h"
#include "storage/saved_lists.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/feature_services.h"

namespace {

// A choice is named by page and control id together, since a control id alone is ambiguous: 2007
// and 2017 each occur on both the preset and the basic page.
struct PageControl {
  WORD page;
  WORD control;
};

constexpr WORD kPresetPage = 1001, kBasicPage = 1002, kEditPage = 1003, kFinishPage = 1004, kOthersPage = 1005,
               kMaintenancePage = 1007, kMasterPrintPage = 4016, kMasterPrint2Page = 4030, kCoverMarkPage = 1042;

constexpr PageControl kTrayChoices[] = {{kPresetPage, 2007}, {kBasicPage, 2007}};
constexpr PageControl kPaperChoices[] = {{kPresetPage, 2017}, {kPresetPage, 2023}, {kBasicPage, 2017}, {kBasicPage, 2053}};
constexpr PageControl kOutputChoices[] = {{kPresetPage, 2011}, {kBasicPage, 2066}};
constexpr PageControl kLayoutChoices[] = {{kEditPage, 2085}, {kEditPage, 2087}};
// The first two are lists whose selection may point past a deleted last
// entry.
constexpr PageControl kPresetChoices[] = {
    {kMaintenancePage, 2139}, {kPresetPage, 2001},       {kBasicPage, 2036},        {kBasicPage, 2388},
    {kEditPage, 2078},        {kEditPage, 2389},         {kFinishPage, 2095},       {kFinishPage, 2390},
    {kMasterPrintPage, 2921}, {kMasterPrintPage, 2924},  {kMasterPrint2Page, 3112}, {kMasterPrint2Page, 3113},
    {kOthersPage, 2109},      {kOthersPage, 2391},       {kCoverMarkPage, 2713},    {kCoverMarkPage, 2733},
};
// PresetChoicesRefresh tells the lists from the other controls by position alone, so these entries
// must stay at the front of kPresetChoices.
constexpr int kPresetListsFirst = 2;

constexpr WORD kFirstPresetOption = 119;
constexpr WORD kStampList = 2089;

// N is deduced from the array, so tables of different lengths share this loop. A control that is
// not found on an open page is skipped.
template <size_t N>
void Refresh(DriverContext *context, const PageControl (&pairs)[N]) {
  for (const PageControl &pair : pairs) {
    PageRecord *page = nullptr;
    if (ItemControl *control = CtlFindOnOpenPage(context, pair.page, pair.control, &page))
      CtlInitControl(context, page, control);
  }
}

}  // namespace

void TrayChoicesRefresh(DriverContext *context) { Refresh(context, kTrayChoices); }
void PaperChoicesRefresh(DriverContext *context) { Refresh(context, kPaperChoices); }
void OutputChoicesRefresh(DriverContext *context) { Refresh(context, kOutputChoices); }
void LayoutChoicesRefresh(DriverContext *context) { Refresh(context, kLayoutChoices); }

void PresetChoicesRefresh(DriverContext *context) {
  int index = 0;
  for (const PageControl &pair : kPresetChoices) {
    PageRecord *page = nullptr;
    ItemControl *control = CtlFindOnOpenPage(context, pair.page, pair.control, &page);
    // Counted before the skip below, so that an entry whose page is closed still uses up its place
    // in the table.
    const bool list = index++ < kPresetListsFirst;
    if (!control) continue;
    if (list) {
      const ULONG_PTR value = CtlGetValue(context, control);
      // Below the first entry is "no preset", which stays.
      const LONG_PTR entry = LONG_PTR(value) - kFirstPresetOption;
      // With 3 presets the valid values are 119 to 121: 122 gives entry 3 and is set back to 119,
      // while 118 gives -1 and stays. The signed subtraction is what makes that -1 rather than a
      // huge number.
      if (entry >= 0 && entry >= PresetGetCount(context))
        ItemSetByControl(context, control, kFirstPresetOption);
    }
    // Comes after the correction above, because the control is built from its item.
    CtlInitControl(context, page, control);
  }
}

void StampChoiceReset(DriverContext *context) {
  // With a current id of -1 the list is left untouched.
  if (DmCurrentWatermarkId(context) == -1) return;
  PageRecord *page = nullptr;
  ItemControl *list = CtlFindOnOpenPage(context, kEditPage, kStampList, &page);
  if (!list) return;
  // Resetting the combo box drops its old entries and its selection, so the fill that follows
  // starts from an empty list.
  SendMessageW(static_cast<HWND>(list->Window), CB_RESETCONTENT, 0, 0);
  CtlInitControl(context, page, list);
}
