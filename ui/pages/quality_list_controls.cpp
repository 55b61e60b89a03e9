// The quality tab's user quality sets: the check box that puts the chosen
// set in force, the list that shows each set by its stored name, and the
// button that edits a set and saves it under the target the user picks.
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/quality_module.h"
#include "ui/setup/user_lists.h"

namespace {

// Handles three controls of the quality tab, sorted by control id in QualityListControls: the
// check box, the owner-drawn list and the edit button. All three act on the selected list row,
// which is also the index of the stored set, and load that set into the settings in force before
// going on. Drawing a row also needs a load, because a set's name is one of its stored items;
// StoredName therefore wraps it in a history push and pop. Editing relies on the dialogAccepted
// flag in the work area to learn how the dialog ended.
constexpr WORD kControlUseSet = 2133;
constexpr WORD kControlSetList = 2134;
constexpr WORD kControlEditSet = 2136;
constexpr WORD kControlPrintMode = 2122;
constexpr WORD kControlSaveTarget = 2457;
constexpr WORD kPageSaveQuality = 1033;
constexpr WORD kItemUseUserMacro = 176;
constexpr WORD kItemUserSetName = 947;
constexpr WORD kItemUserSetType = 948;
// The row number is added to either base: row 3 shows picture 6140, or 6155 when the list is
// disabled.
constexpr WORD kPictureFirst = 6137, kPictureFirstDisabled = 6152;
// The target choice's option ids are 6137 + set; the list's are 135 + set.
constexpr ULONG_PTR kTargetFirst = 6137, kTargetToListOption = 6002;
constexpr UINT kListSelectionChanged = 1;
constexpr WORD kDrawnListType = 47;
constexpr DWORD kTextChars = 1025;
constexpr DWORD kPictureTransparent = 0x1;

HWND WindowOf(const ItemControl *control) { return static_cast<HWND>(control->Window); }

// Gives -1 when the tab has no owner-drawn list and also when no row is selected, since
// LB_GETCURSEL then returns LB_ERR, which is -1. Callers need only test for a negative row.
int SelectedRow(DriverContext *context, PageRecord *page) {
  const ItemControl *list = PageControlById(context, page, kControlSetList);
  if (!QualitySetListOf(list)) return -1;
  return int(SendMessageW(WindowOf(list), LB_GETCURSEL, 0, 0));
}

// Bits 2 and 3 of CtlState count, and either one disables: 0x4 and 0x8 do, 0x3 does not.
bool IsDisabled(const ItemControl *control) { return ((control->CtlState >> 2) & 0x3) != 0; }

// Clearing the box puts back the settings of the print mode in force: the
// rule change of its radio button, or of the mode group for any other mode.
void ReapplyPrintMode(DriverContext *context, PageRecord *page) {
  const ItemControl *group = PageControlById(context, page, kControlPrintMode);
  if (!group) return;
  const ItemControl *source = group;
  const ULONG_PTR mode = CtlGetValue(context, group);
  // These three mode values are also the control ids of the radio buttons. A missing button leaves
  // the group as the source.
  if (mode >= 2126 && mode <= 2128)
    if (const ItemControl *radio = PageControlById(context, page, WORD(mode))) source = radio;
  CtlApplyNodeChange(context, page, source->Node, source->RefreshKind);
}

LONG_PTR UseSetCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  const bool ticked = SendMessageW(WindowOf(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
  const bool inForce = ItemGetValue(context, kItemUseUserMacro) == 1;
  // Box and item already agree, so there is nothing to switch; returning here keeps a repeated
  // command from loading the set again over the current settings.
  if (ticked == inForce) return 0;
  if (ticked) {
    const int row = SelectedRow(context, page);
    // With no row selected nothing is loaded, yet the box still takes its new value below.
    if (row >= 0) QualityListLoad(context, row);
  } else {
    ReapplyPrintMode(context, page);
  }
  CtlTypeCommand(context, page, control, wParam, lParam);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  return 1;
}

// The stored name of the set whose list key is the string `keyId`; the
// settings in force are put back afterwards.
void StoredName(DriverContext *context, WORD keyId, LPWSTR name, DWORD capacity) {
  WCHAR key[LIST_KEY_CHARS] = {};
  name[0] = 0;
  ResGetString(context, keyId, key, LIST_KEY_CHARS, FALSE);
  // The load overwrites the settings in force, so the name must be copied out between push and
  // pop. An early return added here would have to pop as well.
  HistoryPush(context);
  QualityListLoadByKey(context, key);
  ItemGetString(context, ItemFindDescriptor(context, kItemUserSetName), name, capacity);
  HistoryPop(context, TRUE);
}

LONG_PTR DrawRow(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  // A pure focus change, an empty list (item id -1) or a row without a name key draws no content.
  // DrawFocusRect works by XOR, so the same call both shows and removes the rectangle.
  if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item.itemData == 0 || item.itemID == UINT(-1)) {
    if (item.itemAction & ODA_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return 1;
  }
  HDC dc = item.hDC;
  const bool disabled = IsDisabled(control);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Disabled wins over selected, here and in the text colour.
  const int fill = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  const COLORREF ink = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  const RECT &row = item.rcItem;
  // The picture cell is 10 pixels wider than the row is high: a row 40 high gives a cell 50 wide,
  // and the name starts right after it.
  const LONG side = row.bottom - row.top + 10;
  RECT square{row.left, row.top, row.left + side, row.bottom};
  const WORD picture = WORD((disabled ? kPictureFirstDisabled : kPictureFirst) + item.itemID);
  WCHAR name[kTextChars];
  // The name is part of the key below, so the set is loaded on every content drawing, even when
  // the row is then copied.
  StoredName(context, WORD(item.itemData), name, kTextChars);

  // A row drawn again with the same name and look is copied from what its
  // last drawing gave: the row's fill covers it whole, and the rest comes
  // from the picture library, the DC's font and these values.
  const UiWorkArea *ui = UiWork(context);
  // Whatever affects the row's pixels must be in this key, or a stale copy is shown. The disabled
  // and selected states enter through the fill, the ink and the picture number. Anything new that
  // the drawing depends on needs an entry here.
  const uint64_t head[] = {item.itemData,
                           item.itemID,
                           uint64_t(row.right - row.left),
                           uint64_t(row.bottom - row.top),
                           GetSysColor(fill),
                           ink,
                           picture,
                           DrawnCellDcFont(dc),
                           DrawnCellBits(page),
                           DrawnCellBits(control),
                           DrawnCellBits(context->resourceLibrary),
                           DrawnCellBits(context->resourceLibrary2),
                           context->work ? context->work->resourceLoads : 0,
                           ui ? uint64_t(ui->faceColor) | uint64_t(ui->offscreenPending) << 32 : 0};
  const DrawnCellKey key{head, sizeof head, name, size_t(lstrlenW(name)) * sizeof(WCHAR)};
  if (!DrawnCellShow(context, control->ControlId, item.itemID, key, dc, row)) {
    FillRect(dc, &row, GetSysColorBrush(fill));
    UiDrawPictureThemed(context, page, control, dc, &square, square.left, square.top, picture, kPictureTransparent,
                        TRUE);
    // The device context belongs to the list, so its text colour and background mode are put back
    // after the name is drawn.
    const COLORREF oldText = SetTextColor(dc, ink);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT text{square.right, row.top, row.right, row.bottom};
    DrawTextW(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    // A row drawn while offscreenPending is set is not kept, so it is drawn in full again next
    // time.
    if (!ui || !ui->offscreenPending) DrawnCellKeep(context, control->ControlId, item.itemID, key, dc, row, nullptr);
  }
  // Drawn after the row was kept, so the stored copy holds no focus rectangle; a later XOR over
  // one would erase it.
  if ((item.itemAction & ODA_FOCUS) || (item.itemState & ODS_FOCUS)) DrawFocusRect(dc, &row);
  return 1;
}

LONG_PTR ListSelection(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND list = WindowOf(control);
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (row < 0) return 1;
  QualityListLoad(context, int(row));
  // The item data is the list's option id, 135 + set. It is written after the load, so the item
  // ends on the row just picked whatever the load stored.
  ItemSetByControl(context, control, ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0)));
  CtlOnValueChange(context, page, control, 0, 0);
  CtlApplyNodeChange(context, page, control->Node, control->RefreshKind);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  return 1;
}

// The save dialog's target: its choice when it is at hand, else its item.
ULONG_PTR SaveTarget(DriverContext *context) {
  PageRecord *save = GroupFind(context, kPageSaveQuality);
  const ItemControl *choice = save ? GroupFindOptionByKey(context, save, kControlSaveTarget) : nullptr;
  // A choice without a bound item has no value to read, so the stored item answers instead.
  return choice && choice->Item ? CtlGetValue(context, choice) : ItemGetOptionId(context, kItemUserSetType);
}

LONG_PTR EditSet(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  const int row = SelectedRow(context, page);
  if (row < 0) return 1;
  // Loaded before the dialog opens, so that the edit starts from the selected set and not from the
  // settings in force.
  QualityListLoad(context, row);
  // Reset first, because a 1 left by an earlier dialog would pass for acceptance. Only exactly 1
  // after the command leads to a save.
  context->work->dialogAccepted = 0;
  CtlTypeCommand(context, page, control, wParam, lParam);
  if (context->work->dialogAccepted != 1) return 1;
  UiRefreshKind(context, 1);
  const ULONG_PTR target = SaveTarget(context);
  // Rejects a target outside the stored sets before it is turned into an index.
  if (target < kTargetFirst || target >= kTargetFirst + ULONG_PTR(kQualityListLimit)) return 1;
  ItemControl *list = PageControlById(context, page, kControlSetList);
  if (!QualitySetListOf(list)) list = nullptr;
  // Target 6139 becomes list option 6139 - 6002 = 137 and is saved as set 6139 - 6137 = 2.
  if (list) ItemSetByControl(context, list, target - kTargetToListOption);
  QualityListSave(context, int(target - kTargetFirst));
  // The saved set may have a new name, and rows read their names only when drawn.
  if (list && list->Window) InvalidateRect(WindowOf(list), nullptr, TRUE);
  return 1;
}

}  // namespace

