// Tabs (type 104) and the settings tree (type 105).
#include "ui/framework/ctl_tab_tree.h"

#include <cstdio>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "plat/codepage.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr WORD kTabKind = 6;
// Capacity assumed for the work area's text buffer, which must hold at least this many characters.
constexpr int kTextChars = 1025;
// Between a control's name and its value in the tree: a full-width colon.
constexpr WCHAR kNameValueColon = 0xFF1A;

const TabTypeData *TabsOf(const ItemControl *control) {
  return reinterpret_cast<const TabTypeData *>(CtlGetTypeData(control, kTabKind));
}

// The count is read as signed, so 0xFFFF is -1 and the loop does not run. Ids with no window on
// the page are skipped.
void ShowTab(HWND pageWindow, const TabPageRow &row, int command) {
  for (int k = 0; row.controlIds && k < int(int16_t(row.count)); ++k)
    if (HWND w = GetDlgItem(pageWindow, row.controlIds[k])) ShowWindow(w, command);
}

// The tree view keeps its own copy of the text, so the caller may reuse one buffer for item after
// item.
HTREEITEM Insert(HWND tree, HTREEITEM parent, LPWSTR text, DriverContext *context) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.lParam = reinterpret_cast<LPARAM>(context);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// "<symbol name>：<value>"; "none" stands for a symbol without a named control.
void ControlLine(DriverContext *context, const ItemControl &control, LPWSTR text) {
  const NamedControlRow *row = ControlFindById(WORD(control.Symbol));
  const char *name = row && row->name ? row->name : "none";
  // The 16 characters held back leave room for the colon, up to 11 characters of a 32-bit number
  // and the final zero.
  int n = MultiByteToWideChar(CP_ACP, 0, name, -1, text, kTextChars - 16);
  // The count includes the terminator, which the colon must replace. For "none" with value 3, the
  // call gives 5, the colon goes to index 4, the digit to 5 and the zero to 6. A failed conversion
  // starts the line with the colon.
  n = n > 0 ? n - 1 : 0;
  text[n++] = kNameValueColon;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", long(LONG(DWORD(CtlGetValue(context, &control)))));
  for (const char *d = digits; *d; ++d) text[n++] = WCHAR(*d);
  text[n] = 0;
}

}  // namespace

// Returns how many control ids the shown tab lists, or 0 when nothing is shown. An index outside
// the tabs, such as -1 for no selection, hides the controls of all tabs.
int CtlTabShowPage(PageRecord *page, ItemControl *control, int index) {
  const TabTypeData *data = TabsOf(control);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  if (!data || !data->rows || !pageWindow) return 0;
  const int count = int(int16_t(data->count));
  // Hiding comes before showing, so a control listed under several tabs stays visible if the
  // chosen one lists it.
  for (int t = 0; t < count; ++t)
    if (t != index) ShowTab(pageWindow, data->rows[t], SW_HIDE);
  if (index < 0 || index >= count) return 0;
  ShowTab(pageWindow, data->rows[index], SW_SHOW);
  return data->rows[index].controlIds ? int(int16_t(data->rows[index].count)) : 0;
}

LONG_PTR CtlTabInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  const TabTypeData *data = TabsOf(control);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!data || !data->rows || !window || !context || !context->work) return 0;
  LPWSTR text = context->work->textBuffer;
  for (int t = 0; t < int(int16_t(data->count)); ++t) {
    // One buffer serves all captions, because the tab control copies the text on insertion.
    ResGetString(context, data->rows[t].captionStringId, text, kTextChars, TRUE);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.lParam = t;
    SendMessageW(window, TCM_INSERTITEMW, WPARAM(t), reinterpret_cast<LPARAM>(&item));
  }
  // Leaves only the first tab's controls visible until the user picks another tab.
  CtlTabShowPage(page, control, 0);
  return 0;
}

LONG_PTR CtlTabMessage(DriverContext *, PageRecord *page, ItemControl *control, UINT message, WPARAM, LPARAM lParam) {
  const auto *header = reinterpret_cast<const NMHDR *>(lParam);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (message != WM_NOTIFY || !header || !window || header->hwndFrom != window) return 0;
  // This notification comes after the selection has moved, so the query returns the new tab.
  if (header->code == TCN_SELCHANGE) CtlTabShowPage(page, control, int(SendMessageW(window, TCM_GETCURSEL, 0, 0)));
  return 0;
}

// Builds one root per page with a child for each of its controls. The values are those at the time
// of the call and do not follow later changes.
LONG_PTR CtlTreeInit(DriverContext *context, PageRecord *, ItemControl *control) {
  HWND tree = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!tree || !context || !context->work || !context->pages) return 0;
  // Emptying the tree first keeps a second call from listing the pages twice.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  LPWSTR text = context->work->textBuffer;
  const PageTable &pages = *context->pages;
  for (int p = 0; pages.rows && p < pages.count; ++p) {
    const PageRecord &page = pages.rows[p];
    text[0] = 0;
    // A missing page name, or one that cannot be converted, gives a root with empty text, and its
    // controls are still listed.
    if (page.PageName && MultiByteToWideChar(CP_ACP, 0, page.PageName, -1, text, kTextChars) <= 0) text[0] = 0;
    text[kTextChars - 1] = 0;
    HTREEITEM root = Insert(tree, TVI_ROOT, text, context);
    for (int c = 0; page.Controls && c < page.ControlCount; ++c) {
      // Overwrites the page name in the shared buffer, so the root has to be inserted before this
      // loop.
      ControlLine(context, page.Controls[c], text);
      Insert(tree, root, text, context);
    }
  }
  return 0;
}

LONG_PTR CtlTreeMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
