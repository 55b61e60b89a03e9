/*
 * Keeps the process-wide table that ties an open identifier to its context, load-share flags and
 * other per-handle values. Lookups scan it in either direction, from identifier to context or
 * back. The table functions take no lock themselves, so a caller holds an ApiLock for the call and
 * for as long as it uses the result. Last errors live in the context's work area instead, and
 * printer handles are lent to the context between ApiOpenPrinter and ApiClosePrinter.
 */
#include "exclude/api_handles.h"

#include <mutex>
#include <vector>

#include "exclude/api_levels.h"
#include "plat/spooler.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

struct HandleEntry {
  DrvApiHandle id;
  DriverContext *context;
  DWORD usable[kApiLoadShareRows];
  DWORD reportedListBytes;  // the last size a list query told the caller; 0 none
  ApiAggregateShare *share;  // while an aggregate record is built
};

std::recursive_mutex gLock;
// Find returns pointers into this vector. Adding or removing an entry can move the others, so no
// such pointer may be kept across ApiHandleAdd or ApiHandleRemove.
std::vector<HandleEntry> gHandles;
DrvApiHandle gLastId = 0;

// Different loadShare values can share one application value: 0 and 16 both show as 0, 1 and 17 as
// 1, while 2 and 18 show as 2 and 3. The last column is filled in per handle.
constexpr ApiLoadShareRow kLoadShareRows[kApiLoadShareRows] = {
    {0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0},
};
// qdmLoadShare 0, 1, 2, 16, 17, 18 are the options 2669-2674.
WORD OptionForLoadShare(DWORD value) { return WORD(value < 16 ? 2669 + value : 2672 + (value - 16)); }

HandleEntry *Find(DrvApiHandle handle) {
  if (handle == 0) return nullptr;
  for (HandleEntry &entry : gHandles)
    if (entry.id == handle) return &entry;
  return nullptr;
}

}  // namespace

ApiLock::ApiLock() { gLock.lock(); }
ApiLock::~ApiLock() { gLock.unlock(); }

DrvApiHandle ApiHandleAdd(DriverContext *context, const DWORD usable[kApiLoadShareRows]) {
  // The next identifier that is neither 0 nor still open.
  DrvApiHandle id = gLastId;
  // Counts on from the last issue and does not fill gaps: with 5 issued last and 3 closed, the
  // next is 6, so a stale 3 finds no context.
  do {
    ++id;
  } while (id == 0 || Find(id));
  HandleEntry entry{id, context, {}, 0, nullptr};
  for (int i = 0; i < kApiLoadShareRows; ++i) entry.usable[i] = usable ? usable[i] : 0;
  gHandles.push_back(entry);
  gLastId = id;
  return id;
}

void ApiHandleRemove(DrvApiHandle handle) {
  for (size_t i = 0; i < gHandles.size(); ++i) {
    if (gHandles[i].id == handle) {
      gHandles.erase(gHandles.begin() + long(i));
      return;
    }
  }
}

DriverContext *ApiContextOf(DrvApiHandle handle) {
  HandleEntry *entry = Find(handle);
  return entry ? entry->context : nullptr;
}

ApiState *ApiStateOfContext(DriverContext *context) {
  return context && context->work ? context->work->apiState : nullptr;
}

DrvApiHandle ApiHandleOfContext(DriverContext *context) {
  for (const HandleEntry &entry : gHandles)
    if (context && entry.context == context) return entry.id;
  return 0;
}

ApiState *ApiStateOf(DrvApiHandle handle) { return ApiStateOfContext(ApiContextOf(handle)); }

DWORD ApiReportedListBytes(DriverContext *context) {
  for (const HandleEntry &entry : gHandles)
    if (context && entry.context == context) return entry.reportedListBytes;
  return 0;
}

void ApiSetReportedListBytes(DriverContext *context, DWORD bytes) {
  for (HandleEntry &entry : gHandles)
    if (context && entry.context == context) entry.reportedListBytes = bytes;
}

int ApiHandleCount() { return int(gHandles.size()); }

// Below level 9 nothing is stored and the answer is 0, in step with ApiGetLastErrorOf, which
// reports no code there either.
int ApiStoreError(DriverContext *context, DWORD code) {
  ApiState *state = ApiStateOfContext(context);
  if (!state || ApiGetLevel() < 9) return 0;
  state->LastError = code;
  return 1;
}

int ApiSetLastError(DrvApiHandle handle, DWORD code) {
  if (handle == 0) return 0;
  return ApiStoreError(ApiContextOf(handle), code);
}

// Replaces both printer fields without closing what they held, so a caller with a printer already
// open must save them first, as ApiGetStatusCore does. On failure neither the context nor the
// output is changed.
int ApiOpenPrinter(DriverContext *context, HANDLE *printer, PRINTER_DEFAULTSW *defaults) {
  if (!context || !context->work || !printer || !context->work->printerName[0]) return 0;
  HANDLE opened = nullptr;
  if (!OpenPrinterW(context->work->printerName, &opened, defaults) || !opened) return 0;
  *printer = opened;
  context->printer = opened;
  context->printer2 = opened;
  return 1;
}

void ApiClosePrinter(DriverContext *context, HANDLE printer) {
  if (!printer) return;
  ClosePrinter(printer);
  // No field may keep a handle that the spooler may give to another printer.
  if (context) {
    if (context->printer == printer) context->printer = nullptr;
    if (context->printer2 == printer) context->printer2 = nullptr;
  }
}

void ApiSetAggregateShare(DriverContext *context, ApiAggregateShare *share) {
  for (HandleEntry &entry : gHandles)
    if (context && entry.context == context) entry.share = share;
}

ApiAggregateShare *ApiAggregateShareOf(DriverContext *context) {
  for (const HandleEntry &entry : gHandles)
    if (context && entry.context == context) return entry.share;
  return nullptr;
}

int ApiGetLoadShareTable(DriverContext *context, ApiLoadShareRow rows[kApiLoadShareRows]) {
  const HandleEntry *owner = nullptr;
  for (const HandleEntry &entry : gHandles)
    if (context && entry.context == context) owner = &entry;
  // The constant rows are copied out and only the copies get the owner's flags, so handles do not
  // affect one another.
  for (int i = 0; i < kApiLoadShareRows; ++i) {
    rows[i] = kLoadShareRows[i];
    rows[i].usable = owner ? owner->usable[i] : 0;
  }
  return kApiLoadShareRows;
}

// Row 3 holds loadShare 17 and gives 2672 + 1 = 2673. A row outside 0 to 5 gives 0.
WORD ApiLoadShareOptionId(int row) {
  return row >= 0 && row < kApiLoadShareRows ? OptionForLoadShare(kLoadShareRows[row].loadShare) : 0;
}