// The result is also null while the list has no window, so callers can use a non-null result
// directly.
HWND QualitySetListOf(const ItemControl *control) {
  // A tab whose sets are a plain choice leaves them to the choice's own type.
  if (!control || control->ControlId != kControlSetList || control->Type != kDrawnListType) return nullptr;
  return WindowOf(control);
}

LONG_PTR QualityListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam) {
  // The handlers below send messages to control->Window without testing it; this check covers them
  // all.
  if (!context || !context->work || !page || !control || !control->Window) return 0;
  // Commands carry the sender's id in the low word, so another control's command is not taken for
  // this one's.
  const bool ownCommand = message == WM_COMMAND && LOWORD(wParam) == control->ControlId;
  switch (control->ControlId) {
    case kControlUseSet:
      return ownCommand ? UseSetCommand(context, page, control, wParam, lParam) : 0;
    case kControlSetList:
      if (!QualitySetListOf(control)) return 0;
      if (message == WM_DRAWITEM && lParam)
        return DrawRow(context, page, control, *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
      if (ownCommand && HIWORD(wParam) == kListSelectionChanged) return ListSelection(context, page, control);
      return 0;
    case kControlEditSet:
      return ownCommand ? EditSet(context, page, control, wParam, lParam) : 0;
    default:
      return 0;
  }
}
