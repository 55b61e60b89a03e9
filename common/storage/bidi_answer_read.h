// Reads of one data kind or property of a device answer, made the way the
// library expects: the size first, then a zero-filled buffer of that size.
// The answer comes from outside: sizes and counts are checked against what
// was delivered, and an answer that contradicts itself fails the read.
#pragma once

#include "plat/base.h"
#include "storage/bidi_query.h"

// An answer larger than this is not a printer's answer.
constexpr DWORD BIDI_MAX_ANSWER_BYTES = 64 * 1024;

enum BidiReadResult {
  BIDI_READ_FAILED = 0,  // allocation failure or a malformed answer
  BIDI_READ_OK = 1,      // possibly empty (size 0)
};

struct BidiBlock {
  BYTE *bytes;  // owned, zero-filled, at least minBytes when set
  DWORD size;   // bytes delivered
  LONG result;  // what get data answered (-1 = failure)
};

// Data kind into a buffer of at least minBytes; a kind that is not
// delivered gives an empty block.
BidiReadResult BidiReadData(const BidiApiTable *table, void *answer, DWORD kind, DWORD minBytes, BidiBlock *block);
// Property of a property answer; ERROR_ACCESS_DENIED on the size query
// still fetches when a size was reported (when allowDenied).
BidiReadResult BidiReadProperty(const BidiApiTable *table, void *answer, DWORD propertyId, DWORD minBytes,
                                BOOL allowDenied, BidiBlock *block);
// The number of 32-bit entries the read delivered: the count the library
// answered, limited by the bytes.
DWORD BidiBlockEntries(const BidiBlock *block);
void BidiBlockFree(BidiBlock *block);
