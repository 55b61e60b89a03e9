// Length units. Page geometry is kept in dots of 1/1200 inch; users see
// lengths in tenths of a millimetre or hundredths of an inch. The rounding
// is chosen so that a value shown and typed back unchanged gives the same
// internal length, and shown limits lie inside the true limits.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;

// Display-unit selector bits (bit 0 wins when both are set).
constexpr BYTE UNIT_TENTH_MM = 0x01;
constexpr BYTE UNIT_HUNDREDTH_INCH = 0x02;

// Resolution of internal lengths.
constexpr DWORD LENGTH_DOTS_PER_INCH = 1200;

DWORD DotsToTenthMm(DWORD dots, DWORD resolution);
DWORD DotsToHundredthInch(DWORD dots, DWORD resolution);
DWORD TenthMmToDots(DWORD tenthMm, DWORD resolution);
DWORD HundredthInchToDots(DWORD hundredthInch, DWORD resolution);
// a x c / b without overflowing the intermediate product; 0 when b or c is 0.
DWORD MulDivTrunc(DWORD a, DWORD b, DWORD c);
LONG LengthToTenthMm(LONG length, LONG resolution);
LONG LengthFromTenthMm(LONG tenthMm, LONG resolution);

// Largest even dot count whose display value does not exceed the given one,
// expressed in 1/resolution inch.
DWORD LengthFromDisplayUnits(BYTE unit, DWORD display, DWORD resolution);
// Smallest display value that covers the length (in 1/resolution inch).
DWORD LengthToDisplayUnits(BYTE unit, DWORD length, DWORD resolution);

// The context's display unit (qdmDspUnit) applied to a length in 1/1200
// inch, sign kept. A nonzero item id reads (or writes) the item as an option
// id in place of the value.
LONG ItemGetDisplayLength(DriverContext *context, WORD itemId, LONG value);
LONG ItemSetDisplayLength(DriverContext *context, WORD itemId, LONG display);

// Display limits of the user paper width (936) or length (937), rounded
// inward; 1, or 0 for another item (outputs untouched). Either out may be null.
int FreeSizeLimitsDisplay(DriverContext *context, WORD itemId, LONG *minimum, LONG *maximum);

// Display limits of a size control of a page: the free-size limits when
// the control is a size control of the open free-size dialog, else the
// range of the control's numeric keyword, rounded inward. 1 when either
// answered; 0 leaves the outputs unchanged. Either out may be null.
int SizeControlDisplayLimits(DriverContext *context, const ItemControl *control, LONG *minimum, LONG *maximum);
// The same with the limits of the free-size page given rather than the
// open one.
int SizeControlDisplayLimitsOnPage(DriverContext *context, WORD pageId, const ItemControl *control, LONG *minimum,
                                   LONG *maximum);

// A signed length in 1/1200 inch to and from a display unit, sign kept.
LONG SignedToDisplay(BYTE unit, LONG length);
LONG SignedFromDisplay(BYTE unit, LONG display);
// Limits shown inward: a minimum is rounded up and a maximum down, so that
// the shown range lies inside the true one.
LONG DisplayLimitMinimum(BYTE unit, LONG minimum);
LONG DisplayLimitMaximum(BYTE unit, LONG maximum);

// The work-area flag that lets numeric texts keep a leading minus sign.
BOOL NumbersAllowNegative(DriverContext *context);
