// The print-type dialog: user id, owner, document and file names and the
// job passwords of each print type. Names may not hold a double quote, a
// user id only letters and digits, and a password is confirmed by a second
// entry before the dialog closes.
#include <cstring>
#include <string>

#include "data/model_tables.h"
#include "plat/files.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/change_masks.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/control_types.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/dialog_fields.h"
#include "ui/pages/print_type_module.h"
#include "ui/pages/typed_text_filters.h"

namespace {

// The message handler of one dialog. PrintTypeDialogMessage takes the focus message first, then
// hands messages that carry a control row to ControlMessage, and lastly looks at the dialog's own
// OK and Cancel. The two halves share the kPasswordEdited bit of the change mask: typing in a
// password field sets it, and PageOk reads it to decide whether a second entry is needed. A result
// of 1 from PageOk keeps the dialog open, and 0 lets the OK go on.
constexpr UINT kFocusMessage = 32775;
constexpr DWORD kPasswordEdited = 0x08000000;
constexpr WORD kItemPrintType = 209, kItemCharset = 686, kItemRetype = 1596;
constexpr WORD kUserId = 2241, kOwner = 2423, kMergeName = 2243, kDocument = 2532, kNameHold = 3058,
               kNameSave = 3059, kNamePrintAndSave = 3107;
constexpr WORD kRetypeControl = 2527, kRetypePage = 4005;
constexpr WORD kRetypeMismatch = 10034, kMergeNameBad = 10051, kMergeFileExists = 10050;
constexpr DWORD kPasswordChars = 8;
constexpr WORD kPasswordItems[] = {207, 208, 610, 682};

bool IsPasswordControl(WORD id) { return id == 2245 || id == 2533 || id == 3060 || id == 3108; }
bool IsQuotedNameControl(WORD id) {
  return id == kOwner || id == kDocument || id == kMergeName || id == kNameHold || id == kNameSave ||
         id == kNamePrintAndSave;
}

// Print types without a case of their own, such as 5 and 8, also get 3108, so callers receive a
// control id whatever the value.
WORD PasswordControlOf(ULONG_PTR printType) {
  switch (printType) {
    case 1: return 2245;
    case 3: return 2533;
    case 9: return 3060;
    default: return 3108;
  }
}

// The name fields whose text sets the charset item, by print type.
struct NameFields {
  ULONG_PTR printType;
  // A zero fills an unused slot, and PageOk skips it.
  WORD controls[2];
};
constexpr NameFields kNameFields[] = {
    {3, {kOwner, kDocument}}, {5, {kMergeName, 0}}, {8, {kNameHold, 0}}, {9, {kNameSave, 0}}, {10, {kNamePrintAndSave, 0}},
};

// Judges by the item bound to the control, not by the control id. A password control bound to some
// other item, or to none, therefore does not set the edited bit.
bool IsPasswordItem(const ItemControl *control) {
  const auto *item = reinterpret_cast<const ItemRuntimeDescriptor *>(control->Item);
  if (!item) return false;
  for (WORD id : kPasswordItems)
    if (item->id == id) return true;
  return false;
}

// Looks up the message whose number came in wParam and picks the field from its relatedId. With
// 12025 the user id gets the focus and keeps its text; with 10005, or when no row is found, the
// password of the current print type is emptied and focused instead.
LONG_PTR FocusAfterConstraint(DriverContext *context, PageRecord *page, WPARAM number) {
  HWND dialog = PageWindowOf(page);
  const MessageRow *row = MessageFindById(context, WORD(number));
  const WORD text = row ? row->relatedId : 0;
  const bool userIdMissing = (text >= 10003 && text <= 10004) || (text >= 12025 && text <= 12026) || text == 12031;
  if (row && userIdMissing) {
    SetFocus(GetDlgItem(dialog, kUserId));
  } else {
    const WORD password = PasswordControlOf(ItemGetValue(context, kItemPrintType));
    SetDlgItemTextW(dialog, password, u"");
    SetFocus(GetDlgItem(dialog, password));
  }
  return 1;
}

// The retype dialog's answer: true when the second entry matches. Either
// way the retyped copy is not kept.
bool PasswordConfirmed(DriverContext *context, PageRecord *page, WORD passwordControl) {
  HWND dialog = PageWindowOf(page);
  const std::u16string password = FieldText(dialog, passwordControl, kPasswordChars);
  // An empty password needs no second entry, so removing a password does not open the retype
  // dialog.
  if (password.empty()) return true;
  // Emptied before the dialog opens, so that text left from an earlier round cannot count as the
  // second entry.
  ItemTextSet(context, kItemRetype, u"");
  SetDlgItemTextW(dialog, kRetypeControl, u"");
  const INT_PTR answer = SubDialogOpen(context, 4, kRetypePage, dialog);
  // Must be read between the closing of the dialog and the wipe on the next line; after that the
  // item is empty and no password would match.
  const std::u16string retyped = ItemText(context, kItemRetype, kPasswordChars);
  ItemTextSet(context, kItemRetype, u"");
  const ItemControl *field = PageControlById(context, page, passwordControl);
  // A control that is missing or has no item gives item 0, which is passed on to FieldRefuse in
  // that form.
  const WORD item = field && field->Item ? WORD(reinterpret_cast<const ItemRuntimeDescriptor *>(field->Item)->id) : 0;
  // Tested before the comparison, so a cancelled retype refuses the field without the mismatch
  // warning.
  if (answer == IDCANCEL) {
    FieldRefuse(context, dialog, passwordControl, item);
    return false;
  }
  if (retyped != password) {
    UiWarnBox(context, dialog, kRetypeMismatch);
    FieldRefuse(context, dialog, passwordControl, item);
    return false;
  }
  return true;
}

// "<OS>" is the Windows folder, "<OSDRIVE>" its drive.
std::u16string ExpandMergeFolder(LPCWSTR folder) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string text = folder;
  const std::u16string os = u"<OS>", drive = u"<OSDRIVE>";
  // The first two characters are the drive and its colon. With Windows in C:\Windows,
  // "<OSDRIVE>\Jobs" becomes "C:\Jobs" and "<OS>\Temp\Qmp" becomes "C:\Windows\Temp\Qmp". The
  // marks count only at the start and in capitals. The order of the two tests is free, as "<OS>"
  // is not a prefix of "<OSDRIVE>".
  if (text.compare(0, drive.size(), drive) == 0) return std::u16string(windows, 2) + text.substr(drive.size());
  if (text.compare(0, os.size(), os) == 0) return windows + text.substr(os.size());
  return text;
}

