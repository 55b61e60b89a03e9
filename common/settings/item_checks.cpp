// Value tests of an item against its keyword: the option list with its two
// conditions, Boolean and numeric kinds, and the few items whose switch or
// kind decides for them.
#include "data/item_descriptor.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/checked_writes.h"
#include "settings/devmode_items.h"
#include "settings/item_store.h"

namespace {

// kKindAny covers a missing keyword and the type forms not tested here; CheckKinds allows every
// value for it.
enum ValueKind { kKindList, kKindBoolean, kKindNumeric, kKindAny };

ValueKind KindOf(const MdImKeyword *keyword) {
  if (!keyword) return kKindAny;
  switch (MdTypeForm(keyword->type)) {
    case MD_TYPE_PICKONE:
    case MD_TYPE_PICKMANY:
    case MD_TYPE_PICKPAGE:
    case MD_TYPE_PICKSLOT: return kKindList;
    case MD_TYPE_BOOLEAN: return kKindBoolean;
    case MD_TYPE_NUMERIC: return kKindNumeric;
    default: return kKindAny;
  }
}

bool HasValueMap(const ItemRuntimeDescriptor *d) { return d && d->extension && d->extension->valueMap; }

// The option id a value stands for; false when a value map has no usable
// entry for it.
bool OptionIdOf(const ItemRuntimeDescriptor *d, ULONG_PTR value, DriverContext *context, ULONG_PTR *optionId) {
  *optionId = value;
  // Without a value map the value is itself the option id.
  if (!HasValueMap(d)) return true;
  *optionId = ItemOptionIdFromValue(context, d, value);
  // An id equal to the value is ambiguous: the map may really give that number, or may have no
  // entry for it. Only in that case is ItemHasOptionForValue asked to decide.
  return !(*optionId == value && !ItemHasOptionForValue(context, d, value));
}

const void *OptionList(const MdImKeyword *keyword) { return MdPtr<const void>(keyword->options); }

// A switch keyword that exists and is neither hidden nor disabled itself.
bool SwitchKeywordOpen(WORD switchItem, DriverContext *context) {
  // Option id 0 asks for the conditions of the keyword itself rather than of one of its options.
  const MdImKeyword *k = MdFindKeyword(switchItem, context);
  DWORD hidden = 0, disabled = 0;
  if (k) MdOptionConds(k, 0, context, &hidden, &disabled);
  return k && !hidden && !disabled;
}

bool IsOn(DriverContext *context, WORD itemId) { return ItemGetValue(context, itemId) != 0; }

// The N-up kind of an N-up type code.
DWORD NupKindOfType(DWORD code) {
  // Codes outside the list give 0, which CheckNupType takes as "no kind known" and never stores.
  switch (code) {
    case 1: case 2: case 3: return 1;
    case 33: case 34: case 37: case 38: return 2;
    case 65: case 66: case 69: case 70: return 3;
    case 97: case 98: case 101: case 102: return 4;
    case 129: case 130: return 11;
    case 161: case 162: case 163: case 164: return 10;
    case 32769: case 32770: case 32771: return 9;
    default: return 0;
  }
}

bool NupKindKnown(DWORD kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 9 || kind == 10 || kind == 11;
}

// Keeps the N-up kind and type in step with a requested type; always allowed.
int CheckNupType(ULONG_PTR value, WORD optionId, const MdImKeyword *keyword, DriverContext *context) {
  // Unlike the other checks, this one may write to the context, so calling it is not a pure query.
  // It leaves everything alone while the N-up switch is closed or off.
  if (!SwitchKeywordOpen(dmi::FuncSelectNup, context) || !IsOn(context, dmi::FuncSelectNup)) return ITEM_CHECK_ALLOWED;
  const DWORD derived = NupKindOfType(DWORD(value));
  const DWORD current = DWORD(ItemGetValue(context, dmi::NUPPOSTKind));
  if (!NupKindKnown(current)) return ITEM_CHECK_ALLOWED;
  // Any orientation other than 1 counts as landscape.
  const bool landscape = ItemGetValue(context, dmi::Orientation) != 1;
  // The requested type belongs to another kind, so the kind follows it. For kind 1 the type is set
  // from the orientation as well: with current kind 2, value 1 and landscape, the kind becomes 1
  // and the type 3.
  if (current != derived) {
    if (derived != 0) ItemSetValue(context, dmi::NUPPOSTKind, derived);
    if (derived == 1) ItemSetValue(context, dmi::NUPType, landscape ? 3 : 1);
    return ITEM_CHECK_ALLOWED;
  }
  // From here on the kinds agree, and a type whose condition does not hold it back needs no
  // correction. Otherwise kinds 1, 10 and 11 fall back to a type that fits the orientation: value
  // 162 under kind 10 becomes 161 in portrait and 163 in landscape. The remaining kinds keep their
  // type.
  if (!MdEvalOptionCond(keyword, optionId, context)) return ITEM_CHECK_ALLOWED;
  if (current == 1) ItemSetValue(context, dmi::NUPType, landscape ? 3 : 1);
  if (current == 10) ItemSetValue(context, dmi::NUPType, landscape ? 163 : 161);
  if (current == 11) ItemSetValue(context, dmi::NUPType, landscape ? 130 : 129);
  return ITEM_CHECK_ALLOWED;
}

// The switch item whose state gates an item's first condition; 0 for none.
WORD GatingSwitch(WORD itemId) {
  switch (itemId) {
    case dmi::DuplexType: return dmi::FuncSelectDuplex;
    case dmi::PunchType: return dmi::FuncSelectPunch;
    case dmi::StapleType: return dmi::FuncSelectStaple;
    case dmi::FoldType: return dmi::FuncSelectFold;
    case dmi::CopyProtectTileMask: return dmi::CopyProtectFuncSelectMaskPattern;
    default: return 0;
  }
}

bool IsColorMatchingItem(WORD itemId) { return itemId == dmi::ColorMatchingMode || (itemId >= 981 && itemId <= 983); }

// Runs only after CheckList has found the option in the keyword's list, so what is left to decide
// is whether conditions bar it.
int CheckOption(WORD itemId, ULONG_PTR value, WORD optionId, const MdImKeyword *keyword, DriverContext *context) {
  if (itemId == dmi::NUPType) return CheckNupType(value, optionId, keyword, context);
  if (WORD gate = GatingSwitch(itemId)) {
    // All three must hold to forbid the option. While the switch is off or closed the option is
    // allowed even if its own condition would bar it, and that condition is not evaluated.
    bool forbidden = SwitchKeywordOpen(gate, context) && IsOn(context, gate) &&
                     MdEvalOptionCond(keyword, optionId, context);
    return forbidden ? ITEM_CHECK_FORBIDDEN : ITEM_CHECK_ALLOWED;
  }
  // Both ends of the range are included, and it is the value that is tested, not the mapped option
  // id. These values skip the hidden and disabled conditions below.
  if (IsColorMatchingItem(itemId) && value >= 200 && value <= 215) return ITEM_CHECK_ALLOWED;
  DWORD hidden = 0, disabled = 0;
  MdOptionConds(keyword, optionId, context, &hidden, &disabled);
  // Hidden is tested first, so an option both hidden and disabled is reported as forbidden, not
  // merely flagged.
  if (hidden) return ITEM_CHECK_FORBIDDEN;
  if (disabled) return ITEM_CHECK_FLAGGED;
  return ITEM_CHECK_ALLOWED;
}

int CheckList(const ItemRuntimeDescriptor *d, WORD itemId, ULONG_PTR value, const MdImKeyword *keyword,
              DriverContext *context, bool full) {
  ULONG_PTR optionId = 0;
  if (!OptionIdOf(d, value, context, &optionId)) return ITEM_CHECK_REJECTED;
  const void *list = OptionList(keyword);
  // With no options to search, only a value that its map turns into a non-zero id can pass.
  if (!list) return HasValueMap(d) && optionId != 0 ? ITEM_CHECK_ALLOWED : ITEM_CHECK_REJECTED;
  if (!MdOptionListHas(list, WORD(optionId))) return ITEM_CHECK_REJECTED;
  if (full) return CheckOption(itemId, value, WORD(optionId), keyword, context);
  // The simple check folds every barred option into a rejection. It has no forbidden or flagged
  // result, ignores the gating switches and does not reach the writes in CheckNupType.
  return MdEvalOptionCond(keyword, WORD(optionId), context) ? ITEM_CHECK_REJECTED : ITEM_CHECK_ALLOWED;
}

// The full flag matters only to list keywords; Boolean and numeric keywords get the same test
// either way.
int CheckKinds(const ItemRuntimeDescriptor *d, WORD itemId, ULONG_PTR value, const MdImKeyword *keyword,
               DriverContext *context, bool full) {
  switch (KindOf(keyword)) {
    case kKindList: return CheckList(d, itemId, value, keyword, context, full);
    case kKindBoolean: return IsBooleanValue(value) ? ITEM_CHECK_ALLOWED : ITEM_CHECK_REJECTED;
    case kKindNumeric:
      // The value is compared as a signed LONG, so 0xFFFFFFFF is tested as -1. A keyword without a
      // numeric range rejects every value.
      return MdNumericInRange(MdNumericOfNode(keyword), LONG(value)) ? ITEM_CHECK_ALLOWED : ITEM_CHECK_REJECTED;
    default: return ITEM_CHECK_ALLOWED;
  }
}

}  // namespace

