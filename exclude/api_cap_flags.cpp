// Capability answers of one value: whether a function can be used (1 or
// 0), a numeric limit, or a current value; and the ranges, whose two halves
// are also written to the data pointer.
#include <initializer_list>

#include "exclude/api_cap_handlers.h"
#include "exclude/api_caps.h"
#include "exclude/api_features.h"
#include "exclude/api_levels.h"
#include "exclude/api_merge.h"
#include "data/model_tables.h"
#include "exclude/api_shared.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/units.h"
#include "settings/state_flags.h"
#include "storage/registry_access.h"

namespace {

constexpr LONG kFailed = -1;
constexpr LONG kNoQualityBound = 65535;

LONG Value(DriverContext *context, WORD itemId) { return LONG(ItemGetValue(context, itemId)); }

// Which availability test a plain flag runs on its item.
enum FlagTest { kKeyword, kRule1, kRules3, kRule1And2 };
// An id that is not listed falls to rule 1, so a new plain flag needs a case only when it needs a
// different test.
FlagTest TestOf(DWORD id) {
  switch (id) {
    case 42: case 44: case 46: case 48: case 55: case 60: case 62: case 63: case 64: case 65: case 69: case 70:
    case 71: case 72: case 73: case 257: case 270: case 273: case 280:
      return kKeyword;
    case 80: case 81:
      return kRules3;
    case 52: case 121: case 122: case 123:
      return kRule1And2;
    default:
      return kRule1;
  }
}

// A length of the data file (1/1200 inch) in tenths of a millimetre,
// rounded away from zero.
LONG TenthMm(LONG length) {
  // The conversion takes an unsigned length, so the sign is taken off first and put back
  // afterwards: 1200 gives 254 and -1200 gives -254.
  const LONG magnitude = LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(length < 0 ? -length : length), 1200));
  return length < 0 ? -magnitude : magnitude;
}

const MdImNumeric *NumericOf(DriverContext *context, WORD itemId) {
  return MdNumericOfNode(MdFindKeywordPaper(itemId, context));
}

// The first number of a String keyword's StringValue: its length limit.
LONG StringLimit(DriverContext *context, WORD itemId) {
  const MdImKeyword *keyword = ApiFindConstraintNode(itemId, context);
  if (!keyword) return 0;
  // The options may be read as a String record only when the type has the String form; other
  // keywords answer 0, as does a String without options.
  if (MdTypeForm(keyword->type) != MD_TYPE_STRING || !keyword->options) return 0;
  return MdPtr<const MdImString>(keyword->options)->length;
}

}  // namespace

LONG CapAlways(const ApiCapCall &) { return 1; }

LONG CapItemAvailable(const ApiCapCall &call) {
  switch (TestOf(call.id)) {
    case kKeyword: return CapsIsAvailable(call.context, 0, call.item);
    case kRules3: return ItemAvailable(call.context, call.item, 0, 3);
    // Both rules have to pass, and the result is reduced to 1 or 0; the other tests hand their
    // answer on unchanged.
    case kRule1And2:
      return ItemAvailable(call.context, call.item, 0, 1) && ItemAvailable(call.context, call.item, 0, 2) ? 1 : 0;
    default: return ItemAvailable(call.context, call.item, 0, 1);
  }
}

LONG CapColor(const ApiCapCall &call) {
  if (Value(call.context, 234) != 1) return 0;  // qdmMachineTypeColor
  // While the lock is active, item 1240 alone decides, and only the value 2 counts as color.
  if (LockColorActive(call.context)) return Value(call.context, 1240) == 2 ? 1 : 0;  // wdmLock008Info
  return 1;
}

LONG CapLandscape(const ApiCapCall &call) { return CapsLandscapeAngle(call.context) != 0 ? 1 : 0; }

LONG CapScaleTypes(const ApiCapCall &call) {
  const LONG count = CapsValueOf(call.context, nullptr, 87);  // qdmScaleType
  if (count == kFailed) return kFailed;
  if (count <= 0) return 0;
  ApiTemp values(SIZE_T(count) * sizeof(DWORD));
  if (!values) return kFailed;
  const LONG n = CapsValueOf(call.context, values.As<DWORD>(), 87);
  // Bounded by both counts, since the second call may report more entries than the block was sized
  // for; a -1 from it skips the loop and the answer is 0.
  for (LONG i = 0; i < n && i < count; ++i)
    if (ApiIsTypeOneToThree(LONG(values.As<DWORD>()[i]))) return 1;
  return 0;
}

LONG CapCoverSort(const ApiCapCall &call) {
  return ItemAvailable(call.context, 65, 0, 1) && SortIsAvailable(call.context) ? 1 : 0;
}

