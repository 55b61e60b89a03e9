/*
 * Derives settings from other items of the same context and writes some of them back, so the item
 * store is the state that the functions share. The region test picks a standard paper, which the
 * fit test, the effective output paper and the paper list lookup build on. A paper change applies
 * both papers first and only then works out the scale from their sizes in dots. The rest turns
 * lock items into yes or no answers and fills single items from a device code, a resolution, the
 * system code page or an INI file.
 */
#include "settings/item_rules.h"

#include <cstdint>
#include <cstring>

#include "plat/charset.h"
#include "plat/machine.h"

#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/state_flags.h"
#include "settings/text_rules.h"

namespace {

// Items the rules read.
constexpr WORD kItemPaperSize = 8;            // dmPaperSize
constexpr WORD kItemOutPaperSize = 46;        // qdmOutPaperSize
constexpr WORD kItemFuncSelectScale = 55;     // qdmFuncSelectScale
constexpr WORD kItemLocaleId = 172;           // qdmLocaleID
constexpr WORD kItemUseUserMacro = 176;       // qdmUseUserMacro
constexpr WORD kItemBalanceMacro = 178;       // qdmBalanceMacro
constexpr WORD kItemUserPrintMacro = 179;     // qdmUserPrintMacro
constexpr WORD kItemPrnMethod = 209;          // qdmPrnMethod
constexpr WORD kItemDriverType = 242;         // qdmDriverType
constexpr WORD kItemHiddenFunc16 = 365;       // qdmHiddenFunc16
constexpr WORD kItemExtOutput2A4Fit = 383;    // qdmExtOutput2A4Fit
constexpr WORD kItemLanguageId = 169;         // qdmLanguageID
constexpr WORD kItemOther = 10274;            // qdmOther (33-byte ANSI)
constexpr WORD kLockBitFirst = 10418;         // qdmLock000InfoBitDefault
constexpr WORD kLockBitLast = 10433;          // qdmLock001InfoBit7

constexpr DWORD kFrontFuncA4Fit = 0x8;
constexpr DWORD kOutPaperSameAsInput = 1024;
constexpr DWORD kOutPaperRegionalFirst = 1025;
constexpr DWORD kOutPaperRegionalLast = 1028;
constexpr DWORD kScaleTypeFit = 2;
constexpr LONG kUserMacroFirstOption = 135;   // option of the first user quality set

DWORD Value(DriverContext *context, WORD itemId) { return static_cast<DWORD>(ItemGetValue(context, itemId)); }

BOOL LockBit(DriverContext *context, WORD itemId) { return Value(context, itemId) ? TRUE : FALSE; }

// Each of the values 1025 to 1028 is resolved to the region's standard paper; 1024 lies outside,
// as it follows the input paper.
bool IsRegional(DWORD outPaper) { return outPaper >= kOutPaperRegionalFirst && outPaper <= kOutPaperRegionalLast; }

}  // namespace

// Letter needs both a non-zero driver type and a non-zero locale class; the hidden function at 1
// then turns the answer round. With type 1, locale 1 and the hidden function 1 the result is
// FALSE, and with locale 0 it would be TRUE.
BOOL LetterRegionActive(DriverContext *context) {
  bool letter = Value(context, kItemDriverType) != 0 && Value(context, kItemLocaleId) != 0;
  if (Value(context, kItemHiddenFunc16) == 1) letter = !letter;
  return letter ? TRUE : FALSE;
}

// The hook broadcast may set the size class. It starts at 0, so unless a hook makes it 1 the
// larger sheet of the region is returned: 3 or 8 instead of 1 or 9.
DWORD RegionalStandardPaper(DriverContext *context) {
  HookWordEvent sizeClass{0};
  HookBroadcastEvent(context, HOOK_EVT_STANDARD_PAPER_CLASS, &sizeClass);
  if (LetterRegionActive(context)) return sizeClass.word == 1 ? 1 : 3;  // Letter, Tabloid
  return sizeClass.word == 1 ? 9 : 8;                                   // A4, A3
}

