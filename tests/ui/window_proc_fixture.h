// A fixture page that the controls' window procedure finds as a page of
// the context's own table: it takes the place of the table's first page
// (keeping that page's id) until the test ends, its window carries the
// context, and each control is subclassed as page set-up does it.
#pragma once

#include "page_fixture.h"
#include "ui/framework/control_types.h"
#include "ui/framework/page_hooks.h"

namespace vorntest {

class WindowProcTest : public PageFixture {
 protected:
  void TearDown() override {
    if (borrowed_) *borrowed_ = saved_;
    borrowed_ = nullptr;
    PageFixture::TearDown();
  }
  // Makes the page and puts it in the table; the page record to use is
  // Live().
  void MakeLivePage(const std::vector<FixtureControl> &controls) {
    int count = 0;
    PageRecord *pages = UiPages(context_, &count);
    ASSERT_GT(count, 0);
    if (borrowed_) *borrowed_ = saved_;
    borrowed_ = &pages[0];
    saved_ = *borrowed_;
    MakePage(saved_.PageId, controls);
    *borrowed_ = page_;
    SetWindowLongPtrW(window_, DWLP_USER, reinterpret_cast<LONG_PTR>(context_));
    context_->activePageId = saved_.PageId;
  }
  // Subclasses every control (after the test gave them items and data).
  void Subclass() {
    for (ItemControl &c : controls_) {
      c.SavedWndProc = nullptr;
      CtlInitControl(context_, borrowed_, &c);
    }
  }
  PageRecord *Live() { return borrowed_; }
  // A point of a control's client area on the screen, as lParam.
  LPARAM Screen(UINT id, int x, int y) {
    POINT p{x, y};
    ClientToScreen(Win(id), &p);
    return MAKELPARAM(p.x, p.y);
  }

  PageRecord *borrowed_ = nullptr;
  PageRecord saved_{};
};

}  // namespace vorntest
