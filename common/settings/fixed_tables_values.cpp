// Allowed-value lookups over the model's valid-value table and its indexed
// value lists.
#include "data/model_tables.h"
#include "settings/fixed_tables.h"

// The first row with the id wins. Item 0 marks the end of the table, so asking for id 0 gives
// null.
const ValidValueRow *CfgFindValueList(WORD itemId) {
  for (const ValidValueRow *row = CfgGetValueListTable(); row && row->itemId != 0; ++row)
    if (row->itemId == itemId) return row;
  return nullptr;
}

// Accepts a null row, which lets the lookups pass their result straight in: an unknown item simply
// has no valid value.
BOOL CfgValueListHas(const ValidValueRow *row, LONG value) {
  if (row == nullptr || row->values == nullptr) return FALSE;
  for (DWORD i = 0; i < row->count; ++i)
    if (row->values[i] == value) return TRUE;
  return FALSE;
}

BOOL CfgIsValidValue(WORD itemId, LONG value) { return CfgValueListHas(CfgFindValueList(itemId), value); }

const ValidValueRow *CfgValueListAt(DWORD n) {
  int16_t count = 0;
  // The count includes the terminator, so a count of 5 admits n from 0 to 3.
  const ValidValueRow *lists = CfgGetIndexedValueLists(&count);
  // The last row is the terminator.
  if (lists == nullptr || count <= 0 || n >= static_cast<DWORD>(count - 1)) return nullptr;
  return &lists[n];
}

BOOL CfgIsValidValueAt(DWORD n, LONG value) { return CfgValueListHas(CfgValueListAt(n), value); }
