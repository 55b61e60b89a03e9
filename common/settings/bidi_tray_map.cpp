/*
 * Translates a device tray code by scanning one table, the model's own or the default. The two are
 * never merged: a code absent from a usable model table gives 0.
 */
#include "settings/bidi_tray_map.h"

#include "settings/fixed_tables.h"

DWORD BidiMapCode(const BidiItemCodeRow *table, DWORD code) {
  if (table == nullptr) return 0;
  for (const BidiItemCodeRow *row = table; row->item != 0; ++row) {
    if (row->code == code) return row->item;
  }
  return 0;
}

const BidiItemCodeRow *BidiPickTable(const BidiItemCodeRow *model, const BidiItemCodeRow *fallback) {
  if (model == nullptr || (model->item == 0 && model->code == 0)) return fallback;
  return model;
}

DWORD BidiMapTrayCode(DWORD code) {
  return BidiMapCode(BidiPickTable(BidiGetModelTraySourceTable(), BidiGetTraySourceTable()), code);
}
