// The one-line tray summaries of the feature pages: the tray's name, the
// paper size loaded in it, a picture of its feed orientation and the paper
// type, painted into the tray's control.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Styles: 0 the full line, 1 without the paper type, 2 the tray name only.
enum TrayLineStyle : int { TRAY_LINE_FULL = 0, TRAY_LINE_NO_TYPE = 1, TRAY_LINE_NAME = 2 };

// WM_PAINT paints the line and answers 1; WM_ERASEBKGND posts a paint to the
// control and answers 1; other messages answer 0. trayIndex 0 is tray 1.
LONG_PTR TrayLinePaint(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex,
                       int style);
// The line drawn onto a DC of default state whose (0, 0) is the control's
// client origin, through the copy kept of it while it looks the same (the
// paint's route onto the window's own DC).
void TrayLineDraw(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, int trayIndex, int style);
LONG_PTR TrayLinePaint1(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex);
LONG_PTR TrayLinePaint2(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex);
LONG_PTR TrayLinePaint3(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex);
// The full line of a control of the tray-line table, with the table's tray;
// with no control and WM_ERASEBKGND, the first table control the page shows
// is painted. 0 when the control is hidden or not in the table.
LONG_PTR TrayLinePaintByTable(DriverContext *context, PageRecord *page, ItemControl *control, UINT message);

struct TrayLineRow {
  WORD controlId;  // 0 ends the table
  WORD trayIndex;
};
extern const TrayLineRow kTrayLineTable[];

// The names the feature pages call these by; OwnerButtonPaint takes the
// style before the tray.
inline LONG_PTR OwnerButtonPaint(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                 int style, int trayIndex) {
  return TrayLinePaint(context, page, control, message, trayIndex, style);
}
inline constexpr auto &OwnerButtonPaint1 = TrayLinePaint1;
inline constexpr auto &OwnerButtonPaint2 = TrayLinePaint2;
inline constexpr auto &OwnerButtonPaint3 = TrayLinePaint3;
inline constexpr auto &OwnerButtonPaintByTable = TrayLinePaintByTable;