// Answers 1 when at least two sources other than 7 can be chosen: {7, 1, 2} gives 1, while {7, 1}
// gives 0.
LONG CapMarkPaper(const ApiCapCall &call) {
  if (!ItemAvailable(call.context, 64, 0, 1)) return 0;  // qdmFuncSelectMark
  const LONG count = ApiOptionValueList(call.context, 13, nullptr);
  if (count <= 0) return 0;
  ApiTemp sources(SIZE_T(count) * sizeof(LONG));
  // Without the block the values cannot be looked at, so the plain count decides.
  if (!sources) return count > 1 ? 1 : 0;
  const LONG n = ApiOptionValueList(call.context, 13, sources.As<LONG>());
  LONG others = 0;
  for (LONG i = 0; i < n && i < count; ++i)
    if (sources.As<LONG>()[i] != 7) ++others;
  return others > 1 ? 1 : 0;
}

LONG CapDuplexUnit(const ApiCapCall &call) {
  return LockDuplexActive(call.context) || CapsHasDuplexUnit(call.context) ? 1 : 0;
}

LONG CapShiftMargin(const ApiCapCall &call) {
  LONG maximumY = 0;
  // The same query that CapLengthBound makes for id 37, the upper bound of the second item; only
  // its success matters here and the bound is dropped.
  return CapsShiftMarginRange(call.context, nullptr, nullptr, nullptr, &maximumY) ? 1 : 0;
}

LONG CapJobBinder(const ApiCapCall &call) { return ProductSuiteCheck(PRODUCT_JOB_BINDER, call.context) ? 1 : 0; }

LONG CapHardDisk(const ApiCapCall &call) { return Value(call.context, 10070) != 0 ? 1 : 0; }

LONG CapFeatureFlag(const ApiCapCall &call) {
  // Id 57 depends on its feature bit alone; the other id also needs a level of at least 15.
  if (call.id == 57) return ApiFeatureBit2(call.context);
  return ApiGetLevel() >= 15 && ApiFeatureAny(call.context, 512) ? 1 : 0;
}

// Id 74 needs level 10 or higher, the other id level 13 or higher: at level 12 the first answers 1
// and the second 0.
LONG CapLevelFlag(const ApiCapCall &call) { return ApiGetLevel() > (call.id == 74 ? 9 : 12) ? 1 : 0; }

// Three answers: 0 when item 10354 is not available; 2 when group 4019 exists, its condition does
// not evaluate to 1 and item 10355 is available; 1 in the remaining cases.
LONG CapAuthentication(const ApiCapCall &call) {
  if (!ItemAvailable(call.context, 10354, 0, 1)) return 0;
  const PageRecord *advanced = GroupFind(call.context, 4019);  // QMD_IDD_ADVANCED
  if (advanced && MdEvalCondNode(WORD(advanced->PageSymbol), 0, call.context) != 1 &&
      ItemAvailable(call.context, 10355, 0, 1))
    return 2;
  return 1;
}

LONG CapMediaTypes(const ApiCapCall &call) {
  int any = 0;
  for (WORD item : {404, 405, 406, 407, 409}) any |= ItemAvailable(call.context, item, 0, 1);
  return any ? 1 : 0;
}

LONG CapEdgeOverlap(const ApiCapCall &call) {
  return ItemAvailable(call.context, 537, 0, 1) && ItemAvailable(call.context, 80, 0, 1) ? 1 : 0;
}

LONG CapFolding(const ApiCapCall &call) {
  // An available item is not enough: at least one of the three values below must also be nonzero.
  if (!ItemAvailable(call.context, 543, 0, 1)) return 0;
  return Value(call.context, 10295) || Value(call.context, 10296) || Value(call.context, 10297) ? 1 : 0;
}

// The answer tells which group offers item 68. Group 1006 is asked first, so it wins with 1 when
// both offer it.
LONG CapTonerEconomy(const ApiCapCall &call) {
  if (ApiItemOfferedInGroup(call.context, 68, 1006)) return 1;  // QMD_IDD_PRINTQUALITY
  return ApiItemOfferedInGroup(call.context, 68, 1029) ? 2 : 0;  // QMD_IDD_DIALOG_USER_OTHERS
}

LONG CapColorMatching(const ApiCapCall &call) {
  const DWORD os = DmGetOsKind(call.context);
  // Kinds 0 and 1 answer 0 without the item being tested.
  return os != 0 && os != 1 ? CapsIsAvailable(call.context, 0, 130) : 0;
}

