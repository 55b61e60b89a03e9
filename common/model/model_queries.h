// Model queries: which keyword of the context's model image answers for an
// item id or a symbol number, its type, current value and options, and the
// Exclusive record or option entry that belongs to it. They only read the
// image; a context without one answers as if nothing were there.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;
struct MdImExclusive;
struct MdImItemEntry;
struct MdImNumeric;

// Keyword lookup.
const MdImKeyword *MdFindKeyword(WORD itemId, DriverContext *context);
const MdImExclusive *MdFindKeywordExclusive(WORD itemId, DriverContext *context);
// flags bit 0: condition 1 must not hold; bit 1: condition 2 must not hold.
const MdImKeyword *MdFindKeywordEnabled(WORD itemId, DriverContext *context, DWORD flags);
// The lookup the item store and the devmode code use: the free-size width
// and length are looked up as for a user-defined input size.
const MdImKeyword *MdFindKeywordPaper(WORD itemId, DriverContext *context);
const MdImKeyword *MdKeywordForItemIndex(DriverContext *context, int row);
const MdImKeyword *MdFindKeywordLinear(WORD symbol, DriverContext *context);
const MdImKeyword *MdFindKeywordNode(WORD symbol, DriverContext *context);
const MdImExclusive *MdFindCondNode(WORD symbol, DriverContext *context);
const MdImItemEntry *MdFindOption(const MdImExclusive *record, WORD optionId);

// Keyword properties: the type with Identity and TypeUnknown cleared, the
// raw type flags, the current value by base type, the option data and the
// number of options (-1 for an absent keyword, 0 for Boolean, Numeric and
// String keywords).
WORD MdKeywordType(WORD itemId, DriverContext *context);
WORD MdKeywordTypeRaw(WORD itemId, DriverContext *context);
LONG MdKeywordValue(WORD itemId, DriverContext *context);
const void *MdKeywordOptions(WORD itemId, DriverContext *context, WORD *currentIndex = nullptr);
LONG MdKeywordOptionCount(WORD itemId, DriverContext *context);
// Elements of a linked list whose link is the first field.
LONG MdListCount(const void *first);
// Option id of an option record of a list.
WORD MdOptionId(const void *option);
const void *MdNextOption(const void *option);

// The numeric record of a keyword (a control's Node); null when there is no
// keyword or it is not numeric.
const MdImNumeric *MdNumericOfNode(const void *node);
