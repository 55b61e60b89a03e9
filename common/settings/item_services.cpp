// Small item services.
#include "settings/item_services.h"

#include "settings/paper_setters.h"

#include "data/item_descriptor.h"
#include "model/condition_evaluator.h"
#include "model/feature_switches.h"
#include "model/md_text.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/option_values.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemSortType = 119;             // qdmSortType
constexpr WORD kItemLocaleId = 172;             // qdmLocaleID
constexpr WORD kItemJobCompleteNotice = 530;    // qdmFunc2SelectJobComplete
constexpr WORD kItemJobErrorNotice = 531;       // qdmFunc2SelectJobErr
constexpr WORD kItemJobCompleteSupport = 562;   // qdmSupportFunc2SelectJobComplete
constexpr WORD kItemJobErrorSupport = 563;      // qdmSupportFunc2SelectJobErr
constexpr WORD kItemCustomFuncFirst = 1503;     // wdmCustomFunc0
constexpr WORD kItemCustomFuncLast = 1534;      // wdmCustomFunc31

constexpr DWORD kUnitMillimetre = 0;
constexpr DWORD kUnitInch = 1;
constexpr DWORD kPaperLetter = 1;
constexpr DWORD kPaperA4 = 9;

constexpr char16_t kNotifyLibrary[] = u"XMPNInf.dll";
constexpr DWORD kNotifyNameBytes = 260;

using NotifyCapabilityFn = int (*)(const char *printerName, uint32_t *flags);
using NotifyValueFn = int (*)(uint32_t *flags);

// Bit 0 goes to the first item and bit 1 to the second, so a word of 2 writes 0 and 1; higher bits
// are ignored. The support items and the notice items share this layout.
void SetNoticeBits(DriverContext *context, WORD completeItem, WORD errorItem, uint32_t word) {
  ItemSetValue(context, completeItem, word & 1u);
  ItemSetValue(context, errorItem, (word >> 1) & 1u);
}

}  // namespace

DWORD LocaleCountryClass(DriverContext *) {
  WCHAR code[7] = {};
  if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, code, 7) == 0) return 0;
  // Only the first digit counts: code 52 gives 5, while 49 and 81 give 0.
  switch (code[0]) {
    case u'1': return 1;
    case u'2': return 2;
    case u'5': return 5;
    default: return 0;
  }
}

DWORD LocaleApplyDefaults(DriverContext *context) {
  const DWORD localeClass = LocaleCountryClass(context);
  const bool letter = localeClass != 0;
  // The work area is optional here; the locale item is written without it too.
  if (context && context->work) {
    context->work->localeClass = localeClass;
    context->work->localeUnit = letter ? kUnitInch : kUnitMillimetre;
    context->work->localePaper = letter ? kPaperLetter : kPaperA4;
  }
  return ItemSetValue(context, kItemLocaleId, localeClass);
}

int ItemsStoreWorkSettings(DriverContext *context) {
  // The printer is read from the context for the call, so a null context must return before it.
  if (!context) return 1;
  return ItemsStoreAll(context->printer, context, kItemAreaWork, ITEMS_STORE_CHAPTER);
}

DWORD BidiSetItemValue(DWORD, WORD itemId, ULONG_PTR value, DriverContext *context) {
  return ItemSetValue(context, itemId, value);
}

DWORD CustomFuncGet(DriverContext *context, WORD itemId) {
  // The bounds keep this from being a way to read arbitrary items: 1502 and 1535 both give 0.
  if (itemId < kItemCustomFuncFirst || itemId > kItemCustomFuncLast) return 0;
  return DWORD(ItemGetValue(context, itemId));
}

DWORD BuildFeature15Enabled() { return BuildFeatureEnabled(15) ? 1 : 0; }

// The values {0} give FALSE, whereas {3} and {0, 1} give TRUE; a single value counts against
// sorting only when it is 0.
BOOL SortValuesOfferSorting(const LONG *values, DWORD count) {
  if (!values || count == 0) return FALSE;
  return count == 1 && values[0] == 0 ? FALSE : TRUE;
}

