// What the standard control classes share: their state records, the
// message tables they dispatch through and the traffic to their parent.
#pragma once

#include <typeinfo>
#include <vector>

#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/ui_paint.h"
#include "window_internal.h"

namespace plat::ui {

// The state record of a control, made on first use.
template <typename S>
S &ControlStateOf(Window *w) {
  // Every state record is a class's own final type: its type alone tells.
  if (!w->state || typeid(*w->state) != typeid(S)) w->state = std::make_unique<S>();
  return static_cast<S &>(*w->state);
}
template <typename S>
S &ControlState(HWND window) {
  return ControlStateOf<S>(WindowFind(window));
}

// One row of a class's message table; a class lists the messages it
// answers, everything else goes to DefWindowProcW.
template <typename S>
struct MessageRow {
  UINT message;
  LRESULT (*handle)(HWND, S &, WPARAM, LPARAM);
};

template <typename S, size_t N>
LRESULT DispatchTable(const MessageRow<S> (&rows)[N], HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = WindowFind(window);
  if (!w) return 0;
  for (const MessageRow<S> &row : rows)
    if (row.message == message) return row.handle(window, ControlStateOf<S>(w), wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

inline DWORD StyleOf(HWND window) { return DWORD(GetWindowLongPtrW(window, GWL_STYLE)); }

// WM_COMMAND with a notification code to the parent.
void NotifyParent(HWND control, UINT code);
// WM_NOTIFY to the parent; answers its result.
LRESULT NotifyParentHeader(HWND control, UINT code, NMHDR *header = nullptr);
// Asks the parent for the control's brush (WM_CTLCOLOR*); sets the DC's colours.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message);
// The paint state every painter starts from.
// `text` must outlive the state (a window's own text, never a temporary).
ControlPaintState PaintStateOf(HWND control, const char16_t *text = nullptr);
// Sends WM_DRAWITEM for an owner-drawn control; answers the parent's result.
LRESULT DrawItemToParent(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT &rect,
                         ULONG_PTR data);
// Asks the parent for an owner-drawn item's height (WM_MEASUREITEM).
UINT MeasureItemFromParent(HWND control, UINT type, UINT item, UINT height);
// WM_PAINT of a control: `paint(dc, clientRect)` between BeginPaint and
// EndPaint.
template <typename Paint>
LRESULT PaintClient(HWND control, const Paint &paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  RECT r{};
  GetClientRect(control, &r);
  paint(dc, r);
  EndPaint(control, &ps);
  return 0;
}
// The row an arrow, Home or End key moves a list's selection to from
// `current` among `count` rows; -1 for other keys or an empty list.
int ListKeyRow(WPARAM key, int current, int count);
// A point of a mouse message.
inline POINT MousePoint(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

// The entries of a list box or a combo box.
struct ListEntry {
  WString text;
  ULONG_PTR data = 0;
};
struct EntryList {
  std::vector<ListEntry> entries;
  bool sorted = false;
  bool hasStrings = true;

  int Insert(int index, const ListEntry &e);
  int Add(const ListEntry &e);
  int Find(int after, WStringView text, bool exact) const;
  bool Valid(int index) const { return index >= 0 && size_t(index) < entries.size(); }
  // LB_GETTEXT / CB_GETLBTEXT: the text, or the data of an entry without strings.
  LRESULT GetText(int index, LPARAM buffer) const;
  LRESULT TextLength(int index) const;
  // LB_FINDSTRING(EXACT) / CB_FINDSTRING(EXACT): lParam is the text, or the
  // data of an entry without strings; -1 when none matches.
  LRESULT FindParam(WPARAM after, LPARAM lParam, bool exact) const;
  LRESULT Data(WPARAM index) const { return Valid(int(index)) ? LRESULT(entries[index].data) : -1; }
  LRESULT SetData(WPARAM index, LPARAM data) {
    if (!Valid(int(index))) return -1;
    entries[index].data = ULONG_PTR(data);
    return 0;
  }
};
// Entries from a message's lParam (a string, or data for owner-drawn lists without strings).
ListEntry EntryFromParam(const EntryList &list, LPARAM lParam);

}  // namespace plat::ui
