// The TrueType substitution dialogs: the TrueType list with the printer
// font of each face, the printer-font list that pairs a font with the
// selected face, the face shown beside them and DEFAULT.
#include <algorithm>
#include <string_view>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/propsheet.h"
#include "settings/item_store.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/page_services.h"
#include "ui/framework/paint_dc.h"
#include "ui/pages/font_subst.h"
#include "ui/pages/font_subst_rows.h"

namespace {

// Runs the dialogs that pair TrueType faces with printer fonts. Messages pass from
// FontSubstModuleMessage, which admits two pages, to FontSubstControls, which sorts them by
// message and control. The row texts are the working state: init builds them from the font
// enumeration and the substitution table, choosing a printer font rewrites the selected row, and
// FontSubstSave turns the rows back into a table. Choosing a face changes no data; it only shows
// the face and marks its font in the other list.
constexpr WORD kPageTtf = 1009;      // QMD_IDD_TTF
constexpr WORD kPageUserTtf = 4004;  // QMD_IDD_DIALOG_USER_TTF
constexpr WORD kPrinterFontList = 2384;  // QMD_IDC_TTF_CHOICE_DEVICEFONT
constexpr WORD kFaceTtf = 2383;          // QMD_IDC_TTF_SELECT_TTF
constexpr WORD kFaceUserTtf = 2291;      // QMD_IDC_USER_TTF_SELECT_TTF
constexpr WORD kButtonDefault = 2386;    // QMD_IDC_TTF_BUTTON_DEFAULT

HWND PageWindow(const PageRecord *page) { return static_cast<HWND>(page->PageWindow); }

HWND ControlWindow(DriverContext *context, PageRecord *page, WORD id) {
  const ItemControl *control = PageControlById(context, page, id);
  return control ? static_cast<HWND>(control->Window) : nullptr;
}

// Either page has one of the two statics; the other id finds nothing.
void ShowFace(const PageRecord *page, LPCWSTR row) {
  // A row's face part can be 32 characters long, hence one more for the terminator.
  WCHAR face[kFontSubstFaceChars + 1];
  FontSubstRowFace(row, face);
  SetDlgItemTextW(PageWindow(page), kFaceTtf, face);
  SetDlgItemTextW(PageWindow(page), kFaceUserTtf, face);
}

void MarkSheetChanged(const PageRecord *page) {
  // The property sheet is the page's parent; PSM_CHANGED makes it enable its Apply button.
  SendMessageW(GetParent(PageWindow(page)), PSM_CHANGED, reinterpret_cast<WPARAM>(PageWindow(page)), 0);
}

LONG_PTR TrueTypeListInit(DriverContext *context, PageRecord *page, HWND list) {
  // Redrawing is off while rows arrive one by one, which avoids a repaint for each. It must be
  // switched on again below, and the list invalidated, for the new rows to show.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  FontEnumRecord record{context, list, {}};
  HWND desktop = GetDesktopWindow();
  if (HDC dc = GetDC(desktop)) {
    // The list's control id, 2385, makes the callback add full rows with the printer font rather
    // than bare faces.
    EnumFontFamiliesW(dc, nullptr, FontSubstEnumProc, reinterpret_cast<LONG_PTR>(&record));
    ReleaseDC(desktop, dc);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  WCHAR row[kFontEnumTextChars];
  CtlEntryText(list, false, 0, row, kFontEnumTextChars);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the face of row 0 has to be shown from here.
  ShowFace(page, row);
  HWND fonts = ControlWindow(context, page, kPrinterFontList);
  SendMessageW(fonts, LB_SETTOPINDEX, 0, 0);
  // Index -1 clears the selection: no printer font is marked until a face is chosen.
  SendMessageW(fonts, LB_SETCURSEL, WPARAM(-1), 0);
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

LONG_PTR PrinterFontListInit(DriverContext *context, HWND list) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const DWORD count = FontListCount(context);
  for (DWORD i = 0; i < count; ++i) {
    LPCWSTR name = FontListNameAt(context, i);
    // Vertical faces are left out, so a position in this list need not equal the index in
    // FontListNameAt; the handlers therefore match fonts by name.
    if (name[0] != u'@') SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// A face chosen: its name beside the lists, its printer font selected.
LONG_PTR TrueTypeSelected(DriverContext *context, PageRecord *page, HWND list) {
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return 1;
  WCHAR row[kFontEnumTextChars];
  CtlEntryText(list, false, UINT(selected), row, kFontEnumTextChars);
  ShowFace(page, row);
  const ItemControl *fonts = PageControlById(context, page, kPrinterFontList);
  HWND fontList = fonts ? static_cast<HWND>(fonts->Window) : nullptr;
  const std::u16string_view printerFont = FontSubstRowFont(row);
  // A count of 0 or LB_ERR skips the loop and leaves found at -1, so the control is examined below
  // only after a match in its list.
  const LRESULT count = SendMessageW(fontList, LB_GETCOUNT, 0, 0);
  LRESULT found = -1;
  WCHAR name[kFontEnumTextChars];
  for (LRESULT i = 0; i < count && found < 0; ++i) {
    CtlEntryText(fontList, false, UINT(i), name, kFontEnumTextChars);
    if (printerFont == name) found = i;
  }
  // Without a match found is -1, which clears the selection instead of leaving the previous face's
  // font marked.
  SendMessageW(fontList, LB_SETCURSEL, WPARAM(found), 0);
  // The user cannot scroll a disabled list: the font is brought into view.
  if (found >= 0 && CtlIsDisabled(fonts)) SendMessageW(fontList, LB_SETTOPINDEX, WPARAM(found), 0);
  return 1;
}

// A list box has no message to change an entry's text. The new text goes in at the position and
// pushes the old row down one, where it is deleted: for row 3 the old text is removed from 4.
// LB_INSERTSTRING does not sort, so the row keeps its place; the selection is then set again.
void ReplaceRow(HWND list, LRESULT at, LPCWSTR text) {
  SendMessageW(list, LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text));
  SendMessageW(list, LB_DELETESTRING, WPARAM(at + 1), 0);
  SendMessageW(list, LB_SETCURSEL, WPARAM(at), 0);
}

// A printer font chosen for the selected face: the row shows it and the
// table is made anew. When no table can be made the row and the table stay
// as they were and the sheet is not marked changed.
LONG_PTR PrinterFontChosen(DriverContext *context, PageRecord *page, HWND fontList) {
  HWND list = ControlWindow(context, page, kFontSubstTrueTypeList);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  const LRESULT font = SendMessageW(fontList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR || font == LB_ERR) return 1;
  WCHAR before[kFontEnumTextChars], row[kFontEnumTextChars], name[kFontEnumTextChars];
  // The old row is kept whole, so that it can be put back when the table cannot be made.
  CtlEntryText(list, false, UINT(selected), before, kFontEnumTextChars);
  CtlEntryText(fontList, false, UINT(font), name, kFontEnumTextChars);
  WCHAR face[kFontSubstFaceChars + 1];
  FontSubstRowFace(before, face);
  // For "Arial" and "Univers" the row is "Arial", 26 spaces, " > " and "Univers", which starts at
  // character 34.
  FontSubstRowBuild(face, name, row, kFontEnumTextChars);
  // This must come before the save, because FontSubstSave reads the pairs from the list's rows.
  ReplaceRow(list, selected, row);
  if (FontSubstSave(context, list)) MarkSheetChanged(page);
  else ReplaceRow(list, selected, before);
  return 1;
}

LONG_PTR RestoreDefaults(DriverContext *context, PageRecord *page) {
  // The table goes first: rows take their printer font from it when the list is built, so a list
  // initialised earlier would show the old pairs.
  FontSubstSetTable(context, 0, nullptr);
  CtlInitControl(context, page, PageControlById(context, page, kFontSubstTrueTypeList));
  MarkSheetChanged(page);
  PageRefresh(context, page, 1);
  return 1;
}

struct RowColours {
  COLORREF fill, text;
};

RowColours ColoursOf(const ItemControl *control, const DRAWITEMSTRUCT &item) {
  // Disabled is tested before selected, so the selected row of a disabled list is drawn grey,
  // without the highlight.
  if (CtlIsDisabled(control)) return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT)};
  if (item.itemState & ODS_SELECTED) return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)};
  return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_MENUTEXT)};
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A row of the TrueType list: the face in the left half, the printer font
// in the right, a line between them and one under the row; a row of the
// printer-font list: its name.
void DrawRow(const ItemControl *control, const DRAWITEMSTRUCT &item, bool twoHalves) {
  HDC dc = item.hDC;
  const RowColours colours = ColoursOf(control, item);
  // ETO_OPAQUE fills each box with this background colour, so no brush is needed. The device
  // context is only lent for the message, so both old colours are put back at the end.
  const COLORREF oldFill = SetBkColor(dc, colours.fill);
  const COLORREF oldText = SetTextColor(dc, colours.text);
  WCHAR row[kFontEnumTextChars];
  CtlEntryText(item.hwndItem, false, item.itemID, row, kFontEnumTextChars);
  const UINT length = UINT(std::u16string_view(row).size());
  SIZE size{};
  UiTextExtent(dc, nullptr, &size);
  const RECT &box = item.rcItem;
  // Centres the text vertically: a height of 14 in a row of 20 starts 3 below the top.
  const int y = box.top + (box.bottom - box.top - size.cy) / 2;
  // The limit of 32 characters also applies to the names in the printer-font list.
  const UINT face = std::min<UINT>(length, kFontSubstFaceChars);
  if (!twoHalves) {
    ExtTextOutW(dc, box.left, y, ETO_CLIPPED | ETO_OPAQUE, &box, row, face, nullptr);
  } else {
    // A RECT excludes its right edge: for a box from 0 to 200 the left half fills 0 to 98, the
    // line stands at 99 and the right half starts at 100.
    const int middle = (box.left + box.right) / 2;
    const RECT left{box.left, box.top, middle - 1, box.bottom};
    const RECT right{middle, box.top, box.right, box.bottom};
    ExtTextOutW(dc, left.left, y, ETO_CLIPPED | ETO_OPAQUE, &left, row, face, nullptr);
    const LPCWSTR printerFont = FontSubstRowFont(row);
    ExtTextOutW(dc, right.left, y, ETO_CLIPPED | ETO_OPAQUE, &right, printerFont,
                UINT(std::u16string_view(printerFont).size()), nullptr);
    Line(dc, middle - 1, box.top, middle - 1, box.bottom);
    // Drawn after the text, since the opaque fills cover the row down to this last pixel line.
    Line(dc, box.left, box.bottom - 1, box.right, box.bottom - 1);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldFill);
  CtlDrawEntryFocus(item);
}

