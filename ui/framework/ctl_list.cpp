// List boxes (types 42, 47 and 49): one entry per shown option carrying the
// option id; the plain list shows the option's string, the drawn and check
// lists draw their entries themselves. A choice goes through the value
// check; a disabled option of a marking list is refused with the note.
#include "data/model_tables.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr DWORD kEntryChars = 1025;

HWND ListOf(const ItemControl *control) { return static_cast<HWND>(control ? control->Window : nullptr); }

// Fills the list with the shown options: their strings, or empty texts.
void FillList(DriverContext *context, ItemControl *control, bool texts) {
  HWND list = ListOf(control);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  WCHAR text[kEntryChars] = {};
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    if (texts) ResGetString(context, id, text, kEntryChars, TRUE);
    const LRESULT entry = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (entry >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(entry), LPARAM(id));
  }
}

LRESULT EntryOf(HWND list, ULONG_PTR data) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0)) == data) return i;
  return LB_ERR;
}

}  // namespace

LONG_PTR CtlListInit(DriverContext *context, PageRecord *, ItemControl *control) {
  if (ListOf(control)) FillList(context, control, true);
  return 0;
}

LONG_PTR CtlDrawnListInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  if (!ListOf(control)) return 0;
  FillList(context, control, false);
  CtlListRefresh(context, page, control);
  return 0;
}

LONG_PTR CtlListRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  HWND list = ListOf(control);
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (!list || !item) return 0;
  const LRESULT entry = EntryOf(list, ItemReadOptionId(context, item));
  if (entry == LB_ERR) SendMessageW(list, LB_SETCURSEL, WPARAM(-1), 0);
  else if (SendMessageW(list, LB_GETCURSEL, 0, 0) != entry) SendMessageW(list, LB_SETCURSEL, WPARAM(entry), 0);
  return 0;
}

LONG_PTR CtlListCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM) {
  HWND list = ListOf(control);
  if (HIWORD(wParam) != LBN_SELCHANGE || !list || !ControlItem(context, control)) return 0;
  const LRESULT entry = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (entry == LB_ERR) return 0;
  const auto option = ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, WPARAM(entry), 0));
  const ULONG_PTR value = CtlGetValue(context, control);
  if (option == value) return 0;
  if (CtlChoiceRefuse(context, control, WORD(option), list)) {
    SendMessageW(list, LB_SETCURSEL, WPARAM(EntryOf(list, value)), 0);
    return 1;
  }
  CtlStoreAndCheck(context, page, control, option);
  return 1;
}
