// Least bodies of picture placement (see picture_place_stand_ins.h).
#include "ui/framework/picture_place_stand_ins.h"

#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_stand_ins.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {
// Equals kPicCentreX | kPicCentreY (0x10 + 0x40) of picture_draw.h.
constexpr DWORD kCentred = 0x50;
}  // namespace

int UiDrawPicture(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, const RECT *rect,
                  ULONG_PTR picture, DWORD flags, BOOL noTheme) {
  UiWorkArea *ui = UiWork(context);
  // Cleared ahead of the DC test, so the request is used up even when nothing is drawn.
  if (ui) ui->adjustOnce = 0;
  RECT area{};
  int x = 0, y = 0;
  if (window) {
    GetClientRect(window, &area);
  } else if (rect) {
    area = *rect;
    flags |= kCentred;
    // The midpoint of the rectangle: left 10 and right 110 give x = 60. With neither window nor
    // rectangle, the area stays empty and the position (0, 0).
    x = (area.left + area.right) / 2;
    y = (area.top + area.bottom) / 2;
  }
  HDC dc = UiGetPaintDC(context, window);
  if (!dc) return 0;
  const int drawn = UiDrawPictureThemed(context, page, control, dc, &area, x, y, picture, flags, noTheme);
  UiReleasePaintDC(context, window, dc);
  return drawn;
}

void UiOffscreenBegin(DriverContext *) {}
void UiOffscreenEnd(DriverContext *, HWND, const RECT *) {}
