// The authentication, advanced and retype dialogs: the user name and
// password sent to the job-control plug-in, the network key confirmed by a
// second entry before the sheet applies it. A refused entry clears its
// field and item so that a wrong password or key is never kept, and the
// retyped copies are cleared as soon as they are compared.
#include <string>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/text_rules.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/dialog_fields.h"
#include "ui/pages/print_type_module.h"
#include "ui/pages/typed_text_filters.h"
#include "ui/setup/job_control_ui.h"

namespace {

constexpr UINT kFocusMessage = 32775;
constexpr UINT kButtonSyncFirst = 2985, kButtonSyncLast = 2986;
// Set when the key edit gets the focus. PSN_APPLY runs AdvancedApply only while this bit is set,
// so a sheet whose key field was not entered is applied without asking for the key again.
constexpr DWORD kKeyFocused = 0x400000;
constexpr WORD kAdvancedPage = 4019, kPasswordRetypePage = 4020, kKeyRetypePage = 4021, kAuthenticationPage = 4022;
constexpr WORD kKeyEdit = 2988, kPasswordRetypeEdit = 2996, kKeyRetypeEdit = 2999, kUserNameEdit = 3003,
               kPasswordEdit = 3006;
constexpr WORD kItemAuthentication = 10354, kItemSecureMode = 10355, kItemUserName = 1141, kItemPassword = 1142,
               kItemKey = 1143, kItemPasswordRetype = 1144, kItemKeyRetype = 1147;
constexpr WORD kPasswordMismatch = 12013, kKeyMismatch = 12014;
constexpr DWORD kKeyChars = 32, kPasswordChars = 192;
constexpr DWORD kKindUserName = 0x800, kKindPassword = 0x1000;
constexpr DWORD kJobCtlClearUserName = 9;

bool On(DriverContext *context, WORD item) { return ItemGetValue(context, item) != 0; }

// The second entry compared with the first: true when it matches. The
// retyped copy is cleared whatever the outcome.
bool Retyped(DriverContext *context, HWND dialog, WORD retypeItem, WORD retypePage, const std::u16string &first,
             DWORD maxChars, WORD mismatch) {
  // Emptied before the dialog opens too, so that text left from an earlier entry cannot be taken
  // for the new one.
  ItemTextSet(context, retypeItem, u"");
  const INT_PTR answer = SubDialogOpen(context, 4, retypePage, dialog);
  const std::u16string second = ItemText(context, retypeItem, maxChars);
  ItemTextSet(context, retypeItem, u"");
  // Cancel gives the same result as a mismatch but without the warning; both callers then drop the
  // first entry as well.
  if (answer == IDCANCEL) return false;
  if (second == first) return true;
  UiWarnBox(context, dialog, mismatch);
  return false;
}

// A property page answers PSN_APPLY through DWLP_MSGRESULT, and the dialog procedure must return
// nonzero for that value to count. This value keeps the sheet open.
LONG_PTR RefuseApply(HWND dialog) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
  return 1;
}

LONG_PTR AdvancedApply(DriverContext *context, PageRecord *page) {
  HWND dialog = PageWindowOf(page);
  // This path leaves kKeyFocused set, so the next apply runs the check again.
  if (PageCheckRefused(context, page)) {
    PageRefresh(context, page, 0);
    return RefuseApply(dialog);
  }
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
  const std::u16string key = ItemText(context, kItemKey, kKeyChars);
  // The second entry is asked for only when authentication and secure mode are both on and the key
  // is not empty. The tests run left to right, so the retype dialog does not open when an earlier
  // one fails.
  if (On(context, kItemAuthentication) && On(context, kItemSecureMode) && !key.empty() &&
      !Retyped(context, dialog, kItemKeyRetype, kKeyRetypePage, key, kKeyChars, kKeyMismatch)) {
    ItemTextSet(context, kItemKey, u"");
    SetDlgItemTextW(dialog, kKeyEdit, u"");
    // The sheet can apply while another page is in front; moving the focus to a field of a hidden
    // page would take it away from the visible one.
    if (context->activePageId == page->PageId) SetFocus(GetDlgItem(dialog, kKeyEdit));
    ChangeMaskClear(context, kKeyFocused);
    return RefuseApply(dialog);
  }
  ChangeMaskClear(context, kKeyFocused);
  return 0;
}

// Nonzero means the message is dealt with here, as for a refused character; 0 leaves it to the
// usual handling.
LONG_PTR AdvancedControl(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (control->ControlId == kKeyEdit) {
    switch (message) {
      case WM_SETFOCUS: ChangeMaskSet(context, kKeyFocused); return 0;
      case WM_CHAR: return !CharPrintableOrBackspace(wParam);
      // Pasted text does not come through WM_CHAR and would pass by the character filter, so
      // pasting is refused as a whole.
      case WM_PASTE: return 1;
      case WM_COMMAND:
        if (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE) return 0;
        CtlTypeCommand(context, page, control, wParam, lParam);
        return 1;
      default: return 0;
    }
  }
  // For the other controls only their own WM_COMMAND and the two button messages go on to the
  // comparison below.
  if (message != WM_COMMAND && message != kButtonSyncFirst && message != kButtonSyncLast) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) != control->ControlId) return 0;
  // A button whose state no longer matches its item: the item follows.
  const auto *item = reinterpret_cast<const ItemRuntimeDescriptor *>(control->Item);
  if (!item) return 0;
  const ULONG_PTR value = ItemGetValue(context, WORD(item->id));
  const UINT checked = IsDlgButtonChecked(PageWindowOf(page), control->ControlId);
  // Unchecked with value 1, or checked with value 0, runs the command. When both agree nothing
  // happens, and a value such as 2 meets neither test.
  if ((checked == BST_UNCHECKED && value == 1) || (checked == BST_CHECKED && value == 0)) {
    CtlTypeCommand(context, page, control, wParam, lParam);
    return 1;
  }
  return 0;
}

