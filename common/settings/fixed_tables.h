// Fixed tables of the model database that other parts look values up in:
// custom media, lock commands, custom-size limits, the codes of the
// bidirectional device answers, and a few tables that are empty in this
// model (value limits, source-option swaps, standard papers).
#pragma once

#include <cstddef>

#include "plat/base.h"

struct DriverContext;

// Custom media: slot 1-16, media option, quota, name and character-set items.
struct CustomMediaRow {
  WORD slot;
  WORD mediaOption;
  WORD quotaItem;
  WORD nameItem;
  WORD charsetItem;
};
static_assert(sizeof(CustomMediaRow) == 10);
constexpr size_t CUSTOM_MEDIA_ROWS = 16;
const CustomMediaRow *CfgGetCustomMediaTable();  // ends with an all-zero row

// Lock command id -> item id, ends with command 0.
struct LockCommandRow {
  WORD command;
  WORD item;
};
constexpr size_t LOCK_COMMAND_ROWS = 1991;
const LockCommandRow *LockGetCommandItemTable();

// Value limits per display unit; empty in this model (item 0 at once).
struct ValueLimitRow {
  WORD item;
  WORD mmMinimum;
  WORD mmMaximum;
  WORD inchMinimum;
  WORD inchMaximum;
};
const ValueLimitRow *CfgGetValueLimitTable();

// Custom-size limits in 1/1200 inch; ends with paper source 0.
constexpr WORD CSL_PLATFORM_9X = 1;
constexpr WORD CSL_PLATFORM_NT = 2;
constexpr WORD CSL_PLATFORM_BOTH = 3;
struct CustomSizeLimitRow {
  WORD platform;
  WORD source;
  WORD orientation;  // 1 portrait, 2 landscape
  WORD reserved;
  DWORD mmMaxLength, mmMinLength, mmMaxWidth, mmMinWidth;
  DWORD inchMaxLength, inchMinLength, inchMaxWidth, inchMinWidth;
};
static_assert(sizeof(CustomSizeLimitRow) == 40);
const CustomSizeLimitRow *CfgGetCustomSizeLimitTable();
struct ModelCustomSizeRow {
  DWORD driverMask;
  const CustomSizeLimitRow *table;
};
// Per-driver-name variants; empty (null table at once) in this model.
const ModelCustomSizeRow *CfgGetModelCustomSizeTables();

// Paper-source option swaps; empty (option 0 at once) in this model.
struct SourceOptionSwapRow {
  WORD option;
  WORD replacement;
  WORD conditionItem;
};
const SourceOptionSwapRow *CfgGetSourceOptionSwapTable();

// Standard paper ids: A4/Letter standard, 1027, other standard sizes; ends
// with 0. Empty in this model.
constexpr DWORD STANDARD_PAPER_SEPARATOR = 1027;
const DWORD *CfgGetStandardPaperList();
BOOL PaperListedForStandardSize(DriverContext *context, DWORD paperId);

// Bidirectional device codes.
struct BidiItemCodeRow {
  WORD item;  // or a value; the all-zero row ends a table
  DWORD code;
};
const BidiItemCodeRow *BidiGetOptionCodeTable();  // ends with item 0
BOOL BidiIsPunchUnitCode(DWORD code);
const BidiItemCodeRow *BidiGetTrayFieldTable();
const BidiItemCodeRow *BidiGetTrayOrientTable();
const BidiItemCodeRow *BidiGetTrayPaperTable();
const BidiItemCodeRow *BidiGetTrayMediaTable();
const BidiItemCodeRow *BidiGetTrayLockTable();
const BidiItemCodeRow *BidiGetTraySourceTable();
const BidiItemCodeRow *BidiGetModelTrayFieldTable();
const BidiItemCodeRow *BidiGetModelTrayOrientTable();
const BidiItemCodeRow *BidiGetModelTrayPaperTable();
const BidiItemCodeRow *BidiGetModelTrayMediaTable();
const BidiItemCodeRow *BidiGetModelTrayLockTable();
const BidiItemCodeRow *BidiGetModelTraySourceTable();
// Paper size -> device paper code (62 rows, 2048 unknown, 2049 custom) and
// for the other feed direction (35 rows); media type -> device media code
// (65 rows). Each ends with an all-zero row.
constexpr WORD BIDI_PAPER_UNKNOWN = 2048;
constexpr WORD BIDI_PAPER_CUSTOM = 2049;
const BidiItemCodeRow *BidiGetPaperCodeTable();
const BidiItemCodeRow *BidiGetPaperCodeTableRotated();
const BidiItemCodeRow *BidiGetMediaCodeTable();
constexpr size_t BIDI_PAPER_CODE_ROWS = 62;
constexpr size_t BIDI_PAPER_CODE_ROTATED_ROWS = 35;
constexpr size_t BIDI_MEDIA_CODE_ROWS = 65;

// The item-page-control rows: an item's fixed control on a page.
struct ItemPageControlRow {
  WORD item;
  WORD page;
  WORD control;
};
const ItemPageControlRow *CfgGetItemGroupOptionTable();
DWORD CfgItemGroupOptionCount();
const ItemPageControlRow *ItemPageControlFind(WORD itemId);

// Allowed values (the model's valid-value table and indexed value lists).
struct ValidValueRow;
const ValidValueRow *CfgFindValueList(WORD itemId);
BOOL CfgValueListHas(const ValidValueRow *row, LONG value);
BOOL CfgIsValidValue(WORD itemId, LONG value);
const ValidValueRow *CfgValueListAt(DWORD n);  // rows 0-12; null from 13
BOOL CfgIsValidValueAt(DWORD n, LONG value);
