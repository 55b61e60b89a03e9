#include "ui/framework/list_pictures.h"

#include "data/model_tables.h"

// The copy-guard position combo (control 2937) shows where each position
// puts the text; its entries are the options 13137-13140 of
// qdmCopyProtectPosi (bound in common/data/vocabulary_binding_rows.cpp).
const ListPictureRow kListPictureTable[] = {
    {2937, 13137, 7447, 7451, 16901},
    {2937, 13138, 7446, 7450, 16902},
    {2937, 13139, 7445, 7449, 16903},
    {2937, 13140, 7448, 7452, 16904},
    {0, 0, 0, 0, 0},
};

namespace {

// Bits 2-3 of the control state: non-zero while the control is disabled.
constexpr WORD kCtlStateDisabled = 0xC;

const ListPictureRow *FindRow(const ItemControl *control, WORD listStringId) {
  if (!control) return nullptr;
  for (const ListPictureRow *row = kListPictureTable; row->listStringId != 0; ++row)
    if (row->controlId == control->ControlId && row->listStringId == listStringId) return row;
  return nullptr;
}

}  // namespace

WORD ListPictureFor(const ItemControl *control, WORD listStringId) {
  const ListPictureRow *row = FindRow(control, listStringId);
  if (!row) return 0;
  if (row->disabledPictureId != 0 && (control->CtlState & kCtlStateDisabled) != 0) return row->disabledPictureId;
  return row->pictureId;
}

WORD ListTipFor(const ItemControl *control, WORD listStringId) {
  const ListPictureRow *row = FindRow(control, listStringId);
  return row ? row->tipStringId : 0;
}
