// The quality module's message hook: which page's handler a message goes
// to, the name edits that take the focus, and the dialogs that bind their
// controls when they open.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "ui/pages/quality_module.h"

namespace {

constexpr WORD kPagePrintQuality = 1006;
constexpr WORD kPageUserQuality = 1021;
constexpr WORD kPageSaveQuality = 1033;
constexpr WORD kPageIcmMode = 4010;
constexpr WORD kPageChangeProfile = 4012;
constexpr WORD kPageDensity = 4024;
constexpr WORD kControlSetList = 2134;
constexpr UINT kMsgFocusName = 32775;

constexpr WORD kItemAdjustMode = 128;
constexpr WORD kItemAdjustObject = 129;

bool FocusNameEdit(DriverContext *context, PageRecord *page, WORD controlId) {
  const ItemControl *edit = GroupFindOptionByKey(context, page, controlId);
  if (edit && edit->Window) SetFocus(static_cast<HWND>(edit->Window));
  return true;
}

// The set dialog opens with its controls on the items in force.
void BindInForce(DriverContext *context) {
  const DWORD mode = DWORD(ItemGetValue(context, kItemAdjustMode));
  const DWORD object = DWORD(ItemGetValue(context, kItemAdjustObject));
  if (mode == 0) HookBroadcastCommand(context, 108);
  else if (mode == 1 && object <= 2) HookBroadcastCommand(context, WORD(104 + object));
}

}  // namespace

LONG_PTR QualityModuleMessage(DriverContext *context, void *pageRecord, void *controlRecord, UINT message,
                              ULONG_PTR wParam, LONG_PTR lParam, void *) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  auto *control = static_cast<ItemControl *>(controlRecord);
  if (!page) {
    // The set list's rows hold a picture and a name beside it.
    auto *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
    if (message != WM_MEASUREITEM || !measure || measure->CtlID != kControlSetList) return 0;
    measure->itemHeight *= 2;
    return 1;
  }
  if (!context) return 0;
  if (message == kMsgFocusName) {
    if (page->PageId == kPageUserQuality) return FocusNameEdit(context, page, 2281);
    if (page->PageId == kPageSaveQuality) return FocusNameEdit(context, page, 2455);
    return 0;
  }
  switch (page->PageId) {
    case kPagePrintQuality:
      return control ? QualityListControls(context, page, control, message, wParam, lParam) : 0;
    case kPageUserQuality:
      if (!control && message == WM_INITDIALOG) BindInForce(context);
      return 0;
    case kPageDensity:
      if (!control && message == WM_INITDIALOG) HookBroadcastCommand(context, 308);
      return 0;
    default:
      if (page->PageId >= kPageIcmMode && page->PageId <= kPageChangeProfile)
        return ProfilePageMessage(context, page, control, message, wParam, lParam);
      return 0;
  }
}
