// The capability dispatch: the form of a capability handler, the routines
// that the dispatch runs around it (printer open for the call, item and
// terminal-server gates, the last-error rule) and the size-then-fill
// helpers that many handlers share.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;
namespace plat {
struct ChangeStamps;
}

// Entries that an application's buffer may hold: it never says, so its
// fill calls are not bounded. The aggregate bounds every fill call by the
// entries it allocated after the count call.
constexpr DWORD kApiCapUnbounded = 0xFFFFFFFFu;

// One capability question as a handler sees it.
struct ApiCapCall {
  DriverContext *context;
  DWORD id;
  WORD item;         // the row's item
  void *data;        // null: answer the number of entries only
  DWORD capacity;    // entries that data holds
};
using ApiCapQuery = LONG (*)(const ApiCapCall &call);

// What the questions of one aggregate record share (ApiSetAggregateShare):
// the printer, opened once for all of them instead of once per question,
// and the stamp names that the stamp-id list's loads also read, taken by
// the stamp-name list asked next when nothing they were read from has
// changed since.
struct ApiAggregateShare {
  HANDLE printer = nullptr;  // null: each question opens its own
  char *stampNames = nullptr;  // stampRoom slots of 64 bytes
  DWORD stampRoom = 0;
  plat::ChangeStamps *stampReads = nullptr;
};
// Drops the kept stamp names.
void ApiAggregateShareForgetStamps(ApiAggregateShare *share);

// The dispatch of one capability id for a handle (the support test has
// been passed): 0 for ids without a row or unsupported, -1 with error 100
// when the printer cannot be opened.
LONG ApiCapabilityDispatch(DrvApiHandle handle, DWORD id, void *data, DWORD capacity);
// The same question asked as VORNDrvGetCaps asks it (support test first).
LONG ApiAskCapability(DriverContext *context, DWORD id, void *data);

// Callbacks of the size-then-fill helpers: (context, output or null, item)
// and (context, slots or null, characters per slot, item) -> count or -1.
using ApiValueCallback = LONG (*)(DriverContext *context, WORD *values, WORD itemId);
using ApiNameCallback = LONG (*)(DriverContext *context, LPWSTR slots, DWORD slotChars, WORD itemId);

// 16-bit values widened to 32 bits; count or -1.
LONG ApiWidenValueList(DriverContext *context, LONG *out, WORD itemId, ApiValueCallback values);
// Wide names converted to ANSI slots of slotBytes bytes; count or -1.
LONG ApiNameListToAnsi(DriverContext *context, char *out, DWORD slotBytes, WORD itemId, ApiNameCallback names);

// Converts wide text (at most slotBytes characters are read) into an ANSI
// slot of slotBytes bytes: cut at a character boundary, always terminated.
// 1, or 0 when the conversion fails (the slot then holds an empty text).
int ApiTextToSlot(LPCWSTR text, DWORD textChars, char *slot, DWORD slotBytes);

// A zero-filled temporary block, freed when it goes out of scope.
class ApiTemp {
 public:
  explicit ApiTemp(SIZE_T bytes);
  ~ApiTemp();
  ApiTemp(const ApiTemp &) = delete;
  ApiTemp &operator=(const ApiTemp &) = delete;
  template <typename T>
  T *As() const {
    return static_cast<T *>(block_);
  }
  explicit operator bool() const { return block_ != nullptr; }

 private:
  void *block_;
};
