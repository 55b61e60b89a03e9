// The chapter dialog's buttons: ADD of the typed page list, DELETE of the
// selected chapter and DELETE ALL, and the use-tray items recomputed when
// the dialog is left with OK.
#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr WORD kPageListEdit = 2776;
constexpr WORD kMsgDeleteOne = 10064;
constexpr WORD kMsgDeleteAll = 12001;

struct ChapterDialog {
  PageRecord *page = nullptr;
  HWND window = nullptr;
  HWND list = nullptr;
  HWND edit = nullptr;
};

HWND ControlWindow(DriverContext *context, const PageRecord *page, WORD id) {
  const ItemControl *control = page ? GroupFindOptionByKey(context, page, id) : nullptr;
  return control ? static_cast<HWND>(control->Window) : nullptr;
}

ChapterDialog FindDialog(DriverContext *context) {
  ChapterDialog d;
  PageRecord *page = GroupFind(context, PAGE_DIALOG_CHAPTER);
  if (!page) return d;
  d.page = page;
  d.window = static_cast<HWND>(page->PageWindow);
  d.list = ControlWindow(context, page, CONTROL_CHAPTER_LIST);
  d.edit = ControlWindow(context, page, kPageListEdit);
  return d;
}

// The list shows the table again; the page follows the new selection (the
// delete button serves a chapter row only).
void SelectAndRedraw(DriverContext *context, int row) {
  const ChapterDialog d = FindDialog(context);
  if (!d.list) return;
  if (row >= 0) SendMessageW(d.list, LB_SETCURSEL, WPARAM(row), 0);
  InvalidateRect(d.list, nullptr, TRUE);
  if (d.window) PageRefresh(context, d.page, 1);
}

int SelectedRow(DriverContext *context) {
  const ChapterDialog d = FindDialog(context);
  const LRESULT row = d.list ? SendMessageW(d.list, LB_GETCURSEL, 0, 0) : LB_ERR;
  return row == LB_ERR ? -1 : int(row);
}

}  // namespace

void ChapterAssignTrays(DriverContext *context) {
  WORD chapterTrays[CHAPTER_USE_TRAYS] = {}, rangeTrays[CHAPTER_USE_TRAYS] = {};
  DWORD chapterBits = 0, rangeBits = 0;
  int n = 0, m = 0;
  const int num = ChapterNumOf(context);
  for (int i = 0; i < num; ++i) {
    const ChapterEntry *e = ChapterEntryAt(context, i);
    if (!e || e->page == 0) break;
    const DWORD bit = 1u << (ChapterTraySource(context, e->tray) & 31);
    // Only eight trays of each kind have an item; a table loaded with more
    // keeps the first eight.
    if (e->kind == CHAPTER_KIND_COPY && !(chapterBits & bit) && n < CHAPTER_USE_TRAYS) {
      chapterBits |= bit;
      chapterTrays[n++] = WORD(e->tray);
    } else if (e->kind == CHAPTER_KIND_RANGE && !(rangeBits & bit) && m < CHAPTER_USE_TRAYS) {
      rangeBits |= bit;
      rangeTrays[m++] = WORD(e->tray);
    }
  }
  for (int k = 1; k <= n; ++k) ItemSetValue(context, ChapterUseTrayItem(k), chapterTrays[k - 1]);
  for (int k = 1; k <= m; ++k) ItemSetValue(context, WORD(ITEM_DESIGN_USE_TRAY1 + k - 1), rangeTrays[k - 1]);
  ItemSetValue(context, ITEM_CHAPTER_TRAY_NUM, DWORD(n));
  ItemSetValue(context, ITEM_DESIGN_TRAY_NUM, DWORD(m));
}

int ChapterDeleteSelected(DriverContext *context) {
  const int selected = SelectedRow(context);
  if (selected < 0) return 0;
  const int end = ChapterRemoveEntry(context, selected);
  if (end < 0) return 0;  // no table: nothing done
  // The selection stays on its row, or moves up onto the new last chapter.
  SelectAndRedraw(context, selected == end && end != 0 ? end - 1 : selected);
  return 0;
}

int ChapterDeleteAll(DriverContext *context) {
  ChapterClearAll(context);
  SelectAndRedraw(context, 0);
  return 0;
}

void ChapterCommandAdd(DriverContext *context) {
  WCHAR typed[CHAPTER_PAGE_INPUT_CHARS] = {};
  ItemGetTextByControlId(context, kPageListEdit, typed, CHAPTER_PAGE_INPUT_CHARS);
  int lastRow = -1;
  const WORD message = ChapterAddPageText(context, typed, &lastRow);
  const ChapterDialog d = FindDialog(context);
  if (message) {
    UiWarnBox(context, d.window, message);
    if (d.edit) SetFocus(d.edit);
    SelectAndRedraw(context, -1);
  } else if (lastRow >= 0) {
    SelectAndRedraw(context, lastRow);
  }
}

void ChapterCommandDelete(DriverContext *context, bool all) {
  const HWND owner = FindDialog(context).window;
  if (UiMessageBoxStyled(context, owner, all ? kMsgDeleteAll : kMsgDeleteOne, 0, MB_OKCANCEL) != IDOK) return;
  if (all) ChapterDeleteAll(context);
  else ChapterDeleteSelected(context);
}
