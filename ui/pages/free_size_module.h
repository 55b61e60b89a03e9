// User paper sizes in the interface: the hooks of the user paper-size row
// (the saved-sizes dialog, the custom-size dialog and the unit dialog) and
// the size limits their controls are held to.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Pages the row drives.
constexpr WORD kPageFreeSizeList = 1017;
constexpr WORD kPageFreeSizeInput = 1041;
constexpr WORD kPageUnit = 1013;

// Commands 200-205 (binding the custom-size controls to the paper or the
// print size, length as the longer side, the tray of the chosen slot, the
// items stored into the edited slot): 1 for those, else 0.
DWORD FreeSizeModuleQuery(DriverContext *context, WORD command, void *state);
// The row's message hook: the unit dialog, then the two size dialogs.
LONG_PTR FreeSizeModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                               LONG_PTR lParam, void *state);
// The saved-sizes dialog (slot list, name and size edits, spins, tray,
// DEFAULT); non-zero when handled.
LONG_PTR FreeSizeListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                              WPARAM wParam, LPARAM lParam);
// The custom-size dialog; non-zero when handled.
LONG_PTR FreeSizeInputControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam);
// The unit dialog's OK: the user size converted into the new unit. Always
// unhandled, so that the dialog closes as usual.
LONG_PTR FreeSizeUnitControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                              WPARAM wParam, LPARAM lParam);

// The slot the saved-sizes dialog edits, 0-9.
int FreeSizeCurrentSlot(DriverContext *context);
void FreeSizeSetCurrentSlot(DriverContext *context, int slot);

// Limits in 1/1200 inch of a length or width control for the tray and
// orientation in force on the open free-size page; 1 when they apply, else
// 0 and the outputs unchanged.
DWORD FreeSizeValueRange(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum);
// The same for the given page, open or not.
DWORD FreeSizePageValueRange(DriverContext *context, const PageRecord *page, const ItemControl *control,
                             LONG *maximum, LONG *minimum);
// The range of a size control in display units: the page's limits, else
// the control's numeric range rounded inward; 0 when it has neither.
DWORD FreeSizeControlRange(DriverContext *context, const PageRecord *page, const ItemControl *control,
                           LONG *minimum, LONG *maximum);
// True when the value is the numeric default of the length (flag 1) or
// width (flag 0) control in force on the custom-size dialog.
BOOL FreeSizeIsRangeDefault(DriverContext *context, LONG value, int lengthFlag);
