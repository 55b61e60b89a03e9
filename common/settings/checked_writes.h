// Checked writes of items: values held against the compiled rules of the
// model.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct MdImKeyword;
struct MdImNumeric;

// Results of the checked operations.
constexpr int ITEM_CHECK_REJECTED = 0;
constexpr int ITEM_CHECK_ALLOWED = 1;
constexpr int ITEM_CHECK_INTERNAL = 2;    // no descriptor or no main control
constexpr int ITEM_CHECK_NO_KEYWORD = 3;  // no keyword, or one without a value kind
// Further codes of the full value test.
constexpr int ITEM_CHECK_FORBIDDEN = 4;   // the option's first condition holds
constexpr int ITEM_CHECK_FLAGGED = 5;     // allowed; the option's second condition holds

// Runs the rule list of the item's keyword; 0 when the item or its keyword
// is missing, else the page id of the first page action reached (0 when
// none was).
DWORD ItemRunRules(DriverContext *context, WORD itemId);
// The rules of every item's keyword; the number of item rows.
int ItemRunAllRules(DriverContext *context);

// The full value test against a keyword (null: none): codes 0, 1, 4, 5.
// May correct the N-up kind and type it concerns.
int ItemCheckValueFull(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                       const MdImKeyword *keyword, DriverContext *context);
// The full value test without the two values the library always accepts
// (the user interface's build answers what the model's checks say).
int ItemCheckValueRules(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                        const MdImKeyword *keyword, DriverContext *context);
// The same with the item's keyword looked up first.
int ItemCheckValue(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value, DriverContext *context);
// The option list and the first condition only: 1 or 0.
int ItemCheckValueSimple(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                         DriverContext *context);

// Whether the item may take the value under the current settings: 1 allowed,
// 0 rejected, 2 an internal item, 3 an item without a keyword of a value kind.
int ItemValueAllowed(WORD itemId, ULONG_PTR value, DriverContext *context);
// Checks the value the item holds and corrects the item when the model
// rejects it (by the merge flags of the work area); 2 or 3 as above, else 1.
int ItemSetChecked(WORD itemId, ULONG_PTR value, DriverContext *context);

// The simple twins used by the public-field checks: the option list and the
// first condition of the item's keyword only. Codes as above.
int ItemValueAllowedSimple(WORD itemId, ULONG_PTR value, DriverContext *context);
// Checks the value the item holds and corrects the item when the model
// rejects it; 2 or 3 as above, else 1 (or 0 when a value-mapped item has no
// usable entry for the value).
int ItemSetCheckedSimple(WORD itemId, ULONG_PTR value, DriverContext *context);

// Small tests: an option id in a keyword's option list; 0 or 1; a value
// inside a numeric record's inclusive range (false without a record).
BOOL MdOptionListHas(const void *optionList, WORD optionId);
BOOL IsBooleanValue(ULONG_PTR value);
BOOL MdNumericInRange(const MdImNumeric *range, LONG value);

// The repair loop over the private items 35-654 of the context's devmode:
// items with a keyword through ItemSetChecked, the others by their repair
// row. Mode 1 resets, mode 2 keeps what is plausible.
constexpr DWORD REPAIR_RESET = 1;
constexpr DWORD REPAIR_KEEP = 2;
void ItemsRepairPrivate(BYTE *devmode, DriverContext *context, DWORD mode);
