// A page brought in line with the item values: preset honesty, lists
// re-initialised, each control shown or hidden, enabled or disabled, its
// mark kept, its value shown, and the focus moved off a disabled control.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PageRecord;

// full: treat every item as changed. Does nothing while the page is being
// laid out or while a refresh runs.
void PageRefresh(DriverContext *context, PageRecord *page, int full);
