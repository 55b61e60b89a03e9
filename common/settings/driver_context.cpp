// Building a driver context as a deep copy of the template, and freeing it
// in the reverse direction.
#include "settings/driver_context.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/settings_sizes.h"
#include "data/template_context.h"
#include "model/condition_evaluator.h"
#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/stat_scope.h"
#include "settings/context_cache.h"
#include "settings/context_memo.h"
#include "settings/context_pages.h"
#include "settings/context_rows.h"
#include "settings/context_snapshot.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context_fonts.h"
#include "plat/spooler.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/names.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "settings/resource_strings.h"
#include "settings/settings_variants.h"
#include "settings/hook_dispatch.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"

namespace {

// Items that hold passwords and keys; they must not outlive their use.
constexpr WORD kSecretItems[] = {
    207,   // qdmJOBPassword
    208,   // qdmStoredPassword
    610,   // qdmSavePrintPassword
    682,   // qdmPrintAndSavePassword
    1142,  // wdmAuthenticationPassword
    1143,  // wdmAuthenticationNetworkKey
    1144,  // wdmChkAuthenticationPassword
    1145,  // wdmJOBPassword
    1146,  // wdmStoredPassword
    1147,  // wdmChkAuthenticationNetworkKey
};

template <typename T>
T *AllocArray(SIZE_T count) {
  return static_cast<T *>(ZeroAlloc(count * sizeof(T)));
}

#ifndef NDEBUG
// Nothing between the creation of the rows and the load may write the item
// rows or the settings buffers, nor keep a row's address (of what runs
// there: the deliverable's language step and the setting hooks' start-up
// event): the rows are the process's shared image then, and a kept load
// takes them and the buffers as a creation builds them. Every debug build
// checks it at each creation.
void CheckNothingWrittenBeforeLoad(const DriverContext *context) {
  ContextRowsCheckUntouched(context);
  const WorkArea *w = context->work;
  const BYTE *buffers[] = {w->history[0], w->history[1], w->history[2], w->baseCopy, w->lockedCopy};
  bool same = true;
  for (const BYTE *b : buffers)
    for (DWORD i = 0; same && i < w->settingsBytes; ++i) same = b[i] == 0;
  if (same) return;
  std::fputs("driver context: an item row or a settings buffer was written before the load\n", stderr);
  std::abort();
}
#endif

// Open modes 0 to 3 load the model and the settings at creation.
bool LoadsSettings(WORD openMode) { return openMode <= 3; }

// The work area and the five settings buffers (the three history levels,
// the base and the locked copy) are one zeroed block: the buffers follow the
// work area, each of the settings buffer's size. The block goes with the
// work area (GlobalFree).
constexpr SIZE_T kBuffersAt = (sizeof(WorkArea) + 15) / 16 * 16;
BYTE *WorkBuffer(WorkArea *w, int index) {
  return reinterpret_cast<BYTE *>(w) + kBuffersAt + SIZE_T(index) * w->settingsBytes;
}

bool BuildWorkArea(DriverContext *context, WORD creationMode, DWORD kind, const PRINTER_INFO_2W *info,
                   const ContextBuildSteps *steps) {
  const DWORD bytes = DmSettingsBufferSize();
  auto *w = static_cast<WorkArea *>(ZeroAlloc(kBuffersAt + 5 * SIZE_T(bytes)));
  if (!w) return false;
  context->work = w;
  PrnCacheInfo2(info, context);
  w->settingsBytes = bytes;
  for (int i = 0; i < 3; ++i) w->history[i] = WorkBuffer(w, i);
  w->settingsLock = (creationMode & CONTEXT_NO_SETTINGS_LOCK) ? 0 : 1;
  w->adminTest = (creationMode & CONTEXT_NO_ADMIN_TEST) ? 0 : 1;
  w->openMode = creationMode & CONTEXT_OPEN_MODE_MASK;
  w->kind = kind;
  if (w->openMode == 0 || w->openMode == 1 || w->openMode == 3) GetDriverNameCached(context);
  const DriverNameRow *row = DriverNameFind(context, w->driverName);
  w->modelFlags = row ? row->modelFlags : 0;
  // The help-file rule reads the printer's data: a context that loads its
  // settings looks it up with them (LoadHelpLanguageAndModel), where a kept
  // load stands in for the look-up.
  if (steps && steps->languageCode)
    steps->languageCode(context);
  else if (!LoadsSettings(w->openMode))
    GetLanguageCodeFromHelpFile(context);
  w->baseCopy = WorkBuffer(w, 3);
  // The locked-default copy exists in every context of this build.
  w->lockedCopy = WorkBuffer(w, 4);
  HookModulesInit(context);
  w->hooksStarted = 1;
  return true;
}

// The model, the defaults and the stored settings of a new context. The
// steps take the settings lock one after another; it is held across all of
// them, so that they see one state of the stored settings and the lock is
// taken once rather than at every step.
// Every condition of the model runs on the evaluator stack: a context
// without one is not created.
bool LoadModel(DriverContext *context) {
  context->image = MdImageLoad(context);
  return context->image && MdEvalStackInit(context) == 0;
}

bool LoadHelpLanguageAndModel(DriverContext *context) {
  GetLanguageCodeFromHelpFile(context);
  return LoadModel(context);
}

bool LoadSettings(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps) {
  context->settings =
      (steps && steps->buildDefault ? steps->buildDefault : DmBuildDefault)(context, context->work->openMode);
  if (!context->settings) return false;
  if (context->work->openMode == 0 || (creationMode & CONTEXT_LOAD_STORED_ITEMS))
    (steps && steps->loadItems ? steps->loadItems : ItemsLoadWithBidiIni)(context);
  if (steps && steps->itemsLoaded) steps->itemsLoaded(context);
  return true;
}

bool LoadModelAndSettings(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps) {
  // What the last load from the same state left, when nothing it read has
  // changed since. That takes no lock: the kept load was read whole under
  // it, and a store another process has begun shows in the files' stamps
  // (and then the load below waits for it to end).
  const int kept = ContextSnapshotTake(context, creationMode, steps);
  if (kept != 0) {
    if (kept > 0) ContextLoadBase(context);
    return kept > 0;
  }
  ContextRowsFill(context, nullptr, nullptr);  // the template's, for the load to fill
  if (!SettingsLock(context)) return false;
  bool loaded = ContextSnapshotLoad(context, creationMode, steps,
                                    steps && steps->languageCode ? LoadModel : LoadHelpLanguageAndModel, LoadSettings);
  if (loaded) ContextLoadBase(context);
  SettingsUnlock(context);
  return loaded;
}

DriverContext *ContextBuild(HANDLE printer, HANDLE printer2, WORD creationMode, DWORD kind,
                            const PRINTER_INFO_2W *info, const ContextBuildSteps *steps) {
  // A creation asks the spooler, the registry and the profile files about
  // the same few files many times: one stat of each serves it.
  plat::StatScope oneLook;
  const TemplateContext *t = CfgGetTemplateContext();
  auto *context = AllocArray<DriverContext>(1);
  if (!context) return nullptr;
  context->printer = printer;
  context->printer2 = printer2;
  context->activePageId = t->activePageId;
  context->controls = t->namedControlTable;
  context->optionValues1 = t->optionValueTable1;
  context->optionValues2 = t->optionValueTable2;
  context->messages = t->messageTable;
  context->constants = AllocArray<ModelConstants>(1);
  if (context->constants && t->modelConstants) *context->constants = *t->modelConstants;
  // Every table and buffer below is assumed present by the rest of the
  // settings library, so a missing one fails the creation.
  // A context that loads its settings shows the shared rows until its load.
  const bool shareRows = LoadsSettings(creationMode & CONTEXT_OPEN_MODE_MASK);
  bool built = context->constants && ContextRowsCreate(context, t->itemTable, shareRows) &&
               ContextPagesStart(context, steps && steps->sharePageTable) &&
               BuildWorkArea(context, creationMode, kind, info, steps);
  if (!built) {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    return nullptr;
  }
  WORD openMode = context->work->openMode;
#ifndef NDEBUG
  if (LoadsSettings(openMode)) CheckNothingWrittenBeforeLoad(context);
#endif
  if (LoadsSettings(openMode) && !LoadModelAndSettings(context, creationMode, steps)) {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    return nullptr;
  }
  return context;
}

}  // namespace

