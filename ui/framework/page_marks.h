// The small marks beside disabled or locked controls: a 20 x 20 child
// window of the page whose user data is its control.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;

constexpr int kMarkSize = 20;

// The control's mark; null when it has none.
HWND MarkFind(HWND page, const ItemControl *control);
// Makes the control's mark unless it has one: left of the control, right
// after it in the z-order.
HWND MarkCreate(DriverContext *context, HWND page, ItemControl *control);
void MarkDestroy(HWND page, const ItemControl *control);
// The procedure a mark window replaced (every mark keeps its own).
WNDPROC MarkReplacedProc(HWND mark);
