// Quality macros and colour matching of the application interface: the
// user quality macro and the saved quality sets (262), toner economy (264),
// and colour matching with its ICM type and intent, printer-side matching
// and the matching mode with the user's colour profiles (265-269).
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_cap_handlers.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"

namespace {

// Moves values between 32-byte setting structures and the items of a context for the quality
// macros, toner economy and colour matching. Each group has a set function that tests the request
// before writing and returns 1 or 0, a verify function that reads the items back and answers 1 or
// -1, and a get function that fills the structure or returns its size when given a null one.
// Matching finds its item through one shared table, so set, verify and get stay in step. Quality
// lists are saved and loaded beside the items, so choosing a user macro changes more than its
// number.
enum : WORD {
  kItemTonerSwitch = 68, kItemMediaType = 54, kItemMatching = 130, kItemIcmType = 131, kItemIcmIntent = 132,
  kItemMatchingMode = 133, kItemUseUserMacro = 176, kItemPrintMacro = 177, kItemBalanceMacro = 178,
  kItemUserPrintMacro = 179, kItemPrinterSide = 196, kItemTonerLevel = 200, kItemUiStart = 1009,
};
constexpr DWORD kCustomMacro = 160, kSavedSetBase = 32, kCustomSetSlot = 128;
constexpr DWORD kProfileBase = 200;
constexpr LONG kTonerOnOthersDialog = 2;

// A capability asked of its handler directly, with no list buffer.
LONG AskHandler(DriverContext *context, DWORD id, WORD item, ApiCapQuery handler) {
  const ApiCapCall call{context, id, item, nullptr, 0};
  return handler(call);
}
// Both -1 and 0 count as a no, so a plain truth test of the answer would wrongly take -1 for a
// yes.
bool Holds(LONG answer) { return answer != -1 && answer != 0; }

// Set, verify and get all branch on this test and on the one for the balance list, so the three
// must keep asking the same question.
bool PrintMacroList(DriverContext *context) {
  return Holds(AskHandler(context, 266, kItemPrintMacro, CapEnabledValues));
}
bool BalanceMacroList(DriverContext *context) {
  return Holds(AskHandler(context, 268, kItemBalanceMacro, CapEnabledValues));
}

// Cuts the stored value to 32 bits so that it compares directly with a field read by ApiLoadU32.
DWORD Item(DriverContext *context, WORD item) { return DWORD(ItemGetValue(context, item)); }
// Widens through LONG_PTR to keep the sign: -1 becomes a value with all bits set, not 65535.
ULONG_PTR Signed(SHORT value) { return ULONG_PTR(LONG_PTR(value)); }

// The setting's capability, item and whether colour matching must be on
// (1), off (0) or either (-1); 267 and 269 carry a 16-bit value at offset 8
// and write it to the item the adjustment mode aims at.
struct MatchingRow {
  DWORD id, capability;
  WORD item;
  int matchingMustBe;
  bool companion;
};
// The ICM type and intent need matching on, the matching mode needs it off, and the other two rows
// ignore its state.
constexpr MatchingRow kMatching[] = {
    {265, 276, kItemMatching, -1, false},      {266, 277, kItemIcmType, 1, false},
    {267, 278, kItemIcmIntent, 1, true},        {268, 280, kItemPrinterSide, -1, false},
    {269, 281, kItemMatchingMode, 0, true},
};

const MatchingRow *MatchingFor(DWORD id) {
  for (const MatchingRow &row : kMatching)
    if (row.id == id) return &row;
  return nullptr;
}

// Without a companion the value is the unsigned 32-bit field at offset 4, so only companion rows
// can carry a negative number.
ULONG_PTR RequestedValue(const MatchingRow &row, const void *structure) {
  return row.companion ? Signed(ApiLoadI16(structure, 8)) : ApiLoadU32(structure, 4);
}

}  // namespace

