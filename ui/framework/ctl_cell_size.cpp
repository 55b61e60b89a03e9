/*
 * Finds a control's cell size by walking the UI's size table, which a zero control id ends.
 */
#include "ui/framework/ctl_cell_size.h"

#include "data/ui_page_tables.h"
#include "ui/framework/ui_environment.h"

const CellSizeRow *CtlCellSize(WORD controlId) {
  if (controlId == 0) return nullptr;
  for (const CellSizeRow *row = UiGetControlSizeTable(); row && row->controlId; ++row)
    if (row->controlId == controlId) return row;
  return nullptr;
}
