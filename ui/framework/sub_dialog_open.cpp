// A page opened from another page as a sub-dialog: a file dialog, a
// nested sheet or a modal dialog, inside a bracket of the settings history
// so that Cancel puts every value back, and the calling page told how it
// ended.
#include <vector>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/sub_dialog.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Any of bits 4-7 in the mode asks for a property sheet instead of a single modal dialog.
constexpr DWORD kModeSheetBits = 0xF0;
constexpr DWORD kQualityMask = kPageQuality;
constexpr WORD kQualityCaptionId = 5001;
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
static_assert(kSheetFlags == 0x288);

// The pages of the mask in table order, without the quality pages their
// model condition hides; the requested page's position is the start.
INT_PTR RunSheet(DriverContext *context, DWORD mode, const PageRecord *opened, HWND parent, HINSTANCE library) {
  // A quality page brings up the quality pages whatever the mode says; otherwise the mode itself
  // selects the pages by their flags.
  const DWORD mask = (opened->PageFlags & kPageQuality) ? kQualityMask : mode;
  WCHAR caption[kFileDialogTextChars] = {};
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = kSheetFlags | (OsIsNt6OrLater() ? PSH_NOCONTEXTHELP : 0);
  header.hwndParent = parent;
  header.hInstance = library;
  if (mask == kQualityMask) {
    ResGetString(context, kQualityCaptionId, caption, kFileDialogTextChars, FALSE);
    header.pszCaption = caption;
  } else {
    header.pszCaption = GetPrinterNameCached(context);
  }
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  std::vector<PROPSHEETPAGEW> chosen;
  UINT start = 0;
  for (int i = 0; i < count; ++i) {
    PageRecord &page = pages[i];
    if (!(page.PageFlags & mask)) continue;
    // A quality page with symbol 0 has no condition and stays; with a symbol, a true condition
    // hides it.
    if ((page.PageFlags & kPageQuality) && page.PageSymbol != 0 && MdEvalSymbolCond(context, WORD(page.PageSymbol)))
      continue;
    // Taken before the push, so it is the page's position among the chosen pages, not in the
    // table: if rows 0, 2 and 5 are chosen and row 5 was asked for, the start is 2. A requested
    // page that is left out leaves the start at 0.
    if (page.PageId == opened->PageId) start = UINT(chosen.size());
    // Drops the handle of an earlier window, so that nothing uses it before the new page has been
    // created.
    page.PageWindow = nullptr;
    chosen.push_back(PageSheetRecord(context, library, page.PageId));
  }
  header.nPages = UINT(chosen.size());
  header.nStartPage = start;
  // The pointer is taken only after the loop, because each push may move the vector's storage.
  header.ppsp = chosen.data();
  return PropertySheetW(&header);
}

INT_PTR RunModal(DriverContext *context, PageRecord *page, HWND parent, HINSTANCE library) {
  // The mark holds only while DialogBoxParamW runs, which returns once the dialog has ended.
  page->PageModal = 1;
  const INT_PTR result = DialogBoxParamW(library, MAKEINTRESOURCEW(page->PageId), parent, PageDialogProc,
                                         reinterpret_cast<LPARAM>(context));
  page->PageModal = 0;
  UiWorkArea *ui = UiWork(context);
  // The page's window is gone by now, so an apply mark that still names this page is withdrawn; a
  // mark for another page stays.
  if (ui && ui->applyPageId == page->PageId) ui->applyPageId = 0;
  return result;
}

// The calling page learns that a value changed under it.
void TellCallingPage(DriverContext *context, WORD openedId, WORD callingId) {
  PageRecord *calling = GroupFind(context, callingId);
  if (!calling) return;
  HWND window = static_cast<HWND>(calling->PageWindow);
  // PSM_CHANGED goes to the sheet, the parent of the page's window, with the page as its argument.
  // Whether it is sent depends on the opened page, but the calling page is refreshed either way.
  if (window && PageIsSheetable(openedId))
    SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
  PageRefresh(context, calling, 1);
}

}  // namespace

INT_PTR SubDialogOpen(DriverContext *context, DWORD mode, WORD pageId, HWND parent) {
  if (!context || !context->work || !UiWork(context)) return 0;
  HINSTANCE library = ResLoadDll(context);
  if (!library) return -1;
  const ULONG_PTR savedPageId = context->activePageId;
  context->activePageId = pageId;
  // From here on every way out must pop the history once and restore the active page id; TRUE puts
  // the old values back, FALSE keeps the new ones.
  HistoryPush(context);
  PageRecord *page = GroupFind(context, pageId);
  if (!page) {
    HistoryPop(context, TRUE);
    context->activePageId = savedPageId;
    return 0;
  }

  INT_PTR result;
  // The file dialog is tested first, so a file page never becomes a sheet, whatever the mode bits.
  if (FilePageIsDialog(page)) result = SubDialogRunFile(context, page, parent, library);
  else if ((mode & kModeSheetBits) || (page->PageFlags & kPageQuality)) result = RunSheet(context, mode, page, parent, library);
  else result = RunModal(context, page, parent, library);

  // Looked up before the id is restored: the active page may have changed while the dialog ran,
  // and the hooks are told the page active at its end.
  PageRecord *current = GroupFind(context, WORD(context->activePageId));
  context->activePageId = savedPageId;
  // The accepted flag decides between keeping and undoing, not the result, whose meaning differs
  // between the three kinds of dialog. In both branches the history is settled before the
  // broadcast, so the hooks see the final values.
  if (context->work->dialogAccepted) {
    HistoryPop(context, FALSE);
    HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_OK, current);
    if (parent) TellCallingPage(context, pageId, WORD(savedPageId));
  } else {
    HistoryPop(context, TRUE);
    HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_CANCEL, current);
  }
  return result;
}
