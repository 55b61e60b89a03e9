// The small marks beside disabled or locked controls: a 20 x 20 child
// window of the page whose user data is its control.
#pragma once

#include <vector>

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;

constexpr int kMarkSize = 20;
// A bit of MarkBits: a mark was made for the control (it may be gone since;
// without the bit the control has none).
constexpr uint32_t kMarkMayExist = 0x40000000;

// The control's mark; null when it has none.
HWND MarkFind(HWND page, const ItemControl *control);
// Makes a mark for the control (the caller knows it has none): left of
// the control, right after it in the z-order.
HWND MarkCreate(DriverContext *context, HWND page, ItemControl *control);
// The marks of the page's controls, by control index (null: none), found
// in one pass over the page's children.
std::vector<HWND> MarksOfPage(HWND page, const ItemControl *controls, int count);
// The procedure a mark window replaced (every mark keeps its own).
WNDPROC MarkReplacedProc(HWND mark);
