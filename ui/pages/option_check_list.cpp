// The OPTION dialog's check list of installed options: one row per option
// with a box picture, switched by a click or the space bar under the fix-up
// rules.
#include "data/model_tables.h"
#include "data/ui_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/pages/option_module.h"

namespace {

constexpr DWORD kTextChars = 1025;
constexpr DWORD kPictureTransparent = 0x1;
constexpr WORD kBoxOff = 7001, kBoxOffGreyed = 7002, kBoxOn = 7003, kBoxOnGreyed = 7004;
// Rows without a rule that need the remote unit: greyed while it is absent.
constexpr WORD kRemoteRowFirst = 285, kRemoteRowLast = 288;
constexpr WORD kItemRemoteUnit = 10062;  // qdmOutputOptionTypeRemote

HWND WindowOf(const ItemControl *control) { return static_cast<HWND>(control->Window); }

// A missing rule, a rule without a condition and a condition whose item is 0 all count as not
// disabled. The cast through LONG_PTR widens a negative option id with its sign, so the comparison
// runs over the full width of the value.
bool DisableHolds(DriverContext *context, const OptionRule *rule) {
  const OptionSetting *d = rule ? rule->disableWhen : nullptr;
  return d && d->item && ItemGetOptionId(context, d->item) == ULONG_PTR(LONG_PTR(d->optionId));
}

// The order of the tests decides: a disabled list greys all its rows, a row with a rule follows
// that rule alone, and the remote range is consulted only for rows without one. Row 286 without a
// rule is greyed while item 10062 reads 0; row 289 without a rule is greyed only with the whole
// list.
bool RowGreyed(DriverContext *context, const ItemControl *control, WORD key) {
  if (CtlIsDisabled(control)) return true;
  const OptionRule *rule = OptionRuleFind(key);
  if (rule) return DisableHolds(context, rule);
  return key >= kRemoteRowFirst && key <= kRemoteRowLast && ItemGetOptionId(context, kItemRemoteUnit) == 0;
}

void FillRow(HDC dc, const RECT &box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

// The DC is lent by the list box for this one row, so the colours and font selected here are put
// back before returning.
void DrawRow(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  // The row's item data serves both as the string id of its text and as the key of its rule.
  const WORD key = WORD(item.itemData);
  const bool greyed = RowGreyed(context, control, key);
  const COLORREF fill = GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRow(dc, item.rcItem, fill);
  const COLORREF oldBackground = SetBkColor(dc, fill);
  const COLORREF oldText = SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  // The rows are written in the list's own font.
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
  // WM_GETFONT answers null when the control uses the system font; the DC then keeps its font and
  // there is nothing to restore.
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  WCHAR text[kTextChars] = {};
  const int length = ResGetString(context, key, text, kTextChars, TRUE);
  SIZE size{};
  UiTextExtent(dc, nullptr, &size);
  const RECT &box = item.rcItem;
  // The text height also sets the indent that leaves room for the box picture: in a row 20 high
  // with size.cy 16, the text starts 32 from the left and 2 below the top. ETO_OPAQUE paints the
  // whole row, so the picture has to be drawn after this call.
  ExtTextOutW(dc, box.left + 2 * size.cy, box.top + (box.bottom - box.top - size.cy) / 2, ETO_CLIPPED | ETO_OPAQUE,
              &box, text, UINT(length), nullptr);
  // A row without a rule has no state to read and shows the box as off.
  const bool on = OptionRuleIsOn(context, OptionRuleFind(key));
  const WORD picture = greyed ? (on ? kBoxOnGreyed : kBoxOffGreyed) : (on ? kBoxOn : kBoxOff);
  UiDrawPictureThemed(context, page, control, dc, &box, box.left, box.top, picture, kPictureTransparent, FALSE);
  if (oldFont) SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBackground);
}

// A click or the space bar on the list: the selected row's rule switches,
// then the list's item is reset and stored again from the selection.
void SwitchSelected(DriverContext *context, PageRecord *page, ItemControl *control) {
  const LRESULT row = SendMessageW(WindowOf(control), LB_GETCURSEL, 0, 0);
  const OptionRule *rule =
      row == LB_ERR ? nullptr : OptionRuleFind(WORD(SendMessageW(WindowOf(control), LB_GETITEMDATA, WPARAM(row), 0)));
  // This is the same test that greys a row with a rule, so a greyed row does not switch. Without a
  // switch the steps after this block still run.
  if (rule && !CtlIsDisabled(control) && !DisableHolds(context, rule)) {
    OptionRuleToggle(context, rule);
    // The fix-up reads the settings the toggle has just written, so it must come second. Its flags
    // report what the further switched rules need, which is why they are combined with the rule's
    // own flags below.
    const DWORD flags = OptionRulesApply(context, rule);
    if (rule->redrawList || (flags & kOptionRedrawList)) OptionListRedraw(page);
    if (rule->rebuildTrays || (flags & kOptionRebuildTrays)) TrayTableRebuild(context, page);
  }
  ItemSetByControl(context, control, 0);
  CtlTypeCommand(context, page, control, 0x10000, 0);
  OptionSheetChanged(page);
  PageRefresh(context, page, 0);
}

}  // namespace

// The background is not erased, since DrawRow fills each row itself. A null page or one without
// controls is ignored.
void OptionListRedraw(PageRecord *page) {
  for (int i = 0; page && page->Controls && i < page->ControlCount; ++i)
    if (page->Controls[i].ControlId == kCtlOptionList && page->Controls[i].Window)
      InvalidateRect(WindowOf(&page->Controls[i]), nullptr, FALSE);
}

LONG_PTR OptionCheckListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
      if (wParam != ' ') return 0;
      [[fallthrough]];
    case WM_LBUTTONUP:
      // The list box still sees the message.
      SwitchSelected(context, page, control);
      return 0;
    case WM_DRAWITEM: {
      if (!lParam) return 0;
      const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
      if (!item.hDC) return 1;
      // An item id of -1 means an empty list, and a change of focus alone needs no repainting of
      // the row. The focus call below is made in these cases too, and after the row, whose opaque
      // fill would cover an earlier mark.
      if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1) && item.itemData)
        DrawRow(context, page, control, item);
      CtlDrawEntryFocus(item);
      return 1;
    }
    default:
      return 0;
  }
}
