// Whether a control is shown and whether it can be used, from the
// conditions of its keyword and of the keyword's options.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;
struct MdImKeyword;
struct PageRecord;

// Keyword types (low byte of the type flags).
constexpr WORD kKeywordPickOne = 1;
constexpr WORD kKeywordPickMany = 2;
constexpr WORD kKeywordBoolean = 4;
constexpr WORD kKeywordNumeric = 8;
constexpr WORD kKeywordString = 16;

// The value id of one option: its id for pick keywords, the first word of
// the record for strings, else 0. `conditions` (when given) receives the
// keyword's option-condition list when it has one and the id is not 0.
WORD CtlNodeValueId(const MdImKeyword *keyword, const void *option, const void **conditions);
// 0 shown, else hidden.
DWORD CtlNodeHideState(DriverContext *context, const MdImKeyword *keyword, WORD controlId);
// 0 enabled, else disabled; CtlState is left as it is.
DWORD CtlEvalDisableState(DriverContext *context, PageRecord *page, ItemControl *control);
// 1 when the condition names an item whose change marks are 1.
BOOL CondRefersToChangedItem(DriverContext *context, const void *condition);
// 1 when the control's hide or disable state may have changed.
BOOL CtlHideStateChanged(DriverContext *context, ItemControl *control);
BOOL CtlDisableStateChanged(DriverContext *context, PageRecord *page, ItemControl *control);
