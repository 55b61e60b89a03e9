/*
 * Creates and finds the small bitmap windows that stand beside a page's controls. A mark is tied
 * to its control through its user data, which holds the control's address, and is told apart from
 * the control's own window by its differing dialog id. Creation also sets a bit in the control's
 * MarkBits, which lets the search over a whole page end early when no control ever had a mark.
 * Because the link is an address, the control array must not move while marks exist.
 */
#include "ui/framework/page_marks.h"

#include <algorithm>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/resource_strings.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr char16_t kReplacedProc[] = u"VornMarkProc";

}  // namespace

HWND MarkFind(HWND page, const ItemControl *control) {
  if (!page || !control) return nullptr;
  // Matching user data alone is not enough, as the control's own window may carry the same
  // pointer; the id comparison rules that window out.
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtrW(c, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(control) &&
        GetDlgCtrlID(c) != control->ControlId)
      return c;
  return nullptr;
}

HWND MarkCreate(DriverContext *context, HWND page, ItemControl *control) {
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!window) return nullptr;
  RECT r{};
  GetWindowRect(window, &r);
  // A control taller than the mark shares its top edge, a lower one its bottom edge. A control
  // from 100 to 114 gets a mark from 94 to 114.
  POINT at{r.left - kMarkSize, (r.bottom - r.top) > kMarkSize ? r.top : r.bottom - kMarkSize};
  ScreenToClient(page, &at);
  // A control close to the page's left or top edge would push the mark outside the page, so the
  // position stops at 0.
  at.x = std::max<LONG>(at.x, 0);
  at.y = std::max<LONG>(at.y, 0);
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | SS_BITMAP, at.x,
                              at.y, kMarkSize, kMarkSize, page, nullptr, ResLoadDll(context), nullptr);
  if (!mark) return nullptr;
  // Placing the mark right behind its control in the z-order also makes it the next stop in the
  // tab order.
  SetWindowPos(mark, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const LONG_PTR replaced = SetWindowLongPtrW(mark, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CtlMarkIconProc));
  // The user data slot is needed for the control pointer, so the replaced procedure is kept as a
  // window property, where MarkReplacedProc reads it.
  SetPropW(mark, kReplacedProc, reinterpret_cast<HANDLE>(replaced));
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  control->MarkBits |= kMarkMayExist;
  return mark;
}

// The result has one entry per control even on the early exits, so callers can index it without
// checking its size.
std::vector<HWND> MarksOfPage(HWND page, const ItemControl *controls, int count) {
  std::vector<HWND> marks(size_t(count > 0 ? count : 0), nullptr);
  if (!page || !controls || count <= 0) return marks;
  bool any = false;
  for (int i = 0; i < count && !any; ++i) any = (controls[i].MarkBits & kMarkMayExist) != 0;
  if (!any) return marks;
  const auto first = reinterpret_cast<uintptr_t>(controls), end = reinterpret_cast<uintptr_t>(controls + count);
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const auto data = uintptr_t(GetWindowLongPtrW(c, GWLP_USERDATA));
    // Other children may hold anything in their user data, so the value is checked as a number
    // before it is used. It must lie inside the array and on an element boundary: with elements of
    // 100 bytes, offset 200 gives index 2 and offset 250 is rejected.
    if (data < first || data >= end || (data - first) % sizeof(ItemControl)) continue;
    const size_t i = (data - first) / sizeof(ItemControl);
    if (GetDlgCtrlID(c) != controls[i].ControlId && !marks[i]) marks[i] = c;
  }
  return marks;
}

WNDPROC MarkReplacedProc(HWND mark) { return reinterpret_cast<WNDPROC>(GetPropW(mark, kReplacedProc)); }