LONG_PTR DrawItem(const ItemControl *control, LPARAM lParam) {
  const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  // Item -1 stands for an empty list, and a change of focus alone is not drawn here; both answer
  // 0.
  if (!item || !item->hDC || item->itemID == UINT(-1) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    return 0;
  DrawRow(control, *item, control->ControlId == kFontSubstTrueTypeList);
  return 1;
}

}  // namespace

LONG_PTR FontSubstModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                                LONG_PTR lParam, void *) {
  auto *p = static_cast<PageRecord *>(page);
  if (!p || (p->PageId != kPageTtf && p->PageId != kPageUserTtf)) return 0;
  return FontSubstControls(context, p, static_cast<ItemControl *>(control), message, wParam, lParam);
}

LONG_PTR FontSubstControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  // The handlers below use the page, control and window without testing them again.
  if (!context || !page || !page->PageWindow || !control || !control->Window) return 0;
  const WORD id = control->ControlId;
  const bool lists = id == kFontSubstTrueTypeList || id == kPrinterFontList;
  HWND window = static_cast<HWND>(control->Window);
  switch (message) {
    case kHookPhaseInit:
      if (id == kFontSubstTrueTypeList) return TrueTypeListInit(context, page, window);
      if (id == kPrinterFontList) return PrinterFontListInit(context, window);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) != id) return 0;
      // The button comes before the notification test, because its click does not carry
      // LBN_SELCHANGE and would be turned away there.
      if (id == kButtonDefault) return RestoreDefaults(context, page);
      if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
      if (id == kFontSubstTrueTypeList) return TrueTypeSelected(context, page, window);
      if (id == kPrinterFontList) return PrinterFontChosen(context, page, window);
      return 0;
    case WM_DRAWITEM: return lists ? DrawItem(control, lParam) : 0;
    default: return 0;
  }
}