// Every condition must hold, and the broadcast behind the standard paper is reached only after the
// plain item tests. OutPaperEffectiveSize relies on this answer when the output follows the input.
BOOL A4FitApplies(DriverContext *context) {
  if (context == nullptr || context->settings == nullptr) return FALSE;
  if ((DevmodeGetFrontFunc(context->settings) & kFrontFuncA4Fit) == 0 || Value(context, kItemExtOutput2A4Fit) == 0)
    return FALSE;
  DWORD outPaper = Value(context, kItemOutPaperSize);
  // Only 1024 to 1028 go on; an output paper chosen by its own id is never replaced.
  if (outPaper < kOutPaperSameAsInput || outPaper > kOutPaperRegionalLast) return FALSE;
  DWORD method = Value(context, kItemPrnMethod);
  if (method == 5 || method == 7) return FALSE;
  // With scaling switched on, only the fit type qualifies; with scaling off the scale type is not
  // looked at.
  if (Value(context, kItemFuncSelectScale) != 0 && Value(context, kItemScaleType) != kScaleTypeFit) return FALSE;
  DWORD paper = Value(context, kItemPaperSize);
  // A paper that already is the standard one has nothing to be fitted to.
  if (paper == RegionalStandardPaper(context)) return FALSE;
  return PaperListedForStandardSize(context, paper);
}

// Turns the special values into a real paper id. With output 1024, input paper 8 and standard
// paper 9, the result is 9 if the fit applies and 8 if not; 1025 gives 9 in either case, and an
// ordinary id comes back unchanged.
DWORD OutPaperEffectiveSize(DriverContext *context) {
  DWORD outPaper = Value(context, kItemOutPaperSize);
  if (outPaper == kOutPaperSameAsInput)
    return A4FitApplies(context) ? RegionalStandardPaper(context) : Value(context, kItemPaperSize);
  if (IsRegional(outPaper)) return RegionalStandardPaper(context);
  return outPaper;
}

// The list ends with 0 and is split in two by STANDARD_PAPER_SEPARATOR. Standard papers 9 and 1
// search the part before the separator, 8 and 3 the part after it, so an id listed only in the
// other part gives FALSE.
BOOL PaperListedForStandardSize(DriverContext *context, DWORD paperId) {
  const DWORD *list = CfgGetStandardPaperList();
  if (list[0] == 0) return FALSE;
  DWORD standard = RegionalStandardPaper(context);
  bool wantFirst = standard == 9 || standard == 1;  // A4 or Letter
  bool inFirst = true;
  for (const DWORD *p = list; *p != 0; ++p) {
    if (*p == STANDARD_PAPER_SEPARATOR) {
      inFirst = false;
      continue;
    }
    if (inFirst == wantFirst && *p == paperId) return TRUE;
  }
  return FALSE;
}

// Looks at all 16 items from 10418 to 10433, so it can be TRUE while each of the single lock
// functions below, which end at 10427, is FALSE.
BOOL AnyLockActive(DriverContext *context) {
  for (WORD id = kLockBitFirst; id <= kLockBitLast; ++id)
    if (Value(context, id)) return TRUE;
  return FALSE;
}

BOOL LockDefaultActive(DriverContext *context) { return LockBit(context, 10418); }
BOOL LockTrayActive(DriverContext *context) { return LockBit(context, 10419); }
BOOL LockMediaActive(DriverContext *context) { return LockBit(context, 10420); }
BOOL LockNupKindActive(DriverContext *context) { return LockBit(context, 10421); }
BOOL LockNupKindAllActive(DriverContext *context) { return LockBit(context, 10422); }
BOOL LockDuplexActive(DriverContext *context) { return LockBit(context, 10423); }
BOOL LockPrintTypeActive(DriverContext *context) { return LockBit(context, 10424); }
BOOL LockResolutionActive(DriverContext *context) { return LockBit(context, 10425); }
BOOL LockColorActive(DriverContext *context) { return LockBit(context, 10426); }
BOOL LockHeaderFooterActive(DriverContext *context) { return LockBit(context, 10427); }

