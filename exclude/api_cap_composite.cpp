// Capability answers whose lists are put together from several sources:
// fixed entries around an option list, lists read while a setting is
// switched for the moment, and the printer's saved stamps, presets and
// quality sets. Every temporary change is undone before the answer.
#include <cstring>
#include <initializer_list>

#include "exclude/api_cap_dispatch.h"
#include "exclude/api_cap_handlers.h"
#include "exclude/api_features.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_shared.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/model_queries.h"
#include "plat/change_stamps.h"
#include "plat/memory.h"
#include "settings/checked_writes.h"
#include "settings/devmode_items.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"

namespace {

constexpr LONG kFailed = -1;
constexpr DWORD kNameSlot = 64;

// Values written to the data (when there is one) and counted. A fill that
// would pass the entries the caller allocated fails instead.
struct ValueOut {
  // Null for a question about the count only; then capacity is ignored and Add just counts.
  LONG *data;
  DWORD capacity;
  LONG count = 0;
  bool overflow = false;
  explicit ValueOut(const ApiCapCall &call) : data(static_cast<LONG *>(call.data)), capacity(call.capacity) {}
  void Add(LONG value) {
    if (data) {
      // With capacity 2, the third Add sets overflow, leaves count at 2 and writes nothing, and
      // Answer gives -1. The flag is never cleared, so one overflow fails the whole list.
      if (DWORD(count) >= capacity) {
        overflow = true;
        return;
      }
      data[count] = value;
    }
    ++count;
  }
  // The values of a list routine; a failing list adds nothing.
  void AddList(DriverContext *context, WORD itemId, LONG (*list)(DriverContext *, WORD, LONG *)) {
    // The first call only counts. A list that fails and one that is empty look the same
    // afterwards, so callers that need the difference ask the routine themselves first.
    const LONG n = list(context, itemId, nullptr);
    if (n <= 0) return;
    if (!data) {
      count += n;
      return;
    }
    // The routine gets no capacity, so it fills a block of its own size and Add checks each value
    // against the caller's room.
    ApiTemp values(SIZE_T(n) * sizeof(LONG));
    if (!values) return;
    const LONG filled = list(context, itemId, values.As<LONG>());
    // Bounded by both counts, so a second call that reports more than the first does not read past
    // the block.
    for (LONG i = 0; i < filled && i < n; ++i) Add(values.As<LONG>()[i]);
  }
  LONG Answer() const { return overflow ? kFailed : count; }
};

// Brings CapsValueOf into the argument order and type that AddList expects.
LONG EnabledOf(DriverContext *context, WORD itemId, LONG *out) {
  return CapsValueOf(context, reinterpret_cast<DWORD *>(out), itemId);
}

// The number of entries of a list capability that the caller may fill.
DWORD Bounded(const ApiCapCall &call, LONG count) {
  // A failed count gives 0 and a long list is cut to the caller's room: count 5 with capacity 3
  // gives 3, count -1 gives 0.
  return count < 0 ? 0 : DWORD(count) < call.capacity ? DWORD(count) : call.capacity;
}

// Slots are 64 bytes each, so name 2 starts at byte 128. The index must be below the capacity.
char *NameSlot(const ApiCapCall &call, DWORD i) { return static_cast<char *>(call.data) + size_t(i) * kNameSlot; }

// The text of an item as an ANSI name slot.
int ItemTextToSlot(DriverContext *context, WORD itemId, char *slot) {
  char16_t text[260] = {};
  const ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  // Without a descriptor the text stays empty and the slot is still written from it.
  if (descriptor) ItemGetString(context, descriptor, text, 260);
  return ApiTextToSlot(text, 260, slot, kNameSlot);
}

bool WatermarkUsable(const ApiCapCall &call) {
  return CapItemAvailable(ApiCapCall{call.context, 31, dmi::FuncSelectWaterMark, nullptr, 0}) != 0;
}

// qdmAdjustMode switched from manual (1) to automatic for the list and put
// back on every path.
class AutomaticAdjustment {
 public:
  explicit AutomaticAdjustment(DriverContext *context)
      : context_(context), manual_(ItemGetValue(context, 128) == 1) {
    if (manual_) ItemSetValue(context_, 128, 0);
  }
  ~AutomaticAdjustment() {
    if (manual_) ItemSetValue(context_, 128, 1);
  }

