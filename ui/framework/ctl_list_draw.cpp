// The owner-drawn lists: the drawn list (type 47) shows each option as its
// picture or as its text, marked when a condition disables it; the check
// list (type 49) shows a box and a text per row and switches the row's own
// item on a click or the space key.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Answers the colour, draw and input messages of the two list types through one message function
// each. Both find the option id of an entry in its item data and use it to fetch the string or
// picture, while the check list also uses the row number to find the item that the row switches.
// Drawing reads the item store afresh, so a toggle just writes the item and invalidates the list.
// Colours changed on the device context or in the UI work area are put back after drawing.
constexpr DWORD kEntryChars = 1025;
constexpr DWORD kPictureEntries = 0x8000000;  // CtlFlags: the entries are pictures
constexpr DWORD kPictureOnFill = 0x59;        // transparent over the fill, centred
constexpr DWORD kPictureTransparent = 0x1;
// The check list's boxes: unchecked, unchecked disabled, checked, checked
// disabled.
constexpr WORD kBoxOff = 7001, kBoxOffDisabled = 7002, kBoxOn = 7003, kBoxOnDisabled = 7004;

HWND WindowOf(const ItemControl *control) { return static_cast<HWND>(control->Window); }

// The list's background: the face brush while disabled, else white.
LONG_PTR ListColour(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam) {
  // The page gets this message for its other list boxes too, so the sender's window is compared
  // first. The brushes used here are shared or stock objects and must not be deleted by this code.
  if (reinterpret_cast<HWND>(lParam) != WindowOf(control) || !page) return 0;
  const UiWorkArea *ui = UiWork(context);
  HGDIOBJ brush = CtlIsDisabled(control) && ui ? static_cast<HGDIOBJ>(ui->faceBrush) : GetStockObject(WHITE_BRUSH);
  SetWindowLongPtrW(static_cast<HWND>(page->PageWindow), DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
  return 1;
}

bool DrawsEntry(const DRAWITEMSTRUCT &item) {
  // A request that only moves the focus needs no new contents. Entry -1 stands for an empty list,
  // and item data 0 means that no option id was attached.
  return (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1) && item.itemData != 0;
}

void Fill(HDC dc, const RECT &box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

LPWSTR TextBuffer(DriverContext *context, LPWSTR local) {
  // The shared buffer is overwritten by its next user, so the text has to be drawn before anything
  // else fetches a string. The local array serves when there is no work area.
  return context && context->work ? context->work->textBuffer : local;
}

void DrawListEntry(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  const bool disabled = CtlIsDisabled(control);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Disabled is tested before selected, so a disabled list shows no highlight.
  const COLORREF fill = GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  Fill(dc, item.rcItem, fill);
  const WORD option = WORD(item.itemData);
  if (control->CtlFlags & kPictureEntries) {
    UiWorkArea *ui = UiWork(context);
    const DWORD face = ui ? ui->faceColor : 0;
    // The picture is drawn transparently over the face colour, so that colour is swapped for the
    // entry's fill during the call and restored after it. Otherwise other pictures would be drawn
    // over this entry's colour.
    if (ui) ui->faceColor = fill;
    const RECT &box = item.rcItem;
    UiDrawPictureThemed(context, page, control, dc, &box, (box.left + box.right) / 2, (box.top + box.bottom) / 2,
                        option, kPictureOnFill, FALSE);
    if (ui) ui->faceColor = face;
    return;
  }
  WCHAR local[kEntryChars];
  LPWSTR text = TextBuffer(context, local);
  ResGetString(context, option, text, kEntryChars, TRUE);
  const COLORREF oldBackground = SetBkColor(dc, fill);
  CtlDrawChoiceEntry(context, page, control, item, text, 0);
  SetBkColor(dc, oldBackground);
}

// The item a check-list row switches; 0 past the list of the type data.
WORD RowItem(const ItemControl *control, UINT row) {
  const WORD *items = control->TypeData;
  // The type data is a list of item ids ended by 0. With 12, 15, 0, row 1 gives 15, and row 2
  // gives 0 because the loop stops at the end mark instead of reading on.
  for (UINT i = 0; items && items[i]; ++i)
    if (i == row) return items[i];
  return 0;
}

void DrawCheckRow(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  const WORD option = WORD(item.itemData);
  // A row is greyed either with the whole list or alone, when a condition disables its option.
  const bool disabled = CtlIsDisabled(control) || CtlOptionDisabled(context, control, option);
  const COLORREF fill = GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
  Fill(dc, item.rcItem, fill);
  const COLORREF oldBackground = SetBkColor(dc, fill);
  const COLORREF oldText = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  WCHAR local[kEntryChars];
  LPWSTR text = TextBuffer(context, local);
  const int length = ResGetString(context, option, text, kEntryChars, TRUE);
  SIZE size{};
  UiTextExtent(dc, nullptr, &size);
  const RECT &box = item.rcItem;
  // Twice the text height is left free on the left for the box, and the text is centred in the
  // row. With a height of 16 in a row 20 high, it starts 32 to the right and 2 down. The opaque
  // flag paints the whole row, so the box picture has to come after this call.
  ExtTextOutW(dc, box.left + 2 * size.cy, box.top + (box.bottom - box.top - size.cy) / 2, ETO_CLIPPED | ETO_OPAQUE,
              &box, text, UINT(length), nullptr);
  // Any nonzero value counts as checked.
  const bool on = ItemGetOptionId(context, RowItem(control, item.itemID)) != 0;
  const WORD boxPicture = disabled ? (on ? kBoxOnDisabled : kBoxOffDisabled) : (on ? kBoxOn : kBoxOff);
  UiDrawPictureThemed(context, page, control, dc, &box, box.left, box.top, boxPicture, kPictureTransparent, FALSE);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBackground);
}

void ToggleRow(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND list = WindowOf(control);
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (row != LB_ERR && !CtlIsDisabled(control)) {
    if (const WORD itemId = RowItem(control, UINT(row))) {
      // Zero becomes 1 and any other value becomes 0, so an item holding 5 is switched off, in
      // line with how the row is drawn.
      ItemSetByOptionId(context, itemId, ItemGetOptionId(context, itemId) == 0 ? 1 : 0);
      // No erase is needed, since each row fills its own background; leaving it out avoids
      // flicker.
      InvalidateRect(list, nullptr, FALSE);
    }
  }
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  // The parent of the page is the property sheet, which enables its Apply button on this message.
  if (pageWindow) SendMessageW(GetParent(pageWindow), PSM_CHANGED, reinterpret_cast<WPARAM>(pageWindow), 0);
}

}  // namespace