namespace {

// One step of the finisher punch resolution: the generic finisher item,
// then per device code the item to set and the items to clear.
struct PunchMapping {
  DWORD code;
  WORD set;
  // Unused places hold 0, which the resolver skips, so 0 can't be named as an item to clear.
  WORD clear[3];
};
struct PunchStep {
  WORD generic;
  PunchMapping mappings[4];
};

// The order of the steps matters when both generic items are set. For code 132 the first step sets
// 10090, then the second sets 10098 and clears 10090 again, so only the second step's item
// remains. Reversed, both would stay set.
const PunchStep kPunchSteps[] = {
    {10083,  // qdmOutputOption2TypeFin50
     {{0, 10093, {10089, 10097, 0}},
      {132, 10090, {10086, 10094, 10093}},
      {133, 10091, {10087, 10095, 10093}},
      {134, 10092, {10088, 10096, 10093}}}},
    {10102,  // qdmOutputOption2TypeFin1Dom
     {{0, 10101, {10093, 10097, 0}},
      {132, 10098, {10090, 10094, 10101}},
      {133, 10099, {10091, 10095, 10101}},
      {134, 10100, {10092, 10096, 10101}}}},
};

}  // namespace

// Does nothing while the language id is 0. A code that no mapping lists sets and clears no
// specific item, yet the generic item is still reset.
void BidiResolveFinisherPunch(DWORD punchCode, DriverContext *context) {
  if (Value(context, kItemLanguageId) == 0) return;
  for (const PunchStep &step : kPunchSteps) {
    if (Value(context, step.generic) == 0) continue;
    for (const PunchMapping &m : step.mappings) {
      if (m.code != punchCode) continue;
      ItemSetValue(context, m.set, 1);
      for (WORD clear : m.clear)
        if (clear) ItemSetValue(context, clear, 0);
    }
    // Resetting the generic item makes the step run once: a second call finds 0 and leaves the
    // specific items alone.
    ItemSetValue(context, step.generic, 0);
  }
}

void BidiOnOptionItem() {}

// A locked resolution or a user quality set in use keeps the balance macro as it is. Otherwise
// 200, 300, 400 and 600 give 17 and any other resolution, such as 1200, gives 18.
void BalanceMacroFixup(DWORD resolution, DriverContext *context) {
  if (LockResolutionActive(context) || Value(context, kItemUseUserMacro) != 0) return;
  bool standard = resolution == 200 || resolution == 300 || resolution == 400 || resolution == 600;
  ItemSetValue(context, kItemBalanceMacro, standard ? 17 : 18);
}

// The two texts differ only in their fourth character, chosen by whether the driver type is 0.
// Without a descriptor for the item nothing is written.
void OtherCodeDefault(DriverContext *context) {
  static const char16_t kDefault0[] = u"a203110007d01360";
  static const char16_t kDefault1[] = u"a202110007d01360";
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemOther);
  if (d == nullptr) return;
  ItemSetString(context, d, Value(context, kItemDriverType) == 0 ? kDefault0 : kDefault1);
}

DWORD AnsiCharsetValue() {
  CHARSETINFO info{};
  // With TCI_SRCCODEPAGE the call takes the code page number itself in the pointer argument, so
  // this pointer is never to be dereferenced.
  auto source = reinterpret_cast<DWORD *>(static_cast<uintptr_t>(GetACP()));
  if (!TranslateCharsetInfo(source, &info, TCI_SRCCODEPAGE)) return 0;
  return CharsetItemValue(info.ciCharset);
}

void ItemSetAnsiCharset(DriverContext *context, WORD itemId) { ItemSetValue(context, itemId, AnsiCharsetValue()); }

void DriverIdLoad(DriverContext *context) {
  constexpr WORD kItemDriverId = 684;  // qdmDriverID
  // Only a full path names the shipped defaults INI; a bare name would be
  // looked up in whatever folder the process happens to run in.
  LPCWSTR ini = GetCommonIniPath(context);
  // The item is written in either case, so without a full path an id held before is replaced by 0.
  UINT id = 0;
  if (ini && ini[0] && ini[1] == u':') id = IniGetInt(GetDriverNameCached(context), u"DriverID", 0, ini);
  ItemSetValue(context, kItemDriverId, id);
}

// The two bits are independent: 1 refreshes the user name's item, 2 the password's, and 3 both.
void AuthCharsetRefresh(DriverContext *context, DWORD flags) {
  constexpr WORD kAuthUserNameCharSet = 613;  // qdmAuthUserNameCharSet
  constexpr WORD kAuthPasswordCharSet = 614;  // qdmAuthPasswordCharSet
  if (flags & 1) ItemSetAnsiCharset(context, kAuthUserNameCharSet);
  if (flags & 2) ItemSetAnsiCharset(context, kAuthPasswordCharSet);
}

