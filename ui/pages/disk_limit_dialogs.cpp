// The disk-limit and hidden-function dialogs store their values straight
// into printer data. A write the spooler refuses is shown with the
// system's text and keeps the dialog open, so nothing looks stored that
// is not.
#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/dialog_fields.h"
#include "ui/pages/print_type_module.h"

namespace {

constexpr WORD kDiskLimitPage = 4029, kHiddenFunctionsPage = 1065;
constexpr WORD kDiskLimitEdit = 3110;
constexpr WORD kItemDiskSpace = 681, kItemHidden3 = 450, kItemHidden4 = 451, kItemHidden5 = 452;

// Returns the spooler's error code, 0 for success, so callers can test the result directly as a
// condition.
DWORD WriteDword(DriverContext *context, LPCWSTR name, DWORD value) {
  return SetPrinterDataW(context->printer, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<BYTE *>(&value),
                         sizeof value);
}

// A value that is 0 is not kept at all.
DWORD WriteOrDelete(DriverContext *context, LPCWSTR name, WORD item) {
  const DWORD value = DWORD(ItemGetValue(context, item));
  if (value) return WriteDword(context, name, value);
  const DWORD result = DeletePrinterDataW(context->printer, const_cast<LPWSTR>(name));
  // Deleting a value that was not stored already gives the wanted state, so it counts as success.
  return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

// The 1 is passed up as the message's result and keeps the dialog open.
LONG_PTR Refused(DriverContext *context, HWND dialog, DWORD error) {
  UiErrorBox(context, error, dialog);
  return 1;
}

LONG_PTR DiskLimitOk(DriverContext *context, PageRecord *page) {
  HWND dialog = PageWindowOf(page);
  const LONG limit = LONG(ItemGetValue(context, kItemDiskSpace));
  // -1 is not written: the focus goes back to the edit field and the dialog stays open. A limit of
  // 0 is stored as 0, unlike the values that go through WriteOrDelete.
  if (limit == -1) {
    SetFocus(GetDlgItem(dialog, kDiskLimitEdit));
    return 1;
  }
  if (DWORD error = WriteDword(context, u"DiskLimit", DWORD(limit))) return Refused(context, dialog, error);
  return 0;
}

LONG_PTR HiddenFunctionsOk(DriverContext *context, PageRecord *page) {
  HWND dialog = PageWindowOf(page);
  // Each write takes effect at once, so this value is already stored or deleted if the next one is
  // refused. Pressing OK again simply repeats both.
  if (DWORD error = WriteOrDelete(context, u"QMFSave", kItemHidden3)) return Refused(context, dialog, error);
  if (DWORD error = WriteOrDelete(context, u"QDFSave", kItemHidden4)) return Refused(context, dialog, error);
  // Reached only after both writes succeeded. Cancelling the nested dialog keeps this one open but
  // does not take those writes back.
  if (ItemGetValue(context, kItemHidden5) && SubDialogOpen(context, 4, kDiskLimitPage, dialog) == IDCANCEL) {
    PageRefresh(context, page, 0);
    return 1;
  }
  return 0;
}

}  // namespace

LONG_PTR DiskLimitDialogsMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                 WPARAM wParam, LPARAM) {
  if (page->PageId == kDiskLimitPage) {
    // Of the messages for a control, only a paste into the limit field is answered with 1, as
    // handled; the others get 0.
    if (control) return control->ControlId == kDiskLimitEdit && message == WM_PASTE;
    return message == WM_COMMAND && LOWORD(wParam) == IDOK ? DiskLimitOk(context, page) : 0;
  }
  if (page->PageId == kHiddenFunctionsPage && !control && message == WM_COMMAND && LOWORD(wParam) == IDOK)
    return HiddenFunctionsOk(context, page);
  return 0;
}
