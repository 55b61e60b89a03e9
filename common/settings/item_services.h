// Small item services shared by several parts of the library: defaults from
// the user's locale, the print-notification capability, whether sorting can
// be chosen, the custom-function bits, the work-settings store and three
// queries of the compiled data file by symbol number.
//
// The chapter limits (ChapterLoadLimits) are read by the chapter module
// (model/chapter_table.h) and the chapter query (HookQueryFlag) is a hook
// broadcast (settings/hook_dispatch.h).
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;

// --- Locale defaults ---------------------------------------------------------

// The first digit of the user's telephone country code when it is 1, 2 or
// 5; 0 for any other code and when the locale cannot be read.
DWORD LocaleCountryClass(DriverContext *context);
// Keeps the class, the default length unit (1 inch for classes 1, 2 and 5,
// else 0 millimetre) and the default paper (1 Letter, else 9 A4) in the
// work area and writes the class into qdmLocaleID; the write's result.
DWORD LocaleApplyDefaults(DriverContext *context);

// --- Item access ---------------------------------------------------------------

// Stores the work settings (area 3) through the chapter store pass; the
// pass's result.
int ItemsStoreWorkSettings(DriverContext *context);
// Sets the item (the kind is not looked at); the write's result.
DWORD BidiSetItemValue(DWORD kind, WORD itemId, ULONG_PTR value, DriverContext *context);
// The value of wdmCustomFunc0 .. wdmCustomFunc31 (items 1503-1534); 0 for
// any other id.
DWORD CustomFuncGet(DriverContext *context, WORD itemId);
// Build feature 15 as 0 or 1.
DWORD BuildFeature15Enabled();

// --- Sorting -------------------------------------------------------------------

// True when the values that qdmSortType offers under the current settings
// are more than the single value 0; false when they cannot be listed.
BOOL SortIsAvailable(DriverContext *context);
// The decision on a listed set of values: true unless the list is empty or
// exactly the value 0.
BOOL SortValuesOfferSorting(const LONG *values, DWORD count);

// --- Print notification ---------------------------------------------------------

constexpr DWORD PRINT_NOTIFY_CAPABILITY_ONLY = 0x1;
// Refreshes the support items of the job-complete and job-error notices
// from the notification component and, unless only the capability is
// asked for, the two notice items.
void PrintNotifyQuery(DriverContext *context, DWORD flags);

// --- Data-file queries by symbol number -------------------------------------------

const MdImKeyword *MdFindKeywordBySymbol(DriverContext *context, WORD symbol);
// The next option of a pick-type keyword's option list; null for other
// keyword types and at the end of the list.
const void *MdNextOption(const MdImKeyword *keyword, const void *option);
// The keyword's own first condition; 0 for symbol 0 or an unknown symbol.
DWORD MdEvalSymbolCond(DriverContext *context, WORD symbol);
