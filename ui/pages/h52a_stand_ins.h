// Stand-ins for services of other feature pages, until they land.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// The header-and-footer font controls of the margin dialogs.
LONG_PTR MarginFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                            WPARAM wParam, LPARAM lParam);
// Builds the settings status text into the control and sets it.
void StatusTextBuild(DriverContext *context, PageRecord *page, ItemControl *control);
