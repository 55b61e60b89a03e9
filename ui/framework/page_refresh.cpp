/*
 * Walks a page's controls and brings each window in line with the item values and the controls'
 * hide and disable conditions. PageRefresh first settles what one pass shares, such as the
 * selected preset and the change marks, then hands each control to RefreshControl, which leaves
 * early when nothing touched it. The answers are kept in CtlState, hide in bits 0-1 and disable in
 * bits 2-3. The change marks drive the skipping, so they are cleared only after the last control.
 */
#include "ui/framework/page_refresh.h"

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_marks.h"
#include "ui/framework/ui_alerts.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"

namespace {

constexpr WORD kItemCopies = 12;
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemFuncSelectWaterMark = 60;
constexpr WORD kItemFuncSelectCopyProtect = 79;
constexpr WORD kItemPresetName = 945;
constexpr WORD kItemCallSrc = 726;
constexpr WORD kItemOsKind = 727;
constexpr WORD kItemNoPermission = 731;
constexpr WORD kItemPresentUiMode = 732;
constexpr WORD kPresetNone = 118;

bool Marked(DriverContext *context, WORD id) { return ItemChangeMarks(context, ItemFindDescriptor(context, id)) != 0; }

bool AnyMarked(DriverContext *context, std::initializer_list<WORD> ids) {
  for (WORD id : ids)
    if (Marked(context, id)) return true;
  return false;
}

// A change of any setting while a preset is selected leaves the preset.
void KeepPresetHonest(DriverContext *context, PageRecord *page) {
  if (page->PageId == 1007) return;
  // Option ids 119 to 134 count as selected presets: 119 gives 0 and 134 gives 15, while
  // kPresetNone (118) gives -1 and returns, so once the preset is left this does nothing until
  // another is chosen.
  const long n = long(ItemGetOptionId(context, kItemPresetNo)) - 119;
  if (n < 0 || n >= 16 || ItemGetValue(context, kItemPresentUiMode) != 0) return;
  if (page->PageId == 1011) {
    HWND parent = GetParent(static_cast<HWND>(page->PageWindow));
    if (!parent || !CtlFindPageByHwnd(context, parent)) return;
  }
  // A mark on the preset item itself means the preset was just written, so items changed together
  // with it must not deselect it.
  if (Marked(context, kItemPresetNo) || page->PageId == 1032) return;
  if (!ItemChangeMarksAny(context)) return;
  const ItemRuntimeDescriptor *comment = ControlItem(context, GroupFindOptionByKey(context, nullptr, 2146));
  ItemRuntimeTable *t = context->items;
  for (int i = 0; t && t->rows && i < t->count; ++i) {
    const ItemRuntimeDescriptor &d = t->rows[i];
    const WORD id = ItemId(d);
    // The item of control 2146, the preset name and ids 36, 10003 and 1016 may change without
    // leaving the preset; the first other marked item is enough to leave it.
    if (&d == comment || id == kItemPresetName || !ItemChangeMarks(context, &d)) continue;
    if (id == 36 || id == 10003 || id == 1016) continue;
    ItemSetByOptionId(context, kItemPresetNo, kPresetNone);
    PresetChoicesRefresh(context);
    PresetSelect(context, -1);
    return;
  }
}

// The pictures are repainted after a write of anything but the copy count.
bool PicturesDirty(DriverContext *context) {
  WorkArea &w = *context->work;
  const bool dirty = w.dirty != 0;
  w.dirty = 0;
  if (!dirty) return false;
  ItemRuntimeTable *t = context->items;
  // Only a mark value of exactly 1 counts here, whereas Marked takes any nonzero mark.
  for (int i = 0; t && t->rows && i < t->count; ++i)
    if (ItemId(t->rows[i]) != kItemCopies && ItemChangeMarks(context, &t->rows[i]) == 1) return true;
  return false;
}

// What the related-item rules read that is the same for every control of
// one refresh.
struct RelatedFacts {
  bool copyProtectChanged;  // copy protection on and one of its items changed
  bool pageItemsChanged;    // the page's own related items changed
};

RelatedFacts RelatedFactsOf(DriverContext *context, const PageRecord *page) {
  RelatedFacts f{false, false};
  if (ItemGetOptionId(context, kItemFuncSelectCopyProtect) != 0)
    for (WORD id = 512; id <= 529 && !f.copyProtectChanged; ++id)
      f.copyProtectChanged = id != 521 && Marked(context, id);
  if (page->PageId == 1017 || page->PageId == 1041)
    f.pageItemsChanged = AnyMarked(context, {938, 939, 342, 343, 346, 347, 1198, 1199, 1194, 1195, 1196, 1197});
  else if (page->PageId == 4024)
    f.pageItemsChanged = AnyMarked(context, {604, 605, 606});
  else if (page->PageId == 4031)
    f.pageItemsChanged = CfgIsFeatureOn(2) && Marked(context, 10422);
  return f;
}

bool RelatedChanged(DriverContext *context, const RelatedFacts &facts, const ItemControl &c) {
  if (const WORD *list = CtlGetTypeData(&c, 1))
    for (int w = 3; w <= 8; ++w)
      if (list[w] && Marked(context, list[w])) return true;
  // A change of the watermark selection itself counts in either case, but the items in words 1 to
  // 14 count only while its option id is nonzero; a zero word is an empty slot.
  if (const WORD *list = CtlGetTypeData(&c, 8)) {
    if (Marked(context, kItemFuncSelectWaterMark)) return true;
    if (ItemGetOptionId(context, kItemFuncSelectWaterMark) != 0)
      for (int w = 1; w <= 14; ++w)
        if (list[w] && Marked(context, list[w])) return true;
  }
  return facts.copyProtectChanged || facts.pageItemsChanged;
}

// The page's tab control that lists controls under its tabs (the first
// one), or null: found once per refresh.
const ItemControl *ListingTab(const PageRecord *page) {
  for (int i = 0; page->Controls && i < page->ControlCount; ++i)
    if (page->Controls[i].Type == 104 && CtlGetTypeData(&page->Controls[i], 6)) return &page->Controls[i];
  return nullptr;
}

// Hidden when the page's tab control lists the control under a tab that is
// not selected.
bool OnHiddenTab(const ItemControl *tab, const ItemControl &c) {
  if (!tab) return false;
  const auto *data = reinterpret_cast<const TabTypeData *>(tab->TypeData);
  // A tab control without a window gives -1, which equals no row, so a control listed in any row
  // then counts as hidden.
  const LRESULT selected = tab->Window ? SendMessageW(static_cast<HWND>(tab->Window), TCM_GETCURSEL, 0, 0) : -1;
  for (int t = 0; data->rows && t < data->count; ++t) {
    if (t == selected) continue;
    for (int k = 0; data->rows[t].controlIds && k < data->rows[t].count; ++k)
      if (data->rows[t].controlIds[k] == c.ControlId) return true;
  }
  return false;
}

// When the window's enabled state already matched (agreed), a mark is only added for the info case
// or removed when no longer called for; otherwise it is decided afresh. The mark parameter refers
// to the caller's slot, so the repaint at the end of PageRefresh sees a new or cleared handle.
void KeepMark(DriverContext *context, HWND pageWindow, ItemControl &c, bool disabled, bool agreed, HWND &mark) {
  auto create = [&] {
    if (!mark) mark = MarkCreate(context, pageWindow, &c);
  };
  auto destroy = [&] {
    if (mark) DestroyWindow(mark);
    mark = nullptr;
    c.MarkBits &= ~kMarkMayExist;
  };
  const bool visible = (c.CtlState & 0x3) == 0;
  const bool infoMark = UiCtlInfoMarkShown(context, &c) != 0;
  if (!agreed) {
    if (!(c.NoteStringId || c.LockStringId) || !visible) return;
    const ULONG_PTR osKind = ItemGetValue(context, kItemOsKind);
    if ((osKind == 1 || osKind == 2) && ItemGetValue(context, kItemNoPermission) == 1 &&
        ItemGetValue(context, kItemCallSrc) == 1) {
      c.NoteStringId = c.LockStringId = c.LockItem = 0;
      return;
    }
    if ((disabled && (c.NoteStringId || (c.MarkBits & 0x1))) || infoMark) create();
    else destroy();
    return;
  }
  if (infoMark) create();
  else if (!disabled || (!c.NoteStringId && !(c.MarkBits & 0x1))) destroy();
}

// Whether items may carry marks now: some did when the controls' walk
// began, or an item was written since (every write sets the dirty flag,
// which the refresh took and cleared before the walk).
struct MarksSeen {
  bool atStart;
  bool Possible(DriverContext *context) const { return atStart || context->work->dirty != 0; }
};

// Whether the control's hide or disable state may have moved. Without any
// mark no condition can name a changed item, so only the states are
// compared.
bool StateMayHaveMoved(DriverContext *context, PageRecord *page, ItemControl &c, bool marksPossible) {
  if (marksPossible) return CtlDisableStateChanged(context, page, &c) || CtlHideStateChanged(context, &c);
  return ((c.CtlState >> 2) & 0x3) != CtlEvalDisableState(context, page, &c) ||
         (c.CtlState & 0x3) != CtlNodeHideState(context, static_cast<const MdImKeyword *>(c.Node), c.ControlId);
}

// A list control whose entries follow its state.
bool Reinitialisable(const ItemControl &c) {
  return c.Type >= 42 && c.Type <= 49 && !(c.CtlFlags & 0x4000000) && !(c.MarkBits & 0x2);
}

// Decides first whether the control needs work, then settles the hide state, disable state,
// enabled window, mark, visibility and value in that order, since later steps read what earlier
// ones settled. A control without a window is skipped.
void RefreshControl(DriverContext *context, PageRecord *page, ItemControl &c, bool full, bool repaint,
                    const RelatedFacts &facts, const MarksSeen &seen, const ItemControl *tab, HWND &mark) {
  HWND pageWindow = static_cast<HWND>(page->PageWindow);
  HWND window = c.Window ? static_cast<HWND>(c.Window) : GetDlgItem(pageWindow, c.ControlId);
  if (!window) return;
  const bool visibleNow = (c.CtlState & 0x3) == 0;
  if ((full || repaint) && visibleNow && c.Type == 50) InvalidateRect(window, nullptr, FALSE);
  const DWORD mask = ChangeMaskGet(context);
  // The mask is fetched anew for each control and the handled bits are cleared, so the first
  // control carrying a bit uses it up for those after it.
  if (c.CtlFlags & 0x11F0000 & mask) {
    CtlInitControl(context, page, &c);
    ChangeMaskClear(context, c.CtlFlags & 0x11F0000 & mask);
  } else if ((!full || Reinitialisable(c)) && StateMayHaveMoved(context, page, c, seen.Possible(context))) {
    // A full refresh goes on with every control whatever the answer: it is
    // asked only where a list may be re-filled.
    if (Reinitialisable(c)) CtlInitControl(context, page, &c);
  } else if (!full && (!seen.Possible(context) ||
                       (ItemChangeMarks(context, ControlItem(context, &c)) == 0 && !RelatedChanged(context, facts, c)))) {
    RECT update{};
    if (c.ControlId != 2406 && !GetUpdateRect(window, &update, FALSE)) return;
  }
  // Reinitialisable has read this bit above; clearing it here holds off a re-fill for one pass
  // only.
  c.MarkBits &= ~0x2u;
  if (c.Node)
    c.CtlState = WORD((c.CtlState & ~0x3u) |
                      (CtlNodeHideState(context, static_cast<const MdImKeyword *>(c.Node), c.ControlId) & 0x3));
  if ((c.CtlState & 0x3) == 0 && OnHiddenTab(tab, c)) c.CtlState = WORD((c.CtlState & ~0x3u) | 1);
  // The event goes out between storing the hide bits and reading them, so a handler that changes
  // them through the control pointer decides what follows.
  if (BuildFeatureEnabled(10) && CfgIsFeatureOn(4)) {
    HookPageControlEvent event{page, &c};
    HookBroadcastEvent(context, HOOK_EVT_PAGE_REFRESH, &event);
  }
  UiWorkArea *ui = UiWork(context);
  if (ui && ui->firstRunOptionDialog == 1 && page->PageId == 1011 && c.ControlId == 2)
    c.CtlState = WORD((c.CtlState & ~0x3u) | 1);
  const bool hidden = (c.CtlState & 0x3) != 0;
  // A hidden control counts as disabled, which also lets MoveFocusOffDisabled pass over it. Hide
  // state 1 thus gives low bits 0101, or 5; a visible control with disable state 2 gives 1000, or
  // 8.
  const DWORD enable = hidden ? 1 : (CtlEvalDisableState(context, page, &c) & 3);
  c.CtlState = WORD((c.CtlState & ~0xCu) | (enable << 2));
  const bool disabled = enable != 0;
  const bool agreed = (IsWindowEnabled(window) != 0) == !disabled;
  if (!agreed) {
    // Control 2164 keeps its window enabled while its state says disabled, so agreed is false on
    // each such pass and KeepMark decides its mark afresh.
    if (!(c.ControlId == 2164 && disabled)) {
      EnableWindow(window, disabled ? FALSE : TRUE);
      if (c.Type == 23) EnableScrollBar(window, SB_CTL, disabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
      if (c.Type == 50 || c.Type == 47) InvalidateRect(window, nullptr, TRUE);
    }
  }
  KeepMark(context, pageWindow, c, disabled, agreed, mark);
  // The style bit is the window's own; IsWindowVisible would also answer no while a parent is
  // hidden, and the window would be shown again on each pass.
  const bool shown = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown == hidden) ShowWindow(window, hidden ? SW_HIDE : SW_SHOW);
  if ((!hidden || (c.CtlFlags & 0x80000000)) && !(c.Type == 23 && enable == 1)) CtlTypeRefresh(context, page, &c);
}

// From the window that had the focus: the first enabled window in z-order,
// wrapping to the first sibling at most twice.
void MoveFocusOffDisabled(HWND focus) {
  if (!focus) return;
  HWND w = focus;
  int wraps = 0;
  // An enabled focus window never enters the loop and keeps the focus; coming back to the start
  // means no sibling is enabled, and the focus stays as well.
  while (w && !IsWindowEnabled(w)) {
    HWND next = GetWindow(w, GW_HWNDNEXT);
    if (!next) {
      if (++wraps > 2) return;
      next = GetWindow(w, GW_HWNDFIRST);
    }
    w = next;
    if (w == focus) return;
  }
  if (w && w != focus) SetFocus(w);
}

}  // namespace

