// The clip rectangle record of the state selectors.
#include "state_select.h"

#include "records_encode.h"

BYTE *GrPutClipRect(GrPdev *device, const RECTL *rect) { return GrPutRect(&device->Records, rect, rect, GR_RECT_CLIP); }