 private:
  DriverContext *context_;
  bool manual_;
};

// The settings before a trial, put back when the trial ends.
class DevmodeTrial {
 public:
  // The copy is made before the caller changes anything, so the object must be declared ahead of
  // the first trial write. A return value is worked out before the destructor restores the
  // settings.
  explicit DevmodeTrial(DriverContext *context) : context_(context), copy_(ApiSaveDevmodeCopy(context)) {}
  ~DevmodeTrial() { ApiRestoreDevmodeCopy(context_, copy_, TRUE); }

 private:
  DriverContext *context_;
  BYTE *copy_;
};

class HistoryTrial {
 public:
  // Each push is matched by the pop in the destructor, so trials may nest as long as they end in
  // reverse order, which block scope ensures.
  explicit HistoryTrial(DriverContext *context) : context_(context) { HistoryPush(context); }
  ~HistoryTrial() { HistoryPop(context_, TRUE); }

 private:
  DriverContext *context_;
};

}  // namespace

LONG CapStampKinds(const ApiCapCall &call) {
  if (!WatermarkUsable(call)) return 0;
  ValueOut out(call);
  int count = 0;
  const DWORD *kinds = ApiCapability30Values(&count);
  for (int i = 0; i < count; ++i) {
    // Two kinds depend on more than the table: kind 3 needs its control on page 1003, kind 128
    // needs level 3 or higher and the feature bit. The others are passed on as they are.
    if (kinds[i] == 3 && !ApiGroupOptionAvailable(call.context, 1003, 2407, 1)) continue;
    if (kinds[i] == 128 && !(ApiGetLevel() >= 3 && ApiFeatureBit0(call.context))) continue;
    out.Add(LONG(kinds[i]));
  }
  return out.Answer();
}

namespace {

// The name slot of the stamp loaded last: its text item by its kind.
void StampNameToSlot(DriverContext *context, char *slot) {
  // Emptied first, so a kind without a name item leaves an empty name and not an old one.
  slot[0] = 0;
  const ULONG_PTR kind = ItemGetValue(context, 117);  // qdmWmKind
  const WORD nameItem = kind == 1 || kind == 128 ? 951 : kind == 2 || kind == 3 ? 952 : 0;
  if (nameItem) ItemTextToSlot(context, nameItem, slot);
}

// Within an aggregate record the stamp-name list follows the id list: the
// loads of the ids also read the names, kept with what the loads read.
char *StampNamesToKeep(DriverContext *context, DWORD room) {
  // Outside an aggregate record nothing is kept and the null answer tells CapStampIds to skip the
  // names.
  ApiAggregateShare *share = ApiAggregateShareOf(context);
  if (!share) return nullptr;
  // Names and read stamps of an earlier list are dropped first, so the block, its room and its
  // stamps belong together.
  ApiAggregateShareForgetStamps(share);
  share->stampNames = static_cast<char *>(GlobalAlloc(GPTR, SIZE_T(room) * kNameSlot));
  if (!share->stampNames) return nullptr;
  share->stampRoom = room;
  // Starts the recording of what the loads read; StampNamesKept has to end it after the last load.
  share->stampReads = plat::ChangeStampsStart();
  return share->stampNames;
}

void StampNamesKept(DriverContext *context) {
  ApiAggregateShare *share = ApiAggregateShareOf(context);
  if (share && share->stampReads) plat::ChangeStampsStop(share->stampReads);
}

// The kept names when they are the ones the loads would read now.
const char *StampNamesReady(DriverContext *context, DWORD room) {
  ApiAggregateShare *share = ApiAggregateShareOf(context);
  // The kept block has exactly stampRoom slots, so a different room cannot use it.
  if (!share || !share->stampNames || share->stampRoom != room || !share->stampReads) return nullptr;
  // The names are used only while the recorded reads still stand; otherwise the caller loads the
  // stamps again.
  const bool same = plat::ChangeStampsReuse(share->stampReads);
  return same ? share->stampNames : nullptr;
}

}  // namespace

