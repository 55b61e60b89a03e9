// Shared parts of the standard controls: the traffic to the parent and the
// entry lists of list and combo boxes.
#include <algorithm>
#include <cstring>

#include "controls_internal.h"

namespace plat::ui {

void NotifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  // GetParent also returns the owner of a popup window, so WS_CHILD is tested to keep commands
  // from going to an owner.
  if (parent && (StyleOf(control) & WS_CHILD))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// Callers with a larger structure pass the NMHDR at its start, and the parent can cast lParam back
// to the full type. The three common fields are filled in here. Without a parent the result is 0,
// which the callers that ask permission read as consent.
LRESULT NotifyParentHeader(HWND control, UINT code, NMHDR *header) {
  NMHDR own{};
  NMHDR *h = header ? header : &own;
  h->hwndFrom = control;
  h->idFrom = UINT_PTR(GetDlgCtrlID(control));
  h->code = code;
  HWND parent = GetParent(control);
  return parent ? SendMessageW(parent, WM_NOTIFY, h->idFrom, reinterpret_cast<LPARAM>(h)) : 0;
}

// The parent may also set colours on the DC while answering, so call this before drawing text. The
// brush can be null, and callers that fill test for it.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  LRESULT r = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                     : DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(r);
}

// The text pointer is borrowed and must stay valid until painting is done.
ControlPaintState PaintStateOf(HWND control, const char16_t *text) {
  ControlPaintState s;
  s.text = text;
  s.font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  s.focused = GetFocus() == control;
  s.disabled = !IsWindowEnabled(control);
  return s;
}

LRESULT DrawItemToParent(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT &rect,
                         ULONG_PTR data) {
  DRAWITEMSTRUCT dis{type, UINT(GetDlgCtrlID(control)), item, action, state, control, dc, rect, data};
  HWND parent = GetParent(control);
  return parent ? SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)) : 0;
}

// Returns -1 when the key does not move the selection or the list is empty. With no row selected
// (-1), up and down both lead to row 0; on the last of 5 rows, down stays at 4.
int ListKeyRow(WPARAM key, int current, int count) {
  if (count <= 0) return -1;
  switch (key) {
    case VK_UP: return std::max(0, current - 1);
    case VK_DOWN: return std::min(count - 1, current + 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
  }
}

UINT MeasureItemFromParent(HWND control, UINT type, UINT item, UINT height) {
  MEASUREITEMSTRUCT mis{type, UINT(GetDlgCtrlID(control)), item, 0, height, 0};
  if (HWND parent = GetParent(control)) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // The parent may overwrite the proposed height; a 0 from it falls back to the proposal.
  return mis.itemHeight ? mis.itemHeight : height;
}

int EntryList::Insert(int index, const ListEntry &e) {
  // A negative index or one past the end appends; an index equal to the size is valid and does the
  // same.
  if (index < 0 || size_t(index) > entries.size()) index = int(entries.size());
  entries.insert(entries.begin() + index, e);
  return index;
}

// A sorted list of strings takes the entry behind those that compare equal, so equal texts keep
// their order of arrival: adding "Pear" to "apple", "pear" returns 2.
int EntryList::Add(const ListEntry &e) {
  if (!sorted || !hasStrings) return Insert(-1, e);
  int i = 0;
  while (size_t(i) < entries.size() && CompareNoCase(entries[size_t(i)].text, e.text) <= 0) ++i;
  return Insert(i, e);
}

int EntryList::Find(int after, WStringView text, bool exact) const {
  int n = int(entries.size());
  for (int k = 1; k <= n; ++k) {
    // Starts behind the given index, wraps round and tries that index last: with 3 entries and
    // after = 1 the order is 2, 0, 1. With after = -1 it starts at 0. The next line repairs the
    // negative remainder of a smaller value. An empty list skips the loop, so there is no division
    // by 0.
    int i = (after + k) % n;
    if (i < 0) i += n;
    const WString &t = entries[size_t(i)].text;
    if (exact ? EqualNoCase(t, text) : (t.size() >= text.size() && EqualNoCase(WStringView(t).substr(0, text.size()), text)))
      return i;
  }
  return -1;
}

// The buffer must have room for the text and its ending null, which neither this result nor
// TextLength counts. A list without strings copies the data value and returns its size in bytes.
LRESULT EntryList::GetText(int index, LPARAM buffer) const {
  if (!Valid(index) || !buffer) return -1;
  const ListEntry &e = entries[size_t(index)];
  if (!hasStrings) {
    std::memcpy(reinterpret_cast<void *>(buffer), &e.data, sizeof e.data);
    return sizeof e.data;
  }
  std::memcpy(reinterpret_cast<void *>(buffer), e.text.c_str(), (e.text.size() + 1) * sizeof(char16_t));
  return LRESULT(e.text.size());
}

LRESULT EntryList::TextLength(int index) const {
  if (!Valid(index)) return -1;
  return hasStrings ? LRESULT(entries[size_t(index)].text.size()) : LRESULT(sizeof(ULONG_PTR));
}

// Without strings, lParam is the data value itself, as EntryFromParam stored it, and not a pointer
// to text.
LRESULT EntryList::FindParam(WPARAM after, LPARAM lParam, bool exact) const {
  if (!hasStrings) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].data == ULONG_PTR(lParam)) return LRESULT(i);
    return -1;
  }
  return lParam ? Find(int(after), reinterpret_cast<LPCWSTR>(lParam), exact) : -1;
}

// hasStrings decides whether lParam is read as a pointer to text or kept as a plain value. A null
// text becomes an empty string.
ListEntry EntryFromParam(const EntryList &list, LPARAM lParam) {
  ListEntry e;
  if (list.hasStrings) e.text = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
  else e.data = ULONG_PTR(lParam);
  return e;
}

}  // namespace plat::ui