void ContextFreeNow(DriverContext *context, bool freeFontLists) {
  if (!context) return;
  ContextClearSecrets(context);
  WorkArea *w = context->work;
  if (w) {
    ContextFreeBaseFonts(context);
    w->baseCopy = w->lockedCopy = nullptr;  // in the work area's block
  }
  if (context->settings && freeFontLists) FontsFreeLists(context);
  ResFreeDlls(context);
  if (context->image) MdEvalStackFree(context);
  ContextRowsFree(context);
  ContextPagesFree(context);
  GlobalFree(context->constants);
  context->constants = nullptr;
  GlobalFree(context->settings);
  context->settings = nullptr;
  if (w) {
    for (BYTE *&buffer : w->history) buffer = nullptr;  // in the work area's block
    ContextFontListFreeAll(context);
    if (w->hooksStarted) HookModulesTerm(context);
    // The user-interface record is plain data in a block of its own.
    GlobalFree(w->ui);
    ContextMemoFree(w);
    GlobalFree(w);
    context->work = nullptr;
  }
  GlobalFree(context);
}

namespace {

// The rows of the secret items (null where the table has none).
using SecretRows = ItemRuntimeDescriptor *[std::size(kSecretItems)];

void ClearSecretsIn(DriverContext *context, const SecretRows &rows, BYTE *buffer) {
  if (!buffer) return;
  for (ItemRuntimeDescriptor *d : rows)
    if (BYTE *p = ItemAddressIn(buffer, ContextSettingsBytes(context), d)) std::memset(p, 0, ItemSize(*d));
}

}  // namespace

void *ZeroAlloc(SIZE_T size) { return GlobalAlloc(GPTR, size); }

