// The OPTION dialog's tray table: one row per tray the installed options
// leave shown, four columns (name, paper size, feed picture, media type),
// and below it the editors of the selected tray's items.
#include <algorithm>

#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/propsheet.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/option_module.h"

namespace {

// Size in characters of the text buffers below, and the limit handed to the calls that fill them.
constexpr DWORD kTextChars = 1025;
// Column i takes the string 6001 + i as its heading, so the four ids must stay consecutive and in
// column order: 6001 for the tray name up to 6004 for the media type.
constexpr WORD kColumnFirstString = 6001;  // tray, paper size, feed, media type
constexpr int kColumns = 4;
constexpr WORD kFeedPictureFirst = 6193, kFeedPictureSecond = 6194;
constexpr WORD kItemMachineFeed = 235;  // qdmMachineTypeFeed
// Per-tray items, indexed by the tray number.
constexpr WORD kItemTrayField = 10111, kItemTrayOrient = 10143, kItemTrayPaper = 10175, kItemTrayMedia = 10207,
               kItemTrayLock = 10239;
constexpr DWORD kPictureTransparent = 0x1;
// Row names where this model's option number also names another keyword's
// option (2 is the image stamp kind too): the paper source's tray name.
constexpr struct {
  WORD option;
  WORD name;
} kTrayNames[] = {{2, 6402}};

HWND WindowOf(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }

// The mask keeps the result within 0 to 31, the width of each per-tray item block. Paper for tray
// 31 is 10175 + 31 = 10206, one below the first media item, so an index from here cannot run into
// the next block.
WORD TrayOf(ULONG_PTR optionId) { return WORD(ChapterTrayMapLookup(WORD(optionId)) & 31); }

// The tray the table's item holds.
WORD SelectedTray(DriverContext *context, PageRecord *page) {
  // Derived afresh from the table control's value, not from the list view's highlighted row. Code
  // that changes the selection must therefore store the new value before the editors are shown or
  // written.
  return TrayOf(CtlGetValue(context, PageControlById(context, page, kCtlTrayTable)));
}

// DrawRow reads the tray items while painting, so invalidating the window is enough to show a
// changed paper, media or feed value; the rows themselves need no update.
void RedrawTable(DriverContext *context, PageRecord *page) {
  if (HWND table = WindowOf(PageControlById(context, page, kCtlTrayTable))) InvalidateRect(table, nullptr, TRUE);
}

// The four editors show tray t's items.
void ShowTray(DriverContext *context, PageRecord *page, WORD t) {
  // Editors absent from this page are skipped, so the remaining ones are still brought into line
  // with the tray.
  auto set = [&](WORD id, ULONG_PTR value) {
    if (ItemControl *c = PageControlById(context, page, id)) ItemSetByControl(context, c, value);
  };
  set(kCtlTrayPaper, ItemGetOptionId(context, WORD(kItemTrayPaper + t)));
  set(kCtlTrayMedia, ItemGetOptionId(context, WORD(kItemTrayMedia + t)));
  set(kCtlFeedLong, ItemGetValue(context, WORD(kItemTrayOrient + t)) ? kCtlFeedShort : kCtlFeedLong);
  set(kCtlTrayLock, ItemGetOptionId(context, WORD(kItemTrayLock + t)));
  // The size and media choices offer the selected tray's own options.
  for (WORD id : {kCtlTrayPaper, kCtlTrayMedia})
    if (ItemControl *c = PageControlById(context, page, id)) CtlInitControl(context, page, c);
}

void RowName(DriverContext *context, WORD option, LPWSTR text) {
  // An option number normally doubles as the id of its name string. Option 2 is the exception in
  // the table and takes string 6402 instead.
  WORD id = option;
  for (const auto &n : kTrayNames)
    if (n.option == option) id = n.name;
  ResGetString(context, id, text, kTextChars, TRUE);
}

void InsertColumns(HWND table, DriverContext *context) {
  // Deleting column 0 shifts the others down, so the loop repeats until the message reports
  // failure, which means none is left. Without it a second fill would add four more columns.
  while (SendMessageW(table, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client{};
  GetClientRect(table, &client);
  for (int i = 0; i < kColumns; ++i) {
    WCHAR text[kTextChars] = {};
    ResGetString(context, DWORD(kColumnFirstString + i), text, kTextChars, TRUE);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text;
    // Integer division can leave a few pixels over: a width of 403 gives four columns of 100 and 3
    // spare. DrawRow stretches the last cell to the row's edge to cover them.
    column.cx = (client.right - client.left) / kColumns;
    column.iSubItem = i;
    SendMessageW(table, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
  }
}

// Rows for the trays that are shown; the tray-present items follow them.
void FillTable(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND table = WindowOf(control);
  InsertColumns(table, context);
  // Starting value for the table's item, which stands if the walk below shows no tray. Otherwise
  // the first shown option replaces it, so a refill moves the selection back to the top row.
  ItemSetByControl(context, control, 2);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  bool first = true;
  for (const void *o = keyword ? MdPtr<const void>(keyword->options) : nullptr; o; o = MdNextOption(keyword, o)) {
    const WORD v = CtlNodeValueId(keyword, o, nullptr);
    if (!v) break;
    const WORD present = WORD(kItemTrayField + TrayOf(v));
    // A nonzero result hides the option. Its tray-present item then drops from 1 to 0, and a shown
    // tray's item rises from 0 to 1 further down; any other stored value is left as it is.
    if (MdEvalOptionCond(keyword, v, context)) {
      if (ItemGetValue(context, present) == 1) ItemSetValue(context, present, 0);
      continue;
    }
    // Must precede the row's state below, which compares the control's value with v. If options 5
    // and 7 are shown, 5 is stored first, so row 5 is inserted selected and row 7 is not.
    if (first) ItemSetByControl(context, control, v);
    first = false;
    WCHAR text[kTextChars] = {};
    RowName(context, v, text);
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    row.iItem = int(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
    row.pszText = text;
    // The option number is the row's link to its tray. DrawRow and TableNotify read it back,
    // because hidden trays make the row index differ from the tray number.
    row.lParam = v;
    row.state = row.stateMask = CtlGetValue(context, control) == v ? LVIS_SELECTED : 0;
    SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    if (ItemGetValue(context, present) == 0) ItemSetValue(context, present, 1);
  }
  // Runs after the walk, when the selection is final, so the editors match the selected row.
  ShowTray(context, page, SelectedTray(context, page));
}

LONG_PTR TableInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  const UiWorkArea *ui = UiWork(context);
  // Fills an empty table only, and not during a busy refresh. Repeated init messages thus keep the
  // rows and the selection, and a caller wanting new rows has to delete the old ones first.
  if (!WindowOf(control) || SendMessageW(WindowOf(control), LVM_GETITEMCOUNT, 0, 0) != 0 || (ui && ui->refreshBusy))
    return 0;
  FillTable(context, page, control);
  return 1;
}

LONG_PTR TableNotify(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam) {
  const auto *nm = reinterpret_cast<const NMLISTVIEW *>(lParam);
  if (!nm || nm->hdr.code != LVN_ITEMCHANGED) return 0;
  CtxFireEvent11(context);
  // A change of selection also notifies for the row that loses it, which the state test passes
  // over. The comparison avoids writing the value and reloading the editors when that option is
  // already current.
  if ((nm->uNewState & LVIS_SELECTED) && ULONG_PTR(nm->lParam) != CtlGetValue(context, control)) {
    ItemSetByControl(context, control, ULONG_PTR(nm->lParam));
    ShowTray(context, page, TrayOf(ULONG_PTR(nm->lParam)));
  }
  PageRefresh(context, page, 0);
  return 1;
}

// A cell's text, clipped and opaque at the cell's left, vertically centred.
void CellText(HDC dc, const RECT &cell, LPCWSTR text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, u"X", 1, &size);
  // The opaque flag fills the whole cell with the device context's background colour, so text
  // cells need no separate erase. The caller must have set both colours beforehand.
  ExtTextOutW(dc, cell.left + 2, cell.top + (cell.bottom - cell.top - size.cy) / 2, ETO_CLIPPED | ETO_OPAQUE, &cell,
              text, UINT(lstrlenW(text)), nullptr);
}

// The string of a tray item's option, as the editor's item names it.
void OptionText(DriverContext *context, PageRecord *page, WORD editor, WORD item, LPWSTR text) {
  ItemControl *c = PageControlById(context, page, editor);
  const ItemRuntimeDescriptor *d = c ? ControlItem(context, c) : nullptr;
  const ULONG_PTR option = ItemGetOptionId(context, item);
  // The editor's descriptor turns the stored option into a string id; without one the option
  // number itself serves. An id of 0 leaves the buffer untouched, so callers pass a zeroed one and
  // get a blank cell.
  const ULONG_PTR id = d ? ItemOptionIdFromValue(context, d, option) : option;
  if (id) ResGetString(context, DWORD(id), text, kTextChars, TRUE);
}

void DrawRow(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  HWND table = WindowOf(control);
  const bool disabled = CtlIsDisabled(control);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Disabled takes precedence over selected, here and for the text colour, so a selected row in a
  // disabled table is drawn grey without a highlight.
  const COLORREF back = GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  const COLORREF oldBack = SetBkColor(dc, back);
  const COLORREF oldText = SetTextColor(dc, fore);
  WCHAR name[kTextChars] = {};
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = int(item.itemID);
  row.pszText = name;
  row.cchTextMax = int(kTextChars);
  SendMessageW(table, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
  const WORD t = TrayOf(ULONG_PTR(row.lParam));
  RECT cell = item.rcItem;
  for (int column = 0; column < kColumns; ++column) {
    // Widths are asked of the control at each draw, so resized columns are followed. With widths
    // 100 and 120 from left edge 0, the second cell spans 100 to 220.
    cell.right = column == kColumns - 1 ? item.rcItem.right
                                        : cell.left + LONG(SendMessageW(table, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    WCHAR text[kTextChars] = {};
    if (column == 0) {
      CellText(dc, cell, name);
    } else if (column == 1) {
      OptionText(context, page, kCtlTrayPaper, WORD(kItemTrayPaper + t), text);
      CellText(dc, cell, text);
    } else if (column == 2) {
      // The picture is drawn with the transparent flag, so the background has to be painted first
      // or old pixels would show through.
      HBRUSH brush = CreateSolidBrush(back);
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
      // True when both tests agree. With the machine feed item at 1, orientation 1 gives picture
      // 6194 and orientation 0 gives 6193; with any other machine feed value the two pictures
      // swap.
      const bool second = (ItemGetValue(context, WORD(kItemTrayOrient + t)) != 0) == (ItemGetValue(context, kItemMachineFeed) == 1);
      UiDrawPictureThemed(context, page, control, dc, &cell, cell.left + 2, cell.top,
                          second ? kFeedPictureSecond : kFeedPictureFirst, kPictureTransparent, FALSE);
    } else {
      OptionText(context, page, kCtlTrayMedia, WORD(kItemTrayMedia + t), text);
      CellText(dc, cell, text);
    }
    cell.left = cell.right;
  }
  // The device context belongs to the sender of the draw message, so its colours are put back.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

LONG_PTR TableDrawItem(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam) {
  if (!lParam) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  // A focus-only change skips the row painting, and an item id of -1 means there is no row. The
  // focus step below runs in either case.
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1)) DrawRow(context, page, control, item);
  CtlDrawEntryFocus(item);
  return 1;
}

// The size and media choices write the selected tray's item.
LONG_PTR ChoiceCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, WORD base) {
  if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
  CtlTypeCommand(context, page, control, wParam, 0);
  // The option goes to the block's base plus the selected tray: for tray 3, paper is item 10178
  // and media is item 10210. The control's value is read after CtlTypeCommand has handled the
  // selection.
  ItemSetByOptionId(context, WORD(base + SelectedTray(context, page)), CtlGetValue(context, control));
  RedrawTable(context, page);
  return 1;
}

// Serves both clicks and WM_PAINT. A paint only brings the tray's item into line with the control
// and returns 0 so that normal painting goes on; a click also marks the sheet changed, refreshes
// the page and returns 1.
LONG_PTR FeedMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam) {
  const bool command = message == WM_COMMAND;
  if (command) CtlTypeCommand(context, page, control, wParam, 0);
  const WORD t = SelectedTray(context, page);
  // Mirrors the mapping in ShowTray, where a stored 0 selects kCtlFeedLong and a nonzero value
  // kCtlFeedShort.
  const ULONG_PTR v = CtlGetValue(context, control) == kCtlFeedLong ? 0 : 1;
  // On a paint the item is written only if it differs; otherwise each paint of the feed control
  // would invalidate the table again.
  if (ItemGetValue(context, WORD(kItemTrayOrient + t)) != v || command) {
    ItemSetValue(context, WORD(kItemTrayOrient + t), v);
    RedrawTable(context, page);
  }
  if (!command) return 0;
  OptionSheetChanged(page);
  PageRefresh(context, page, 1);
  return 1;
}

LONG_PTR CommandOrNotify(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  switch (control->ControlId) {
    case kCtlTrayTable: return message == WM_NOTIFY ? TableNotify(context, page, control, lParam) : 1;
    case kCtlTrayPaper: return message == WM_COMMAND ? ChoiceCommand(context, page, control, wParam, kItemTrayPaper) : 0;
    case kCtlTrayMedia: return message == WM_COMMAND ? ChoiceCommand(context, page, control, wParam, kItemTrayMedia) : 0;
    case kCtlTrayLock:
      if (message != WM_COMMAND) return 0;
      CtlTypeCommand(context, page, control, wParam, 0);
      ItemSetByOptionId(context, WORD(kItemTrayLock + SelectedTray(context, page)), CtlGetValue(context, control));
      RedrawTable(context, page);
      return 1;
    case kCtlFeedLong: case kCtlFeedShort:
      return message == WM_COMMAND ? FeedMessage(context, page, control, message, wParam) : 0;
    case kCtlOptionDefault:
      if (message != WM_COMMAND) return 0;
      CtlTypeCommand(context, page, control, wParam, 0);
      OptionSheetChanged(page);
      OptionListRedraw(page);
      // Comes before the page refresh, so that the refresh works with the new rows and the reset
      // selection.
      TrayTableRebuild(context, page);
      PageRefresh(context, page, 1);
      return 1;
    default: return 0;
  }
}

}  // namespace

void OptionSheetChanged(PageRecord *page) {
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  // The property sheet is the page window's parent, and PSM_CHANGED makes it enable its Apply
  // button. Without a page window nothing is sent.
  if (pageWindow) SendMessageW(GetParent(pageWindow), PSM_CHANGED, reinterpret_cast<WPARAM>(pageWindow), 0);
}

void TrayTableRebuild(DriverContext *context, PageRecord *page) {
  ItemControl *table = PageControlById(context, page, kCtlTrayTable);
  if (!WindowOf(table)) return;
  // The rows go first because TableInit leaves a table that still has rows alone.
  SendMessageW(WindowOf(table), LVM_DELETEALLITEMS, 0, 0);
  CtlInitControl(context, page, table);
}

LONG_PTR TrayTableControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  // For both messages the low word of wParam carries the sending control's id, so messages from a
  // different control stop here.
  if ((message == WM_COMMAND || message == WM_NOTIFY) && LOWORD(wParam) != control->ControlId) return 0;
  if (control->ControlId == kCtlOptionList)
    return message == WM_COMMAND || message == WM_NOTIFY
               ? 0
               : OptionCheckListMessage(context, page, control, message, wParam, lParam);
  if (control->ControlId == kCtlTrayTable) {
    if (message == kHookPhaseInit) return TableInit(context, page, control);
    if (message == WM_DRAWITEM) return TableDrawItem(context, page, control, lParam);
  }
  // These two controls also need WM_PAINT, which the command and notify branch below would not
  // pass on.
  if ((control->ControlId == kCtlFeedLong || control->ControlId == kCtlFeedShort) && message == WM_PAINT)
    return FeedMessage(context, page, control, message, wParam);
  if (message == WM_COMMAND || message == WM_NOTIFY)
    return CommandOrNotify(context, page, control, message, wParam, lParam);
  return 0;
}

LONG_PTR OptionModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                             LONG_PTR lParam, void *) {
  auto *p = static_cast<PageRecord *>(page);
  // The hook acts on the option page alone; for other pages it returns 0, as it does for messages
  // not handled here.
  if (!context || !p || p->PageId != kOptionPageId) return 0;
  return TrayTableControls(context, p, static_cast<ItemControl *>(control), message, wParam, lParam);
}