LONG_PTR CtlDrawnListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                             LPARAM lParam) {
  if (!control || !control->Window) return 0;
  if (message == WM_CTLCOLORLISTBOX) return ListColour(context, page, control, lParam);
  if (message != WM_DRAWITEM || !lParam) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  if (DrawsEntry(item)) DrawListEntry(context, page, control, item);
  // Called outside the DrawsEntry test, so that requests which only change the focus, and those
  // for an empty list, still reach it.
  CtlDrawEntryFocus(item);
  return 1;
}

LONG_PTR CtlCheckListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam) {
  if (!control || !control->Window) return 0;
  switch (message) {
    case WM_CTLCOLORLISTBOX:
      return ListColour(context, page, control, lParam);
    case WM_CHAR:
      // Other characters are left to the list box, for instance for its search by first letter.
      if (wParam != ' ') return 0;
      [[fallthrough]];
    case WM_LBUTTONUP:
      // The list box still sees the message and moves its selection.
      ToggleRow(context, page, control);
      return 0;
    case WM_DRAWITEM: {
      if (!lParam) return 0;
      const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
      if (!item.hDC) return 1;
      if (DrawsEntry(item)) DrawCheckRow(context, page, control, item);
      CtlDrawEntryFocus(item);
      return 1;
    }
    default:
      return 0;
  }
}
