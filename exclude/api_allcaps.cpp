// The aggregate capability record: every capability answer of a handle at
// once, asked in a fixed order through the same support test and dispatch
// as single questions, with the lists in allocations of their own. The
// record lies below 2 GB, so its address fits the 32-bit answer; only
// records that this library issued and that were not given back yet are
// released.
#include "exclude/api_allcaps.h"

#include <cstring>
#include <vector>

#include "data/model_constants.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_caps.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "plat/memory.h"
#include "settings/driver_context.h"

namespace {

constexpr int kSlotDriverType = 37;

// Records issued and not yet given back (the export lock guards it).
std::vector<VornAllCapsRecord *> &Issued() {
  static std::vector<VornAllCapsRecord *> records;
  return records;
}

BYTE *At(VornAllCapsRecord *record, WORD offset) { return reinterpret_cast<BYTE *>(record) + offset; }

// Where a list keeps its entries' address: the next 8-byte boundary after
// the number of entries.
void **EntriesOf(VornAllCapsRecord *record, WORD countOffset) {
  return reinterpret_cast<void **>(At(record, WORD((countOffset + 4 + 7) & ~7)));
}

void FreeLists(VornAllCapsRecord *record) {
  if (record->settingMask) GlobalFree(record->settingMask);
  for (const VornAllCapsField &row : kVornAllCapsFields) {
    const VornCapForm form = VornCapFormOf(row.id);
    if (form.form != VORN_CAP_FORM_VALUES && form.form != VORN_CAP_FORM_NAMES) continue;
    if (void *entries = *EntriesOf(record, row.offset)) GlobalFree(entries);
  }
}

bool Supported(const BYTE *mask, LONG maskBytes, DWORD setting) {
  return setting >= 1 && LONG((setting - 1) / 8) < maskBytes && ApiMaskHas(mask, setting);
}

// A row that depends on an earlier answer of the same record.
bool DependencyHolds(const VornAllCapsRecord *record, WORD id) {
  if (id == 32 || id == 33) return record->cap31 != 0;
  if (id >= 35 && id <= 38) return record->cap34 != 0;
  if (id >= 113 && id <= 116) return record->cap112 != 0;
  return true;
}

bool Fetch(DrvApiHandle handle, DriverContext *context, VornAllCapsRecord *record, const VornAllCapsField &row) {
  const VornCapForm form = VornCapFormOf(row.id);
  BYTE *field = At(record, row.offset);
  if (form.form == VORN_CAP_FORM_SINGLE) {
    const LONG answer = ApiGetCapsBounded(handle, row.id, nullptr, 0);
    std::memcpy(field, &answer, sizeof answer);
    return true;
  }
  if (form.form == VORN_CAP_FORM_PAIR16 || form.form == VORN_CAP_FORM_PAIR32) {
    BYTE halves[8] = {};
    ApiGetCapsBounded(handle, row.id, halves, 1);
    std::memcpy(field, halves, form.form == VORN_CAP_FORM_PAIR16 ? 4 : 8);
    return true;
  }
  const LONG count = ApiGetCapsBounded(handle, row.id, nullptr, 0);
  if (count < 0) {
    // This model database answers no emulation list; the record goes on.
    return row.id == 45 && context->constants && context->constants->slot[kSlotDriverType].value == 1;
  }
  if ((row.id == 32 || row.id == 33) && count < 1) return false;
  if (count == 0) return true;
  void *entries = GlobalAlloc(GPTR, SIZE_T(count) * form.entrySize);
  if (!entries) return false;
  const LONG filled = ApiGetCapsBounded(handle, row.id, entries, DWORD(count));
  if (filled < 1 || filled > count) {
    GlobalFree(entries);
    return false;
  }
  std::memcpy(field, &filled, sizeof filled);
  *EntriesOf(record, row.offset) = entries;
  return true;
}

// The share of one record's questions, set on the context for the time of
// the record: the printer is opened once here (when that fails, each
// question opens its own and fails as it would alone).
class AggregateScope {
 public:
  explicit AggregateScope(DriverContext *context)
      : context_(context), outer_(context->printer), outer2_(context->printer2) {
    if (!ApiOpenPrinter(context, &share_.printer, nullptr)) share_.printer = nullptr;
    context->printer = outer_;
    context->printer2 = outer2_;
    ApiSetAggregateShare(context, &share_);
  }
  ~AggregateScope() {
    ApiSetAggregateShare(context_, nullptr);
    ApiAggregateShareForgetStamps(&share_);
    if (share_.printer) ApiClosePrinter(context_, share_.printer);
    context_->printer = outer_;
    context_->printer2 = outer2_;
  }
  AggregateScope(const AggregateScope &) = delete;
  AggregateScope &operator=(const AggregateScope &) = delete;

 private:
  DriverContext *context_;
  HANDLE outer_, outer2_;
  ApiAggregateShare share_;
};

}  // namespace

LONG ApiGetAllCaps(DrvApiHandle handle) {
  DriverContext *context = ApiContextOf(handle);
  if (!context) return 0;
  auto *record = static_cast<VornAllCapsRecord *>(plat::LowAlloc(sizeof(VornAllCapsRecord)));
  if (!record) {
    ApiSetLastError(handle, VORN_API_GENERAL);  // no memory whose address fits the answer
    return 0;
  }
  Issued().push_back(record);
  bool ok = true;
  const LONG maskBytes = ApiGetCapsBounded(handle, VORN_CAP_SETTING_MASK, nullptr, 0);
  if (maskBytes <= 0) ok = false;
  if (ok) {
    record->settingMask = static_cast<uint8_t *>(GlobalAlloc(GPTR, SIZE_T(maskBytes)));
    ok = record->settingMask && ApiGetCapsBounded(handle, VORN_CAP_SETTING_MASK, record->settingMask, 0) >= 1;
  }
  const LONG level = ApiGetLevel();
  {
    AggregateScope scope(context);
    for (const VornAllCapsField &row : kVornAllCapsFields) {
      if (!ok) break;
      if (level < row.level || !Supported(record->settingMask, maskBytes, row.setting)) continue;
      if (!DependencyHolds(record, row.id)) continue;  // the fields stay 0
      ok = Fetch(handle, context, record, row);
    }
  }
  if (!ok) {
    ApiFreeAllCaps(record);
    ApiSetLastError(handle, VORN_API_GENERAL);
    return 0;
  }
  return LONG(reinterpret_cast<uintptr_t>(record));
}

LONG ApiFreeAllCaps(void *address) {
  std::vector<VornAllCapsRecord *> &issued = Issued();
  for (size_t i = 0; i < issued.size(); ++i) {
    if (issued[i] != address) continue;
    issued.erase(issued.begin() + long(i));
    auto *record = static_cast<VornAllCapsRecord *>(address);
    FreeLists(record);
    plat::LowFree(record);
    return 1;
  }
  return 1;  // not a record of this library, or already given back
}

int ApiIssuedRecordCount() { return int(Issued().size()); }