LONG ApiSetUserMacro(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  if (!ApiFunctionSwitchFind(id, nullptr)) return 0;
  const DWORD on = ApiLoadU32(structure, 28);
  // Both lists are asked before the first write, since the item changes and the rule run below may
  // alter the answers.
  const bool printList = PrintMacroList(context), balanceList = BalanceMacroList(context);
  if (on) {
    const DWORD macro = ApiLoadU32(structure, 12);
    if (!ApiAllowed(context, kItemUserPrintMacro, macro)) return 0;
    if (macro == kCustomMacro) {
      // Macro 160 saves the current quality settings instead of loading any. Its slot 128 is 160 -
      // 32, the same numbering the load below uses.
      QualityListSave(context, int(kCustomSetSlot));
    } else {
      // Numbers below 32 name no saved set, and the subtraction below would give a negative slot
      // for them. Macro 35 loads slot 3.
      if (!ApiItemOffered(context, kItemUserPrintMacro) || macro < kSavedSetBase) return 0;
      QualityListLoad(context, int(macro - kSavedSetBase));
    }
    ItemSetValue(context, kItemUseUserMacro, on);
    ItemSetValue(context, kItemUserPrintMacro, macro);
    // With only a balance list, the balance macro is set to 32, the value that stands for a saved
    // set in that list.
    if (!printList && balanceList) ItemSetValue(context, kItemBalanceMacro, kSavedSetBase);
    return 1;
  }
  const DWORD print = ApiLoadU32(structure, 4), balance = ApiLoadU32(structure, 8);
  // Both values are tested before either is written, so a refused balance macro does not leave a
  // new print macro behind. A list that is not offered has its field ignored.
  if (printList && !ApiAllowed(context, kItemPrintMacro, print)) return 0;
  if (balanceList && !ApiAllowed(context, kItemBalanceMacro, balance)) return 0;
  ItemSetValue(context, kItemUseUserMacro, 0);
  if (printList) ItemSetValue(context, kItemPrintMacro, print);
  if (balanceList) {
    // The media type's rules pick the user print macro that goes with it.
    ItemSetValue(context, kItemUiStart, 1);
    // Starts from 32 so that, if the rules leave this item alone, the macro read back below is 32
    // and means slot 0.
    ItemSetValue(context, kItemUserPrintMacro, kSavedSetBase);
    ApiRunItemRules(context, kItemMediaType);
    // The flag stays at 1 only around the rule run; a return added between the two writes would
    // leave it set.
    ItemSetValue(context, kItemUiStart, 0);
    // Written after the rules, so that the caller's value is the last one to reach the item.
    ItemSetValue(context, kItemBalanceMacro, balance);
    const DWORD macro = Item(context, kItemUserPrintMacro);
    // Only a balance of 32 pulls in a saved quality list, and the test on the macro keeps the slot
    // from going negative.
    if (balance == kSavedSetBase && macro >= kSavedSetBase) QualityListLoad(context, int(macro - kSavedSetBase));
  }
  return 1;
}

LONG ApiVerifyUserMacro(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 28);
  if (on) return Item(context, kItemUserPrintMacro) == ApiLoadU32(structure, 12) &&
                 Item(context, kItemUseUserMacro) == on ? 1 : -1;
  if (PrintMacroList(context) && Item(context, kItemPrintMacro) != ApiLoadU32(structure, 4)) return -1;
  if (BalanceMacroList(context) && Item(context, kItemBalanceMacro) != ApiLoadU32(structure, 8)) return -1;
  // A balance of 32 stands for a saved set, so the user macro switch is not required to be 0 here.
  if (ApiLoadU32(structure, 8) == kSavedSetBase) return 1;
  return Item(context, kItemUseUserMacro) == 0 ? 1 : -1;
}

LONG ApiGetUserMacro(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, Item(context, kItemPrintMacro));
  ApiStoreU32(structure, 8, Item(context, kItemBalanceMacro));
  ApiStoreU32(structure, 12, Item(context, kItemUserPrintMacro));
  // With only a balance list, the user print macro may have been picked by the media type's rules,
  // so the switch is reported as 0 unless the macro is the custom 160.
  const bool balanceOnly = !PrintMacroList(context) && BalanceMacroList(context);
  ApiStoreU32(structure, 28,
              balanceOnly && Item(context, kItemUserPrintMacro) != kCustomMacro ? 0 : Item(context, kItemUseUserMacro));
  return 32;
}

