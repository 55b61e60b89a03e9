// Check boxes (the item holds 0 or 1) and radio buttons (the item holds the
// option id that is the checked button's ControlId). A change goes through
// the value check; a state that already matches the item stores nothing.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/item_store.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"

namespace {

HWND PageWindowOf(const PageRecord *page) { return page ? static_cast<HWND>(page->PageWindow) : nullptr; }

// Stores the value and runs its checks.
void StoreAndCheck(DriverContext *context, PageRecord *page, ItemControl *control, ULONG_PTR value) {
  CtlOnValueChange(context, page, control, value, 1);
}

}  // namespace

LONG_PTR CtlCheckRefresh(DriverContext *context, PageRecord *page, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = PageWindowOf(page);
  if (!item || !window) return 0;
  // The stored value serves directly as the check state: 0 clears the box and 1 checks it.
  CheckDlgButton(window, control->ControlId, UINT(ItemReadOptionId(context, item)));
  return 0;
}

LONG_PTR CtlCheckCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = PageWindowOf(page);
  if (!item || !window) return 0;
  // The low word of wParam must be the box's id. The state is read and not toggled here, so the
  // box has to have changed before its command arrives.
  const bool checked = IsDlgButtonChecked(window, int(wParam & 0xFFFF)) != 0;
  const ULONG_PTR value = ItemReadOptionId(context, item);
  // A command that finds box and item already in agreement, such as a repeated one, ends here
  // without running the value check.
  if (checked == (value != 0)) return 0;
  // Box and item differ at this point, so the opposite of the stored value is what the box shows.
  StoreAndCheck(context, page, control, value ? 0 : 1);
  return 1;
}

LONG_PTR CtlCheckKey(DriverContext *context, PageRecord *page, ItemControl *control, UINT, WPARAM, LPARAM) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  // A key has not changed the box, so the new value comes from the item alone; this path does not
  // touch the window.
  if (item) StoreAndCheck(context, page, control, ItemReadOptionId(context, item) ? 0 : 1);
  return 1;
}

LONG_PTR CtlRadioRefresh(DriverContext *context, PageRecord *page, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = PageWindowOf(page);
  if (!item || !window) return 0;
  // Cut to 16 bits to match ControlId, which is a WORD.
  const WORD value = WORD(ItemReadOptionId(context, item));
  // Sets this one button; the others of its group are set by their own refresh.
  CheckDlgButton(window, control->ControlId, value == control->ControlId ? BST_CHECKED : BST_UNCHECKED);
  return 0;
}

LONG_PTR CtlRadioCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM, LPARAM) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = PageWindowOf(page);
  if (!item || !window) return 0;
  const bool checked = IsDlgButtonChecked(window, control->ControlId) != 0;
  const bool holdsThis = WORD(ItemReadOptionId(context, item)) == control->ControlId;
  // With the item at 1204, a checked button 1205 goes on and stores 1205; a button left unchecked
  // by the same click stops here, as the item does not hold its id.
  if (checked == holdsThis) return 0;
  StoreAndCheck(context, page, control, control->ControlId);
  return 1;
}

LONG_PTR CtlRadioKey(DriverContext *context, PageRecord *page, ItemControl *control, UINT, WPARAM, LPARAM) {
  // No comparison first: the value check runs even when the item already holds this id.
  if (ControlItem(context, control)) StoreAndCheck(context, page, control, control->ControlId);
  return 1;
}