void PageRefresh(DriverContext *context, PageRecord *page, int full) {
  UiWorkArea *ui = UiWork(context);
  if (!page || !ui || ui->layoutPending) return;
  // Taken before the walk, because hiding a control can move the focus away from it.
  HWND focus = GetFocus();
  if (ui->refreshBusy) return;
  // Calls below may send messages that ask for another refresh; the flag makes those return at
  // once. Every path from here must reach the reset at the end, or no later refresh would run.
  ui->refreshBusy = 1;
  KeepPresetHonest(context, page);
  const bool repaint = PicturesDirty(context);
  if (Marked(context, kItemOrientation)) LayoutChoicesRefresh(context);
  // Marking everything must wait until KeepPresetHonest has read the real marks: with the preset
  // item itself marked, a changed setting would no longer leave the preset.
  if (full) ItemChangeMarksSetAll(context);
  const MarksSeen seen{full || ItemChangeMarksAny(context)};
  // The vector runs parallel to Controls: slot i belongs to control i and is null where it has no
  // mark.
  std::vector<HWND> marks = MarksOfPage(static_cast<HWND>(page->PageWindow), page->Controls, page->ControlCount);
  const RelatedFacts facts = RelatedFactsOf(context, page);
  const ItemControl *tab = ListingTab(page);
  for (int i = 0; page->Controls && i < page->ControlCount; ++i)
    RefreshControl(context, page, page->Controls[i], full != 0, repaint, facts, seen, tab, marks[size_t(i)]);
  if (seen.Possible(context)) ItemChangeMarksClear(context);
  // Every mark is repainted.
  for (HWND mark : marks)
    if (mark) InvalidateRect(mark, nullptr, FALSE);
  MoveFocusOffDisabled(focus);
  ui->refreshBusy = 0;
}
