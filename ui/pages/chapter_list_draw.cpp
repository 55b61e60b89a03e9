// One row of a chapter list: five cells (number, page or range, kind, tray,
// print mode) over the row's width, with lines between them. On the cover
// tab the list only shows the chapters, in the colours of a read-only box.
#include <string>

#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr WORD kPageCoverTab = 1042;
constexpr DWORD kTextChars = 1025;
constexpr int kCells = 5;
// Cell boundaries in 320ths of the row's width.
constexpr int kBoundaries[] = {24, 50, 142, 246};
// Indexed by an entry's kind, as kPrintStrings is by its print mode. RowTexts checks the range
// first, and a value beyond the table leaves its cell blank.
constexpr WORD kKindStrings[] = {906, 907, 908, 13770};
constexpr WORD kPrintStrings[] = {915, 909, 910};

std::u16string Decimal(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string String(DriverContext *context, WORD id) {
  WCHAR text[kTextChars] = {};
  ResGetString(context, id, text, kTextChars, TRUE);
  return text;
}

// The five texts of row r.
void RowTexts(DriverContext *context, int r, std::u16string (&texts)[kCells]) {
  // The number is written before the table is looked at, so a row without a chapter still shows
  // it: row 0 reads "1".
  texts[0] = Decimal(r + 1);
  int entries = 0;
  const ChapterEntry *table = ChapterTableGet(context, &entries);
  // A page of 0 marks an unused entry, whose other four cells stay blank.
  if (!table || r >= entries || table[r].page == 0) return;
  const ChapterEntry &e = table[r];
  if (e.kind == CHAPTER_KIND_RANGE) {
    // Stops at a zero or at the field's full length, so a range that fills the field needs no
    // terminator.
    for (int i = 0; i < CHAPTER_RANGE_CHARS && e.rangeText[i]; ++i) texts[1] += e.rangeText[i];
  } else {
    texts[1] = Decimal(e.page);
  }
  if (e.kind < sizeof kKindStrings / sizeof *kKindStrings) texts[2] = String(context, kKindStrings[e.kind]);
  // For these two kinds the tray and print cells stay blank.
  if (e.kind == 1 || e.kind == 2) return;
  const ItemRuntimeDescriptor *tray = ItemFindDescriptor(context, ITEM_CHAPTER_TRAY);
  // The cast to WORD prevents sign extension: a tray of -1 is looked up as 0xFFFF.
  const ULONG_PTR option = tray ? ItemOptionIdFromValue(context, tray, ULONG_PTR(WORD(e.tray))) : 0;

  if (option) texts[3] = String(context, WORD(option));
  if (e.print < sizeof kPrintStrings / sizeof *kPrintStrings) texts[4] = String(context, kPrintStrings[e.print]);
}

}  // namespace

// Divisions round down: a width of 300 gives 0, 22, 46, 133, 230 and 300. The last edge is the
// width itself, so the cells leave no gap at the right.
void ChapterListCells(int width, int edges[6]) {
  edges[0] = 0;
  for (int k = 0; k < 4; ++k) edges[k + 1] = width * kBoundaries[k] / 320;
  edges[5] = width;
}

void ChapterListDrawRow(DriverContext *context, PageRecord *page, ItemControl *, const DRAWITEMSTRUCT *item) {
  if (!item || !item->hDC) return;
  HDC dc = item->hDC;
  const RECT &row = item->rcItem;
  // A change of focus alone skips the texts and goes straight to the focus rectangle.
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemID != UINT(-1)) {
    const bool readOnly = page && page->PageId == kPageCoverTab;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF fill = GetSysColor(readOnly ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF ink = GetSysColor(readOnly ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const COLORREF oldFill = SetBkColor(dc, fill);
    SetTextColor(dc, ink);
    // The rows are written in the list's own font.
    HGDIOBJ font = item->hwndItem ? reinterpret_cast<HGDIOBJ>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;

    std::u16string texts[kCells];
    RowTexts(context, int(item->itemID), texts);
    int edges[6];
    ChapterListCells(row.right - row.left, edges);
    for (int k = 0; k < kCells; ++k) {
      RECT cell{row.left + edges[k], row.top, row.left + edges[k + 1], row.bottom};
      SIZE size{};
      GetTextExtentPoint32W(dc, texts[k].c_str(), int(texts[k].size()), &size);
      const int y = row.top + (row.bottom - row.top - size.cy) / 2;
      // The opaque rectangle also erases the cell's old content, and clipping keeps a long text
      // out of the next cell.
      ExtTextOutW(dc, cell.left, y, ETO_CLIPPED | ETO_OPAQUE, &cell, texts[k].c_str(), UINT(texts[k].size()),
                  nullptr);
    }
    // The lines come after the texts because the opaque cells would paint over them.
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (int k = 1; k < kCells; ++k) {
      MoveToEx(dc, row.left + edges[k] - 1, row.top, nullptr);
      LineTo(dc, row.left + edges[k] - 1, row.bottom);
    }
    MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    LineTo(dc, row.right, row.bottom - 1);
    // The pen has to leave the DC before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (oldFont) SelectObject(dc, oldFont);
    SetBkColor(dc, oldFill);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  // DrawFocusRect inverts the pixels, so a second call on ODA_FOCUS, when the focus leaves,
  // removes the rectangle.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &row);
}
