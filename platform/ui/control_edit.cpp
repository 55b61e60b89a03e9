// EDIT: typing at the selection within the limit, passwords, several lines
// and pasting, with EN_UPDATE and EN_CHANGE after each change.
#include <algorithm>

#include "controls_internal.h"

namespace plat::ui {
namespace {

// Runs an edit box from window messages. The text itself sits in the window object, reached
// through TextOf, while EditState keeps the selection, limit and flags. Typing, deleting, pasting,
// cutting and EM_REPLACESEL meet in Replace, which trims the new text and tells the parent;
// WM_SETTEXT writes the text directly and skips the limit. selStart is the anchor and selEnd the
// moving caret, so either may be the larger, and code that needs a range takes their min and max
// first. Ready fills the limit and password character from the window style, so it has to run
// before they are used.
struct EditState : ClassState {
  int selStart = 0, selEnd = 0;
  size_t limit = 0;  // 0: not set yet
  bool modified = false;
  char16_t password = 0;
  bool initialised = false;
};

// Gives a reference to the window's own text, so assigning to it changes the control. The lookup
// result is used unchecked: w must be a live window.
WString &TextOf(HWND w) { return WindowFind(w)->text; }
bool Multi(HWND w) { return (StyleOf(w) & ES_MULTILINE) != 0; }

// Runs its body once per control; later calls just hand back s, so handlers can call it freely.
// The styles are read at that first call, so adding ES_PASSWORD afterwards doesn't set the
// character.
EditState &Ready(HWND w, EditState &s) {
  if (!s.initialised) {
    s.initialised = true;
    s.limit = Multi(w) ? 0x7FFFFFFE : 30000;
    if (StyleOf(w) & ES_PASSWORD) s.password = u'*';
  }
  return s;
}

void Changed(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  NotifyParent(w, EN_UPDATE);
  // The parent may destroy the control while it handles EN_UPDATE, so the handle is tested before
  // the second notice.
  if (IsWindow(w)) NotifyParent(w, EN_CHANGE);
}

// Puts text in place of the selection; a user's change stops at the limit.
void Replace(HWND w, EditState &s, WString insert, bool notify) {
  // Without this the limit could still be 0, which would leave no room and cut every insert to
  // nothing.
  Ready(w, s);
  WString &text = TextOf(w);
  int a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
  // The positions are stored apart from the text, so they are brought back into its bounds before
  // they serve as offsets.
  a = std::clamp(a, 0, int(text.size()));
  b = std::clamp(b, 0, int(text.size()));
  if (!Multi(w)) {
    // A single-line edit keeps just the first line. This comes before the limit test, so the
    // dropped lines don't count as text cut by the limit.
    size_t eol = insert.find_first_of(u"\r\n");
    if (eol != WString::npos) insert.resize(eol);
  }
  DWORD style = StyleOf(w);
  for (auto &c : insert) {
    if (style & ES_UPPERCASE) c = UpperCase(c);
    // Lowers A to Z only, by the fixed distance in the code table: 'A' is 65 and becomes 97, 'a'.
    // Other letters stay as they are.
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  // The selected part is about to go, so it doesn't use up room. With limit 10, 8 characters and 3
  // selected, 5 stay and room is 5; an insert of 7 is cut to 5. The inner min keeps the unsigned
  // subtraction from wrapping when WM_SETTEXT has stored more than the limit.
  size_t room = s.limit - std::min(s.limit, text.size() - size_t(b - a));
  bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // Nothing goes in or out, so the text isn't marked modified and no change is reported. Typing
  // into a full edit without a selection ends here, with EN_MAXTEXT alone.
  if (insert.empty() && a == b) {
    if (cut) NotifyParent(w, EN_MAXTEXT);
    return;
  }
  text.replace(size_t(a), size_t(b - a), insert);
  // Both ends move behind the new text, leaving a plain caret. This is stored before the parent is
  // told, so a query from its handler sees the final state.
  s.selStart = s.selEnd = a + int(insert.size());
  s.modified = true;
  if (notify) Changed(w);
  else InvalidateRect(w, nullptr, TRUE);
  // The change notices may have led the parent to destroy the window.
  if (cut && IsWindow(w)) NotifyParent(w, EN_MAXTEXT);
}

LRESULT OnCreate(HWND w, EditState &s, WPARAM, LPARAM) {
  Ready(w, s);
  return 0;
}

LRESULT OnSetText(HWND w, EditState &s, WPARAM, LPARAM lp) {
  Ready(w, s);
  TextOf(w) = lp ? WString(reinterpret_cast<LPCWSTR>(lp)) : WString();
  // The old positions belong to the old text and may lie beyond the new one.
  s.selStart = s.selEnd = 0;
  s.modified = false;
  // A single-line edit reports a text set from outside like a change.
  if (!Multi(w)) Changed(w);
  else InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnChar(HWND w, EditState &s, WPARAM wp, LPARAM) {
  Ready(w, s);
  char16_t ch = char16_t(wp);
  // These control codes are handled before the read-only test, so copying and selecting all still
  // work in a read-only edit; the paste and cut handlers test the style themselves.
  switch (ch) {
    case 0x16: SendMessageW(w, WM_PASTE, 0, 0); return 0;
    case 0x03: SendMessageW(w, WM_COPY, 0, 0); return 0;
    case 0x18: SendMessageW(w, WM_CUT, 0, 0); return 0;
    case 0x01: s.selStart = 0; s.selEnd = int(TextOf(w).size()); InvalidateRect(w, nullptr, FALSE); return 0;
  }
  if (StyleOf(w) & ES_READONLY) {
    MessageBeep(0);
    return 0;
  }
  if (ch == 8) {
    // Without a selection, backspace selects the character before the caret and lets Replace
    // remove it: 3,3 becomes 2,3 and ends as caret 2. At position 0 the range stays empty and
    // Replace does nothing.
    if (s.selStart == s.selEnd && s.selStart > 0) --s.selStart;
    Replace(w, s, WString(), true);
    return 0;
  }
  if (ch == u'\r') {
    // Enter goes in as two characters, so it needs room for two under the limit.
    if (Multi(w)) Replace(w, s, u"\r\n", true);
    return 0;
  }
  if (ch < 0x20 && ch != u'\t') return 0;
  if (ch == u'\t' && !Multi(w)) return 0;
  if ((StyleOf(w) & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return 0;
  }
  Replace(w, s, WString(1, ch), true);
  return 0;
}

LRESULT OnKeyDown(HWND w, EditState &s, WPARAM wp, LPARAM) {
  Ready(w, s);
  int len = int(TextOf(w).size());
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // Arrow keys move the selEnd side, whichever way the selection runs.
  int caret = s.selEnd;
  switch (wp) {
    case VK_DELETE:
      if (StyleOf(w) & ES_READONLY) return 0;
      // Mirrors backspace: an empty selection grows over the next character, and at the end of the
      // text nothing is removed.
      if (s.selStart == s.selEnd && s.selEnd < len) ++s.selEnd;
      Replace(w, s, WString(), true);
      return 0;
    case VK_LEFT: caret = std::max(0, caret - 1); break;
    case VK_RIGHT: caret = std::min(len, caret + 1); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = len; break;
    default: return 0;
  }
  s.selEnd = caret;
  // With Shift the anchor stays. From 2,5 the left arrow gives 2,4 with Shift and 4,4 without.
  if (!shift) s.selStart = caret;
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnPaste(HWND w, EditState &s, WPARAM, LPARAM) {
  if (StyleOf(w) & ES_READONLY) return 0;
  WString text = ClipboardText();
  if (!text.empty()) Replace(w, s, text, true);
  return 0;
}

LRESULT OnCopy(HWND w, EditState &s, WPARAM, LPARAM) {
  if (s.password) return 0;  // a password never leaves the control
  int a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
  if (a != b) ClipboardSetText(WStringView(TextOf(w)).substr(size_t(a), size_t(b - a)));
  return 0;
}

LRESULT OnCut(HWND w, EditState &s, WPARAM, LPARAM) {
  OnCopy(w, s, 0, 0);
  // The text is removed only where OnCopy could have copied it; for a password, cutting would lose
  // it without a copy.
  if (!(StyleOf(w) & ES_READONLY) && !s.password) Replace(w, s, WString(), true);
  return 0;
}

LRESULT OnClear(HWND w, EditState &s, WPARAM, LPARAM) {
  if (!(StyleOf(w) & ES_READONLY)) Replace(w, s, WString(), true);
  return 0;
}

LRESULT OnGetSel(HWND, EditState &s, WPARAM wp, LPARAM lp) {
  DWORD a = DWORD(std::min(s.selStart, s.selEnd)), b = DWORD(std::max(s.selStart, s.selEnd));
  if (wp) *reinterpret_cast<DWORD *>(wp) = a;
  if (lp) *reinterpret_cast<DWORD *>(lp) = b;
  // The packed result has 16 bits per end, so larger positions are capped: 70000 comes back as
  // 65535. The two pointers receive the full values.
  return LRESULT(MAKELPARAM(int(std::min<DWORD>(a, 0xFFFF)), int(std::min<DWORD>(b, 0xFFFF))) & 0xFFFFFFFF);
}

LRESULT OnSetSel(HWND w, EditState &s, WPARAM wp, LPARAM lp) {
  int len = int(TextOf(w).size());
  int a = int(wp), b = int(lp);
  if (a == -1) {
    s.selStart = s.selEnd;
  } else {
    // A negative or too large position means the end of the text. With 5 characters, 0,-1 selects
    // 0 to 5, while a start of -1 is caught above and drops the selection at the caret.
    auto fix = [&](int v) { return v < 0 || v > len ? len : v; };
    s.selStart = fix(a);
    s.selEnd = fix(b);
  }
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnReplaceSel(HWND w, EditState &s, WPARAM, LPARAM lp) {
  Replace(w, s, lp ? WString(reinterpret_cast<LPCWSTR>(lp)) : WString(), true);
  return 0;
}

LRESULT OnLimit(HWND w, EditState &s, WPARAM wp, LPARAM) {
  Ready(w, s);
  s.limit = wp ? size_t(wp) : (Multi(w) ? 0xFFFFFFFF : 0x7FFFFFFE);
  return 0;
}

LRESULT OnGetLimit(HWND w, EditState &s, WPARAM, LPARAM) { return LRESULT(Ready(w, s).limit); }
LRESULT OnGetModify(HWND, EditState &s, WPARAM, LPARAM) { return s.modified; }
LRESULT OnSetModify(HWND, EditState &s, WPARAM wp, LPARAM) {
  s.modified = wp != 0;
  return 0;
}
LRESULT OnSetPassword(HWND w, EditState &s, WPARAM wp, LPARAM) {
  s.password = char16_t(wp);
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}
LRESULT OnGetPassword(HWND w, EditState &s, WPARAM, LPARAM) { return Ready(w, s).password; }

LRESULT OnSetReadOnly(HWND w, EditState &, WPARAM wp, LPARAM) {
  DWORD st = StyleOf(w);
  // The read-only flag lives only in the window style, which the editing handlers read afresh on
  // each call, so it takes effect at once.
  SetWindowLongPtrW(w, GWL_STYLE, LONG_PTR(wp ? st | ES_READONLY : st & ~ES_READONLY));
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnLineCount(HWND w, EditState &, WPARAM, LPARAM) {
  if (!Multi(w)) return 1;
  const WString &t = TextOf(w);
  // Counts line feeds, so "a\r\nb" gives 2 and an empty text gives 1.
  return 1 + LRESULT(std::count(t.begin(), t.end(), u'\n'));
}

LRESULT OnGetLine(HWND w, EditState &, WPARAM wp, LPARAM lp) {
  if (!lp) return 0;
  const WString &t = TextOf(w);
  size_t start = 0;
  for (WPARAM line = 0; line < wp; ++line) {
    size_t nl = t.find(u'\n', start);
    if (nl == WString::npos) return 0;
    start = nl + 1;
  }
  size_t end = t.find_first_of(u"\r\n", start);
  WStringView text = WStringView(t).substr(start, end == WString::npos ? WString::npos : end - start);
  auto *buf = reinterpret_cast<char16_t *>(lp);
  // Must be read before the copy, which overwrites that word. The copied text gets no terminator;
  // the caller relies on the returned length.
  size_t room = *reinterpret_cast<WORD *>(lp);  // the first word of the buffer gives its size
  size_t n = std::min(room, text.size());
  std::copy(text.begin(), text.begin() + ptrdiff_t(n), buf);
  return LRESULT(n);
}

LRESULT OnDlgCode(HWND w, EditState &, WPARAM, LPARAM) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (Multi(w) && (StyleOf(w) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT OnButtonDown(HWND w, EditState &s, WPARAM, LPARAM) {
  SetFocus(w);
  s.selStart = s.selEnd = int(TextOf(w).size());
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnSetFocus(HWND w, EditState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  NotifyParent(w, EN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, EditState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  NotifyParent(w, EN_KILLFOCUS);
  return 0;
}

LRESULT OnEnable(HWND w, EditState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}

LRESULT OnPaint(HWND w, EditState &s, WPARAM, LPARAM) {
  Ready(w, s);
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    // Picks which colour message the parent gets: a disabled or read-only edit asks for its
    // background as a static control does.
    bool field = IsWindowEnabled(w) && !(StyleOf(w) & ES_READONLY);
    EditPaintState p;
    p.base = PaintStateOf(w, TextOf(w).c_str());
    p.selStart = std::min(s.selStart, s.selEnd);
    p.selEnd = std::max(s.selStart, s.selEnd);
    p.password = s.password != 0;
    p.multiLine = Multi(w);
    p.readOnly = (StyleOf(w) & ES_READONLY) != 0;
    p.background = ParentBrush(w, dc, field ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    PaintEdit(dc, r, p);
  });
}

// Each row ties a message to its handler. All handlers share one signature, so a new message needs
// just a function and a row here.
const MessageRow<EditState> kRows[] = {
    {WM_CREATE, OnCreate},          {WM_SETTEXT, OnSetText},         {WM_CHAR, OnChar},
    {WM_KEYDOWN, OnKeyDown},        {WM_PASTE, OnPaste},             {WM_COPY, OnCopy},
    {WM_CUT, OnCut},                {WM_CLEAR, OnClear},             {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},          {EM_REPLACESEL, OnReplaceSel},   {EM_LIMITTEXT, OnLimit},
    {EM_GETLIMITTEXT, OnGetLimit},  {EM_GETMODIFY, OnGetModify},     {EM_SETMODIFY, OnSetModify},
    {EM_SETPASSWORDCHAR, OnSetPassword}, {EM_GETPASSWORDCHAR, OnGetPassword}, {EM_SETREADONLY, OnSetReadOnly},
    {EM_GETLINECOUNT, OnLineCount}, {EM_GETLINE, OnGetLine},         {WM_GETDLGCODE, OnDlgCode},
    {WM_LBUTTONDOWN, OnButtonDown}, {WM_SETFOCUS, OnSetFocus},       {WM_KILLFOCUS, OnKillFocus},
    {WM_ENABLE, OnEnable},          {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT EditWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

}  // namespace plat::ui