// Returns true when the name may be used, an empty one included. Otherwise it warns, puts the
// focus back on the name and returns false, which PageOk turns into a dialog that stays open.
bool MergeNameAccepted(DriverContext *context, HWND dialog) {
  WCHAR folder[MAX_PATH] = {}, extension[MAX_PATH] = {};
  IniGetString(GetIniSectionName(context), u"DrvDefJobMergePath", u"<OS>\\Temp\\Qmp", folder, MAX_PATH,
               GetDriverIniPath(context));
  IniGetString(GetIniSectionName(context), u"DrvDefJobMergeFileExt", u"qmp", extension, MAX_PATH,
               GetDriverIniPath(context));
  const std::u16string name = FieldText(dialog, kMergeName, 1024);
  if (name.empty()) return true;
  WORD message = 0;
  // Comes before the path is built, so a name with a backslash or colon cannot lead the file test
  // to another folder.
  if (name.find_first_of(u"\\/:;,*?\"<>|") != std::u16string::npos) {
    message = kMergeNameBad;
  } else {
    // With the default settings and Windows in C:\Windows, the name "job1" gives
    // C:\Windows\Temp\Qmp\job1.qmp.
    const std::u16string file = ExpandMergeFolder(folder) + u"\\" + name + u"." + extension;
    // A folder of that name has attributes too and so counts as taken.
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) message = kMergeFileExists;
  }
  if (!message) return true;
  UiWarnBox(context, dialog, message);
  SetFocus(GetDlgItem(dialog, kMergeName));
  return false;
}

// The checks run in a fixed order: the value check of the OK control, the password, the merge
// name, and last the charset, which is touched only once nothing can refuse the OK any more.
LONG_PTR PageOk(DriverContext *context, PageRecord *page) {
  HWND dialog = PageWindowOf(page);
  const ULONG_PTR printType = ItemGetValue(context, kItemPrintType);
  if (ChangeMaskGet(context) & kPasswordEdited) {
    if (ItemControl *ok = PageControlById(context, page, IDOK); ok && CtlOnValueChange(context, page, ok, 0, 0)) return 1;
    if (!PasswordConfirmed(context, page, PasswordControlOf(printType))) return 1;
    // Cleared only after a confirmed entry. A refusal leaves the bit set, so the next OK asks
    // again; a merge name refused further down does not bring the retype dialog back.
    ChangeMaskClear(context, kPasswordEdited);
  }
  if (printType == 5 && !MergeNameAccepted(context, dialog)) return 1;
  for (const NameFields &fields : kNameFields) {
    if (fields.printType != printType) continue;
    // One character is enough to tell whether a field is empty. For print type 3 either the owner
    // or the document name sets the charset.
    for (WORD id : fields.controls)
      if (id && !FieldText(dialog, id, 1).empty()) ItemSetAnsiCharset(context, kItemCharset);
  }
  return 0;
}

LONG_PTR ControlMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  const WORD id = control->ControlId;
  switch (message) {
    case WM_CHAR:
      // A result of 1 drops the typed quote before the edit control sees it.
      return IsQuotedNameControl(id) && wParam == '"';
    case WM_COMMAND: {
      const WORD code = HIWORD(wParam);
      if (!IsPasswordControl(id) || LOWORD(wParam) != id || (code != EN_CHANGE && code != EN_UPDATE)) return 0;
      CtlTypeCommand(context, page, control, wParam, lParam);
      if (IsPasswordItem(control)) ChangeMaskSet(context, kPasswordEdited);
      // The edit was already passed to CtlTypeCommand here, so it is reported as handled.
      return 1;
    }
    case WM_PASTE:
      if (id == kUserId) return PasteRefused(PasteRule::LettersDigits, 8);
      if (IsPasswordControl(id)) return 1;
      // Has to stand before the IsQuotedNameControl test: the owner is on that list as well and
      // would get 17 instead of 16.
      if (id == kOwner) return PasteRefused(PasteRule::NoQuote, 16);
      if (IsQuotedNameControl(id)) return PasteRefused(PasteRule::NoQuote, id == kMergeName ? 65 : 17);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LONG_PTR PrintTypeDialogMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                WPARAM wParam, LPARAM lParam) {
  if (message == kFocusMessage) return FocusAfterConstraint(context, page, wParam);
  if (control) return ControlMessage(context, page, control, message, wParam, lParam);
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wParam) == IDOK) return PageOk(context, page);
  // Forgets the edit, so that the bit does not ask for a second entry the next time the dialog is
  // confirmed. The result stays 0 and the Cancel takes its usual course.
  if (LOWORD(wParam) == IDCANCEL) ChangeMaskClear(context, kPasswordEdited);
  return 0;
}
