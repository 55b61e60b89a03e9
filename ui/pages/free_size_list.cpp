// The saved-sizes dialog: one list row per user paper-size slot, the slot
// being edited shown highlighted whatever the list box selects, and every
// edit stored back into that slot at once.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/free_size_module.h"
#include "ui/setup/user_lists.h"

namespace {

// These ids route every message in FreeSizeListControls, so a control added to the dialog does
// nothing here until its id is listed.
constexpr WORD kSlotList = 2364;
constexpr WORD kTrayChoice = 2217;
constexpr WORD kDefaultButton = 2227;
constexpr WORD kEdits[] = {2365, 2220, 2224, 2392, 2394, 2398, 2400};
// Each spin id is an edit id plus one, as 2221 for 2220; edit 2365 is the one without a spin.
constexpr WORD kSpins[] = {2221, 2225, 2393, 2395, 2399, 2401};
constexpr DWORD kRowChars = 1025;

template <size_t N>
bool Listed(const WORD (&ids)[N], WORD id) {
  for (WORD listed : ids)
    if (listed == id) return true;
  return false;
}

HWND WindowOf(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }

ItemControl *ListOf(DriverContext *context, PageRecord *page) {
  return const_cast<ItemControl *>(GroupFindOptionByKey(context, page, kSlotList));
}

// The row's slot by its item data; -1 when the data names none.
int SlotOfData(DriverContext *context, ULONG_PTR data) {
  // The range is half open and unsigned: with ten slots, first gives 0, first + 9 gives 9 and
  // first + 10 gives -1. An LB_ERR cast to ULONG_PTR is far above the range and also ends as -1.
  const ULONG_PTR first = kFreeSizeSlotFirstString;
  return data >= first && data < first + ULONG_PTR(FreeSizeSlotCount(context)) ? int(data - first) : -1;
}

// SelectCurrentRow uses a slot number as a row index, so the right count is not enough: row n must
// carry slot n.
bool ListHoldsEverySlot(DriverContext *context, HWND list) {
  const int count = FreeSizeSlotCount(context);
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) != count) return false;
  for (int n = 0; n < count; ++n)
    if (SlotOfData(context, ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, WPARAM(n), 0))) != n) return false;
  return true;
}

void Redraw(HWND list) {
  // No background erase is asked for, since DrawRow fills the whole row itself.
  if (list) InvalidateRect(list, nullptr, FALSE);
}

// The slot list has no value of its own (its item is the slot's name), so
// its command is the rules of its keyword alone: writing the row's number
// into the name text would corrupt it.
void RunListCommand(DriverContext *context, PageRecord *page, ItemControl *list) {
  CtlApplyNodeChange(context, page, list->Node, list->RefreshKind);
}

void StoreCurrent(DriverContext *context) { FreeSizeItemsToSlot(context, FreeSizeCurrentSlot(context)); }

// Once the slot number is changed, StoreCurrent writes to the new slot, so the items must be
// loaded from it before anything stores again.
void ShowSlot(DriverContext *context, int slot) {
  FreeSizeSetCurrentSlot(context, slot);
  FreeSizeSlotToItems(context, slot);
}

void SelectCurrentRow(DriverContext *context, PageRecord *page) {
  HWND list = WindowOf(ListOf(context, page));
  if (!list) return;
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this cannot lead back into ListCommand. The redraw is
  // still needed because the highlight follows the current slot and not the selection.
  SendMessageW(list, LB_SETCURSEL, WPARAM(FreeSizeCurrentSlot(context)), 0);
  Redraw(list);
}

void FillList(DriverContext *context, PageRecord *page, ItemControl *list) {
  HWND window = WindowOf(list);
  if (!window) return;
  // Rows that already match are kept, so a second init does not add them twice.
  if (!ListHoldsEverySlot(context, window)) {
    SendMessageW(window, LB_RESETCONTENT, 0, 0);
    WCHAR text[kRowChars];
    for (int n = 0; n < FreeSizeSlotCount(context); ++n) {
      // The string id doubles as the row's item data: SlotOfData turns it back into a slot and
      // DrawRow loads the text from it at each paint, so the text added below is not what is
      // painted.
      const DWORD id = kFreeSizeSlotFirstString + DWORD(n);
      ResGetString(context, id, text, kRowChars, TRUE);
      const LRESULT row = SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      // LB_ADDSTRING returns the index the row really got, which is the one to tag; a negative
      // result is an error and the row is left out.
      if (row >= 0) SendMessageW(window, LB_SETITEMDATA, WPARAM(row), LPARAM(id));
    }
  }
  // Init starts at slot 0 whatever slot was current before, and loads the items before the list's
  // rules run on them.
  ShowSlot(context, 0);
  SendMessageW(window, LB_SETCURSEL, 0, 0);
  RunListCommand(context, page, list);
}

void DrawRow(DriverContext *context, ItemControl *list, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  const bool disabled = CtlIsDisabled(list);
  // The current slot decides the highlight; item.itemState is not consulted. A disabled list takes
  // the grey colours even for the current row.
  const bool current = SlotOfData(context, item.itemData) == FreeSizeCurrentSlot(context);
  const COLORREF fill = GetSysColor(disabled ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF ink = GetSysColor(disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &item.rcItem, brush);
  DeleteObject(brush);
  WCHAR text[kRowChars];
  const int length = ResGetString(context, DWORD(item.itemData), text, kRowChars, TRUE);
  const COLORREF oldBackground = SetBkColor(dc, fill);
  const COLORREF oldText = SetTextColor(dc, ink);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  const RECT &box = item.rcItem;
  // The text is centred vertically: a row from 20 to 40 with text 16 high starts at 20 + (20 - 16)
  // / 2 = 22. ETO_CLIPPED cuts a long name at the row's edge.
  ExtTextOutW(dc, box.left, box.top + (box.bottom - box.top - size.cy) / 2, ETO_CLIPPED, &box, text, UINT(length),
              nullptr);
  // The device context belongs to the list box, so its colours are put back as they were.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBackground);
}

LONG_PTR ListDraw(DriverContext *context, ItemControl *list, LPARAM lParam) {
  if (!lParam) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  // A change of focus alone skips the row's text, and a row with zero item data is not painted;
  // both still go on to CtlDrawEntryFocus.
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemData != 0) DrawRow(context, list, item);
  CtlDrawEntryFocus(item);
  return 1;
}

