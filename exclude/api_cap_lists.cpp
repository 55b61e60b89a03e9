// Capability answers that list the values of one item, or the names of
// those values.
#include <cstring>

#include "data/model_constants.h"
#include "data/option_text.h"
#include "exclude/api_cap_handlers.h"
#include "exclude/api_handles.h"
#include "exclude/api_shared.h"
#include "model/caps.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/option_values.h"
#include "settings/resource_strings.h"
#include "settings/state_flags.h"
#include "storage/registry_access.h"

namespace {

constexpr LONG kFailed = -1;
constexpr WORD kItemOutputTray = 53;
constexpr DWORD kStringNoName = 204;
constexpr DWORD kScratchChars = 1025;
constexpr int kSlotDriverType = 37;

// ApiValueCallback hands over WORD slots while the routine below wants SHORT. Both are 16 bits
// wide, so the cast changes only the signedness of what is stored.
LONG OptionValuesAll16(DriverContext *context, WORD *values, WORD itemId) {
  return ApiOptionValuesAll(context, reinterpret_cast<SHORT *>(values), itemId);
}
// The bin and resolution routines take no item id. These adapters accept one and drop it, so that
// they fit the callback shape the widening and naming helpers call.
LONG BinCodes(DriverContext *context, WORD *values, WORD) { return CapsBinCodes(context, values); }
LONG BinNames(DriverContext *context, LPWSTR names, DWORD width, WORD) { return CapsBinNames(context, names, width); }
LONG Resolutions16(DriverContext *context, WORD *values, WORD) { return CapsListResolutions16(context, values); }

// Width in bytes of one name in the caller's buffer. The name lists use it as the stride, so slot
// i starts at i times this width.
DWORD SlotBytes(DWORD id) { return VornCapFormOf(id).entrySize; }

// A list answer whose routine failed counts as no entries.
LONG NoneOnFailure(LONG answer) { return answer == kFailed ? 0 : answer; }

}  // namespace

// Works in two passes: a call with capacity 0 gets the count, a second call fills the buffer. A
// null out asks for the count only. An empty list gives 0 and lack of memory gives -1.
LONG ApiOptionValueList(DriverContext *context, WORD itemId, LONG *out) {
  DWORD count = 0;
  const int answer = OptValueListAll(context, itemId, 0, nullptr, &count);
  // With capacity 0 a list that has entries answers "more data". Every other answer means nothing
  // to list, except lack of memory, which must stay distinguishable as a failure.
  if (answer != OPT_LIST_MORE_DATA || count == 0) return answer == OPT_LIST_NO_MEMORY ? kFailed : 0;
  if (itemId != kItemOutputTray) {
    if (!out) return LONG(count);
    DWORD filled = 0;
    if (OptValueListAll(context, itemId, count, out, &filled) == OPT_LIST_NO_MEMORY) return kFailed;
    // The caller's buffer was sized by the first count, so a larger second count is cut down to
    // it.
    return LONG(filled < count ? filled : count);
  }
  // Output trays: 0 (no choice) first, then the real trays; a printer with
  // at most one real tray reports only 0.
  LONG answerCount = LONG(count) + 1;
  // This is an upper bound, because the real trays have not been looked at yet. Use the answer of
  // the filling call as the number of valid entries.
  if (!out) return answerCount;
  out[0] = 0;
  ApiTemp trays(SIZE_T(count) * sizeof(LONG));
  if (!trays) return answerCount;
  DWORD filled = 0;
  if (OptValueListAll(context, itemId, count, trays.As<LONG>(), &filled) == OPT_LIST_NO_MEMORY) filled = 0;
  if (filled > count) filled = count;
  answerCount = LONG(filled) + 1;
  // The leading 0 is already written, so zeros in the list must not count again. Trays {0, 5, 7}
  // give 4 - 1 = 3 and the output 0, 5, 7; trays {0, 5} give 3 - 1 = 2, and only the 0 is
  // reported.
  for (DWORD i = 0; i < filled; ++i)
    if (trays.As<LONG>()[i] == 0) --answerCount;
  if (answerCount <= 2) return 1;
  LONG written = 1;
  for (DWORD i = 0; i < filled; ++i)
    if (trays.As<LONG>()[i] != 0) out[written++] = trays.As<LONG>()[i];
  return written;
}

