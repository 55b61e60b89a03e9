// User-defined (free) paper sizes (module 3 of the setting-hook table): the
// size limits by paper source and orientation, the limits of the size
// controls of the two free-size dialogs, and the inch view of the user paper
// size kept in step with the length items and the devmode.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;
struct CustomSizeLimitRow;
struct MdImNumeric;

// Limits in 1/1200 inch for a source and orientation, moved inward to whole
// steps of the display unit. lengthFlag 1 = length, 0 = width. 1 when a row
// matched; 0 and nothing written otherwise. Either out may be null.
int CustomSizeGetLimits(DriverContext *context, WORD source, WORD orientation, LONG *maximum, LONG *minimum,
                        int lengthFlag);
// Limits of a size control of the open free-size dialog; 0 for any other
// control or when no dialog of them is open.
int CustomSizeControlLimits(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum);
// The paper source and orientation of the user size that the open free-size
// dialog edits (1017: the work size; 1041: the input or the print size);
// FALSE outside those dialogs.
BOOL CustomSizeOpenDialogSource(DriverContext *context, WORD *source, WORD *orientation);
// The same for a given free-size page, open or not.
BOOL CustomSizePageSource(DriverContext *context, WORD pageId, WORD *source, WORD *orientation);
int CustomSizePageControlLimits(DriverContext *context, WORD pageId, const ItemControl *control, LONG *maximum,
                                LONG *minimum);
// The first active length (lengthFlag 1) or width edit of the page; null
// when there is none.
const ItemControl *CustomSizeLimitOption(DriverContext *context, const PageRecord *page, int lengthFlag);
BOOL CustomSizeControlInactive(const ItemControl *control);
// The limit table chosen for this printer's driver name; null when the
// default table applies.
const CustomSizeLimitRow *CustomSizeFindModelTable(DriverContext *context);
// The inch items take the user paper size in display units, kept inside the
// limits of the input dialog's size edits.
void CustomSizeSyncInchItems(DriverContext *context);
// 1 when lengths show in inches and the paper is the user-defined size.
BOOL IsUserPaperInInch(DriverContext *context);

// a x 100 / 254, truncating.
DWORD TenthMmToHundredthInch(DWORD tenthMm);
// The smallest tenth of a millimetre that converts back to the given value
// (0xFFFFFFFF when it would not fit in 32 bits).
DWORD HundredthInchToTenthMm(DWORD hundredthInch);
