// Tabs of a sheet's context shown as if the sheet had opened them: a page
// window with some of its model controls, each bound to its item and
// keyword as the page set-up binds them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "data/model_tables.h"
#include "plat/window.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/page_hooks.h"

namespace vorntest {

class OpenTabs {
 public:
  // Page windows are of the given class: "#32770" gives them a dialog's
  // message result, as a notification's answer needs.
  explicit OpenTabs(DriverContext *context, LPCWSTR pageClass = u"STATIC") : context_(context), pageClass_(pageClass) {}
  ~OpenTabs() { CloseAll(); }

  // The control's window on the open page (the page opened first when it
  // is not open yet); null when the page or control is not in the model.
  HWND Show(WORD pageId, WORD controlId, LPCWSTR className) {
    PageRecord *page = GroupFind(context_, pageId);
    ItemControl *control = PageControlById(context_, page, controlId);
    EXPECT_NE(control, nullptr) << pageId << ":" << controlId;
    if (!control) return nullptr;
    HWND &window = pages_[pageId];
    if (!window) {
      window = CreateWindowExW(0, pageClass_, u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
      page->PageWindow = window;
    }
    HWND child = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 120, window,
                                 reinterpret_cast<HMENU>(UINT_PTR(controlId)), nullptr, nullptr);
    Bind(control, child);
    return child;
  }
  // A control of a page that was never opened, given a window of its own
  // so that a test can see whether anything touched it.
  HWND Orphan(WORD pageId, WORD controlId, LPCWSTR className) {
    ItemControl *control = PageControlById(context_, GroupFind(context_, pageId), controlId);
    EXPECT_NE(control, nullptr) << pageId << ":" << controlId;
    if (!control) return nullptr;
    HWND child = CreateWindowExW(0, className, u"", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    orphans_.push_back(child);
    Bind(control, child);
    return child;
  }
  void CloseAll() {
    for (ItemControl *control : bound_) control->Window = nullptr;
    for (auto &[id, window] : pages_) {
      if (PageRecord *page = GroupFind(context_, id)) page->PageWindow = nullptr;
      DestroyWindow(window);
    }
    for (HWND orphan : orphans_) DestroyWindow(orphan);
    bound_.clear();
    pages_.clear();
    orphans_.clear();
  }

 private:
  void Bind(ItemControl *control, HWND window) {
    control->Window = window;
    control->Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context_, WORD(control->Symbol)));
    control->Node = MdFindKeywordBySymbol(context_, WORD(control->Symbol));
    bound_.push_back(control);
  }
  DriverContext *context_;
  LPCWSTR pageClass_;
  std::map<WORD, HWND> pages_;
  std::vector<HWND> orphans_;
  std::vector<ItemControl *> bound_;
};

}  // namespace vorntest
