// Condition evaluator: a small stack machine over the compiled condition
// cells of the model image, and the questions asked about a keyword or one
// of its options. Condition 1 hides (a hidden keyword's control is not
// shown, a hidden option is left out of every list); condition 2 disables
// (the control is greyed, choosing the option is refused). A missing
// condition never constrains.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;
struct MdImExclusive;
struct MdImAlertEntry;

constexpr int kMdEvalStackValues = 256;

// The context's evaluator stack: 0, or -1 when it cannot be allocated.
int MdEvalStackInit(DriverContext *context);
void MdEvalStackFree(DriverContext *context);
// Push stores at the top and advances (FALSE, nothing stored, when the stack
// is full or missing); pop steps back and reads (0 when it is empty).
BOOL MdEvalStackPush(DriverContext *context, LONG value);
LONG MdEvalStackPop(DriverContext *context);

// The result of a binary operator cell (1-4, 6-9) on unsigned values; 0
// for any other.
inline DWORD MdEvalOperator(WORD op, DWORD left, DWORD right) {
  switch (op) {
    case 1: return left == right;
    case 2: return left != right;
    case 3: return left && right;
    case 4: return left || right;
    case 6: return left > right;
    case 7: return left < right;
    case 8: return left >= right;
    case 9: return left <= right;
    default: return 0;
  }
}

// Evaluates cells through their end cell; 0 for no expression, for an item
// without descriptor, and for an expression that would overflow the stack
// or take more values than it pushed. The stack top is left as found.
DWORD MdEvalExpr(const void *cells, DriverContext *context);

// The value an item cell stands for, read as MdEvalExpr reads it (a nested
// evaluation starts at the stack's top); FALSE when the item has no
// descriptor.
BOOL MdEvalItemCellValue(DriverContext *context, WORD id, DWORD *value);

// Condition 1 (or 2) of the keyword (option 0) or of the option; 0 without
// keyword, record or entry.
DWORD MdEvalOptionCond(const MdImKeyword *keyword, WORD optionId, DriverContext *context);
DWORD MdEvalOptionCond2(const MdImKeyword *keyword, WORD optionId, DriverContext *context);
DWORD MdEvalRecordCond(const MdImExclusive *record, WORD optionId, DriverContext *context);
DWORD MdEvalRecordCond2(const MdImExclusive *record, WORD optionId, DriverContext *context);
// As MdEvalRecordCond, but a missing record or entry gives 1.
DWORD MdEvalRecordCondOrTrue(const MdImExclusive *record, WORD optionId, DriverContext *context);
// The record with that symbol number; -1 when there is none.
LONG MdEvalCondNode(WORD symbol, WORD optionId, DriverContext *context);
LONG MdEvalCondNode2(WORD symbol, WORD optionId, DriverContext *context);
// -1 when the keyword of the item id is absent or has no record; otherwise
// condition 1, and 1 for an option without entry.
LONG MdEvalKeywordOptionCond(WORD keywordId, WORD optionId, DriverContext *context);

// Message id of the first alert entry whose condition holds; 0 when none.
WORD MdFirstTrueValue(const MdImAlertEntry *first, DriverContext *context);
WORD MdKeywordConditionalValue(const MdImKeyword *keyword, DriverContext *context);

// Value of the judge-hook items 1461-1492.
DWORD MdJudgeHookValue(DriverContext *context, WORD itemId);