BOOL SortIsAvailable(DriverContext *context) {
  // A sort item has a handful of options: one listing into this array
  // answers, and only a longer list is asked for again at its size.
  LONG few[32];
  DWORD count = 0;
  const int first = OptValueListAll(context, kItemSortType, 32, few, &count);
  if (first == OPT_LIST_DONE) return SortValuesOfferSorting(few, count);
  // With OPT_LIST_MORE_DATA the count is taken as the size needed. Any other result, or a count of
  // 0, means that nothing can be listed.
  if (first != OPT_LIST_MORE_DATA || count == 0) return FALSE;
  auto *values = static_cast<LONG *>(GlobalAlloc(GPTR, size_t(count) * sizeof(LONG)));
  if (!values) return FALSE;
  DWORD listed = 0;
  BOOL available = FALSE;
  // The second listing must finish as well: if it again asks for more room, the answer stays
  // FALSE. The array is freed on both ways out.
  if (OptValueListAll(context, kItemSortType, count, values, &listed) == OPT_LIST_DONE) {
    available = SortValuesOfferSorting(values, listed);
  }
  GlobalFree(values);
  return available;
}

void PrintNotifyQuery(DriverContext *context, DWORD flags) {
  WCHAR path[MAX_PATH] = {};
  // The library is loaded by its full path in the system folder, so the usual search through other
  // folders is not used to find it; an empty path loads nothing.
  JoinSystemDirPath(path, MAX_PATH, kNotifyLibrary);
  HMODULE library = path[0] ? LoadLibraryW(path) : nullptr;
  auto capability = library ? reinterpret_cast<NotifyCapabilityFn>(
                                  GetProcAddress(library, "XMGetPrintNotificationCapability"))
                            : nullptr;
  auto value = library ? reinterpret_cast<NotifyValueFn>(GetProcAddress(library, "XMGetPrintNotificationValue"))
                       : nullptr;
  // Both exports are needed, even when only the capability is asked for. Without them the support
  // items are cleared, while the notice items keep their values.
  if (!capability || !value) {
    SetNoticeBits(context, kItemJobCompleteSupport, kItemJobErrorSupport, 0);
    if (library) FreeLibrary(library);
    return;
  }
  // One byte beyond the 260 that the conversion may fill keeps the name
  // terminated whatever its length.
  char name[kNotifyNameBytes + 1] = {};
  LPCWSTR printer = GetPrinterNameCached(context);
  // Without a printer name the component is asked with an empty string.
  if (printer) StrWideToAnsi(name, printer, int(kNotifyNameBytes));
  uint32_t supported = 0;
  // A result of 0 means success for both exports; after a failure `supported` is not used.
  if (capability(name, &supported) != 0) {
    SetNoticeBits(context, kItemJobCompleteSupport, kItemJobErrorSupport, 0);
  } else {
    SetNoticeBits(context, kItemJobCompleteSupport, kItemJobErrorSupport, supported);
    uint32_t chosen = 0;
    // The flag is tested first, so a capability-only query never calls the second export. If that
    // call fails, the notice items stay as they were.
    if (!(flags & PRINT_NOTIFY_CAPABILITY_ONLY) && value(&chosen) == 0) {
      SetNoticeBits(context, kItemJobCompleteNotice, kItemJobErrorNotice, chosen);
    }
  }
  // Must come after the last call through either pointer, as both point into this library.
  FreeLibrary(library);
}

const MdImKeyword *MdFindKeywordBySymbol(DriverContext *context, WORD symbol) {
  return MdFindKeywordLinear(symbol, context);
}

const void *MdNextOption(const MdImKeyword *keyword, const void *option) {
  if (!keyword || !option) return nullptr;
  // Only the low byte of the type holds the pick kind, so higher bits must be masked off before
  // comparing. Kinds 1 and 2 are passed on to the one-argument overload.
  const WORD pick = keyword->type & 0xFF;
  if (pick != 1 && pick != 2) return nullptr;
  return MdNextOption(option);
}

// A result of 0 doesn't tell an unknown symbol from a condition that evaluates to 0; a caller who
// needs the difference must look the keyword up first.
DWORD MdEvalSymbolCond(DriverContext *context, WORD symbol) {
  if (symbol == 0) return 0;
  const MdImKeyword *keyword = MdFindKeywordBySymbol(context, symbol);
  return keyword ? MdEvalOptionCond(keyword, 0, context) : 0;
}

// Collation is offered exactly when sorting is.
BOOL CollateIsAvailable(DriverContext *context) { return SortIsAvailable(context); }
