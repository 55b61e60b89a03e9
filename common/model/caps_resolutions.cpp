/*
 * Looks up rows of the resolution-code table by walking it until the row with code 0 that ends it.
 * Where several rows fit, the earliest wins; 0 or null means no match.
 */
#include "model/caps_resolutions.h"

#include "data/model_tables.h"

const ResolutionCodeRow *ResolutionRowById(WORD code) {
  if (code == 0) return nullptr;
  for (const ResolutionCodeRow *row = CfgGetResolutionTable(); row && row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

WORD ResolutionIdOf(WORD x, WORD y) {
  if (x == 0 || y == 0) return 0;
  for (const ResolutionCodeRow *row = CfgGetResolutionTable(); row && row->code != 0; ++row) {
    if (row->xDpi == x && row->yDpi == y) return row->code;
  }
  return 0;
}

WORD ResolutionIdOfX(WORD x) {
  for (const ResolutionCodeRow *row = CfgGetResolutionTable(); row && row->code != 0; ++row) {
    if (row->xDpi == x) return row->code;
  }
  return 0;
}

WORD ResolutionNextIdOfX(WORD x, WORD code) {
  const ResolutionCodeRow *row = ResolutionRowById(code);
  if (!row) return 0;
  // Starting past the given row lets a caller feed each answer back in to step through rows
  // sharing an x.
  for (++row; row->code != 0; ++row) {
    if (row->xDpi == x) return row->code;
  }
  return 0;
}
