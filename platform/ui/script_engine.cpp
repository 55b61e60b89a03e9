// The script driver's engine: the queue of actions, performing them as a
// user's input, and the one modal loop.
#include <deque>

#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/ui_script.h"
#include "plat/ui_snapshot.h"
#include "script_internal.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Keeps one queue of scripted actions and feeds them to the program as input, on a tick clock that
// it moves itself. ScriptRun drains the queue; while an action has a modal dialog open, ModalLoop
// goes on taking actions from the same queue, and a handler with its own message loop does so
// through ScriptWaitMessage. Outside a scripted wait, both loops prefer a posted message, then an
// action, then the next timer, and report through ScriptFail when nothing is left.
struct Engine {
  std::deque<ScriptAction> queue;
  std::vector<std::string> log;
  std::vector<std::string> failures;
  ScriptFailureHandler handler;
  std::string lastAction = "none";
  // Actions taken by a waiting handler loop post their input for that
  // loop instead of dispatching it.
  int pumpHeld = 0;
  // A wait action taken by such a loop: its end on the tick clock.
  bool waiting = false;
  DWORD waitEnd = 0;
  // Timers such a loop let fall due since its last action.
  int idleTimers = 0;
};

Engine &E() {
  static Engine e;
  return e;
}

constexpr int kMessagesWithoutProgress = 20000;
// Ticks a waiting handler loop may take with no action left (a held
// button repeats for that long before the script is called stuck).
constexpr int kTimersWithoutAction = 100;

bool IsDialogWindow(HWND h) {
  Window *w = WindowFind(h);
  return w && w->cls->name == u"#32770";
}

void DispatchOne(MSG &m) {
  if (m.message == WM_KEYDOWN && m.hwnd) {
    // The outermost dialog around the window handles Enter, Escape and Tab.
    HWND root = GetAncestor(m.hwnd, GA_ROOT);
    // A key the dialog has taken must not be dispatched as well, or the focused control would act
    // on it a second time.
    if (root && IsDialogWindow(root) && IsDialogMessageW(root, &m)) return;
    TranslateMessage(&m);
  }
  DispatchMessageW(&m);
}

WString StripAmpersands(WStringView s) {
  WString out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The character after an ampersand is copied as it is, so "&File" gives "File" and "A && B"
    // gives "A & B"; an ampersand at the very end is kept.
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    out.push_back(s[i]);
  }
  return out;
}

void Collect(Window *w, std::vector<Window *> &out) {
  for (Window *c : w->children) {
    out.push_back(c);
    Collect(c, out);
  }
}

}  // namespace

HWND ScriptScope(const std::string &dialog) {
  const auto &tops = TopLevelWindows();
  if (!dialog.empty()) {
    WString want = Utf8ToWide(dialog);
    // Top-level windows of any class come first. The second search covers windows at every level
    // but accepts only dialogs, so a button or label with the same text is not taken for one.
    for (Window *w : tops)
      if ((w->style & WS_VISIBLE) && w->text == want) return w->handle;
    for (Window *w : AllWindows())
      if ((w->style & WS_VISIBLE) && IsDialogWindow(w->handle) && w->text == want) return w->handle;
    return nullptr;
  }
  HWND active = GetActiveWindow();
  if (active && IsWindowVisible(active)) return active;
  for (Window *w : tops)
    if (w->style & WS_VISIBLE) return w->handle;
  return nullptr;
}

HWND ScriptTarget(HWND scope, int id, WStringView text) {
  Window *w = WindowFind(scope);
  if (!w) return nullptr;
  std::vector<Window *> all;
  Collect(w, all);
  HWND hidden = nullptr;
  for (Window *c : all) {
    bool match = id >= 0 ? int(c->id) == id : StripAmpersands(c->text) == StripAmpersands(text);
    if (!match) continue;
    if (IsWindowVisible(c->handle)) return c->handle;
    // Remembered, not returned: a control with id 5 on a hidden page gives way to a visible one
    // with id 5 found later.
    if (!hidden) hidden = c->handle;
  }
  return hidden;
}