LONG CapStampIds(const ApiCapCall &call) {
  if (!WatermarkUsable(call)) return 0;
  const int n = StampGetCount(call.context);
  // One more than the saved stamps, for the unnumbered entry in front. A negative count is taken
  // as none, so the list has at least one entry.
  const LONG count = LONG(n < 0 ? 0 : n) + 1;
  if (!call.data) return count;
  LONG *ids = static_cast<LONG *>(call.data);
  const DWORD room = Bounded(call, count);
  if (room == 0) return kFailed;
  ids[0] = LONG(STAMP_UNNUMBERED);
  char *names = StampNamesToKeep(call.context, room);
  {
    // Each load replaces the current stamp settings, so the loop runs inside a trial. The block
    // closes before StampNamesKept, so the restore happens while the reads are still being
    // recorded.
    HistoryTrial trial(call.context);
    for (DWORD i = 1; i < room; ++i) {
      StampLoad(call.context, int(i - 1));
      // Entry i belongs to saved stamp i - 1, and its stored id is answered one higher: a stored 4
      // becomes 5.
      ids[i] = LONG(ItemGetValue(call.context, dmi::WmID)) + 1;
      // Slot 0, the unnumbered entry, is never written here and stays empty from the zeroed
      // allocation.
      if (names) StampNameToSlot(call.context, names + size_t(i) * kNameSlot);
    }
  }
  if (names) StampNamesKept(call.context);
  return LONG(room);
}

LONG CapStampNames(const ApiCapCall &call) {
  if (!WatermarkUsable(call)) return 0;
  const int n = StampGetCount(call.context);
  const LONG count = LONG(n < 0 ? 0 : n) + 1;
  if (!call.data) return count;
  const DWORD room = Bounded(call, count);
  if (room == 0) return kFailed;
  NameSlot(call, 0)[0] = 0;
  // The kept names need neither loads nor a trial, so this path returns before the history is
  // pushed.
  if (const char *kept = StampNamesReady(call.context, room)) {
    // Each name as the loads would write it: its text and terminator.
    for (DWORD i = 1; i < room; ++i) {
      const char *name = kept + size_t(i) * kNameSlot;
      // At most 63 characters plus the terminator, which fills a slot exactly. For "ABC" 4 bytes
      // are copied and the rest of the caller's slot stays as it was.
      std::memcpy(NameSlot(call, i), name, strnlen(name, kNameSlot - 1) + 1);
    }
    return LONG(room);
  }
  HistoryTrial trial(call.context);
  for (DWORD i = 1; i < room; ++i) {
    StampLoad(call.context, int(i - 1));
    StampNameToSlot(call.context, NameSlot(call, i));
  }
  return LONG(room);
}

LONG CapStampTwoPlane(const ApiCapCall &call) {
  ValueOut out(call);
  // Flags 3 asks for both conditions of the control, so a plane is listed only when neither holds.
  // With neither plane the answer is 0, not a failure.
  if (ApiGroupOptionAvailable(call.context, 1022, 2878, 3)) out.Add(1);
  if (ApiGroupOptionAvailable(call.context, 1023, 2879, 3)) out.Add(2);
  return out.Answer();
}

LONG CapPresetNumbers(const ApiCapCall &call) {
  const int n = PresetGetCount(call.context);
  const LONG count = n < 0 ? 0 : n;
  if (!call.data) return count;
  const DWORD room = Bounded(call, count);
  // The numbers are simply 1 to room, while the saved entries are counted from 0: preset number 1
  // is the entry with index 0.
  for (DWORD i = 0; i < room; ++i) static_cast<LONG *>(call.data)[i] = LONG(i + 1);
  return LONG(room);
}