// Returns 1 to hold back OK and 0 once the changes are sent. Both refusals come before
// JobCtlBeginChange, so a refused password sends nothing.
LONG_PTR AuthenticationOk(DriverContext *context, PageRecord *page) {
  HWND dialog = PageWindowOf(page);
  if (ItemControl *ok = PageControlById(context, page, IDOK); ok && CtlOnValueChange(context, page, ok, 0, 0)) return 1;
  const std::u16string password = ItemText(context, kItemPassword, kPasswordChars);
  if (On(context, kItemAuthentication) && !password.empty() &&
      !Retyped(context, dialog, kItemPasswordRetype, kPasswordRetypePage, password, kPasswordChars,
               kPasswordMismatch)) {
    FieldRefuse(context, dialog, kPasswordEdit, kItemPassword);
    return 1;
  }
  const DWORD identity = ItemHasIdentity(context, UI_IDENTITY_USER | UI_IDENTITY_PASSWORD);
  // No return may be added between this call and JobCtlEndChange, or the change would stay open.
  // The name and the password are settled independently: with only the user bit set, the name is
  // sent and the password is emptied.
  JobCtlBeginChange(context);
  if (identity & UI_IDENTITY_USER) {
    JobCtlSendKinds(context, kKindUserName);
    AuthCharsetRefresh(context, 1);
  } else {
    JobCtlCall(context, kJobCtlClearUserName);
    ItemTextSet(context, kItemUserName, u"");
  }
  if (identity & UI_IDENTITY_PASSWORD) {
    JobCtlSendKinds(context, kKindPassword);
    AuthCharsetRefresh(context, 2);
  } else {
    // Unlike the name, the password has no clear command here: its item is emptied first, then the
    // same kind is sent as for a password that is set.
    ItemTextSet(context, kItemPassword, u"");
    JobCtlSendKinds(context, kKindPassword);
  }
  JobCtlEndChange(context);
  return 0;
}

// Typed characters are tested one at a time. A paste into the name goes through the name rule with
// a limit of 128, while a paste into the password is refused outright.
LONG_PTR AuthenticationControl(ItemControl *control, UINT message, WPARAM wParam) {
  if (control->ControlId == kUserNameEdit) {
    if (message == WM_CHAR) return !TextCharAllowed(WORD(wParam), TEXT_KIND_NAME);
    if (message == WM_PASTE) return PasteRefused(PasteRule::NameChars, 128);
  } else if (control->ControlId == kPasswordEdit) {
    if (message == WM_CHAR) return !TextCharAllowed(WORD(wParam), TEXT_KIND_FREE);
    if (message == WM_PASTE) return 1;
  }
  return 0;
}

}  // namespace

// A null control means that the message is for the page itself, such as its notifications or the
// OK command. Pages other than these four get 0.
LONG_PTR AuthenticationDialogsMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                      WPARAM wParam, LPARAM lParam) {
  switch (page->PageId) {
    case kAdvancedPage:
      if (control) return AdvancedControl(context, page, control, message, wParam, lParam);
      if (message != WM_NOTIFY || !lParam) return 0;
      TipHide(context, nullptr, PageWindowOf(page), 0, 0);
      switch (reinterpret_cast<const NMHDR *>(lParam)->code) {
        case PSN_APPLY: return (ChangeMaskGet(context) & kKeyFocused) ? AdvancedApply(context, page) : 0;
        case PSN_RESET: ChangeMaskClear(context, kKeyFocused); return 0;
        default: return 0;
      }
    case kPasswordRetypePage:
      return control && control->ControlId == kPasswordRetypeEdit && message == WM_CHAR &&
             !TextCharAllowed(WORD(wParam), TEXT_KIND_FREE);
    case kKeyRetypePage:
      return control && control->ControlId == kKeyRetypeEdit && message == WM_CHAR && !CharPrintableOrBackspace(wParam);
    case kAuthenticationPage:
      if (message == kFocusMessage) {
        // wParam carries a message row's id, and the row's relatedId picks the field to focus. An
        // unknown row gives 0, which moves no focus, but the message still counts as handled.
        const MessageRow *row = MessageFindById(context, WORD(wParam));
        const WORD text = row ? row->relatedId : 0;
        if (text == 12015) SetFocus(GetDlgItem(PageWindowOf(page), kUserNameEdit));
        if (text == 12016) SetFocus(GetDlgItem(PageWindowOf(page), kPasswordEdit));
        return 1;
      }
      if (control) return AuthenticationControl(control, message, wParam);
      return message == WM_COMMAND && LOWORD(wParam) == IDOK ? AuthenticationOk(context, page) : 0;
    default:
      return 0;
  }
}