// Names the item's values in the order of its own value list. The callbacks supply two parallel
// lists, known values and their names, and each wanted value is searched in the first to find its
// name in the second.
LONG ApiOptionNameList(DriverContext *context, WORD itemId, char *out, DWORD slotBytes, ApiValueCallback values,
                       ApiNameCallback names) {
  const LONG count = ApiOptionValueList(context, itemId, nullptr);
  if (count <= 0) return kFailed;
  if (!out) return count;
  ApiTemp wanted(SIZE_T(count) * sizeof(LONG));
  if (!wanted) return kFailed;
  // The filling call can give fewer entries than the query did, as it does for output trays. From
  // here on n, not count, governs the loop and the answer.
  const LONG n = ApiOptionValueList(context, itemId, wanted.As<LONG>());
  if (n <= 0) return kFailed;
  const LONG known = ApiWidenValueList(context, nullptr, itemId, values);
  const LONG named = ApiNameListToAnsi(context, nullptr, slotBytes, itemId, names);
  // Values and names are paired by index alone, so lists of different length cannot be matched.
  if (known <= 0 || known != named) return kFailed;
  ApiTemp knownValues(SIZE_T(known) * sizeof(LONG));
  ApiTemp knownNames(SIZE_T(known) * slotBytes);
  if (!knownValues || !knownNames) return kFailed;
  // The buffers hold exactly known entries, and a fill with another count would break the pairing.
  if (ApiWidenValueList(context, knownValues.As<LONG>(), itemId, values) != known ||
      ApiNameListToAnsi(context, knownNames.As<char>(), slotBytes, itemId, names) != known)
    return kFailed;
  char16_t scratch[kScratchChars];
  LONG answer = n;
  for (LONG i = 0; i < n; ++i) {
    char *slot = out + size_t(i) * slotBytes;
    // Known values {7, 0} with names A, B and wanted values {0, 7} give the slots B, A.
    LONG j = 0;
    while (j < known && knownValues.As<LONG>()[j] != wanted.As<LONG>()[i]) ++j;
    if (j < known) {
      std::memcpy(slot, knownNames.As<char>() + size_t(j) * slotBytes, slotBytes);
      // Ends the text even when the copied name uses the whole slot.
      slot[slotBytes - 1] = 0;
      continue;
    }
    // A value that the name callback does not know.
    ResGetString(context, kStringNoName, scratch, kScratchChars, TRUE);
    // One text that cannot be converted turns the answer into -1, but the loop goes on and fills
    // the remaining slots.
    if (!ApiTextToSlot(scratch, kScratchChars, slot, slotBytes)) answer = kFailed;
  }
  return answer;
}

LONG ApiEnabledValues(DriverContext *context, WORD itemId, LONG *out) {
  return CapsValueOf(context, reinterpret_cast<DWORD *>(out), itemId);
}

// Names the values that ApiEnabledValues gives. Mode 0 looks up the string id of the option, mode
// 1 uses the option id itself as the string id, and other modes fail. An empty list gives -1 here,
// not 0.
LONG ApiEnabledValueNames(DriverContext *context, WORD itemId, char *out, DWORD slotBytes, int mode) {
  const LONG count = ApiEnabledValues(context, itemId, nullptr);
  if (count == 0) return kFailed;
  if (!out || count < 0) return count;
  ApiTemp values(SIZE_T(count) * sizeof(LONG));
  ApiTemp text(SIZE_T(slotBytes) * sizeof(char16_t));
  if (!values || !text) return kFailed;
  LONG n = ApiEnabledValues(context, itemId, values.As<LONG>());
  if (n < 0) return kFailed;
  if (n > count) n = count;
  const ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  LONG answer = count;
  for (LONG i = 0; i < n; ++i) {
    char *slot = out + size_t(i) * slotBytes;
    // The step through DWORD prevents sign extension on 64-bit builds: -1 becomes 0xFFFFFFFF, not
    // a value with all 64 bits set.
    const ULONG_PTR value = ULONG_PTR(DWORD(values.As<LONG>()[i]));
    // A value without a matching option is passed over; its slot is not written, yet it still
    // counts in the answer.
    if (!descriptor || !ItemHasOptionForValue(context, descriptor, value)) continue;
    const WORD optionId = WORD(ItemOptionIdFromValue(context, descriptor, value));
    DWORD stringId = 0;
    if (mode == 1) {
      stringId = optionId;
    } else if (mode == 0) {
      stringId = OptionTextStringOf(optionId);
    } else {
      answer = kFailed;
      continue;
    }
    if (!stringId) continue;  // the slot stays empty
    // The limit is in characters and equals the slot's bytes. A character takes at least one byte
    // in the slot, so a longer text could not fit anyway.
    ResGetString(context, stringId, text.As<char16_t>(), slotBytes, TRUE);
    if (!ApiTextToSlot(text.As<char16_t>(), slotBytes, slot, slotBytes)) answer = kFailed;
  }
  return answer;
}

LONG CapOptionValues(const ApiCapCall &call) {
  return ApiOptionValueList(call.context, call.item, static_cast<LONG *>(call.data));
}

LONG CapSourceNames(const ApiCapCall &call) {
  return ApiOptionNameList(call.context, call.item, static_cast<char *>(call.data), SlotBytes(call.id), BinCodes,
                           BinNames);
}

