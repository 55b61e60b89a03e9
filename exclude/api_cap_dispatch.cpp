/*
 * Answers one capability question from lookup to cleanup: the row is found, a printer is placed in
 * the context, the gates are asked, and only then does the row's handler run. Handlers come back
 * in through ApiAskCapability, so the dispatch has to work when nested. Everything it changes in
 * the context on the way in is therefore held in locals until the handler is done. The list
 * helpers call their callback twice, first without an output to get the count and then into a
 * zeroed temporary block, and convert from there into the caller's buffer.
 */
#include "exclude/api_cap_dispatch.h"

#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_shared.h"
#include "plat/change_stamps.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"

namespace {

constexpr LONG kFailed = -1;

bool ItemGated(DWORD id) {
  switch (id) {
    case 8: case 55: case 61: case 64: case 65: case 70: case 72: case 75: case 126:
      return true;
    default:
      return id >= 262 && id <= 269;
  }
}

// No id here is also in ItemGated, so the order in which the dispatch asks the two gates does not
// change an answer.
bool TerminalServerGated(DWORD id) { return (id >= 49 && id <= 53) || (id >= 121 && id <= 123); }

}  // namespace

// The printer of the share is left alone. The fields are cleared so that a later call does not
// free the same blocks again.
void ApiAggregateShareForgetStamps(ApiAggregateShare *share) {
  if (!share) return;
  if (share->stampNames) GlobalFree(share->stampNames);
  plat::ChangeStampsFree(share->stampReads);
  share->stampNames = nullptr;
  share->stampReads = nullptr;
  share->stampRoom = 0;
}

// Zero bytes leave the block null, which a caller cannot tell from a failed allocation; the
// helpers here return on an empty count first.
ApiTemp::ApiTemp(SIZE_T bytes) : block_(bytes ? GlobalAlloc(GPTR, bytes) : nullptr) {}
ApiTemp::~ApiTemp() {
  if (block_) GlobalFree(block_);
}

LONG ApiCapabilityDispatch(DrvApiHandle handle, DWORD id, void *data, DWORD capacity) {
  DriverContext *context = ApiContextOf(handle);
  const ApiCapabilityRow *row = ApiFindCapability(id);
  if (!context || !row || !row->supported || !row->query) return 0;
  // A handler may ask another capability of the same handle: the inner
  // dispatch hands the outer one's printer fields back when it closes.
  HANDLE outer = context->printer, outer2 = context->printer2;
  HANDLE printer = nullptr;
  ApiAggregateShare *share = ApiAggregateShareOf(context);
  // Kept stamp names serve only the question that follows the stamp ids.
  if (share && id != 32 && id != 33) ApiAggregateShareForgetStamps(share);
  // On this path the local printer stays null, and that keeps the cleanup below from closing the
  // handle that the other questions still use.
  if (share && share->printer) {
    context->printer = context->printer2 = share->printer;
  } else if (!ApiOpenPrinter(context, &printer, nullptr)) {
    ApiStoreError(context, VORN_API_GENERAL);
    return kFailed;
  }
  LONG answer = 0;
  if (ItemGated(id) && !ApiItemOffered(context, WORD(row->item))) {
    answer = 0;
  } else if (TerminalServerGated(id) && ApiOnTerminalServer(context)) {
    answer = 0;
  } else {
    const ApiState *state = ApiStateOfContext(context);
    const DWORD remembered = state ? state->LastError : VORN_API_OK;
    // Stored in advance so that a handler which answers -1 without a code of its own still leaves
    // an error behind.
    ApiStoreError(context, VORN_API_GENERAL);
    answer = row->query(ApiCapCall{context, id, row->item, data, capacity});
    // A handler's own code stays; a success leaves the code as it was.
    if (answer != kFailed) ApiStoreError(context, remembered);
  }
  if (printer) ApiClosePrinter(context, printer);
  context->printer = outer;
  context->printer2 = outer2;
  return answer;
}

LONG ApiAskCapability(DriverContext *context, DWORD id, void *data) {
  const DrvApiHandle handle = ApiHandleOfContext(context);
  if (!handle || !ApiIsSupported(0, id)) return 0;
  return ApiCapabilityDispatch(handle, id, data, kApiCapUnbounded);
}

LONG ApiWidenValueList(DriverContext *context, LONG *out, WORD itemId, ApiValueCallback values) {
  const LONG count = values(context, nullptr, itemId);
  if (!out || count <= 0) return count;
  ApiTemp narrow(SIZE_T(count) * sizeof(WORD));
  if (!narrow) return kFailed;
  const LONG filled = values(context, narrow.As<WORD>(), itemId);
  if (filled == kFailed) return kFailed;
  // The callback may not write more than it counted.
  const LONG n = filled < count ? filled : count;
  // Values are unsigned: 0xFFFF arrives as 65535, not as -1.
  for (LONG i = 0; i < n; ++i) out[i] = LONG(narrow.As<WORD>()[i]);
  return n;
}

int ApiTextToSlot(LPCWSTR text, DWORD textChars, char *slot, DWORD slotBytes) {
  if (!slot || slotBytes == 0) return 0;
  slot[0] = 0;
  if (!text) return 0;
  DWORD chars = 0;
  while (chars < textChars && text[chars]) ++chars;
  ULONG written = 0;
  // One byte is held back for the terminator, which is written separately below: a slot of 32
  // bytes takes at most 31 bytes of text.
  if (RtlUnicodeToMultiByteN(slot, slotBytes - 1, &written, text, ULONG(chars * sizeof(char16_t))) != STATUS_SUCCESS)
    return slot[0] = 0, 0;
  slot[written < slotBytes ? written : slotBytes - 1] = 0;
  return 1;
}

LONG ApiNameListToAnsi(DriverContext *context, char *out, DWORD slotBytes, WORD itemId, ApiNameCallback names) {
  const LONG count = names(context, nullptr, slotBytes, itemId);
  if (!out || count <= 0) return count;
  // The byte size of a slot also serves as its width in characters. Three names in 32-byte slots
  // take 3 * 32 * 2 = 192 bytes, and name 2 starts at character 64 here and at byte 64 in the
  // output.
  ApiTemp wide(SIZE_T(count) * slotBytes * sizeof(char16_t));
  if (!wide) return kFailed;
  const LONG filled = names(context, wide.As<char16_t>(), slotBytes, itemId);
  if (filled == kFailed) return kFailed;
  const LONG n = filled < count ? filled : count;
  for (LONG i = 0; i < n; ++i) {
    if (!ApiTextToSlot(wide.As<char16_t>() + size_t(i) * slotBytes, slotBytes, out + size_t(i) * slotBytes, slotBytes))
      return kFailed;
  }
  return n;
}
