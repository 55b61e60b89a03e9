// The LIMITATION dialog of the device sheet, where an administrator chooses
// the locks, and its summary page. Closing it with OK is confirmed first:
// the sheet's apply then writes the locks (the flag set here tells it to).
#include <vector>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/window.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "storage/saved_lists.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/lock_module.h"
#include "ui/pages/status_text.h"

namespace {

constexpr WORD kPageLimitation = 4031;        // QMD_IDD_DIALOG_LIMITATION
constexpr WORD kPageLimitationStatus = 4032;  // QMD_IDD_DIALOG_LIMITATION_STATUS
constexpr WORD kControlStatusList = 3164;     // QMD_IDC_LIMITATION_STATUS_EDIT_LIST
constexpr WORD kPageEdit = 1003;              // the EDIT tab
constexpr WORD kControlNupKind = 2083;        // QMD_IDC_EDIT_CHOICE_NUP_KIND

// The text controls are filled by hand through LockedValueText and NupText, so a new lock shown on
// the page needs a call in InitTexts as well.
constexpr WORD kControlTrayText = 3142;
constexpr WORD kControlPrintTypeText = 3144;
constexpr WORD kControlMediaText = 3146;
constexpr WORD kControlResolution = 3147;
constexpr WORD kControlNupText = 3150;
constexpr WORD kControlNupAll = 3151;
constexpr WORD kControlColorText = 3154;
constexpr WORD kControlDefault = 3158;
constexpr WORD kMessageConfirm = 12034;

constexpr WORD kItemDefaultSource = 13;          // dmDefaultSource
constexpr WORD kItemColor = 15;                  // dmColor
constexpr WORD kItemPresetNo = 37;               // qdmPresetNo
constexpr WORD kItemMediaType = 54;              // qdmMediaType
constexpr WORD kItemNupPostKind = 91;            // qdmNUPPOSTKind
constexpr WORD kItemPrnMethod = 209;             // qdmPrnMethod
constexpr WORD kItemPresetName = 945;            // wdmPresetName
constexpr WORD kItemPresetComment = 946;         // wdmPresetComment
// Each lock item holds a value of the setting it locks, not an option id; the setting's own item
// supplies the map that turns it into text.
constexpr WORD kItemLock001Info = 1233;          // wdmLock001Info: paper source
constexpr WORD kItemLock002Info = 1234;          // wdmLock002Info: media type
constexpr WORD kItemLock003Info = 1235;          // wdmLock003Info: N-up kind
constexpr WORD kItemLock006Info = 1238;          // wdmLock006Info: print type
constexpr WORD kItemLock007Info = 1239;          // wdmLock007Info: resolution
constexpr WORD kItemLock008Info = 1240;          // wdmLock008Info: colour
constexpr WORD kItemLockNupKindAll = 10422;      // qdmLock000InfoBitNupKindAll
constexpr WORD kItemLockResolution = 10425;      // qdmLock000InfoBitResolution
constexpr WORD kItemLockResolutionBoth = 10434;  // qdmLockDstResolutionBoth

constexpr DWORD kTextChars = 1025;
constexpr DWORD kNupTextChars = 4096;
constexpr ULONG_PTR kFirstPresetOption = 119;
constexpr int kPresetSlots = 16;

HWND Window(const PageRecord *page, WORD id) {
  // A null result is normal while the page has no window, so callers test it before setting text.
  return page && page->PageWindow ? GetDlgItem(static_cast<HWND>(page->PageWindow), id) : nullptr;
}

// The string of the option that a locked value has in the value map of the
// setting it locks.
void LockedValueText(DriverContext *context, PageRecord *page, WORD controlId, WORD valueItem, WORD mapItem) {
  WCHAR text[kTextChars] = {};
  // The way to the text is value, option id, string: the paper-source lock, for example, reads
  // item 1233 and looks the value up in the map of item 13.
  const ULONG_PTR option =
      ItemOptionIdFromValue(context, ItemFindDescriptor(context, mapItem), ItemGetValue(context, valueItem));
  ResGetString(context, DWORD(option), text, kTextChars, TRUE);
  if (HWND w = Window(page, controlId)) SetWindowTextW(w, text);
}

// Every N-up kind the EDIT tab offers (one a line) while all are locked,
// else the locked one.
void NupText(DriverContext *context, PageRecord *page) {
  if (!LockNupKindAllActive(context)) {
    LockedValueText(context, page, kControlNupText, kItemLock003Info, kItemNupPostKind);
    return;
  }
  // The buffer starts zeroed, so the text is an empty string when the EDIT page, its control or
  // its keyword is not found, and the control is then cleared.
  std::vector<WCHAR> buffer(kNupTextChars, 0);
  LPWSTR text = buffer.data();
  const PageRecord *edit = GroupFind(context, kPageEdit);
  const ItemControl *choice = edit ? GroupFindOptionByKey(context, edit, kControlNupKind) : nullptr;
  const auto *keyword = static_cast<const MdImKeyword *>(choice ? choice->Node : nullptr);
  DWORD used = 0;
  WORD id = 0;
  // A null option starts the walk and each option found is passed back to get the next; id
  // receives the string to show for it.
  for (const void *option = keyword ? CtlNextShownOption(context, keyword, nullptr, &id) : nullptr; option;
       option = CtlNextShownOption(context, keyword, option, &id)) {
    if (used && used + 3 < kNupTextChars) {
      // The 3 counts CR, LF and the terminator, but used grows by 2 so that the next name
      // overwrites the terminator. With 5 characters used, the line break takes places 5 and 6 and
      // the name starts at 7.
      lstrcpynW(text + used, u"\r\n", 3);
      used += 2;
    }
    // The walk stops when no room is left for a character and its terminator, so the size passed
    // on below is at least 2 and the subtraction cannot wrap.
    if (used + 1 >= kNupTextChars) break;
    used += DWORD(ResGetString(context, id, text + used, kNupTextChars - used, TRUE));
  }
  if (HWND w = Window(page, kControlNupText)) SetWindowTextW(w, text);
}

// The name and comment of the preset in use, from the printer's list.
void PresetNameAndComment(DriverContext *context) {
  WCHAR name[kTextChars] = {}, comment[kTextChars] = {};
  // The subtraction is done in signed long, so an option below 119 gives a negative slot and is
  // turned away. Option 121 is slot 2, and 134 is the last, slot 15.
  const long n = long(ItemGetOptionId(context, kItemPresetNo)) - long(kFirstPresetOption);
  if (n >= 0 && n < kPresetSlots) {
    LPCWSTR section = GetIniSectionName(context);
    WCHAR ini[260], key[LIST_KEY_CHARS];
    lstrcpynW(ini, GetDriverIniPath(context), 260);
    IniGetString(section, PresetFormatKey(key, int(n), PRESET_KEY_NAME), u"", name, kTextChars, ini);
    IniGetString(section, PresetFormatKey(key, int(n), PRESET_KEY_COMMENT), u"", comment, kTextChars, ini);
  }
  // Both items are written in every case: outside the sixteen slots they become empty, so the name
  // and comment of an earlier preset do not linger.
  ItemSetString(context, ItemFindDescriptor(context, kItemPresetName), name);
  ItemSetString(context, ItemFindDescriptor(context, kItemPresetComment), comment);
}

void InitTexts(DriverContext *context, PageRecord *page) {
  LockedValueText(context, page, kControlTrayText, kItemLock001Info, kItemDefaultSource);
  LockedValueText(context, page, kControlMediaText, kItemLock002Info, kItemMediaType);
  NupText(context, page);
  LockedValueText(context, page, kControlPrintTypeText, kItemLock006Info, kItemPrnMethod);
  LockedValueText(context, page, kControlColorText, kItemLock008Info, kItemColor);
  PresetNameAndComment(context);
}

bool Checked(const ItemControl *control) {
  // A control without a window counts as not checked. The control itself must not be null.
  return control->Window && SendMessageW(static_cast<HWND>(control->Window), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// OK asks first; Cancel keeps the dialog open and changes nothing.
LONG_PTR Confirm(DriverContext *context, PageRecord *page) {
  HWND owner = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  // Answering 1 marks the command as handled, which keeps the dialog open; the 0 at the end lets
  // OK take its usual course.
  if (UiWarnBoxOkCancel(context, owner, kMessageConfirm) != IDOK) return 1;
  // The resolution lock's value is taken over only at this point, after the confirmation, so a
  // cancelled OK leaves it alone.
  ItemSetValue(context, kItemLock007Info, ItemGetValue(context, kItemLockResolutionBoth));
  if (UiWorkArea *ui = UiWork(context)) ui->deviceSettingsChanged = 1;
  return 0;
}

}  // namespace

// Serves both the page and its controls. A null control means the message is for the page: the
// texts are filled at init and OK goes to Confirm, whose answer decides whether the dialog closes.
// With a control, only its own WM_COMMAND counts, and the framework's handling runs before the
// lock items are set and the texts rebuilt.
LONG_PTR LimitationControls(DriverContext *context, void *pageRecord, void *controlRecord, UINT message,
                            ULONG_PTR wParam, LONG_PTR lParam) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  auto *control = static_cast<ItemControl *>(controlRecord);
  if (!context || !page) return 0;
  if (!control) {
    if (message == WM_INITDIALOG) InitTexts(context, page);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return Confirm(context, page);
    return 0;
  }
  // The page offers its command to every control in turn.
  if (message != WM_COMMAND || LOWORD(wParam) != control->ControlId) return 0;
  switch (control->ControlId) {
    case kControlResolution:
      CtlTypeCommand(context, page, control, wParam, lParam);
      // The button is read after the command has run, so the item takes the state that is left on
      // screen.
      ItemSetValue(context, kItemLockResolution, Checked(control) ? 1 : 0);
      return 1;
    case kControlNupAll: {
      // The old value is read before CtlTypeCommand, which may itself change items.
      const ULONG_PTR old = ItemGetValue(context, kItemLockNupKindAll);
      const bool checked = Checked(control);
      // When button and item already agree there is nothing to do, and the command is left
      // unhandled. With the item at 1, a checked button stops here, while an unchecked one goes
      // on.
      if (checked == (old != 0)) return 0;
      CtlTypeCommand(context, page, control, wParam, lParam);
      // Button and item are known to differ here, so turning the old value round gives the
      // button's state.
      ItemSetValue(context, kItemLockNupKindAll, old ? 0 : 1);
      // The item must be set first, because the N-up text is either the whole list or the single
      // locked kind depending on the lock.
      NupText(context, page);
      PageRefresh(context, page, 0);
      return 1;
    }
    case kControlDefault:
      CtlTypeCommand(context, page, control, wParam, lParam);
      // The command may change the locks, so the N-up text is built only after it.
      NupText(context, page);
      PageRefresh(context, page, 0);
      return 1;
    default:
      return 0;
  }
}

// Tells the two limitation pages apart by page id. The dialog's own answer is passed back, while
// the summary page always ends with 0: its list gets its text on WM_PAINT and the message then
// goes on to be painted as usual.
LONG_PTR LimitationModuleMessage(DriverContext *context, void *pageRecord, void *controlRecord, UINT message,
                                 ULONG_PTR wParam, LONG_PTR lParam, void *) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  if (!page) return 0;
  if (page->PageId == kPageLimitation) return LimitationControls(context, page, controlRecord, message, wParam, lParam);
  auto *control = static_cast<ItemControl *>(controlRecord);
  if (page->PageId == kPageLimitationStatus && control && control->ControlId == kControlStatusList &&
      message == WM_PAINT)
    StatusTextBuild(context, page, control);
  return 0;
}