LONG CapSingleValue(const ApiCapCall &call) {
  DriverContext *context = call.context;
  switch (call.id) {
    case 17: return CapsMaxCopies(context);
    case 76: {
      // Item 388 decides whether there is an answer and item 411 supplies it: 0 when the first is
      // not available, -1 when the second has no numeric range.
      if (!ItemAvailable(context, 388, 0, 1)) return 0;
      const MdImNumeric *cycle = NumericOf(context, 411);  // qdmSeparationSheetCycle
      return cycle ? cycle->maximum : kFailed;
    }
    case 89: return ItemAvailable(context, 10354, 0, 1) ? Value(context, 10354) : 0;
    // The availability of item 69 is tested, but the value comes from item 1014.
    case 100: return ItemAvailable(context, 69, 0, 1) ? Value(context, 1014) : 0;
    case 83: case 90: case 91: return StringLimit(context, call.item);
    default: return Value(context, call.item);  // 0x30000: qdmMachineTypeColor
  }
}

LONG CapPaperExtent16(const ApiCapCall &call) {
  WORD length = 0, width = 0;
  // The call takes length before width, while the data receives width first. The packed answer is
  // returned with or without a data pointer, which must have room for two 16-bit halves.
  const DWORD packed = CapsGetExtent16(call.context, &length, &width, call.id == 13 ? 5 : 4);
  if (WORD *halves = static_cast<WORD *>(call.data)) {
    halves[0] = width;
    halves[1] = length;
  }
  return LONG(packed);
}

LONG CapScaleRange(const ApiCapCall &call) {
  const MdImNumeric *h = NumericOf(call.context, 89), *v = NumericOf(call.context, 90);  // qdmScaleH, qdmScaleV
  if (!h || !v) return kFailed;
  // Id 20 asks for the maxima, the other id for the minima.
  const bool upper = call.id == 20;
  const WORD hv = WORD(upper ? h->maximum : h->minimum), vv = WORD(upper ? v->maximum : v->minimum);
  if (WORD *halves = static_cast<WORD *>(call.data)) {
    halves[0] = hv;
    halves[1] = vv;
  }
  // The horizontal scale is in the low half and the vertical one in the high half: 400 and 200
  // give 0x00C80190.
  return LONG(DWORD(vv) << 16 | hv);
}

LONG CapLengthBound(const ApiCapCall &call) {
  // Ids in fours: upper then lower bound of the first item, then of the second.
  const DWORD base = call.id <= 29 ? 26 : call.id <= 38 ? 35 : 113;
  // Bit 0 of k picks the bound and k < 2 picks the item. Id 27 has base 26 and k = 1, the lower
  // bound of the first item; id 37 has base 35 and k = 2, the upper bound of the second.
  const DWORD k = call.id - base;
  LONG bound = 0;
  // Exactly one of the two pointers is set, so bound receives only the value that was asked for.
  LONG *minimum = (k & 1) ? &bound : nullptr, *maximum = (k & 1) ? nullptr : &bound;
  int (*range)(DriverContext *, LONG *, LONG *, LONG *, LONG *) =
      base == 26 ? CapsMarginRange : base == 35 ? CapsShiftMarginRange : CapsCreepMarginRange;
  const int found = k < 2 ? range(call.context, minimum, maximum, nullptr, nullptr)
                          : range(call.context, nullptr, nullptr, minimum, maximum);
  return found ? TenthMm(bound) : kFailed;
}

// The return value is 1 whatever the size, so the caller gets the extent only through the data
// pointer, as two 32-bit values with width first. Unlike the 16-bit call, this one takes width
// before length.
LONG CapPaperExtent32(const ApiCapCall &call) {
  LONG width = 0, length = 0;
  CapsGetExtent32(call.context, &width, &length, call.id == 124 ? 1 : 0);
  if (LONG *halves = static_cast<LONG *>(call.data)) {
    halves[0] = width;
    halves[1] = length;
  }
  return 1;
}

// Even ids give the maximum and odd ids the minimum, cut to 16 bits, so 258 is an upper and 259 a
// lower bound. A missing range answers 65535 rather than -1.
LONG CapQualityBound(const ApiCapCall &call) {
  const MdImNumeric *range = NumericOf(call.context, call.item);
  if (!range) return kNoQualityBound;
  return LONG(WORD((call.id & 1) == 0 ? range->maximum : range->minimum));
}

// This handler and the next pass on the context alone, so the data pointer is not filled and the
// return value is the whole answer.
LONG CapUserStamps(const ApiCapCall &call) { return ApiCapabilityUserStamps(call.context); }
LONG CapHeaderFooterLock(const ApiCapCall &call) { return ApiCapabilityHeaderFooterLock(call.context); }
