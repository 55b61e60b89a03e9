// The pages of a sheet handed to the host, the host itself, and the
// component library around the sheet.
#include "data/model_tables.h"
#include "plat/com.h"
#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

// The page id doubles as the dialog template id in the library, and the context travels in lParam,
// which the dialog procedure gets with WM_INITDIALOG.
PROPSHEETPAGEW PageSheetRecord(DriverContext *context, HINSTANCE library, WORD pageId) {
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof record;
  record.dwFlags = PSP_HASHELP;
  record.hInstance = library;
  record.pszTemplate = MAKEINTRESOURCEW(pageId);
  record.pfnDlgProc = PageDialogEntry;
  record.lParam = reinterpret_cast<LPARAM>(context);
  return record;
}

// Returns how many pages the host took, 0 without a host callback and handle; a page that cannot
// be created is skipped rather than ending the loop.
LONG PageCreateSheets(DriverContext *context, DWORD sheetMask) {
  UiSheetState *sheet = UiSheet(context);
  if (!sheet || !sheet->comPropSheetProc || !sheet->comPropSheetHandle) return 0;
  context->work->dialogAccepted = 0;
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  HINSTANCE library = ResLoadDll(context);
  LONG added = 0;
  for (int i = 0; i < count; ++i) {
    const PageRecord &page = pages[i];
    // One shared bit is enough: flags 0x6 pass a mask of 0x2, flags 0x4 do not.
    if (!(page.PageFlags & 0xFFFF & sheetMask)) continue;
    if (MdEvalSymbolCond(context, WORD(page.PageSymbol)) != 0) continue;
    const PROPSHEETPAGEW record = PageSheetRecord(context, library, page.PageId);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&record);
    if (!handle) continue;
    // An accepted handle belongs to the host; a refused one is still ours and is destroyed here.
    if (sheet->comPropSheetProc(sheet->comPropSheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE,
                                reinterpret_cast<LONG_PTR>(handle), 0))
      ++added;
    else
      DestroyPropertySheetPage(handle);
  }
  return added;
}

// Answers -1 when the library or its entry point is missing; the library must stay loaded until
// the sheet has returned.
LONG PageCallCommonUI(HWND owner, PFNPROPSHEETUI sheet, LPARAM parameter, DWORD *result) {
  HMODULE host = LoadLibraryW(u"compstui.dll");
  if (!host) return -1;
  auto run = reinterpret_cast<PFNCOMMONPROPSHEETUI>(GetProcAddress(host, "CommonPropertySheetUIW"));
  LONG answer = run ? run(owner, sheet, parameter, result) : -1;
  FreeLibrary(host);
  return answer;
}

LONG PageComInit(DriverContext *context) {
  const HRESULT started = CoInitialize(nullptr);
  // S_FALSE, COM already initialised on this thread, is not negative and needs its own
  // CoUninitialize, so it goes on to set the flag.
  if (started < 0) return started;
  if (UiWorkArea *ui = UiWork(context)) ui->comInitialized = 1;
  return started;
}

void PageComUninit(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->comInitialized) return;
  CoUninitialize();
  ui->comInitialized = 0;
}
