// The control of a page under a screen point.
#pragma once

#include "plat/base.h"

struct ItemControl;
struct PageRecord;

// Tried from the page's last control to its first: the first with a window
// that holds the point (left and top inclusive) and is not hidden.
ItemControl *CtlHitTest(PageRecord *page, LONG x, LONG y);
