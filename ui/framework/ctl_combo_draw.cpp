// The owner-drawn combo box (type 48): each entry's text, grey with the
// mark picture for an option a condition disables, or beside its picture
// from the list-picture table; the tip of the entry under the selection
// while the list is down.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/list_pictures.h"
#include "ui/framework/sheet_services.h"

namespace {

// The work area's text buffer.
constexpr DWORD kEntryChars = 1025;
static_assert(sizeof WorkArea::textBuffer / sizeof(WCHAR) == kEntryChars);

// Asks for the tip of the entry at the combo box's right edge, below it.
void RequestTip(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HWND combo = static_cast<HWND>(control->Window);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  if (!pageWindow || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
  RECT box{};
  GetWindowRect(combo, &box);
  POINT anchor{box.right, item.rcItem.top + box.bottom};
  ScreenToClient(pageWindow, &anchor);
  TipShow(context, control, pageWindow, anchor.x, anchor.y, int(item.itemID));
}

void DrawEntry(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  const bool disabled = CtlIsDisabled(control);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF background = GetSysColor(COLOR_WINDOW);
  if (disabled) {
    background = GetSysColor(COLOR_BTNFACE);
  } else if (selected) {
    background = GetSysColor(COLOR_HIGHLIGHT);
    RequestTip(context, page, control, item);
  }
  const COLORREF oldBackground = SetBkColor(dc, background);

  WCHAR local[kEntryChars];
  LPWSTR text = context && context->work ? context->work->textBuffer : local;
  CtlEntryText(static_cast<HWND>(control->Window), true, item.itemID, text, kEntryChars);

  CtlDrawChoiceEntry(context, page, control, item, text, ListPictureFor(control, WORD(item.itemData)));
  SetBkColor(dc, oldBackground);
}

}  // namespace

LONG_PTR CtlDrawnComboMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                              LPARAM lParam) {
  if (message != WM_DRAWITEM || !control || !lParam) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1))
    DrawEntry(context, page, control, item);
  CtlDrawEntryFocus(item);
  return 1;
}