LONG CapPresetNames(const ApiCapCall &call) {
  // The count comes from the number list's capability, so names and numbers have the same length;
  // a failure or 0 is passed on unchanged.
  const LONG n = ApiAskCapability(call.context, 85, nullptr);
  if (!call.data || n <= 0) return n;
  const DWORD room = Bounded(call, n);
  ApiTemp name(260 * sizeof(char16_t));
  if (!name) return n;
  const LPCWSTR ini = GetDriverIniPath(call.context);
  const LPCWSTR section = GetIniSectionName(call.context);
  for (DWORD i = 0; i < room; ++i) {
    char16_t key[LIST_KEY_CHARS] = {};
    // The key is formed from the 0-based index, so slot i holds the name of preset number i + 1.
    PresetFormatKey(key, int(i), PRESET_KEY_NAME);
    name.As<char16_t>()[0] = 0;
    IniGetString(section, key, u"", name.As<char16_t>(), 260, ini);
    ApiTextToSlot(name.As<char16_t>(), 260, NameSlot(call, i), kNameSlot);
  }
  return LONG(room);
}

LONG CapQualityValues(const ApiCapCall &call) {
  LONG *values = static_cast<LONG *>(call.data);
  if (values) {
    if (call.capacity == 0) return kFailed;
    // Entry 0 stands apart from the saved sets, and it is written before the offer test because it
    // is also the whole answer when the macro item is not offered.
    values[0] = 160;  // the custom quality set
  }
  if (!ApiItemOffered(call.context, dmi::UserPrintMacro)) return 1;
  const int n = QualityGetCount(call.context);
  const LONG count = LONG(n < 0 ? 0 : n) + 1;
  if (!values) return count;
  const DWORD room = Bounded(call, count);
  // Loading a set changes the current settings, so the value is read from the item after each load
  // and the trial puts everything back.
  HistoryTrial trial(call.context);
  for (DWORD i = 1; i < room; ++i) {
    QualityListLoad(call.context, int(i - 1));
    values[i] = LONG(ItemGetValue(call.context, dmi::UserPrintMacro));
  }
  return LONG(room);
}

LONG CapQualityNames(const ApiCapCall &call) {
  // Counts through the value list, so both lists agree in length and order.
  const LONG m = CapQualityValues(ApiCapCall{call.context, 271, call.item, nullptr, 0});
  if (!call.data || m <= 0) return m;
  const DWORD room = Bounded(call, m);
  ApiTemp values(SIZE_T(m) * sizeof(LONG));
  if (!values) return m;
  // The values are read completely before this function opens its own trial; the trial inside
  // CapQualityValues has ended by then.
  const LONG filled = CapQualityValues(ApiCapCall{call.context, 271, call.item, values.As<LONG>(), DWORD(m)});
  LONG answer = LONG(room);
  HistoryTrial trial(call.context);
  for (DWORD i = 0; i < room; ++i) {
    char *slot = NameSlot(call, i);
    slot[0] = 0;
    // A slot without a value keeps the empty text it was just given.
    if (LONG(i) >= filled) continue;
    // A value minus 32 is the list index to load: 32 gives index 0, 35 gives 3, and the custom
    // set's 160 gives 128.
    QualityListLoad(call.context, int(values.As<LONG>()[i]) - 32);
    // One name that cannot be converted makes the answer -1, but the loop goes on and fills the
    // remaining slots.
    if (!ItemTextToSlot(call.context, 947, slot)) answer = kFailed;  // wdmUserSetName
  }
  return answer;
}

LONG CapMarkPaperTypes(const ApiCapCall &call) {
  if (CapMarkPaper(ApiCapCall{call.context, 23, 64, nullptr, 0}) == 0) return 0;
  const MdImKeyword *keyword = MdFindKeywordPaper(call.item, call.context);
  // When the keyword is missing or its rule holds, the item has no list of its own and the fixed
  // pair 1, 0 is answered.
  const bool counts = keyword && !MdEvalOptionCond(keyword, 0, call.context);
  ValueOut out(call);
  if (!counts) {
    out.Add(1);
    out.Add(0);
    return out.Answer();
  }
  const LONG n = EnabledOf(call.context, call.item, nullptr);
  if (!call.data) return n >= 0 ? n + 1 : 2;
  if (n < 0) return kFailed;
  out.AddList(call.context, call.item, EnabledOf);
  // The 0 closes the list after the enabled values: with 3 and 5 enabled the data is 3, 5, 0 and
  // the answer 3.
  out.Add(0);
  return out.Answer();
}

