// The tab control that shows one group of a page's controls at a time, and
// the read-only tree of every page's controls with their values.
#pragma once

#include "plat/base.h"

struct ItemControl;
struct PageRecord;

// Hides the controls of every other tab of the control's kind-6 data, then
// shows those of tab `index`; the shown tab's control count (0 without
// data or for an index outside the tabs).
int CtlTabShowPage(PageRecord *page, ItemControl *control, int index);