LONG_PTR ListCommand(DriverContext *context, PageRecord *page, ItemControl *list, WPARAM wParam) {
  HWND window = WindowOf(list);
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
      RunListCommand(context, page, list);
      // The outgoing slot must be stored while it is still current. With slot 2 current and row 5
      // clicked, the items go into slot 2, then slot 5 becomes current and its values replace
      // them; the other order would write slot 2's values into slot 5.
      StoreCurrent(context);
      const LRESULT row = window ? SendMessageW(window, LB_GETCURSEL, 0, 0) : LB_ERR;
      const int slot = row == LB_ERR ? -1 : SlotOfData(context, ULONG_PTR(SendMessageW(window, LB_GETITEMDATA, WPARAM(row), 0)));
      // A missing window, no selection or a row without a slot leaves the current slot as it was,
      // yet the message still counts as handled.
      if (slot >= 0) {
        ShowSlot(context, slot);
        // The list's rules ran above on the old slot's items and run again here on those just
        // loaded.
        RunListCommand(context, page, list);
        Redraw(window);
        PageRefresh(context, page, 0);
      }
      return 1;
    }
    case LBN_SETFOCUS: {
      // Taking the focus can leave the list box on another row, so its selection is set back to
      // the slot being edited.
      SelectCurrentRow(context, page);
      HWND dialog = static_cast<HWND>(page->PageWindow);
      if (dialog) {
        // The click is sent to the dialog itself at client point 0,0, and sent rather than posted,
        // so it has been handled before this returns.
        SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(dialog, WM_LBUTTONUP, 0, 0);
      }
      return 1;
    }
    case LBN_KILLFOCUS: return 1;
    default: return 0;
  }
}

// Every slot back to the shipped defaults, each passed through the
// button's rules as if edited, and slot 0 shown.
LONG_PTR RestoreDefaults(DriverContext *context, PageRecord *page, ItemControl *button, WPARAM wParam, LPARAM lParam) {
  // The defaults must be in the slots before the loop, which brings each slot into the items from
  // there.
  FreeSizeLoadDefaults(context);
  for (int n = 0; n < FreeSizeSlotCount(context); ++n) {
    FreeSizeSlotToItems(context, n);
    CtlTypeCommand(context, page, button, wParam, lParam);
    FreeSizeSetCurrentSlot(context, n);
    // Storing back keeps whatever the button's rules changed in the items; without it only the
    // plain defaults would remain in slot n.
    FreeSizeItemsToSlot(context, n);
  }
  // The loop leaves the last slot current, so slot 0 is chosen and loaded again before the list
  // and page are refreshed.
  ShowSlot(context, 0);
  SelectCurrentRow(context, page);
  PageRefresh(context, page, 0);
  return 1;
}

// The rest of the page follows a changed slot: the edit's value stored
// and the list row redrawn.
LONG_PTR AfterEdit(DriverContext *context, PageRecord *page) {
  // The slot is stored before the redraw is asked for, so the row is painted from the new values.
  StoreCurrent(context);
  SelectCurrentRow(context, page);
  return 1;
}

}  // namespace

// Handles one message for one control and answers 0 for what it leaves to others. Scroll messages
// are matched by the spin's window and commands by control id, so a message offered to several
// controls acts on the one it came from. For edits, spins and the tray, the framework's own
// handling runs first and puts the new value into the items; only then is the slot stored from
// them.
LONG_PTR FreeSizeListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                              WPARAM wParam, LPARAM lParam) {
  if (!context || !context->work || !page || !control) return 0;
  const WORD id = control->ControlId;
  switch (message) {
    case kHookPhaseInit:
      if (id != kSlotList) return 0;
      FillList(context, page, control);
      return 1;
    case WM_DRAWITEM:
      return id == kSlotList ? ListDraw(context, control, lParam) : 0;
    case WM_VSCROLL:
      if (!Listed(kSpins, id) || reinterpret_cast<HWND>(lParam) != WindowOf(control)) return 0;
      CtlTypeMessage(context, page, control, message, wParam, lParam);
      return AfterEdit(context, page);
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  if (LOWORD(wParam) != id) return 0;
  const WORD code = HIWORD(wParam);
  if (id == kSlotList) return ListCommand(context, page, control, wParam);
  if (Listed(kEdits, id)) {
    // Both each change of the text and the loss of focus store the slot; other edit notifications
    // are left unhandled.
    if (code != EN_KILLFOCUS && code != EN_CHANGE) return 0;
    CtlTypeCommand(context, page, control, wParam, lParam);
    return AfterEdit(context, page);
  }
  if (id == kTrayChoice) {
    // The choice first, so that the tray stored is the one chosen.
    CtlTypeCommand(context, page, control, wParam, lParam);
    StoreCurrent(context);
    return 1;
  }
  if (id == kDefaultButton) return RestoreDefaults(context, page, control, wParam, lParam);
  return 0;
}
