// The tree view (SysTreeView32): items under items, expanded or not, one
// selected; a click selects a row or toggles its box. Tests read it back
// with TreeViewDump.
#include <algorithm>
#include <list>

#include "controls_internal.h"

namespace plat::ui {
namespace {

// The parent and kids links do not own anything; the nodes live in TreeState::store. children is
// the count the program declared, which shows a box on an item whose kids are not inserted yet.
struct TreeItem {
  WString text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selectedImage = 0, children = 0;
  TreeItem *parent = nullptr;
  std::vector<TreeItem *> kids;
};

// The store is a list because its nodes keep their address when others come and go. Handles, the
// kids, the roots and the caret all rely on that. A node in the store also sits in exactly one
// sibling list.
struct TreeState : ClassState {
  std::list<TreeItem> store;
  std::vector<TreeItem *> roots;
  TreeItem *caret = nullptr;
  int itemHeight = 18;
};

HTREEITEM H(TreeItem *i) { return reinterpret_cast<HTREEITEM>(i); }

// Handles are node addresses, but they are compared with the stored nodes and not dereferenced, so
// a handle that matches no node gives null. The search is linear in the number of items.
TreeItem *Find(TreeState &s, HTREEITEM h) {
  for (auto &i : s.store)
    if (H(&i) == h) return &i;
  return nullptr;
}

// Returns the list itself, so insertion and removal work the same for roots and for nested items.
std::vector<TreeItem *> &Siblings(TreeState &s, TreeItem *i) { return i->parent ? i->parent->kids : s.roots; }

// Walks parent before kids, in display order, and skips the kids of a collapsed item. For an
// expanded A with kid B, followed by C, it yields (A, 0), (B, 1), (C, 0).
void Visible(const std::vector<TreeItem *> &items, int level, std::vector<std::pair<TreeItem *, int>> &out) {
  for (TreeItem *i : items) {
    out.push_back({i, level});
    if ((i->state & TVIS_EXPANDED) && !i->kids.empty()) Visible(i->kids, level + 1, out);
  }
}

void Remove(TreeState &s, TreeItem *i) {
  // Walks a copy of the kids, since each nested Remove erases its item from the original list.
  for (TreeItem *k : std::vector<TreeItem *>(i->kids)) Remove(s, k);
  // The node is unlinked and the caret dropped before the store destroys it; in the other order
  // both steps would use a dead node.
  std::erase(Siblings(s, i), i);
  if (s.caret == i) s.caret = nullptr;
  s.store.remove_if([&](const TreeItem &x) { return &x == i; });
}

// The path for clicks and for TVM_SELECTITEM alike. The parent is asked first and a nonzero answer
// stops the change; it is told again afterwards. TVIS_SELECTED and the caret change together here.
// Choosing the present caret again sends nothing.
void Select(HWND w, TreeState &s, TreeItem *to, UINT action) {
  if (to == s.caret) return;
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld.hItem = H(s.caret);
  nm.itemOld.lParam = s.caret ? s.caret->param : 0;
  nm.itemNew.hItem = H(to);
  nm.itemNew.lParam = to ? to->param : 0;
  nm.itemNew.mask = nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  if (NotifyParentHeader(w, TVN_SELCHANGINGW, &nm.hdr)) return;
  if (s.caret) s.caret->state &= ~TVIS_SELECTED;
  s.caret = to;
  if (to) to->state |= TVIS_SELECTED;
  InvalidateRect(w, nullptr, TRUE);
  NotifyParentHeader(w, TVN_SELCHANGEDW, &nm.hdr);
}

LRESULT OnInsert(HWND w, TreeState &s, WPARAM, LPARAM lp) {
  auto *ins = reinterpret_cast<const TVINSERTSTRUCTW *>(lp);
  if (!ins) return 0;
  TreeItem *parent = ins->hParent && ins->hParent != TVI_ROOT ? Find(s, ins->hParent) : nullptr;
  // An unknown parent is refused before a node is created, so a failed insertion leaves no trace.
  if (ins->hParent && ins->hParent != TVI_ROOT && !parent) return 0;
  s.store.emplace_back();
  TreeItem *i = &s.store.back();
  i->parent = parent;
  const TVITEMW &it = ins->item;
  if ((it.mask & TVIF_TEXT) && it.pszText) i->text = it.pszText;
  if (it.mask & TVIF_PARAM) i->param = it.lParam;
  // The selected bit is removed because selection has to go through Select, which also moves the
  // caret and notifies the parent.
  if (it.mask & TVIF_STATE) i->state = it.state & it.stateMask & ~TVIS_SELECTED;
  if (it.mask & TVIF_IMAGE) i->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) i->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_CHILDREN) i->children = it.cChildren;
  auto &sibs = Siblings(s, i);
  if (ins->hInsertAfter == TVI_FIRST) sibs.insert(sibs.begin(), i);
  else if (TreeItem *after = Find(s, ins->hInsertAfter); after && after->parent == parent)
    sibs.insert(std::find(sibs.begin(), sibs.end(), after) + 1, i);
  else sibs.push_back(i);
  InvalidateRect(w, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(H(i));
}

LRESULT OnDelete(HWND w, TreeState &s, WPARAM, LPARAM lp) {
  auto h = reinterpret_cast<HTREEITEM>(lp);
  // A null handle or TVI_ROOT empties the tree. The lists of pointers and the caret are reset
  // along with the store they point into.
  if (!h || h == TVI_ROOT) {
    s.store.clear();
    s.roots.clear();
    s.caret = nullptr;
  } else if (TreeItem *i = Find(s, h)) {
    Remove(s, i);
  } else {
    return FALSE;
  }
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnExpand(HWND w, TreeState &s, WPARAM wp, LPARAM lp) {
  TreeItem *i = Find(s, reinterpret_cast<HTREEITEM>(lp));
  if (!i) return FALSE;
  // The low two bits hold the action; flags above them are dropped. An action that does not open
  // the item closes it.
  UINT code = UINT(wp) & 3;
  bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(i->state & TVIS_EXPANDED));
  i->state = open ? i->state | TVIS_EXPANDED : i->state & ~TVIS_EXPANDED;
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnCount(HWND, TreeState &s, WPARAM, LPARAM) { return LRESULT(s.store.size()); }

// A handle of 0 is the answer for no such item. TVGN_ROOT and TVGN_CARET do not look at the handle
// passed in.
LRESULT OnNext(HWND, TreeState &s, WPARAM wp, LPARAM lp) {
  TreeItem *i = Find(s, reinterpret_cast<HTREEITEM>(lp));
  switch (wp) {
    case TVGN_ROOT: return s.roots.empty() ? 0 : reinterpret_cast<LRESULT>(H(s.roots.front()));
    case TVGN_CARET: return reinterpret_cast<LRESULT>(H(s.caret));
    case TVGN_PARENT: return i ? reinterpret_cast<LRESULT>(H(i->parent)) : 0;
    case TVGN_CHILD: {
      // Without a matching item, as for TVI_ROOT, the roots count as the kids.
      auto &kids = i ? i->kids : s.roots;
      return kids.empty() ? 0 : reinterpret_cast<LRESULT>(H(kids.front()));
    }
    case TVGN_NEXT: case TVGN_PREVIOUS: {
      if (!i) return 0;
      auto &sibs = Siblings(s, i);
      auto it = std::find(sibs.begin(), sibs.end(), i);
      if (wp == TVGN_NEXT) return it + 1 == sibs.end() ? 0 : reinterpret_cast<LRESULT>(H(*(it + 1)));
      return it == sibs.begin() ? 0 : reinterpret_cast<LRESULT>(H(*(it - 1)));
    }
  }
  return 0;
}

LRESULT OnSelect(HWND w, TreeState &s, WPARAM wp, LPARAM lp) {
  if (wp != TVGN_CARET) return FALSE;
  // A null handle clears the selection, while an unknown one is an error and changes nothing.
  TreeItem *i = lp ? Find(s, reinterpret_cast<HTREEITEM>(lp)) : nullptr;
  if (lp && !i) return FALSE;
  Select(w, s, i, 0 /* TVC_UNKNOWN */);
  return TRUE;
}

LRESULT OnGetItem(HWND, TreeState &s, WPARAM, LPARAM lp) {
  auto *it = reinterpret_cast<TVITEMW *>(lp);
  TreeItem *i = it ? Find(s, it->hItem) : nullptr;
  if (!i) return FALSE;
  if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) lstrcpynW(it->pszText, i->text.c_str(), it->cchTextMax);
  if (it->mask & TVIF_PARAM) it->lParam = i->param;
  // A zero stateMask returns the full state.
  if (it->mask & TVIF_STATE) it->state = i->state & (it->stateMask ? it->stateMask : ~0u);
  if (it->mask & TVIF_IMAGE) it->iImage = i->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = i->selectedImage;
  // Real kids outweigh the declared count, which is used for an item that has none yet.
  if (it->mask & TVIF_CHILDREN) it->cChildren = i->kids.empty() ? i->children : 1;
  return TRUE;
}

LRESULT OnSetItem(HWND w, TreeState &s, WPARAM, LPARAM lp) {
  auto *it = reinterpret_cast<const TVITEMW *>(lp);
  TreeItem *i = it ? Find(s, it->hItem) : nullptr;
  if (!i) return FALSE;
  if ((it->mask & TVIF_TEXT) && it->pszText) i->text = it->pszText;
  if (it->mask & TVIF_PARAM) i->param = it->lParam;
  if (it->mask & TVIF_STATE) i->state = (i->state & ~it->stateMask) | (it->state & it->stateMask & ~TVIS_SELECTED);
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

// rows[n] describes visible[n], and OnButtonDown uses that to get from a row back to its item. The
// texts are borrowed from the items, so the rows must be used before the tree changes.
std::vector<TreeRow> Rows(TreeState &s, std::vector<std::pair<TreeItem *, int>> &visible) {
  Visible(s.roots, 0, visible);
  std::vector<TreeRow> rows;
  for (auto &[i, level] : visible)
    rows.push_back(TreeRow{i->text.c_str(), level, !i->kids.empty() || i->children > 0,
                           (i->state & TVIS_EXPANDED) != 0, i == s.caret});
  return rows;
}

LRESULT OnButtonDown(HWND w, TreeState &s, WPARAM, LPARAM lp) {
  SetFocus(w);
  std::vector<std::pair<TreeItem *, int>> visible;
  std::vector<TreeRow> rows = Rows(s, visible);
  TreePaintState p;
  p.rows = rows.data();
  p.count = int(rows.size());
  p.itemHeight = s.itemHeight;
  RECT r;
  GetClientRect(w, &r);
  bool onButton = false;
  int row = TreeRowAt(r, p, s.itemHeight, MousePoint(lp), &onButton);
  if (row < 0) return 0;
  TreeItem *i = visible[size_t(row)].first;
  // A press on the box toggles the item and leaves the selection alone; elsewhere on the row it
  // selects.
  if (onButton) OnExpand(w, s, TVE_TOGGLE, reinterpret_cast<LPARAM>(H(i)));
  else Select(w, s, i, 1 /* TVC_BYMOUSE */);
  return 0;
}

// Keeps the arrow keys and typed characters from being used up by the dialog manager.
LRESULT OnDlgCode(HWND, TreeState &, WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

LRESULT OnPaint(HWND w, TreeState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    std::vector<std::pair<TreeItem *, int>> visible;
    std::vector<TreeRow> rows = Rows(s, visible);
    PaintTreeView(dc, r,
                  {.base = PaintStateOf(w), .rows = rows.data(), .count = int(rows.size()), .itemHeight = s.itemHeight});
  });
}

const MessageRow<TreeState> kRows[] = {
    {TVM_INSERTITEMW, OnInsert}, {TVM_DELETEITEM, OnDelete}, {TVM_EXPAND, OnExpand},
    {TVM_GETCOUNT, OnCount},     {TVM_GETNEXTITEM, OnNext},  {TVM_SELECTITEM, OnSelect},
    {TVM_GETITEMW, OnGetItem},   {TVM_SETITEMW, OnSetItem},  {WM_LBUTTONDOWN, OnButtonDown},
    {WM_GETDLGCODE, OnDlgCode},  {WM_PAINT, OnPaint},
};

// Unlike Visible, this goes into collapsed items too. An expanded item with kids ends in " [+]",
// the caret in " *", and a level indents by two spaces: "A [+]", then "  B *".
void Dump(const std::vector<TreeItem *> &items, int level, const TreeItem *caret, std::u16string &out) {
  for (TreeItem *i : items) {
    out += std::u16string(size_t(level) * 2, u' ');
    out += i->text;
    if ((i->state & TVIS_EXPANDED) && !i->kids.empty()) out += u" [+]";
    if (i == caret) out += u" *";
    out += u'\n';
    Dump(i->kids, level + 1, caret, out);
  }
}

}  // namespace

LRESULT TreeViewWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

std::u16string TreeViewDump(HWND tree) {
  std::u16string out;
  Window *w = WindowFind(tree);
  // The cast yields null for a window whose state is not a tree's, and the dump is then empty.
  auto *s = w ? dynamic_cast<TreeState *>(w->state.get()) : nullptr;
  if (s) Dump(s->roots, 0, s->caret, out);
  return out;
}

}  // namespace plat::ui
