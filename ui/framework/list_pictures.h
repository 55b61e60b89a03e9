// Pictures and tips that an owner-drawn combo box shows beside some of its
// entries, looked up by control and entry string.
#pragma once

#include "plat/base.h"

struct ItemControl;

// One row: the entry of the control whose string id is listStringId shows
// pictureId, or disabledPictureId while the control is disabled (0: the
// same picture); tipStringId is its tip (0: none).
struct ListPictureRow {
  WORD controlId;
  WORD listStringId;
  WORD pictureId;
  WORD disabledPictureId;
  WORD tipStringId;
};

// Ended by a row whose list string id is 0.
extern const ListPictureRow kListPictureTable[];

// The picture of the control's entry; 0 when no row names the pair.
WORD ListPictureFor(const ItemControl *control, WORD listStringId);
// The tip string of the control's entry; 0 when no row names the pair.
WORD ListTipFor(const ItemControl *control, WORD listStringId);
