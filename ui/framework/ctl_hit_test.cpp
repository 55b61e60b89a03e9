/*
 * Finds the control under a screen point; walking the table backwards lets the later of two
 * overlapping controls win.
 */
#include "ui/framework/ctl_hit_test.h"

#include "data/model_tables.h"
#include "plat/window.h"

ItemControl *CtlHitTest(PageRecord *page, LONG x, LONG y) {
  if (!page || !page->Controls) return nullptr;
  for (int i = page->ControlCount - 1; i >= 0; --i) {
    ItemControl &c = page->Controls[i];
    // Nonzero bits 0-1 mean hidden.
    if (!c.Window || (c.CtlState & 0x3) != 0) continue;
    RECT r{};
    if (!GetWindowRect(static_cast<HWND>(c.Window), &r)) continue;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &c;
  }
  return nullptr;
}