LONG ApiSetTonerSave(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG offered = AskHandler(context, 274, kItemTonerSwitch, CapTonerEconomy);
  if (offered == 0) return 0;
  // On the custom quality dialog toner economy belongs to the custom set.
  if (offered == kTonerOnOthersDialog && !ApiCustomQualityInUse(context)) {
    ApiStoreError(context, VORN_API_QUALITY);
    return 0;
  }
  const WORD switchItem = WORD(ApiFunctionSwitchFind(id, nullptr));
  const DWORD on = ApiLoadU32(structure, 28), level = ApiLoadU32(structure, 4);
  // Switching off skips the level entirely, so the stored level survives until economy is turned
  // on again. An id without a function switch has only its level to set.
  if (!switchItem || on) {
    if (AskHandler(context, 275, kItemTonerLevel, CapTonerLevels) == 1) {
      // A single level offered: only the level in force is accepted.
      if (level != Item(context, kItemTonerLevel)) return 0;
    } else {
      if (!ApiAllowed(context, kItemTonerLevel, level)) return 0;
      ItemSetValue(context, kItemTonerLevel, level);
    }
    if (!switchItem) return 1;
  }
  // The switch is written last, after the level has passed, so a refused level cannot leave
  // economy switched on.
  ItemSetValue(context, switchItem, on);
  return 1;
}

LONG ApiVerifyTonerSave(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const WORD switchItem = WORD(ApiFunctionSwitchFind(id, nullptr));
  if (!switchItem) return -1;
  const DWORD on = ApiLoadU32(structure, 28);
  // Switching off never wrote the level, so the level is not compared.
  if (!on) return 1;
  return Item(context, switchItem) == on && Item(context, kItemTonerLevel) == ApiLoadU32(structure, 4) ? 1 : -1;
}

LONG ApiGetTonerSave(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 28, Item(context, kItemTonerSwitch));
  ApiStoreU32(structure, 4, Item(context, kItemTonerLevel));
  return 32;
}

LONG ApiSetMatching(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const MatchingRow *row = MatchingFor(id);
  if (!row || !ApiCapabilityOn(context, row->capability)) return 0;
  // Compares matching as on or off, whatever non-zero value the item holds; -1 in the row skips
  // the test.
  if (row->matchingMustBe >= 0 && (Item(context, kItemMatching) != 0) != (row->matchingMustBe == 1)) return 0;
  const ULONG_PTR value = RequestedValue(*row, structure);
  if (!ApiAllowed(context, row->item, value)) return 0;
  // Matching modes from 200 name the user's colour profiles, which are
  // counted, not listed by the model.
  if (id == 269 && LONG(value) >= LONG(kProfileBase + ApiProfileCount(context))) return 0;
  // The value was tested against the row's own item but goes to its companion. For 269 with 3
  // profiles, 202 gets here and 203 does not.
  ItemSetValue(context, row->companion ? ApiQualityCompanion(context, row->item) : row->item, value);
  return 1;
}

LONG ApiVerifyMatching(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const MatchingRow *row = MatchingFor(id);
  if (!row) return -1;
  if (!row->companion) return Item(context, row->item) == ApiLoadU32(structure, 4) ? 1 : -1;
  // Resolves the companion just as the set does and compares as signed 16-bit numbers, so a stored
  // -1 matches whatever its upper bits are.
  return SHORT(ItemGetValue(context, ApiQualityCompanion(context, row->item))) == ApiLoadI16(structure, 8) ? 1 : -1;
}

LONG ApiGetMatching(DriverContext *context, DWORD id, void *structure, DWORD) {
  const MatchingRow *row = MatchingFor(id);
  if (!row || !ApiCapabilityOn(context, row->capability)) return -1;
  if (!structure) return 32;
  if (!row->companion) {
    ApiStoreU32(structure, 4, Item(context, row->item));
    return 32;
  }
  // Offset 8 gets the row's own item, then offsets 10, 12 and 14 get the companions for objects 0,
  // 1 and 2.
  ApiStoreI16(structure, 8, SHORT(ItemGetValue(context, row->item)));
  for (DWORD object = 0; object < 3; ++object)
    ApiStoreI16(structure, 10 + 2 * object,
                SHORT(ItemGetValue(context, ApiQualityCompanionFor(context, row->item, object))));
  return 32;
}