void ScriptFail(const std::string &why) {
  Engine &e = E();
  std::string text = why + " (last action: " + e.lastAction + ")";
  e.failures.push_back(text);
  e.log.push_back("FAIL: " + text);
  if (e.handler) e.handler(text);
}

bool ScriptTakeAction(ScriptAction::Kind kind, ScriptAction *out) {
  Engine &e = E();
  if (e.queue.empty() || e.queue.front().kind != kind) return false;
  *out = e.queue.front();
  e.queue.pop_front();
  // Set here because this path bypasses ScriptPerform, and a later failure must still name the
  // right action.
  e.lastAction = out->line.empty() ? "script action" : out->line;
  return true;
}

void ScriptReset() {
  Engine &e = E();
  e.queue.clear();
  e.log.clear();
  e.failures.clear();
  e.lastAction = "none";
  e.waiting = false;
  e.idleTimers = 0;
  plat::MachineSetTick(GetTickCount());
}

void ScriptPush(const ScriptAction &action) { E().queue.push_back(action); }
size_t ScriptPending() { return E().queue.size(); }
const std::vector<std::string> &ScriptLog() { return E().log; }
void ScriptLogLine(const std::string &line) { E().log.push_back(line); }
void ScriptSetFailureHandler(ScriptFailureHandler handler) { E().handler = std::move(handler); }
const std::vector<std::string> &ScriptFailures() { return E().failures; }

void ScriptPump() {
  // During an action taken by ScriptWaitMessage the posted input belongs to the handler's own
  // loop; pumping here would take it away.
  if (E().pumpHeld) return;
  MSG m;
  for (int n = 0; n < kMessagesWithoutProgress && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchOne(m);
}

void ScriptWait(DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  ScriptPump();
  DWORD due;
  // Steps from timer to timer instead of jumping to the end: a wait of 500 from tick 1000 with
  // timers due at 1200 and 1400 stops at both, then sets 1500. The signed difference survives a
  // wrap of the tick count: due 0x10 against end 0xFFFFFFF0 gives 32, so that timer lies after the
  // end.
  while (TimerNextDue(&due) && int32_t(due - end) <= 0) {
    if (int32_t(due - GetTickCount()) > 0) plat::MachineSetTick(due);
    ScriptPump();
  }
  plat::MachineSetTick(end);
  ScriptPump();
}

bool ScriptPerform(const ScriptAction &action) {
  Engine &e = E();
  e.lastAction = action.line.empty() ? "script action" : action.line;
  e.log.push_back("action: " + e.lastAction);
  return ScriptExecute(action);
}

bool ScriptRun() {
  bool ok = true;
  while (!E().queue.empty()) {
    // Copied and removed before it runs, because the action may open a modal loop that takes from
    // this same queue and would perform it again.
    ScriptAction a = E().queue.front();
    E().queue.pop_front();
    ok = ScriptPerform(a) && ok;
    ScriptPump();
  }
  return ok;
}

bool ModalLoop(HWND pending, const std::function<bool()> &done) {
  Engine &e = E();
  int idle = 0;
  while (!done()) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchOne(m);
      if (++idle > kMessagesWithoutProgress) {
        ScriptFail(DescribeWindow(pending) + " made no progress in " + std::to_string(idle) + " messages");
        return false;
      }
      continue;
    }
    if (!e.queue.empty()) {
      ScriptAction a = e.queue.front();
      // Message boxes and menus fetch these two kinds themselves through ScriptTakeAction, so one
      // that turns up here has no box or menu to receive it.
      if (a.kind == ScriptAction::Answer || a.kind == ScriptAction::Menu) {
        e.queue.pop_front();
        e.lastAction = a.line;
        ScriptFail(DescribeWindow(pending) + " is pending, but the script answers a " +
                   (a.kind == ScriptAction::Answer ? "message box" : "menu") + " that is not shown");
        return false;
      }
      e.queue.pop_front();
      idle = 0;
      if (!ScriptPerform(a)) return false;
      continue;
    }
    DWORD due;
    if (TimerNextDue(&due)) {
      // Time moves only when no message and no action is left, and never backwards: for an overdue
      // timer the clock stays as it is.
      if (int32_t(due - GetTickCount()) > 0) plat::MachineSetTick(due);
      if (++idle > kMessagesWithoutProgress) {
        ScriptFail(DescribeWindow(pending) + " made no progress in " + std::to_string(idle) + " messages");
        return false;
      }
      continue;
    }
    ScriptFail(DescribeWindow(pending) + " waits for input, and the script has no action and no timer left");
    return false;
  }
  return true;
}