// The item's enabled values as they stand under automatic adjustment; false
// when they cannot be listed.
bool AddEnabledUnderAutomatic(const ApiCapCall &call, ValueOut &out) {
  AutomaticAdjustment automatic(call.context);
  // Asked separately because AddList treats a failing list like an empty one. The adjustment mode
  // is put back on return, before the callers add their own entries.
  if (ApiEnabledValues(call.context, call.item, nullptr) < 0) return false;
  out.AddList(call.context, call.item, ApiEnabledValues);
  return true;
}

LONG CapColorModes(const ApiCapCall &call) {
  ValueOut out(call);
  if (!AddEnabledUnderAutomatic(call, out)) return 0;
  // Added behind the enabled values, so it is the last entry when the feature bit is set.
  if (ApiFeatureBit1(call.context)) out.Add(255);
  return out.Answer();
}

LONG CapMatchingModes(const ApiCapCall &call) {
  ValueOut out(call);
  if (!AddEnabledUnderAutomatic(call, out)) return 0;
  const DWORD profiles = ApiProfileCount(call.context);
  // Profiles are numbered from 200 in their own order: three profiles add 200, 201 and 202.
  for (DWORD i = 0; i < profiles; ++i) out.Add(LONG(200 + i));
  return out.Answer();
}

LONG CapMatchingModeNames(const ApiCapCall &call) {
  char *slots = static_cast<char *>(call.data);
  LONG names = 0;
  {
    // The block limits automatic mode to the enabled names; the profile names below are read after
    // the mode is back.
    AutomaticAdjustment automatic(call.context);
    names = ApiEnabledValueNames(call.context, call.item, nullptr, kNameSlot, 1);
    if (names < 0) return 0;
    if (slots) {
      // Compared before the fill, because the name routine is not told how many slots there are.
      if (DWORD(names) > call.capacity) return kFailed;
      if (ApiEnabledValueNames(call.context, call.item, slots, kNameSlot, 1) < 0) return 0;
    }
  }
  const DWORD profiles = ApiProfileCount(call.context);
  // Enabled names first, profiles after them, the same order as in CapMatchingModes, so slot i
  // names value i.
  const LONG count = names + LONG(profiles);
  if (!slots) return count;
  if (DWORD(count) > call.capacity) return kFailed;
  LONG answer = count;
  for (DWORD i = 0; i < profiles; ++i) {
    char16_t name[kNameSlot] = {};
    if (!ApiProfileName(call.context, i, name)) continue;  // the slot stays as it was
    // The profile's slot follows all enabled names: with 4 of them, profile 0 goes to slot 4. A
    // failed conversion turns the answer into -1 without stopping the loop.
    if (!ApiTextToSlot(name, kNameSlot, NameSlot(call, DWORD(names) + i), kNameSlot)) answer = kFailed;
  }
  return answer;
}

LONG CapFoldingValues(const ApiCapCall &call) {
  ValueOut out(call);
  out.Add(0);
  if (ItemGetValue(call.context, 10290) != 0)  // qdmOutputOption3TypeFoldingUnit
    for (LONG v : {1, 2, 3}) out.Add(v);
  return out.Answer();
}

LONG CapAuthModes(const ApiCapCall &call) {
  if (!ItemAvailable(call.context, 10354, 0, 1)) return 0;
  ValueOut out(call);
  out.Add(0);
  out.Add(1);
  // Mode 2 is listed only when the authentication capability itself answers 2; otherwise the list
  // ends with 0 and 1.
  if (CapAuthentication(ApiCapCall{call.context, 82, 10354, nullptr, 0}) == 2) out.Add(2);
  return out.Answer();
}

