// The controls of the cover, slip-sheet and chapter dialogs and of the
// cover tab: tray lists that mark the device's default and separator
// trays, the chapter lists, the page-list edit, the chapters check box's
// warning and the tray pictures.
#include <string>

#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "settings/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/state_flags.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/tray_lines.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr DWORD kTextChars = 1025;
constexpr WORD kPageCoverTab = 1042;

// Ties a tray list to the item whose value is looked for among its entries; mark is the string id
// appended to the entry that matches.
struct DefaultTrayList {
  WORD control;
  WORD defaultItem;  // the device's default tray
  BYTE bidiBit;      // qdmBidiFunc bit that says the device told it
  WORD mark;
};
constexpr DefaultTrayList kDefaultTrayLists[] = {
    {2440, 10276, 0x01, 916},  // front cover
    {2752, 10276, 0x01, 916},  // back cover
    {2443, 10277, 0x02, 911},  // slip sheets
    {2846, 10288, 0x40, 919},  // reverse cover
};

constexpr WORD kChapterTrayList = 2771;
constexpr WORD kCoverTabChapterList = 2813;
constexpr WORD kPageListEdit = 2776;
constexpr WORD kChaptersCheck = 2726;
constexpr WORD kItemDefaultSource = 13;
constexpr DWORD kSourceAuto = 7;
constexpr WORD kMsgMainSourceUsed = 10074;
constexpr WORD kItemChapterSep1 = 10285;  // qdmTrayChapterSep1 .. 3
// Index k also selects the items kItemChapterSep1 + k and ITEM_CHAPTER_DEF_TRAY1 + k, so the marks
// and the bits below must keep the same order.
constexpr WORD kChapterMarks[] = {912, 913, 914};
constexpr BYTE kChapterDefaultBits[] = {0x04, 0x08, 0x10};

// The list a control id stands in decides which of the three owner-button painters draws it; an id
// in none of them is left undrawn by PaintTrayPicture.
constexpr WORD kPicturesFirst[] = {2458, 2462, 2518, 2754, 2772, 2847};
constexpr WORD kPicturesSecond[] = {2459, 2519, 2760, 2782, 2848};
constexpr WORD kPictureThird = 2463;

template <size_t N>
bool Among(const WORD (&ids)[N], WORD id) {
  for (WORD x : ids)
    if (x == id) return true;
  return false;
}

// List boxes and combo boxes take different message numbers for the same operation, so the fill
// and draw routines ask for the window class first. The comparison is exact: a control with
// another class name is treated as a list box.
bool IsCombo(HWND window) {
  WCHAR name[32] = {};
  GetClassNameW(window, name, 32);
  return std::u16string(name) == u"ComboBox";
}

void ResetList(HWND window, bool combo) { SendMessageW(window, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0); }

void AddEntry(HWND window, bool combo, LPCWSTR text, WORD option) {
  const LRESULT entry = SendMessageW(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The option id goes with the index the control returned, which in a sorted list need not be the
  // last one. A negative index is an error, and then there is no entry to attach it to.
  if (entry >= 0) SendMessageW(window, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(entry), LPARAM(option));
}

// Fills a tray list with its shown options, each text followed by the mark
// the callback chooses (0: none), then selects the bound item's entry.
template <typename MarkOf>
LONG_PTR FillTrayList(DriverContext *context, PageRecord *page, ItemControl *control, MarkOf markOf) {
  HWND window = static_cast<HWND>(control->Window);
  if (!window) return 1;
  const bool combo = IsCombo(window);
  ResetList(window, combo);
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  WCHAR text[kTextChars], mark[kTextChars];
  WORD id = 0;
  // A null option starts the enumeration, and each step also writes the option's id into id. That
  // id is what AddEntry stores with the entry.
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    // The callback gets both forms of the option, its id and the item's value for it. Without a
    // bound item the value is 0 for every entry.
    const ULONG_PTR tray = item ? ItemValueFromOptionId(context, item, id) : 0;
    ResGetString(context, id, text, kTextChars, TRUE);
    std::u16string entry = text;
    if (const WORD markId = markOf(id, tray)) {
      ResGetString(context, markId, mark, kTextChars, TRUE);
      entry += u"   ";
      entry += mark;
    }
    AddEntry(window, combo, entry.c_str(), id);
  }
  // Emptying the list dropped its selection, so this must come after the last entry is added.
  if (combo) CtlComboRefresh(context, page, control);
  else CtlListRefresh(context, page, control);
  return 1;
}