bool ScriptWaitMessage() {
  Engine &e = E();
  for (int n = 0; n < kMessagesWithoutProgress; ++n) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) return true;
    DWORD due;
    const bool timer = TimerNextDue(&due);
    if (e.waiting) {
      // A wait can outlast this call, which returns to the handler for each message. With waitEnd
      // 1500 and a timer due at 1200, the clock goes to 1200, the next pass finds the timer's
      // message and returns true, and a later call resumes the wait.
      if (timer && int32_t(due - e.waitEnd) <= 0) {
        if (int32_t(due - GetTickCount()) > 0) plat::MachineSetTick(due);
      } else {
        plat::MachineSetTick(e.waitEnd);
        e.waiting = false;
      }
      continue;
    }
    if (!e.queue.empty()) {
      ScriptAction a = e.queue.front();
      e.queue.pop_front();
      // Not passed to ScriptPerform: pumping is held there, so no timer could fire during the
      // wait. The end is noted and the following passes step towards it.
      if (a.kind == ScriptAction::Wait) {
        e.lastAction = a.line.empty() ? "script action" : a.line;
        e.log.push_back("action: " + e.lastAction);
        e.waiting = true;
        e.waitEnd = GetTickCount() + DWORD(a.value);
        e.idleTimers = 0;
        continue;
      }
      // A counter rather than a flag, so a nested handler loop that finishes does not release the
      // outer hold.
      ++e.pumpHeld;
      const bool ok = ScriptPerform(a);
      --e.pumpHeld;
      if (!ok) return false;
      e.idleTimers = 0;
      continue;
    }
    HWND waiting = GetCapture() ? GetCapture() : GetFocus() ? GetFocus() : GetActiveWindow();
    // A timer may still end the handler's loop, so 100 of them are let through without an action;
    // the 101st, or having none, is reported as stuck.
    if (!timer || ++e.idleTimers > kTimersWithoutAction) {
      e.idleTimers = 0;
      ScriptFail(DescribeWindow(waiting) + " waits for input in its own message loop, and the script has no action left");
      return false;
    }
    if (int32_t(due - GetTickCount()) > 0) plat::MachineSetTick(due);
  }
  ScriptFail("a message loop made no progress in " + std::to_string(kMessagesWithoutProgress) + " messages");
  return false;
}

ScriptAction ClickId(int id, const std::string &dialog) {
  ScriptAction a;
  a.kind = ScriptAction::Click;
  a.targetId = id;
  a.dialog = dialog;
  a.line = (dialog.empty() ? "" : "in \"" + dialog + "\" ") + "click #" + std::to_string(id);
  return a;
}

ScriptAction ClickText(const std::u16string &text, const std::string &dialog) {
  ScriptAction a;
  a.kind = ScriptAction::Click;
  a.target = text;
  a.dialog = dialog;
  a.line = (dialog.empty() ? "" : "in \"" + dialog + "\" ") + "click \"" + WideToUtf8(text) + "\"";
  return a;
}

ScriptAction TypeText(const std::u16string &text) {
  ScriptAction a;
  a.kind = ScriptAction::Type;
  a.text = text;
  a.line = "type \"" + WideToUtf8(text) + "\"";
  return a;
}

ScriptAction AnswerBox(int button) {
  ScriptAction a;
  a.kind = ScriptAction::Answer;
  a.value = button;
  a.line = "answer " + std::to_string(button);
  return a;
}

}  // namespace plat::ui

// Carries the system function's name, so a handler's own loop that calls WaitMessage is driven by
// the script.
extern "C" BOOL WaitMessage() { return plat::ui::ScriptWaitMessage() ? TRUE : FALSE; }
