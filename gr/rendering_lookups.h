// Look-ups of the rendering build used by the job header.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;

// The first keyword of the model with the control symbol whose sub-id
// matches, or that is an Identity keyword (any sub-id); null when none.
const MdImKeyword *GrFindUiKeyword(WORD controlSymbol, WORD subId, DriverContext *context);
// The low eight bits of the item's keyword type (1 pick, 2 pick-many,
// 4 Boolean, 8 numeric, 0x10 string); 0 without a keyword.
WORD GrMdKeywordType(WORD itemId, DriverContext *context);
// The printer-data value "LogFileName" into the buffer (at most
// bufferBytes bytes, terminated); 1 read, 0 failed.
int GrPrnGetLogFileName(LPWSTR buffer, DWORD bufferBytes, DriverContext *context);