// An owner-drawn tray list draws the texts it was given, marks and all.
LONG_PTR DrawTrayEntry(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam) {
  HWND window = static_cast<HWND>(control->Window);
  // Combo boxes return 0 here and keep their usual drawing.
  if (!lParam || !window || IsCombo(window)) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  // An itemID of -1 stands for an empty list: there is no text to fetch, and only the focus is
  // drawn.
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1)) {
    WCHAR text[kTextChars];
    CtlEntryText(window, false, item.itemID, text, kTextChars);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Disabled is tested before selected, so a selected entry of a disabled list does not show the
    // highlight.
    HBRUSH brush = CreateSolidBrush(GetSysColor(CtlIsDisabled(control) ? COLOR_BTNFACE
                                                : selected             ? COLOR_HIGHLIGHT
                                                                       : COLOR_WINDOW));
    FillRect(item.hDC, &item.rcItem, brush);
    DeleteObject(brush);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(item.hDC, font) : nullptr;
    CtlDrawChoiceEntry(context, page, control, item, text, 0);
    // The DC belongs to the caller and must go back with the font it came with.
    if (oldFont) SelectObject(item.hDC, oldFont);
  }
  CtlDrawEntryFocus(item);
  return 1;
}

LONG_PTR PaintTrayPicture(DriverContext *context, PageRecord *page, ItemControl *control, UINT message) {
  const WORD id = control->ControlId;
  const int tray = ChapterTrayMapLookup(WORD(CtlGetValue(context, control)));
  if (Among(kPicturesFirst, id)) return OwnerButtonPaint1(context, page, control, message, tray);
  if (Among(kPicturesSecond, id)) return OwnerButtonPaint2(context, page, control, message, tray);
  if (id == kPictureThird) return OwnerButtonPaint3(context, page, control, message, tray);
  return 0;
}

LONG_PTR ChapterListInit(DriverContext *context, ItemControl *control) {
  HWND list = static_cast<HWND>(control->Window);
  if (!list) return 1;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  CtxFireEvent11(context);
  // Every possible chapter has its row; the rows are drawn from the table.
  const int rows = ChapterMaxOf(context);
  for (int r = 0; r < rows; ++r) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"ABCDEFG"));
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// Switching chapters on while a chapter takes its pages from the main
// paper source is worth a word; the change goes on either way.
void WarnMainSourceUsed(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND box = static_cast<HWND>(control->Window);
  // The box is already checked while the item still holds 0, which is true only as chapters are
  // being switched on. The test therefore has to run before the new value is stored.
  if (!box || SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED || CtlGetValue(context, control) != 0) return;
  const int num = ChapterNumOf(context);
  // Cut to a signed 16-bit number, so a stored 0xFFFF compares as -1.
  const auto source = SHORT(ItemGetValue(context, kItemDefaultSource));
  // Automatic selection names no particular tray that a chapter could share, so there is nothing
  // to warn of.
  if (source == SHORT(kSourceAuto) || num <= 0) return;
  for (int i = 0; i < num; ++i) {
    const ChapterEntry *e = ChapterEntryAt(context, i);
    if (e && e->tray == source) {
      UiWarnBox(context, static_cast<HWND>(page->PageWindow), kMsgMainSourceUsed);
      // One warning is enough, however many chapters use that tray.
      return;
    }
  }
}

}  // namespace

// Without the bidi bit no entry is marked, even if one equals the item's value: with bidiBit 0x01,
// a bidi value of 0x03 allows the mark and 0x02 does not.
LONG_PTR TrayListFillWithDefault(DriverContext *context, PageRecord *page, ItemControl *control, WORD defaultItem,
                                 BYTE bidiBit, WORD markId) {
  const bool known = (DmGetBidiFunc(context) & bidiBit) != 0;
  const ULONG_PTR defaultTray = ItemGetValue(context, defaultItem);
  return FillTrayList(context, page, control,
                      [&](WORD, ULONG_PTR tray) -> WORD { return known && tray == defaultTray ? markId : 0; });
}