LONG CapOptionNamesAll(const ApiCapCall &call) {
  return ApiOptionNameList(call.context, call.item, static_cast<char *>(call.data), SlotBytes(call.id),
                           OptionValuesAll16, ApiOptionNamesAll);
}

LONG CapPaperValues(const ApiCapCall &call) {
  return ApiWidenValueList(call.context, static_cast<LONG *>(call.data), call.item, CapsOptionValues);
}

LONG CapPaperNames(const ApiCapCall &call) {
  return ApiNameListToAnsi(call.context, static_cast<char *>(call.data), SlotBytes(call.id), call.item,
                           CapsOptionNames);
}

LONG CapPaperSizes(const ApiCapCall &call) {
  return CapsOptionSizes(call.context, static_cast<LONG *>(call.data), call.item);
}

// Uses the same callbacks as CapPaperNames, but the item's own value list decides which names
// appear and in what order.
LONG CapOutPaperNames(const ApiCapCall &call) {
  return ApiOptionNameList(call.context, call.item, static_cast<char *>(call.data), SlotBytes(call.id),
                           CapsOptionValues, CapsOptionNames);
}

LONG CapValueOf(const ApiCapCall &call) {
  return CapsValueOf(call.context, static_cast<DWORD *>(call.data), call.item);
}

LONG CapPrintMethods(const ApiCapCall &call) {
  // The print methods depend on the companion products installed now.
  DmSetJBInstalled(call.context, ProductSuiteCheck(PRODUCT_JOB_BINDER, call.context) ? 1 : 0);
  DmSetHMInstalled(call.context, ProductSuiteCheck(PRODUCT_PREVIEW, call.context) ? 1 : 0);
  return CapValueOf(call);
}

LONG CapEmulations(const ApiCapCall &call) {
  // This model database has no emulation choice for applications.
  if (call.context->constants && call.context->constants->slot[kSlotDriverType].value == 1) {
    ApiStoreError(call.context, VORN_API_NOT_APPLICABLE);
    return kFailed;
  }
  return CapValueOf(call);
}

LONG CapResolutions(const ApiCapCall &call) {
  return ApiWidenValueList(call.context, static_cast<LONG *>(call.data), call.item, Resolutions16);
}

// The gate is asked without a buffer, so only its count or flag comes back. Id 66 asks capability
// 40 on item 121, id 67 asks 41 on item 120, and other ids ask 108 on item 537. Only a gate of
// exactly 0 ends the call; a failed gate (-1) lets it go on.
LONG CapDependentValueOf(const ApiCapCall &call) {
  // 66 and 67 need a staple or punch list (40, 41), 109 the edge corner (108).
  const DWORD first = call.id == 66 ? 40 : call.id == 67 ? 41 : 108;
  const WORD firstItem = first == 40 ? 121 : first == 41 ? 120 : 537;
  const ApiCapCall ask{call.context, first, firstItem, nullptr, 0};
  const LONG gate = first == 108 ? CapItemAvailable(ask) : CapOptionValues(ask);
  if (gate == 0) return 0;
  return NoneOnFailure(CapValueOf(call));
}

// Capability 8 is asked first, and an answer of 0 there means no color values at all.
LONG CapColorValues(const ApiCapCall &call) {
  if (CapColor(ApiCapCall{call.context, 8, 15, nullptr, 0}) == 0) return 0;
  return ApiOptionValueList(call.context, call.item, static_cast<LONG *>(call.data));
}

LONG CapEnabledValues(const ApiCapCall &call) {
  return ApiEnabledValues(call.context, call.item, static_cast<LONG *>(call.data));
}

LONG CapMacroNames(const ApiCapCall &call) {
  return ApiEnabledValueNames(call.context, call.item, static_cast<char *>(call.data), SlotBytes(call.id), 0);
}

namespace {
// A failed query counts as off, so both matching lists are then empty.
bool ColorMatchingOn(const ApiCapCall &call) {
  const LONG answer = ApiAskCapability(call.context, 276, nullptr);
  return answer != kFailed && answer != 0;
}
}  // namespace

LONG CapMatchingValues(const ApiCapCall &call) {
  if (!ColorMatchingOn(call)) return 0;
  return NoneOnFailure(ApiEnabledValues(call.context, call.item, static_cast<LONG *>(call.data)));
}

LONG CapMatchingNames(const ApiCapCall &call) {
  if (!ColorMatchingOn(call)) return 0;
  // ApiEnabledValueNames gives -1 for an empty list, which is turned into 0 here so that names and
  // values agree on "no entries".
  return NoneOnFailure(
      ApiEnabledValueNames(call.context, call.item, static_cast<char *>(call.data), SlotBytes(call.id), 1));
}