namespace {

constexpr WORD kItemSrcLengthDot = 40;  // qdmSrcPaperLengthDot
constexpr WORD kItemSrcWidthDot = 41;   // qdmSrcPaperWidthDot
constexpr WORD kItemDstLengthDot = 47;  // qdmDstPaperLengthDot
constexpr WORD kItemDstWidthDot = 48;   // qdmDstPaperWidthDot
constexpr DWORD kUserPaperFirst = 384;
constexpr DWORD kUserPaperLast = 393;

LONG OptionOf(DriverContext *context, WORD itemId) { return static_cast<LONG>(ItemGetOptionId(context, itemId)); }

void WriteScale(DriverContext *context, LONG percent) {
  ItemSetByOptionId(context, kItemScaleH, static_cast<ULONG_PTR>(static_cast<DWORD>(percent)));
  ItemSetByOptionId(context, kItemScaleV, static_cast<ULONG_PTR>(static_cast<DWORD>(percent)));
}

// Paper ids 384 to 393 are the ten user papers, loaded by index 0 to 9; 386 loads index 2. Another
// id loads nothing.
void LoadUserPaperOf(DriverContext *context, WORD itemId) {
  DWORD paper = Value(context, itemId);
  if (paper >= kUserPaperFirst && paper <= kUserPaperLast) FreeSizeLoad(context, int(paper - kUserPaperFirst));
}

}  // namespace

// The free-size kinds only load the user paper that the item names. PAPER_CHANGE_APPLY runs the
// whole sequence below, and an unknown kind is ignored.
void PaperChangeNotify(DriverContext *context, WORD kind) {
  if (kind == PAPER_CHANGE_INPUT_FREE_SIZE) return LoadUserPaperOf(context, kItemPaperSize);
  if (kind == PAPER_CHANGE_OUTPUT_FREE_SIZE) return LoadUserPaperOf(context, kItemOutPaperSize);
  if (kind != PAPER_CHANGE_APPLY) return;

  DmApplyPaperSizeOriented(Value(context, kItemPaperSize), kItemPaperSize, context, nullptr);
  // The output paper is read only after the input paper has been applied, and a regional value is
  // resolved to its standard paper for the call.
  DWORD outPaper = Value(context, kItemOutPaperSize);
  bool regional = IsRegional(outPaper);
  DmApplyOutPaperSizeOriented(regional ? RegionalStandardPaper(context) : outPaper, kItemOutPaperSize, context,
                              nullptr);

  bool scaling = Value(context, kItemFuncSelectScale) == 1;
  bool fit = Value(context, kItemScaleType) == kScaleTypeFit;
  // A regional output paper is fitted even with scaling switched off; other papers need both
  // scaling and the fit type.
  if (regional || (scaling && fit)) {
    // A side without a source size has no ratio (it would read as -1, that
    // is 65535 %); the other side decides alone, and with neither the
    // scale stays as it is.
    LONG srcWidth = OptionOf(context, kItemSrcWidthDot), srcLength = OptionOf(context, kItemSrcLengthDot);
    bool haveWidth = srcWidth != 0, haveLength = srcLength != 0;
    if (!haveWidth && !haveLength) return;
    LONG width = haveWidth ? MulDivSigned(OptionOf(context, kItemDstWidthDot), 100, srcWidth) : 0;
    LONG length = haveLength ? MulDivSigned(OptionOf(context, kItemDstLengthDot), 100, srcLength) : 0;
    // The smaller ratio wins so that both sides fit. With a source of 4000 by 6000 dots and a
    // destination of 2000 by 4500, the ratios are 50 and 75, and 50 is written.
    LONG percent = !haveWidth ? length : !haveLength ? width : (width < length ? width : length);
    WriteScale(context, percent);
    return;
  }
  // Scaling with fit has already returned above, so the case left out here is scaling of another
  // type, whose percentage must not be overwritten by 100.
  if (outPaper == kOutPaperSameAsInput && (!scaling || fit)) WriteScale(context, 100);
}

// Option 137 gives index 2. An option id below 135 would also come out negative, so callers should
// test for a negative result before indexing.
int DmUserMacroIndex(DriverContext *context) {
  if (Value(context, kItemUseUserMacro) != 1) return -1;
  return static_cast<int>(static_cast<LONG>(ItemGetOptionId(context, kItemUserPrintMacro)) - kUserMacroFirstOption);
}