LONG_PTR ChapterTrayListFill(DriverContext *context, PageRecord *page, ItemControl *control) {
  const int trayMax = int(ItemGetValue(context, ITEM_CHAPTER_TRAY_MAX) & 0xFFFF);
  const DWORD bidi = DmGetBidiFunc(context);
  ULONG_PTR defaults[3] = {};
  DWORD separators[3] = {};
  // With a maximum of 2, the first two defaults are read and the third stays 0. The separators are
  // read for all three.
  for (int k = 0; k < 3; ++k) {
    // Only as many device default trays as the chapters may use are read.
    if (trayMax > k) defaults[k] = ItemGetValue(context, WORD(ITEM_CHAPTER_DEF_TRAY1 + k));
    separators[k] = DWORD(ItemGetOptionId(context, WORD(kItemChapterSep1 + k)));
  }
  return FillTrayList(context, page, control, [&](WORD id, ULONG_PTR tray) -> WORD {
    // The separator values are used as bit sets over the mapped tray number: a lookup of 5 tests
    // bit 0x20. The mask keeps the shift within 0 to 31.
    const DWORD bit = 1u << (ChapterTrayMapLookup(id) & 31);
    for (int k = 0; k < 3; ++k) {
      // The trayMax test is repeated because an unread default is 0 and would otherwise match a
      // tray whose value is 0.
      const bool isDefault = trayMax > k && tray == defaults[k] && (bidi & kChapterDefaultBits[k]);
      // The lowest k wins, so a tray that is both the first default and the third separator gets
      // only mark 912.
      if (isDefault || (separators[k] & bit)) return kChapterMarks[k];
    }
    return 0;
  });
}

// A control from the table is finished here whatever the message, and its unhandled messages
// return 0. Other controls fall through to the tray pictures.
LONG_PTR CoverDialogControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                             LPARAM lParam) {
  if (!control) return 0;
  for (const DefaultTrayList &list : kDefaultTrayLists) {
    if (list.control != control->ControlId) continue;
    if (message == WM_INITDIALOG)
      return TrayListFillWithDefault(context, page, control, list.defaultItem, list.bidiBit, list.mark);
    return message == WM_DRAWITEM ? DrawTrayEntry(context, page, control, lParam) : 0;
  }
  return PaintTrayPicture(context, page, control, message);
}

// The tray list and the two chapter lists are finished in their own branches. The page-list edit
// and the check box are intercepted for one message on one page, and otherwise reach the tray
// pictures.
LONG_PTR ChapterPageControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  const WORD id = control->ControlId;
  if (id == kChapterTrayList) {
    if (message == WM_INITDIALOG) return ChapterTrayListFill(context, page, control);
    return message == WM_DRAWITEM ? DrawTrayEntry(context, page, control, lParam) : 0;
  }
  if (id == CONTROL_CHAPTER_LIST || id == kCoverTabChapterList) {
    switch (message) {
      case WM_INITDIALOG: return ChapterListInit(context, control);
      case WM_PAINT: return 1;  // a refresh keeps the selected chapter
      case WM_DRAWITEM:
        if (lParam) ChapterListDrawRow(context, page, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return 1;
      case WM_COMMAND:
        // The rows are chapters, not options of the list's item: the list's
        // own handling would store a row as a tray.
        if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
        PageRefresh(context, page, 1);
        return 1;
      default: return 0;
    }
  }
  // The page list starts empty when the chapter dialog is set up; returning 0 lets the usual
  // initialisation go on.
  if (id == kPageListEdit && message == WM_INITDIALOG && page->PageId == PAGE_DIALOG_CHAPTER) {
    ItemSetTextByControlId(context, kPageListEdit, u"");
    return 0;
  }
  if (id == kChaptersCheck && message == WM_COMMAND && page->PageId == kPageCoverTab) {
    WarnMainSourceUsed(context, page, control);
    return 0;
  }
  return PaintTrayPicture(context, page, control, message);
}