LONG CapLoadShares(const ApiCapCall &call) {
  ApiLoadShareRow rows[kApiLoadShareRows];
  ApiGetLoadShareTable(call.context, rows);
  ValueOut out(call);
  // Unusable rows are left out and the rest keep the table's order.
  for (const ApiLoadShareRow &row : rows)
    if (row.usable) out.Add(row.apiValue);
  return out.Answer();
}

LONG CapTonerLevels(const ApiCapCall &call) {
  // Page 1006 is preferred when item 68 is offered on both pages. On neither page, there are no
  // levels to report.
  const WORD page = ApiItemOfferedInGroup(call.context, 68, 1006)   ? 1006
                    : ApiItemOfferedInGroup(call.context, 68, 1029) ? 1029
                                                                     : 0;
  if (!page) return 0;
  ValueOut out(call);
  if (ApiItemOfferedInGroup(call.context, call.item, page)) {
    out.AddList(call.context, call.item, ApiEnabledValues);
  } else {
    // An item that is not offered on that page still answers one entry, its current value.
    out.Add(LONG(ItemGetValue(call.context, call.item)));
  }
  return out.Answer();
}

LONG CapDuplexTypesOn(const ApiCapCall &call) {
  if (CapDuplexUnit(call) == 0) return 0;
  ValueOut out(call);
  // Tested before the trial turns duplex on, so the lock is judged by the caller's settings.
  if (!LockDuplexActive(call.context)) out.Add(0);
  DevmodeTrial trial(call.context);
  // The option list is taken with duplex switched on, whatever the current choice; the trial takes
  // the change back on return.
  ItemSetValue(call.context, dmi::FuncSelectDuplex, 1);
  out.AddList(call.context, dmi::DuplexType, ApiOptionValueList);
  return out.Answer();
}

LONG CapDuplexTypesNow(const ApiCapCall &call) {
  if (CapDuplexUnit(call) == 0) return 0;
  ValueOut out(call);
  if (!LockDuplexActive(call.context)) out.Add(0);
  // Lists what is enabled under the settings as they are. Nothing is written, so no trial is
  // needed here.
  out.AddList(call.context, dmi::DuplexType, EnabledOf);
  return out.Answer();
}

LONG CapNupTypes(const ApiCapCall &call) {
  ValueOut out(call);
  DevmodeTrial trial(call.context);
  out.AddList(call.context, dmi::NUPType, ApiOptionValueList);
  const int allowed = ItemValueAllowed(dmi::NUPPOSTKind, 9, call.context);
  // Answers 0, 2 and 3 rule kind 9 out, and the list then ends with the plain options. Otherwise
  // the kind is set for the moment and the types enabled under it are added behind them; repeated
  // values are not removed.
  if (allowed != 0 && allowed != 2 && allowed != 3) {
    ItemSetValue(call.context, dmi::NUPPOSTKind, 9);
    out.AddList(call.context, dmi::NUPType, EnabledOf);
  }
  return out.Answer();
}

LONG CapNupTypesPerKind(const ApiCapCall &call) {
  ValueOut out(call);
  DevmodeTrial trial(call.context);
  if (!LockNupKindActive(call.context)) out.Add(0);
  const LONG kinds = EnabledOf(call.context, dmi::NUPPOSTKind, nullptr);
  if (kinds <= 0) return out.Answer();
  ApiTemp values(SIZE_T(kinds) * sizeof(LONG));
  if (!values) return out.Answer();
  // The kinds are copied before the loop, because the loop changes the very item they were listed
  // for.
  const LONG n = EnabledOf(call.context, dmi::NUPPOSTKind, values.As<LONG>());
  for (LONG i = 0; i < n && i < kinds; ++i) {
    // The cast through DWORD keeps a negative value from being sign-extended on 64-bit: -1 is
    // stored as 0xFFFFFFFF.
    ItemSetValue(call.context, dmi::NUPPOSTKind, ULONG_PTR(DWORD(values.As<LONG>()[i])));
    // The lists of the kinds follow each other without a separator: two kinds with 2 and 3 types
    // give 5 entries, plus the leading 0 when the kind is not locked.
    out.AddList(call.context, dmi::NUPType, EnabledOf);
  }
  return out.Answer();
}
