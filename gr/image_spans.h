// What the fill of a transfer takes from clipping: a complex clip whose
// outline is too long for a path record is sent as spans of the target.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_vector.h"

// With the path limit on and a complex clip whose outline exceeds it: the
// clip reset and the region cut to the target sent as span records. TRUE
// when that filled the target; FALSE leaves the fill to the clip record
// and a rectangle.
BOOL GrFillBySpans(GrPdev *device, CLIPOBJ *clip, const RECTL *target);
