// Selecting the clip that the next drawing records are cut to.
#pragma once

#include "gr_pdev.h"

struct CLIPOBJ;

// The record selected for a clip object: without one (or a trivial clip)
// a clip reset record when a clip was in force, and 0. -1 when a record that
// must be sent cannot be appended (the caller fails its drawing call).
LONG_PTR GrSetClip(GrPdev *device, CLIPOBJ *clip);
// The clip forms of a clip object (rectangle, complex region).
LONG_PTR GrSetClipObject(GrPdev *device, CLIPOBJ *clip);
