// The script driver: the user of the headless window system. One engine
// serves tests (the C++ calls below) and the tool (lines of a script).
//
// Actions wait in a queue. A modal loop (dialog, message box, sheet, file
// dialog, menu) takes the next action when its queue of messages is
// empty, and so does a handler's own message loop when it waits
// (WaitMessage: a wait action then lets the loop's own timers fall due); with none left it advances the virtual clock to the
// next timer; with no timer either, or after a bound of messages without
// progress, it fails naming the pending window and the last action. It
// never waits for anything else. Outside modal loops, ScriptRun performs
// the queued actions at once.
//
// Script lines (one action each, '#' starts a comment):
//   in "<dialog caption>" <action>   the action inside that dialog
//   click <target> | dblclick <target> | rclick <target> | rdblclick <target>
//                                   with ctrl+ and/or shift+ before the verb,
//                                   those keys are held during the clicks
//   move <target> [<x> <y>]         the pointer onto the target (its centre, or
//                                   a point of its client area), no button
//   press <target> [<x> <y>]        the left button pressed on the target and held
//   release [<target>]              the left button let go (over the target)
//   keydown <key> | keyup <key>     a key pressed and held, or let go
//   hover <target> "<entry text>" | hover <target> data=<n>
//                                   a combo box's list dropped down and the
//                                   pointer over that entry
//   point <x> <y>                   click at a point of the dialog's client area
//   key [ctrl+][shift+]<key>        a key: a letter, digit, or
//                                   enter, escape, tab, space, back, delete,
//                                   left, right, up, down, home, end, f1
//   type "<text>" | paste "<text>"
//   choose <target> "<entry text>" | choose <target> data=<n>
//                                   a click on the entry of a combo box, list
//                                   box or list view with that text or data
//   page <n> | page "<tab text>"
//   ok | cancel
//   answer <ok|cancel|yes|no|abort|retry|ignore|n>   the next message box
//   menu <command id> | menu none                    the next popup menu
//   wait <milliseconds>
//   snapshot <png path>
//   read <target>                   logs the control's text ("text #<id>:"
//                                   and its lines)
// A target is #<control id> or "<control text>".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat/window.h"

namespace plat::ui {

struct ScriptAction {
  enum Kind {
    Click, DoubleClick, RightClick, Point, Key, Type, Paste, Choose, Page, Ok, Cancel, Answer, Menu, Wait,
    Snapshot, Move, RightDoubleClick, Press, Release, KeyDown, KeyUp, Hover, Read
  };
  Kind kind = Click;
  std::string dialog;      // caption of the dialog it acts in; empty: the active one
  int targetId = -1;       // control id, -1 when the target is named by text
  std::u16string target;   // control text
  std::u16string text;     // typed text, entry text, tab text
  bool byData = false;     // Choose by item data
  LONG_PTR value = 0;      // key, page index, answer, menu id, milliseconds, item data, point x
  LONG_PTR value2 = 0;     // point y
  bool atPoint = false;    // Move: at (value, value2) of the target's client area
  bool ctrl = false, shift = false;
  std::string path;        // snapshot
  std::string line;        // as written, for logs
};

// Forgets every queued action, the log and any failure; injects the tick
// clock when it runs on the real one.
void ScriptReset();
void ScriptPush(const ScriptAction &action);
// Parses one line; false with the reason (naming the line) in *error.
bool ScriptParseLine(std::string_view line, ScriptAction *out, std::string *error);
// Parses and queues a whole script; false naming the first bad line.
bool ScriptLoad(std::string_view text, std::string *error);
size_t ScriptPending();

// Performs the queued actions now, pumping messages after each (for
// modeless windows); false when an action failed.
bool ScriptRun();
// Performs one action at once.
bool ScriptPerform(const ScriptAction &action);
// Dispatches every queued message (and due timers) without taking actions.
void ScriptPump();
// Advances the virtual clock by ms, dispatching each timer as it falls due.
void ScriptWait(DWORD milliseconds);

// Everything performed, every box and menu, in order.
const std::vector<std::string> &ScriptLog();
void ScriptLogLine(const std::string &line);

// A failure (a stuck modal loop, an action without a target): handed to
// the handler (tests turn it into a test failure) and kept.
using ScriptFailureHandler = std::function<void(const std::string &)>;
void ScriptSetFailureHandler(ScriptFailureHandler handler);
const std::vector<std::string> &ScriptFailures();

// The modal loop every modal window runs: dispatches messages and takes
// script actions until done() holds. False when it failed (and reported).
bool ModalLoop(HWND pending, const std::function<bool()> &done);
// What WaitMessage does when a handler's own loop finds its queue empty:
// takes the next action, or lets the clock run to the next timer (to the
// end of a wait action taken); false (and reported) when nothing is left.
bool ScriptWaitMessage();

// Shortcuts for tests.
ScriptAction ClickId(int id, const std::string &dialog = "");
ScriptAction ClickText(const std::u16string &text, const std::string &dialog = "");
ScriptAction TypeText(const std::u16string &text);
ScriptAction AnswerBox(int button);

}  // namespace plat::ui
