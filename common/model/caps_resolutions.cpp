#include "model/caps_resolutions.h"

#include "data/model_tables.h"

const ResolutionCodeRow *ResolutionRowById(WORD code) {
  if (code == 0) return nullptr;
  for (const ResolutionCodeRow *row = CfgGetResolutionTable(); row && row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}