DriverContext *ContextCreate(HANDLE printer, HANDLE printer2, void *callerData, DWORD kind) {
  return SettingsVariantsGet().contextCreate(printer, printer2, callerData, 0, kind, 0, nullptr);
}

DriverContext *ContextCreateEx(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode,
                               DWORD kind, DWORD match, const PRINTER_INFO_2W *info) {
  return ContextCreateWith(printer, printer2, callerData, creationMode, kind, match, info, nullptr);
}

DriverContext *ContextCreateWith(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode,
                                 DWORD kind, DWORD match, const PRINTER_INFO_2W *info,
                                 const ContextBuildSteps *steps) {
  void *fetched = nullptr;
  if (!info) {
    fetched = PrnGetPrinterInfo(printer, 2);
    info = static_cast<const PRINTER_INFO_2W *>(fetched);
  }
  if (kind == 0x10000) kind = CONTEXT_KIND_STORED_AS;
  DriverContext *context = ContextCacheFind(printer, creationMode, kind, match, info);
  if (!context) context = ContextBuild(printer, printer2, creationMode, kind, info, steps);
  if (fetched) GlobalFree(fetched);
  return context;
}

void ContextRelease(DriverContext *context) { SettingsVariantsGet().contextClose(context, CONTEXT_DISPOSE_CACHE2); }

void ContextDestroy(DriverContext *context, WORD disposal) {
  if (!context) return;
  if (disposal != CONTEXT_DISPOSE_NOW && ContextCacheStore(context, disposal)) return;
  ContextFreeNow(context, true);
}

void ContextClearSecrets(DriverContext *context) {
  if (!context) return;
  SecretRows rows;
  for (size_t i = 0; i < std::size(kSecretItems); ++i) rows[i] = ItemFindDescriptor(context, kSecretItems[i]);
  ClearSecretsIn(context, rows, context->settings);
  if (WorkArea *w = context->work) {
    ClearSecretsIn(context, rows, w->baseCopy);
    ClearSecretsIn(context, rows, w->lockedCopy);
    for (BYTE *buffer : w->history) ClearSecretsIn(context, rows, buffer);
  }
}

int ContextLoadBase(DriverContext *context) {
  if (!context || !context->work || !context->work->baseCopy) return 0;
  if (!context->settings) return 0;
  std::memcpy(context->work->baseCopy, context->settings, ContextSettingsBytes(context));
  // The base copy gets lists of its own, so that either side may free its
  // lists without touching the other's.
  for (const FontListItems &f : kFontListItems) {
    DWORD count = DWORD(ItemGetValue(context, f.countItem));
    DWORD ref = DWORD(ItemGetValue(context, f.listItem));
    void *list = ContextFontListGet(context, ref);
    // The count is a stored value: never copy more than the list holds.
    SIZE_T held = ContextFontListBytes(context, ref) / f.entrySize;
    if (count > held) count = DWORD(held);
    DWORD copyRef = 0;
    if (count && list) {
      void *copy = ZeroAlloc(SIZE_T(count) * f.entrySize);
      if (copy) {
        std::memcpy(copy, list, SIZE_T(count) * f.entrySize);
        copyRef = ContextFontListAdd(context, copy);
        if (!copyRef) GlobalFree(copy);
      }
    }
    ItemSetBaseValue(context, f.countItem, copyRef ? count : 0);
    ItemSetBaseValue(context, f.listItem, copyRef);
  }
  return 1;
}

int ContextFreeBaseFonts(DriverContext *context) {
  if (!context || !context->work || !context->work->baseCopy) return 0;
  for (const FontListItems &f : kFontListItems) {
    ContextFontListFree(context, DWORD(ItemGetBaseValue(context, f.listItem)));
    ItemSetBaseValue(context, f.listItem, 0);
    ItemSetBaseValue(context, f.countItem, 0);
  }
  return 1;
}

const DriverNameRow *DriverNameFind(DriverContext *context, LPCWSTR name) {
  if (!name) return nullptr;
  int count = DriverNameCount(context);
  for (int i = 0; i < count; ++i) {
    const DriverNameRow *row = DriverNameAt(context, i);
    if (row->name && std::u16string_view(row->name) == std::u16string_view(name)) return row;
  }
  return nullptr;
}

int DriverNameCount(DriverContext *context) {
  if (!context || !context->constants) return 0;
  const DriverNameTable *table = context->constants->slot[kMcDriverNameTable].driverNames;
  return table && table->rows ? table->count : 0;
}

const DriverNameRow *DriverNameAt(DriverContext *context, int index) {
  if (index < 0 || index >= DriverNameCount(context)) return nullptr;
  return &context->constants->slot[kMcDriverNameTable].driverNames->rows[index];
}

LPWSTR PrnGetPrinterNameAlloc(HANDLE printer) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return nullptr;
  LPWSTR copy = nullptr;
  if (info->pPrinterName) {
    size_t n = std::u16string_view(info->pPrinterName).size() + 1;
    copy = AllocArray<WCHAR>(n);
    if (copy) std::memcpy(copy, info->pPrinterName, n * sizeof(WCHAR));
  }
  GlobalFree(info);
  return copy;
}
