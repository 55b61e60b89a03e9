// Combo boxes (types 43 and 48): one entry per shown option, its text the
// option's string and its data the option id; a choice goes through the
// value check, and a disabled option of a marking combo is refused with the
// control's note.
#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr DWORD kEntryChars = 1025;
// The list was opened: the page hooks see it through the control procedure.
constexpr UINT kMsgComboDropped = 32773;

// The value entries carry: value types 2 and 5 compare their low 16 bits.
ULONG_PTR EntryValue(DriverContext *context, const ItemRuntimeDescriptor *item) {
  const ULONG_PTR value = ItemReadOptionId(context, item);
  const uint32_t type = ItemType(*item);
  return type == kItemTypeI16 || type == kItemTypeU16 ? value & 0xFFFF : value;
}

LRESULT EntryOf(HWND combo, ULONG_PTR data) {
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (ULONG_PTR(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == data) return i;
  return CB_ERR;
}

// Selects the entry of the value; `clear`: no entry clears the selection.
void SelectValue(DriverContext *context, ItemControl *control, bool clear) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND combo = static_cast<HWND>(control ? control->Window : nullptr);
  if (!item || !combo) return;
  const ULONG_PTR value = EntryValue(context, item);
  // The entry already selected usually holds the value: the list is not
  // searched then (no two entries of a list carry one option id).
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (selected != CB_ERR && ULONG_PTR(SendMessageW(combo, CB_GETITEMDATA, WPARAM(selected), 0)) == value) return;
  const LRESULT entry = EntryOf(combo, value);
  if (entry == CB_ERR) {
    if (clear) SendMessageW(combo, CB_SETCURSEL, WPARAM(-1), 0);
    return;
  }
  if (selected != entry) SendMessageW(combo, CB_SETCURSEL, WPARAM(entry), 0);
}

}  // namespace

LONG_PTR CtlComboInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND combo = static_cast<HWND>(control ? control->Window : nullptr);
  if (!combo || !ControlItem(context, control)) return 0;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  WCHAR text[kEntryChars];
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    ResGetString(context, id, text, kEntryChars, TRUE);
    const LRESULT entry = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (entry >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(entry), LPARAM(id));
  }
  CtlComboRefresh(context, page, control);
  return 0;
}

LONG_PTR CtlComboRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  SelectValue(context, control, true);
  return 0;
}

LONG_PTR CtlDrawnComboRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  if (ItemChangeMarks(context, ControlItem(context, control))) SelectValue(context, control, false);
  return 0;
}

LONG_PTR CtlComboCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM) {
  HWND combo = static_cast<HWND>(control ? control->Window : nullptr);
  if (!combo || !ControlItem(context, control)) return 0;
  switch (HIWORD(wParam)) {
    case CBN_SELCHANGE: {
      // A list of another page tells of a change that page makes itself.
      if (!page || page->PageId != context->activePageId) return 0;
      const ULONG_PTR previous = CtlGetValue(context, control);
      const LRESULT entry = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      if (entry == CB_ERR) return 0;
      const auto data = ULONG_PTR(SendMessageW(combo, CB_GETITEMDATA, WPARAM(entry), 0));
      if (CtlChoiceRefuse(context, control, WORD(data), combo)) {
        const LRESULT back = EntryOf(combo, previous);
        SendMessageW(combo, CB_SETCURSEL, WPARAM(back), 0);
        return 1;
      }
      if (data == previous) {
        CtlOnValueChange(context, page, control, 0, 0);
        return 1;
      }
      CtlStoreAndCheck(context, page, control, data);
      if (CtlGetValue(context, control) != previous) {
        HookControlEvent changed{control};
        HookBroadcastEvent(context, HOOK_EVT_COMBO_CHANGED, &changed);
      }
      return 1;
    }
    case CBN_DROPDOWN: {
      const LRESULT entry = SendMessageW(combo, CB_GETCURSEL, 0, 0);
      if (entry >= 1 && entry <= 3) PostMessageW(combo, kMsgComboDropped, 0, 0);
      return 0;
    }
    default:
      return 0;
  }
}
