// Sending and posting: the per-thread queue, which makes WM_PAINT for
// invalid windows and WM_TIMER for due timers when it is empty, and the
// timers on the machine's tick clock.
#include <algorithm>
#include <deque>

#include "plat/machine.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// One thread's pending input. The quit request is a flag beside the deque rather than an entry in
// it, so PeekMessageW can hold it back until no posted message matches.
struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
};

thread_local Queue t_queue;
std::vector<TimerRecord> g_timers;
// Stamps each timer when it is set or fires; between timers due on the same tick the lower stamp
// goes first.
uint64_t g_timerOrder = 0;

bool InFilter(const MSG &m, HWND window, UINT first, UINT last) {
  // A window filter lets through the window itself and its descendants, and a null one lets
  // through everything.
  if (window && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

MSG Make(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  MSG msg{w, m, wp, lp, GetTickCount(), Input().cursorPos};
  return msg;
}

// An invalid window of this thread, parents before children.
Window *FindInvalid(HWND filter) {
  DWORD me = GetCurrentThreadId();
  // Lists are pushed in reverse because the stack pops from the back: for top-level windows A, B
  // the stack holds B, A and A is looked at first.
  std::vector<Window *> stack(TopLevelWindows().rbegin(), TopLevelWindows().rend());
  while (!stack.empty()) {
    Window *w = stack.back();
    stack.pop_back();
    // Skipping a hidden window here also skips its children, since they are pushed only further
    // down.
    if (w->thread != me || !(w->style & WS_VISIBLE)) continue;
    if (w->invalid && (!filter || filter == w->handle || IsChild(filter, w->handle))) return w;
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
  }
  return nullptr;
}

// Scans for the timer that has been due longest and makes its WM_TIMER; the timer is rearmed only
// when `remove` is set, so a mere peek finds it again.
bool DueTimer(HWND filter, MSG *out, bool remove) {
  DWORD now = GetTickCount();
  DWORD me = GetCurrentThreadId();
  TimerRecord *best = nullptr;
  for (TimerRecord &t : g_timers) {
    Window *w = WindowFind(t.window);
    if (t.window && (!w || w->thread != me)) continue;
    if (filter && t.window != filter && !IsChild(filter, t.window)) continue;
    if (!TickReached(now, t.due)) continue;
    // The signed difference keeps the order right when the tick counter wraps: 5 minus 0xFFFFFFFB
    // is 10, so tick 5 counts as later.
    if (!best || int32_t(t.due - best->due) < 0 || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  *out = Make(best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
  if (remove) {
    // The next period runs from now, not from the old due tick, so missed periods merge into one
    // message: due 100, period 10, now 135 gives 145.
    best->due = now + std::max<UINT>(best->elapse, 1);
    // A fresh stamp puts the timer behind others due on the same tick, so one timer cannot starve
    // them.
    best->order = ++g_timerOrder;
  }
  return true;
}

}  // namespace

bool TimerNextDue(DWORD *due) {
  DWORD me = GetCurrentThreadId();
  bool any = false;
  for (const TimerRecord &t : g_timers) {
    Window *w = WindowFind(t.window);
    if (t.window && (!w || w->thread != me)) continue;
    // `any` is tested first because the caller's *due may be uninitialised until the first timer
    // is stored.
    if (!any || int32_t(t.due - *due) < 0) *due = t.due;
    any = true;
  }
  return any;
}

void TimersForget(HWND window) {
  std::erase_if(g_timers, [&](const TimerRecord &t) { return t.window == window; });
  std::erase_if(t_queue.posted, [&](const MSG &m) { return m.hwnd == window; });
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Calls the window procedure directly and returns its result; the queue is not involved. A window
// already marked as destroying is not found and sets the last error.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = WindowFind(window);
  if (!w) {
    SetLastError(1400 /* invalid window handle */);
    return 0;
  }
  WNDPROC proc = w->proc;
  return proc ? proc(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !WindowFind(window)) {
    SetLastError(1400);
    return FALSE;
  }
  t_queue.posted.push_back(Make(window, message, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int code) {
  t_queue.quit = true;
  t_queue.quitCode = code;
}

BOOL PeekMessageW(MSG *msg, HWND window, UINT first, UINT last, UINT removeFlags) {
  if (!msg) return FALSE;
  bool remove = (removeFlags & PM_REMOVE) != 0;
  auto &q = t_queue.posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    // A message the filter rejects stays in its place for a later call.
    if (!InFilter(*it, window, first, last)) continue;
    *msg = *it;
    if (remove) q.erase(it);
    return TRUE;
  }
  // The window filter is not consulted for WM_QUIT, only the message range.
  if (t_queue.quit && (first == 0 || (WM_QUIT >= first && WM_QUIT <= last))) {
    *msg = Make(nullptr, WM_QUIT, WPARAM(t_queue.quitCode), 0);
    if (remove) t_queue.quit = false;
    return TRUE;
  }
  bool paintWanted = (first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last);
  if (paintWanted) {
    if (Window *w = FindInvalid(window)) {
      *msg = Make(w->handle, WM_PAINT, 0, 0);
      return TRUE;  // stays until the window is validated
    }
  }
  bool timerWanted = (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
  if (timerWanted && DueTimer(window, msg, remove)) return TRUE;
  return FALSE;
}

BOOL GetMessageW(MSG *msg, HWND window, UINT first, UINT last) {
  // Nothing ever arrives from outside the thread: an empty queue with no
  // timer would wait forever, so it answers as after WM_QUIT instead.
  if (PeekMessageW(msg, window, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
  DWORD due;
  if (TimerNextDue(&due)) {
    // Instead of sleeping, the clock jumps to the earliest due tick, so the second peek can find
    // that timer ripe.
    plat::MachineSetTick(due);
    if (PeekMessageW(msg, window, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
  }
  *msg = Make(nullptr, WM_QUIT, 0, 0);
  return FALSE;
}

BOOL TranslateMessage(const MSG *msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  UINT vk = UINT(msg->wParam);
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  char16_t ch = 0;
  // Ctrl with a letter gives its control code, so Ctrl+C is 0x43 - 0x41 + 1 = 3; without Shift,
  // adding 32 turns 'A' into 'a'.
  if (vk >= 'A' && vk <= 'Z') ch = ctrl ? char16_t(vk - 'A' + 1) : char16_t(shift ? vk : vk + 32);
  else if (vk >= '0' && vk <= '9' && !ctrl) ch = char16_t(vk);
  else if (vk == VK_RETURN) ch = u'\r';
  else if (vk == VK_BACK) ch = 8;
  else if (vk == VK_ESCAPE) ch = 0x1B;
  else if (vk == VK_TAB) ch = u'\t';
  else if (vk == VK_SPACE) ch = u' ';
  if (!ch) return FALSE;
  PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG *msg) {
  if (!msg || !msg->hwnd) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // DueTimer put the timer's callback into lParam; it runs in place of the window procedure.
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !WindowFind(window)) {
    SetLastError(1400);
    return 0;
  }
  // The upper bound keeps a due tick within half the counter's range, which the signed comparisons
  // need; a period of 3 becomes 10.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  if (!window) {
    // A timer without a window gets a generated id, the first being 0x7001, and the caller's id is
    // ignored.
    static UINT_PTR next = 0x7000;
    id = ++next;
  }
  DWORD due = GetTickCount() + elapse;
  for (TimerRecord &t : g_timers) {
    if (t.window == window && t.id == id) {
      // Setting an existing window and id again replaces the timer and restarts its period.
      t = TimerRecord{window, id, elapse, due, proc, ++g_timerOrder};
      return window ? 1 : id;
    }
  }
  g_timers.push_back(TimerRecord{window, id, elapse, due, proc, ++g_timerOrder});
  return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  size_t before = g_timers.size();
  std::erase_if(g_timers, [&](const TimerRecord &t) { return t.window == window && t.id == id; });
  // A WM_TIMER already posted for this id goes too, so none arrives after the kill; the result
  // reports only whether a timer was removed.
  std::erase_if(t_queue.posted,
                [&](const MSG &m) { return m.hwnd == window && m.message == WM_TIMER && m.wParam == id; });
  return g_timers.size() != before;
}

}  // extern "C"