BOOL MdOptionListHas(const void *optionList, WORD optionId) {
  for (const void *o = optionList; o; o = MdNextOption(o)) {
    if (MdOptionId(o) == optionId) return TRUE;
  }
  return FALSE;
}

BOOL IsBooleanValue(ULONG_PTR value) { return value == 0 || value == 1; }

// Both limits belong to the range; a null range contains nothing.
BOOL MdNumericInRange(const MdImNumeric *range, LONG value) {
  return range && range->minimum <= value && value <= range->maximum;
}

int ItemCheckValueFull(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                       const MdImKeyword *keyword, DriverContext *context) {
  // Two values the model lists nowhere but the driver always accepts: the
  // user quality set placeholder and the automatic colour mode.
  if ((itemId == dmi::UserPrintMacro && value == 160) || (itemId == dmi::ColorMode && value == 255)) {
    return ITEM_CHECK_ALLOWED;
  }
  return ItemCheckValueRules(descriptor, itemId, value, keyword, context);
}

// Entry for callers that want the model's rules without the two exceptions made in
// ItemCheckValueFull. A null keyword allows every value.
int ItemCheckValueRules(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                        const MdImKeyword *keyword, DriverContext *context) {
  return CheckKinds(descriptor, itemId, value, keyword, context, true);
}

int ItemCheckValue(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value, DriverContext *context) {
  return ItemCheckValueFull(descriptor, itemId, value, MdFindKeywordPaper(itemId, context), context);
}

// Also goes without those two exceptions: ColorMode 255 has to pass the keyword's own test here,
// while ItemCheckValue accepts it outright.
int ItemCheckValueSimple(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                         DriverContext *context) {
  return CheckKinds(descriptor, itemId, value, MdFindKeywordPaper(itemId, context), context, false);
}
