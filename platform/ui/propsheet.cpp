// The property-sheet engine behind PropertySheetW and the sheet host: tabs,
// OK and Cancel as real buttons, pages created on first activation, and
// the PSN_ notices of activation, apply and reset.
#include <algorithm>
#include <cstring>
#include <set>

#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "plat/resources.h"
#include "plat/ui_script.h"
#include "propsheet_internal.h"
#include "window_internal.h"

// Runs modal property sheets, from page records to the final result. CreatePropertySheetPageW
// copies a caller's record into a PSP and registers it; PropertySheetW gathers the pages into a
// SheetRequest; SheetRun sizes and creates the frame, then loops until the sheet is done.
// Meanwhile SheetProc turns tab changes, buttons and PSM_ messages into calls of Activate, Apply
// and Cancel, which notify the pages. They share one Sheet, found through a window property, and
// its done and result fields end the loop and give the return value.
struct PSP {
  std::vector<uint8_t> bytes;  // the caller's record, copied
  PROPSHEETPAGEW *Record() { return reinterpret_cast<PROPSHEETPAGEW *>(bytes.data()); }
};

namespace plat::ui {
namespace {

// The handles now alive. A handle is looked up here before it is followed, so an unknown or
// already destroyed one is refused without being read.
std::set<PSP *> g_pages;

struct SheetPage {
  HPROPSHEETPAGE page;
  // Null until the page is first activated. Code that walks the pages must allow for this, since a
  // page never visited has no window to notify.
  HWND window = nullptr;
  bool changed = false;
};

// Lives on SheetRun's stack while the frame window holds a bare pointer to it, so the window must
// be gone before SheetRun returns.
struct Sheet {
  HWND window = nullptr;
  HWND tabs = nullptr;
  std::vector<SheetPage> pages;
  int current = -1;
  bool done = false;
  INT_PTR result = 0;
  // When nonzero, OK returns this code in place of 1.
  int restart = 0;
  DWORD flags = 0;
};

constexpr char16_t kSheetProp[] = u"VornSheet";

// Null before WM_INITDIALOG has set the property and after WM_DESTROY has removed it.
Sheet *SheetOf(HWND window) { return static_cast<Sheet *>(GetPropW(window, kSheetProp)); }

const DialogTemplate *PageTemplate(PSP *p) {
  PROPSHEETPAGEW *r = p->Record();
  if (r->dwFlags & PSP_DLGINDIRECT) return static_cast<const DialogTemplate *>(r->pResource);
  return ResourceDialog(r->hInstance, r->pszTemplate);
}

// The record's own title counts only with PSP_USETITLE, as a string or as a resource id. Otherwise
// the caption of the page's dialog template is used, and without a template the title is empty.
WString PageTitle(PSP *p) {
  PROPSHEETPAGEW *r = p->Record();
  if ((r->dwFlags & PSP_USETITLE) && r->pszTitle) {
    if (!IS_INTRESOURCE(r->pszTitle)) return r->pszTitle;
    char16_t buf[256];
    LoadStringW(r->hInstance, UINT(reinterpret_cast<uintptr_t>(r->pszTitle)), buf, 256);
    return buf;
  }
  const DialogTemplate *t = PageTemplate(p);
  return t ? t->caption : WString();
}

// A page without a living window answers 0, which the callers take as consent. The message is
// sent, not posted, so the page's handler has run in full, and may have changed the sheet, by the
// time this returns.
LRESULT NotifyPage(Sheet &s, int index, UINT code, LPARAM param = 0) {
  HWND page = s.pages[size_t(index)].window;
  if (!page || !IsWindow(page)) return 0;
  PSHNOTIFY n{{s.window, 0, code}, param};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Takes the tab control from screen to sheet coordinates, then lets the control itself shrink the
// rectangle to the part left for a page.
RECT PageArea(Sheet &s) {
  RECT r{};
  GetWindowRect(s.tabs, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ScreenToClient(s.window, &tl);
  ScreenToClient(s.window, &br);
  RECT area{tl.x, tl.y, br.x, br.y};
  SendMessageW(s.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return area;
}

bool CreatePage(Sheet &s, int index) {
  SheetPage &sp = s.pages[size_t(index)];
  if (sp.window) return true;
  const DialogTemplate *t = PageTemplate(sp.page);
  if (!t) return false;
  // Changed on a copy, because the template belongs to the resource or to the caller. The page
  // loses its pop-up and caption styles to become a child, and WS_VISIBLE so that it stays hidden
  // until Activate shows it.
  DialogTemplate child = *t;
  child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD | DS_CONTROL;
  child.exStyle &= ~WS_EX_DLGMODALFRAME;
  PROPSHEETPAGEW *r = sp.page->Record();
  // The page's procedure receives its stored record as the creation parameter. That is the copy
  // inside the PSP, so changes made there last as long as the page handle.
  sp.window = DialogCreateIndirect(child, r->hInstance, s.window, r->pfnDlgProc, reinterpret_cast<LPARAM>(r));
  if (!sp.window) return false;
  RECT area = PageArea(s);
  SetWindowPos(sp.window, HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

bool Activate(Sheet &s, int index) {
  if (index < 0 || size_t(index) >= s.pages.size()) return false;
  if (!CreatePage(s, index)) return false;
  int old = s.current;
  // Set before the notice, so a page that asks for the current page while handling PSN_SETACTIVE
  // gets itself.
  s.current = index;
  NotifyPage(s, index, PSN_SETACTIVE);
  // The handler may have destroyed the sheet, and then the windows below must not be touched.
  if (!IsWindow(s.window)) return false;
  if (old >= 0 && old != index && s.pages[size_t(old)].window) ShowWindow(s.pages[size_t(old)].window, SW_HIDE);
  if (HWND w = s.pages[size_t(index)].window) ShowWindow(w, SW_SHOW);
  // Brings the tab strip into line when the page was chosen by a message or by a refused apply,
  // not by a click on a tab.
  SendMessageW(s.tabs, TCM_SETCURSEL, WPARAM(index), 0);
  return true;
}

void UpdateApply(Sheet &s) {
  bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage &p) { return p.changed; });
  // With PSH_NOAPPLYNOW there is no such button and nothing happens.
  if (HWND apply = GetDlgItem(s.window, IDC_SHEET_APPLY)) EnableWindow(apply, any);
}

// PSN_KILLACTIVE to the current page, then PSN_APPLY to every created page
// in order; false when a page keeps the sheet open.
bool Apply(Sheet &s, bool closing) {
  if (s.current >= 0 && NotifyPage(s, s.current, PSN_KILLACTIVE)) return false;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (!s.pages[i].window) continue;
    // The parameter tells the page whether the sheet is closing: 1 for OK, 0 for Apply.
    LRESULT r = NotifyPage(s, int(i), PSN_APPLY, closing ? 1 : 0);
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    // Of pages 0, 1 and 2, if page 1 answers PSNRET_INVALID, page 0 has already applied, page 2 is
    // not asked and page 1 is brought to the front. The changed marks all stay, because they are
    // cleared only after every page has agreed.
    if (r == PSNRET_INVALID) {
      Activate(s, int(i));
      return false;
    }
  }
  for (SheetPage &p : s.pages) p.changed = false;
  UpdateApply(s);
  return true;
}

void Cancel(Sheet &s) {
  // A nonzero answer keeps the sheet open. Only after consent do the created pages get PSN_RESET.
  if (s.current >= 0 && NotifyPage(s, s.current, PSN_QUERYCANCEL)) return;
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (s.pages[i].window) NotifyPage(s, int(i), PSN_RESET);
  s.done = true;
  s.result = 0;
}

int IndexOfWindow(Sheet &s, HWND page) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (s.pages[i].window == page) return int(i);
  return -1;
}

INT_PTR SheetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  Sheet *s = SheetOf(w);
  if (m == WM_INITDIALOG) {
    s = reinterpret_cast<Sheet *>(lp);
    SetPropW(w, kSheetProp, s);
    s->window = w;
    s->tabs = GetDlgItem(w, IDC_SHEET_TABS);
    return FALSE;
  }
  if (!s) return FALSE;
  // A dialog procedure's own return value only says that the message was handled. The answer for
  // the sender has to go through DWLP_MSGRESULT.
  auto result = [&](LONG_PTR v) {
    SetWindowLongPtrW(w, DWLP_MSGRESULT, v);
    return TRUE;
  };
  switch (m) {
    case WM_NOTIFY: {
      auto *h = reinterpret_cast<NMHDR *>(lp);
      if (h->hwndFrom != s->tabs) return FALSE;
      // TRUE forbids the change, so a page that refuses PSN_KILLACTIVE stays in front and
      // TCN_SELCHANGE has nothing to activate.
      if (h->code == TCN_SELCHANGING) return result(s->current >= 0 && NotifyPage(*s, s->current, PSN_KILLACTIVE) ? TRUE : FALSE);
      if (h->code == TCN_SELCHANGE) Activate(*s, int(SendMessageW(s->tabs, TCM_GETCURSEL, 0, 0)));
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          if (Apply(*s, true)) {
            s->done = true;
            s->result = s->restart ? s->restart : 1;
          }
          return TRUE;
        case IDCANCEL: Cancel(*s); return TRUE;
        case IDC_SHEET_APPLY: Apply(*s, false); return TRUE;
        case IDHELP: if (s->current >= 0) NotifyPage(*s, s->current, PSN_HELP); return TRUE;
      }
      // A command of another control of the frame (a button a page put
      // there) goes to the current page.
      if (s->current >= 0 && s->pages[size_t(s->current)].window) {
        SendMessageW(s->pages[size_t(s->current)].window, WM_COMMAND, wp, lp);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE: Cancel(*s); return TRUE;
    case PSM_CHANGED: case PSM_UNCHANGED: {
      int i = IndexOfWindow(*s, reinterpret_cast<HWND>(wp));
      if (i >= 0) s->pages[size_t(i)].changed = m == PSM_CHANGED;
      UpdateApply(*s);
      return TRUE;
    }
    case PSM_PRESSBUTTON: {
      static const int ids[] = {-1, -1, -1, IDOK, IDC_SHEET_APPLY, IDCANCEL, IDHELP};
      int id = wp < 7 ? ids[wp] : -1;
      // The PSBTN_ number in wParam picks the command: 5 gives IDCANCEL, while 0 to 2, the wizard
      // buttons, give -1 and do nothing. The command is posted, so the page that asked can finish
      // its handler before the sheet acts.
      if (id > 0) PostMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, id)));
      return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
      return result(reinterpret_cast<LONG_PTR>(s->current >= 0 ? s->pages[size_t(s->current)].window : nullptr));
    case PSM_GETTABCONTROL: return result(reinterpret_cast<LONG_PTR>(s->tabs));
    case PSM_SETCURSEL: {
      int index = int(wp);
      // A page handle in lParam wins over the index in wParam. An unknown handle leaves the index
      // as it was.
      if (lp)
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->pages[i].page == reinterpret_cast<HPROPSHEETPAGE>(lp)) index = int(i);
      return result(Activate(*s, index));
    }
    case PSM_QUERYSIBLINGS:
      // Created pages are asked in order, and the first nonzero answer ends the round.
      for (SheetPage &p : s->pages)
        if (p.window)
          if (LRESULT r = SendMessageW(p.window, PSM_QUERYSIBLINGS, wp, lp)) return result(r);
      return result(0);
    case PSM_APPLY: return result(Apply(*s, false));
    // The larger code wins, so a restart request cannot weaken an earlier request for a reboot.
    case PSM_RESTARTWINDOWS: s->restart = std::max(s->restart, ID_PSRESTARTWINDOWS); return TRUE;
    case PSM_REBOOTSYSTEM: s->restart = ID_PSREBOOTSYSTEM; return TRUE;
    case PSM_CANCELTOCLOSE: EnableWindow(GetDlgItem(w, IDCANCEL), FALSE); return TRUE;
    case PSM_SETTITLEW:
      if (lp && !IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(lp))) SetWindowTextW(w, reinterpret_cast<LPCWSTR>(lp));
      return TRUE;
    case WM_DESTROY: RemovePropW(w, kSheetProp); return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR SheetRun(const SheetRequest &req) {
  if (req.pages.empty()) return -1;
  Sheet s;
  s.flags = req.flags;
  int cx = 0, cy = 0;
  for (HPROPSHEETPAGE p : req.pages) {
    // Each page is checked before any window exists, so a bad one fails the call with nothing to
    // undo.
    if (!g_pages.count(p)) return -1;
    const DialogTemplate *t = PageTemplate(p);
    if (!t) {
      // The sheet is sized from every page, so it cannot be shown at all.
      ScriptLogLine("sheet: page " + std::to_string(s.pages.size()) + " has no dialog template");
      return -1;
    }
    cx = std::max(cx, t->cx);
    cy = std::max(cy, t->cy);
    s.pages.push_back(SheetPage{p});
  }
  // The frame fits the largest page. For 300 by 150 the tab control is 308 by 182 and the sheet
  // 322 by 226, which leaves one row for the buttons.
  constexpr int margin = 7, bw = 75, bh = 23, tabTop = 28, tabSide = 4;
  int tabW = cx + 2 * tabSide, tabH = cy + tabTop + tabSide;
  DialogTemplate t;
  t.caption = req.caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = tabW + 2 * margin;
  t.cy = tabH + 3 * margin + bh;
  t.items.push_back({u"SysTabControl32", u"", UINT(IDC_SHEET_TABS), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, margin, margin, tabW, tabH});
  std::vector<std::pair<int, const char16_t *>> buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (!(req.flags & PSH_NOAPPLYNOW)) buttons.push_back({IDC_SHEET_APPLY, u"&Apply"});
  if (req.flags & PSH_HASHELP) buttons.push_back({IDHELP, u"Help"});
  // Right-aligns the row. On a sheet 322 wide, three buttons start at 322 - 7 - 3 * 81 + 6 = 78,
  // and the last one ends at 315, one margin from the edge. The final 6 takes back the gap after
  // the last button.
  int x = t.cx - margin - int(buttons.size()) * (bw + 6) + 6;
  for (auto &[id, text] : buttons) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Nothing has changed yet. UpdateApply enables the button once a page sends PSM_CHANGED.
    if (id == IDC_SHEET_APPLY) style |= WS_DISABLED;
    t.items.push_back({u"BUTTON", text, UINT(id), style, 0, x, tabH + 2 * margin, bw, bh});
    x += bw + 6;
  }
  HWND owner = req.owner ? GetAncestor(req.owner, GA_ROOT) : nullptr;
  // Remembered so that an owner which was already disabled is not enabled when the sheet closes.
  bool ownerEnabled = owner && IsWindowEnabled(owner);
  HWND sheet = DialogCreateIndirect(t, nullptr, owner, SheetProc, reinterpret_cast<LPARAM>(&s));
  if (!sheet) return -1;
  // The tabs are inserted in page order, so a tab's index is also the index into s.pages.
  for (size_t i = 0; i < s.pages.size(); ++i) {
    WString title = PageTitle(s.pages[i].page);
    TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, title.data(), 0, -1, LPARAM(i)};
    SendMessageW(s.tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  if (ownerEnabled) EnableWindow(owner, FALSE);
  ShowWindow(sheet, SW_SHOW);
  SetActiveWindow(sheet);
  int start = req.startPage >= 0 && size_t(req.startPage) < s.pages.size() ? req.startPage : 0;
  // Stays -1 when the first page cannot be created, or when the window disappears without OK or
  // Cancel having finished.
  INT_PTR result = -1;
  if (Activate(s, start)) {
    if (HWND ok = GetDlgItem(sheet, IDOK); ok && !GetFocus()) SetFocus(ok);
    bool finished = ModalLoop(sheet, [&] { return s.done || !IsWindow(sheet); });
    result = finished && s.done ? s.result : -1;
  }
  // The owner is enabled before the sheet is destroyed, because a disabled window could not take
  // the activation back.
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(sheet)) DestroyWindow(sheet);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

bool PageKnown(HPROPSHEETPAGE page) { return g_pages.count(page) != 0; }

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW *page) {
  // Shorter records that end before pfnCallback are accepted. The buffer is zero-filled to full
  // size first, so the fields they lack read as zero.
  if (!page || page->dwSize < offsetof(PROPSHEETPAGEW, pfnCallback)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto *p = new PSP;
  // The record is copied as the caller sized it (at least the full record),
  // so a caller's extra bytes behind it travel with the page.
  p->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(p->bytes.data(), page, std::min<size_t>(page->dwSize, std::max<size_t>(page->dwSize, 0)));
  g_pages.insert(p);
  return p;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  // Erasing decides whether the handle is ours, so destroying a page twice returns FALSE and does
  // not free it again.
  if (!g_pages.erase(page)) return FALSE;
  delete page;
  return TRUE;
}

INT_PTR PropertySheetW(const PROPSHEETHEADERW *header) {
  if (!header || header->dwSize < offsetof(PROPSHEETHEADERW, hbmWatermark)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  SheetRequest req;
  req.owner = header->hwndParent;
  req.flags = header->dwFlags;
  if (header->pszCaption) {
    if (IS_INTRESOURCE(header->pszCaption)) {
      char16_t buf[256];
      LoadStringW(header->hInstance, UINT(reinterpret_cast<uintptr_t>(header->pszCaption)), buf, 256);
      req.caption = buf;
    } else {
      req.caption = header->pszCaption;
    }
  }
  std::vector<HPROPSHEETPAGE> made;
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE p = nullptr;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      // Records are stepped by the first one's dwSize, not by sizeof, since each may carry extra
      // bytes. All records in the array must therefore have the same size.
      const auto *rec = reinterpret_cast<const PROPSHEETPAGEW *>(reinterpret_cast<const uint8_t *>(header->ppsp) +
                                                                  size_t(i) * header->ppsp->dwSize);
      p = CreatePropertySheetPageW(rec);
    } else {
      p = header->phpage[i];
    }
    if (!p) continue;
    made.push_back(p);
  }
  req.pages = made;
  req.startPage = (header->dwFlags & PSH_USESTARTPAGE) ? 0 : int(header->nStartPage);
  INT_PTR r = SheetRun(req);
  // The sheet owns every page handed to it, as Windows' does.
  for (HPROPSHEETPAGE p : made) DestroyPropertySheetPage(p);
  return r;
}

}  // extern "C"
