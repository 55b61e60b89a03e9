/*
 * Reads one item of an answer in two calls: the first, with a null buffer, learns the size, and
 * the second fills a buffer allocated here. Both readers reset the block before anything can fail,
 * so the caller may free it whatever they return. A result of OK can still mean no bytes.
 * BidiBlockEntries then cuts the answered count down to what the delivered bytes can hold.
 */
#include "storage/bidi_answer_read.h"

#include "plat/memory.h"
#include "settings/driver_context.h"

namespace {

BidiReadResult Allocate(DWORD needed, DWORD minBytes, BidiBlock *block) {
  const DWORD bytes = needed > minBytes ? needed : minBytes;
  block->bytes = static_cast<BYTE *>(ZeroAlloc(bytes ? bytes : 1));
  return block->bytes ? BIDI_READ_OK : BIDI_READ_FAILED;
}

}  // namespace

BidiReadResult BidiReadData(const BidiApiTable *table, void *answer, DWORD kind, DWORD minBytes, BidiBlock *block) {
  *block = {nullptr, 0, -1};
  if (!table || !table->getData) return BIDI_READ_FAILED;
  DWORD needed = 0;
  LONG result = table->getData(answer, kind, nullptr, 0, &needed);
  if (result == -1 || needed == 0) return BIDI_READ_OK;  // not delivered: skipped
  if (needed > BIDI_MAX_ANSWER_BYTES) return BIDI_READ_FAILED;
  if (Allocate(needed, minBytes, block) != BIDI_READ_OK) return BIDI_READ_FAILED;
  // Must stay the same maximum that Allocate uses, since the library is told it may write this
  // many bytes.
  const DWORD capacity = needed > minBytes ? needed : minBytes;
  DWORD delivered = 0;
  result = table->getData(answer, kind, block->bytes, capacity, &delivered);
  // A second answer larger than the first cannot be in the buffer.
  if (delivered > capacity) {
    BidiBlockFree(block);
    return BIDI_READ_FAILED;
  }
  block->result = result;
  block->size = result == -1 ? 0 : delivered;
  return BIDI_READ_OK;
}

BidiReadResult BidiReadProperty(const BidiApiTable *table, void *answer, DWORD propertyId, DWORD minBytes,
                                BOOL allowDenied, BidiBlock *block) {
  *block = {nullptr, 0, 0};
  if (!table || !table->getProperty) return BIDI_READ_FAILED;
  DWORD needed = 0;
  SetLastError(ERROR_SUCCESS);
  BOOL ok = table->getProperty(answer, BIDI_PROPERTY_KIND, propertyId, nullptr, 0, &needed);
  // The last error was cleared above, so an older denial is not taken for this call's. A denial
  // that came without a size still ends at the next test.
  if (!ok && !(allowDenied && GetLastError() == ERROR_ACCESS_DENIED)) return BIDI_READ_OK;
  if (needed == 0) {
    block->result = 1;  // answered, but empty
    return BIDI_READ_OK;
  }
  if (needed > BIDI_MAX_ANSWER_BYTES) return BIDI_READ_FAILED;
  if (Allocate(needed, minBytes, block) != BIDI_READ_OK) return BIDI_READ_FAILED;
  const DWORD capacity = needed > minBytes ? needed : minBytes;
  DWORD delivered = 0;
  ok = table->getProperty(answer, BIDI_PROPERTY_KIND, propertyId, block->bytes, capacity, &delivered);
  if (delivered > capacity) {
    BidiBlockFree(block);
    return BIDI_READ_FAILED;
  }
  block->result = ok ? 1 : 0;
  block->size = ok ? delivered : 0;
  return BIDI_READ_OK;
}

DWORD BidiBlockEntries(const BidiBlock *block) {
  if (!block || !block->bytes || block->result <= 0) return 0;
  // A count of 5 with 14 bytes delivered gives 3 entries; the odd bytes are dropped.
  const DWORD held = block->size / 4;
  return DWORD(block->result) < held ? DWORD(block->result) : held;
}

void BidiBlockFree(BidiBlock *block) {
  if (block->bytes) GlobalFree(block->bytes);
  *block = {nullptr, 0, -1};
}
