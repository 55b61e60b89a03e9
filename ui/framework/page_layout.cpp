// A page's controls laid out once its initialisation is over: scaled into
// the page when they overflow it, the plain windows shown (the refresh
// shows the item controls), then the first full refresh.
#include <algorithm>

#include "data/model_tables.h"
#include "plat/ui_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// With a null page no window counts as an item control, so the layout then shows every child.
bool IsItemControl(const PageRecord *page, HWND window) {
  for (int i = 0; page && page->Controls && i < page->ControlCount; ++i)
    if (page->Controls[i].Window == window) return true;
  return false;
}

}  // namespace

// The window rectangle comes in screen coordinates. Both corners are mapped, so the result can go
// straight to MoveWindow for a child of that parent.
RECT UiChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ScreenToClient(parent, &tl);
  ScreenToClient(parent, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

void PageLayoutControls(DriverContext *context, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // A margin of 3 pixels is kept at the right and bottom. The extents start at the usable size, so
  // the scale never exceeds 1 and controls are shrunk but never enlarged.
  const int width = client.right - 3, height = client.bottom - 3;
  int extentX = width, extentY = height;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const RECT r = UiChildRect(window, c);
    extentX = std::max<int>(extentX, r.right);
    extentY = std::max<int>(extentY, r.bottom);
  }
  if (extentX > width || extentY > height) {
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      const RECT r = UiChildRect(window, c);
      // With a usable width of 400 and an extent of 500, a control from 250 to 500 moves to 200 to
      // 400. Edges are scaled rather than sizes, so controls that touched still touch after
      // rounding. An axis that does not overflow keeps its values.
      const int left = MulDiv(r.left, width, extentX), right = MulDiv(r.right, width, extentX);
      const int top = MulDiv(r.top, height, extentY), bottom = MulDiv(r.bottom, height, extentY);
      MoveWindow(c, left, top, right - left, bottom - top, TRUE);
    }
  }
  PageRecord *page = CtlFindPageByHwnd(context, window);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (!IsItemControl(page, c)) ShowWindow(c, SW_SHOW);
  EnableWindow(window, TRUE);
  // The pending flag and the change marks are cleared before the refresh, so code run by it finds
  // the layout finished.
  if (UiWorkArea *ui = UiWork(context)) ui->layoutPending = 0;
  ItemChangeMarksClear(context);
  PageRefresh(context, page, 1);
}
