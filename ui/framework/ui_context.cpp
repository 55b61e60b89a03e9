#include "ui/framework/ui_context.h"

#include <atomic>

#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/language.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_work_area.h"


namespace {

std::atomic<bool> gSpoolerSetupActive{false};

constexpr DWORD kKindAsGiven = 0x10000;
constexpr DWORD kKindStoredAs = 0x20000000;

void CopyCode(DriverContext *context, LPCWSTR code) {
  WCHAR *out = context->work->languageCode;
  out[0] = code && code[0] ? code[0] : u'u';
  out[1] = code && code[0] && code[1] ? code[1] : u's';
  out[2] = 0;
}

LPCWSTR BuildLanguageCode(DriverContext *context) {
  // The work area's own record comes first: every later step may use it.
  if (!context->work->ui) {
    context->work->ui = static_cast<UiWorkArea *>(GlobalAlloc(GPTR, sizeof(UiWorkArea)));
    // Pictures keep their colours until a painter asks for a change.
    if (UiWorkArea *ui = context->work->ui)
      for (DWORD &value : ui->colorAdjust) value = kColorAdjustNone;
  }
  return UiLanguageCodeLoad(context);
}

// The record's brushes and the sheet's caller pointers are set only once the
// context serves a sheet; until then the record is paths and numbers.
bool RecordPlain(const DriverContext *context) {
  const UiWorkArea *ui = context->work ? context->work->ui : nullptr;
  if (!ui) return true;
  const UiSheetState &sheet = ui->sheet;
  return !ui->faceBrush && !ui->whiteBrush && !ui->paintDC && !ui->capsMerge && !sheet.comPropSheetProc &&
         !sheet.comPropSheetHandle && !sheet.devmodeIn && !sheet.devmodeOut && !sheet.bidiSnapshot &&
         !ui->chapterBuffer && !ui->cursor8000 && !ui->cursor8001 && !ui->cursor3 && !ui->helpMenu &&
         !ui->helpMenuTarget && !ui->tipWindow && !ui->tipTarget && !ui->tipTimer && !ui->savedCursor &&
         !ui->actionDialogNode && !ui->offscreenDC && !ui->offscreenSavedBitmap && !ui->previewBitmap &&
         !ui->presetDeviceValues && !ui->drawnCells;
}

constexpr ContextBuildSteps kUiSteps = {BuildLanguageCode, UiBatchInstallStep, nullptr, nullptr, false, RecordPlain};

}  // namespace

void SpoolerSetupSet(bool active) { gSpoolerSetupActive.store(active); }
bool SpoolerSetupActive() { return gSpoolerSetupActive.load(); }

DriverContext *UiContextCreate(HANDLE printer, HANDLE printer2, void *options, WORD openFlags, DWORD kind,
                               DWORD match, const PRINTER_INFO_2W *info) {
  if (SpoolerSetupActive()) kind |= UI_KIND_SPOOLER_SETUP;
  if (kind & kKindAsGiven) kind = (kind & ~kKindAsGiven) | kKindStoredAs;
  DriverContext *context = ContextCreateWith(printer, printer2, options, openFlags, kind, match, info, &kUiSteps);
  // A context without its record cannot serve the sheets.
  if (context && (!context->work || !context->work->ui)) {
    UiContextClose(context, UI_RELEASE_NOW);
    return nullptr;
  }
  return context;
}

DriverContext *UiContextOpen(HANDLE printer, HANDLE printer2, void *options, WORD openFlags, DWORD kind) {
  return UiContextCreate(printer, printer2, options, openFlags, kind, 0, nullptr);
}

DriverContext *UiContextOpenMatch(HANDLE printer, HANDLE printer2, void *options, DWORD kind, DWORD match) {
  return UiContextCreate(printer, printer2, options, 0, kind, match, nullptr);
}

DriverContext *UiContextOpenWithInfo(HANDLE printer, HANDLE printer2, void *options, DWORD kind,
                                     const PRINTER_INFO_2W *info) {
  return UiContextCreate(printer, printer2, options, 0, kind, 0, info);
}

void UiContextClose(DriverContext *context, WORD mode) {
  if (!context) return;
  if (mode != UI_RELEASE_NOW && ContextCacheStore(context, mode)) return;
  // Modes other than 0, 4 and 5 leave the font-list items as they are; the
  // lists themselves belong to the context's font-list table and go with it.
  bool freeFonts = mode == UI_RELEASE_CACHE2 || mode == UI_RELEASE_CACHE1 || mode == UI_RELEASE_NOW;
  // The pages' brushes go with the context.
  if (UiWorkArea *ui = UiWork(context)) {
    for (void **brush : {&ui->faceBrush, &ui->whiteBrush}) {
      if (*brush) DeleteObject(static_cast<HGDIOBJ>(*brush));
      *brush = nullptr;
    }
    GlobalFree(ui->capsMerge);
    ui->capsMerge = nullptr;
    if (ui->chapterBuffer) GlobalFree(ui->chapterBuffer);
    ui->chapterBuffer = nullptr;
    if (ui->presetDeviceValues) GlobalFree(ui->presetDeviceValues);
    ui->presetDeviceValues = nullptr;
    if (ui->helpMenu) DestroyMenu(static_cast<HMENU>(ui->helpMenu));
    ui->helpMenu = nullptr;
    // A preview handed over but never drawn, an off-screen buffer never
    // copied out.
    UiPicturesRelease(context);
  }
  ContextFreeNow(context, freeFonts);
}

void UiContextReleaseMode(DriverContext *context, WORD mode) { UiContextClose(context, mode); }

UiWorkArea *UiWork(DriverContext *context) { return context && context->work ? context->work->ui : nullptr; }

LPCWSTR UiLanguageCodeLoad(DriverContext *context) {
  if (!context || !context->work) return u"us";
  LPCWSTR code = context->work->openMode == 1 ? UiLanguageCodeFromHelpFile(context) : HelpFileLanguageCode(context);
  CopyCode(context, code);
  return context->work->languageCode;
}
