// Controls of other pages that the print-type module serves: choices that
// refresh their page, the initial set-up dialog's device queries and tray
// pictures, the post-print tray names, the version dialogs' dummy version,
// the user-code confirmation and the header-and-footer font page.
#include <string>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model/feature_switches.h"
#include "model/rule_walker.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/job_control.h"
#include "ui/framework/control_types.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/tray_lines.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/dialog_fields.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/print_type_module.h"
#include "ui/pages/stamp_module.h"
#include "ui/pages/status_text.h"
#include "ui/pages/typed_text_filters.h"
#include "ui/setup/bidi_ui.h"
#include "ui/setup/job_control_ui.h"

namespace {

// PrintTypePagesMessage picks a helper by page id and filters the message before calling it. The
// result matters in each helper: 1 means the message was dealt with here, often by calling
// CtlTypeCommand directly, while 0 adds a side effect and leaves the usual handling in place.
// State that must last between messages is kept outside this code, in the item store and in the
// work area's keptDriverVersion.
constexpr WORD kPresetPage = 1001, kBasicPage = 1002, kFinishPage = 1004, kInitPage = 1010, kPrintPostPage = 1015,
               kVersionPage = 1025, kVersion2Page = 4027, kUserCodePage = 1027, kUserCodeConfirmPage = 1028,
               kPerfectBindPage = 4035;
constexpr WORD kItemDefaultDocumentLock = 10418, kItemStaple = 63, kItemPunch = 62, kItemPrintPostTrayNo = 1050,
               kItemDriverVersion = 1291;
constexpr WORD kStapleChoice = 2100, kPunchChoice = 2102, kFinishDefault = 2107;
// Painted together when the label 2159 is painted or erased. 2411 and 2540 are also the pair that
// InitPage lays on top of each other for one model.
constexpr WORD kTrayPictures[] = {2410, 2411, 2412, 2413, 2538, 2566, 2770, 2539, 2540};
constexpr WORD kVersionStatusList = 3086;
constexpr WORD kPrintAreaWarning = 10056, kLetterRegionText = 10101, kOtherRegionText = 10100;
constexpr WORD kFeatureLocks = 2;
constexpr LONG kMachineWithMovedTray = 140;
constexpr DWORD kTextChars = 1024;

// The last line answers for the basic page. A page other than these two would be judged by the
// basic page's ids too, so the caller must test the page first.
bool IsListedChoice(WORD page, WORD id) {
  if (page == kPresetPage) return id == 2007 || id == 2017 || id == 2023;
  return id == 2053 || id == 2070;
}

// The command is run first so that the refresh works from the new choice. The sheet is told in
// between, which enables its Apply button. Returning 1 keeps the same command from being handled a
// second time.
LONG_PTR ChoiceChanged(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  CtlTypeCommand(context, page, control, wParam, lParam);
  HWND window = PageWindowOf(page);
  SendMessageW(GetParent(window), PSM_CHANGED, WPARAM(window), 0);
  PageRefresh(context, page, 0);
  return 1;
}

// A choice that is not on the page, or has no node, is passed over without effect.
void RunChoiceRules(DriverContext *context, PageRecord *page, WORD choiceId) {
  const ItemControl *choice = PageControlById(context, page, choiceId);
  if (choice && choice->Node) MdRunRules(static_cast<const MdImKeyword *>(choice->Node), context);
}

// The items are read after the command has run, so the tests see the values it left behind. With
// the lock set, staple non-zero and punch 0, only the staple rules run; with the lock at 0,
// neither set does.
LONG_PTR FinishDefault(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  CtlTypeCommand(context, page, control, wParam, lParam);
  if (ItemGetValue(context, kItemDefaultDocumentLock)) {
    if (ItemGetValue(context, kItemStaple)) RunChoiceRules(context, page, kStapleChoice);
    if (ItemGetValue(context, kItemPunch)) RunChoiceRules(context, page, kPunchChoice);
  }
  return 1;
}

void MoveOnto(HWND dialog, int movedId, int targetId) {
  HWND moved = GetDlgItem(dialog, movedId), target = GetDlgItem(dialog, targetId);
  RECT r{};
  if (!moved || !target || !GetWindowRect(target, &r)) return;
  // GetWindowRect gives screen coordinates and MoveWindow wants those of the dialog. The count of
  // 2 treats the rectangle as two corner points: with the dialog's client area starting at (100,
  // 200), a left top corner of (150, 260) becomes (50, 60).
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
  MoveWindow(moved, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// A null control means the message is for the dialog itself. With a control, the switch goes by
// control id, and ids without a case may still be tray pictures, which the default branch offers
// to the table painter.
LONG_PTR InitPage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                  LPARAM lParam) {
  // A control's message is one of these or nothing for this page.
  if (control && message != WM_COMMAND && message != WM_PAINT && message != WM_ERASEBKGND && message != WM_PASTE)
    return 0;
  HWND dialog = PageWindowOf(page);
  if (!control) {
    // Done once, at the start of the dialog: on this one model, picture 2411 takes over the place
    // and size of 2540.
    if (message == WM_INITDIALOG && LONG(context->constants->slot[kMcModelNumber].value) == kMachineWithMovedTray)
      MoveOnto(dialog, 2411, 2540);
    return 0;
  }
  const WORD id = control->ControlId;
  const bool command = message == WM_COMMAND && LOWORD(wParam) == id;
  switch (id) {
    case 2160:
      if (!command) return 0;
      // When the refresh fails, the result flag is set before the message is shown. The button is
      // reported as handled in both cases.
      if (!BidiRefreshWithUi(context, dialog)) {
        DmSetBidiResultOn(context);
        BidiShowQueryMessage(context, dialog);
      }
      return 1;
    case 2112:
      if (command) {
        BidiRefreshVersions(context, dialog);
        JcExchangeChanged(context, 1);
      }
      // Unlike 2160 above, this button returns 0, so its ordinary command handling still follows.
      return 0;
    case 2152:
      if (command && HIWORD(wParam) == CBN_SELCHANGE) {
        HWND combo = static_cast<HWND>(control->Window);
        const LRESULT entry = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, WPARAM(entry), 0);
        const auto *item = reinterpret_cast<const ItemRuntimeDescriptor *>(control->Item);
        // The entry's data is the value it stands for. The comparison relies on the item still
        // holding the old value, so it must run before the choice is stored; picking the same
        // entry again gives no warning. The 0 returned below leaves the storing to the usual
        // handling.
        if (item && ULONG_PTR(data) != ItemGetValue(context, WORD(item->id))) UiWarnBox(context, dialog, kPrintAreaWarning);
      }
      return 0;
    case 2159:
      // Only the paint and erase messages paint a tray line: the other
      // messages skip the search for the pictures. The label still paints
      // itself: answered, it would stay invalid and be asked to paint again
      // without end.
      if (message != WM_PAINT && message != WM_ERASEBKGND) return 0;
      for (WORD picture : kTrayPictures) TrayLinePaintByTable(context, page, PageControlById(context, page, picture), message);
      return 0;
    case 2241:
      return message == WM_PASTE && PasteRefused(PasteRule::LettersDigits, 8);
    case 2570:
      if (command) {
        // The language has to be sent between the begin and end calls, which bracket the change.
        JobCtlBeginChange(context);
        JobCtlSendLanguage(context);
        JobCtlEndChange(context);
      }
      return 0;
    case 2877:
      if (message == WM_PAINT && IsWindowVisible(static_cast<HWND>(control->Window))) {
        HWND note = static_cast<HWND>(control->Window);
        WCHAR text[kTextChars + 1] = {}, shown[kTextChars + 1] = {};
        ResGetString(context, LetterRegionActive(context) ? kLetterRegionText : kOtherRegionText, text, kTextChars, TRUE);
        // The buffer holds as many characters as the text buffer. A shorter one would cut a long
        // note, the comparison would then differ on each paint, and the note would be set again
        // and again.
        GetWindowTextW(note, shown, int(std::size(shown)));
        // A new text repaints the note: setting the same one would paint forever.
        if (lstrcmpW(text, shown) != 0) SetWindowTextW(note, text);
      }
      return 0;
    default:
      // Controls without a case of their own get the table's answer as the result, while the loop
      // for 2159 ignores it.
      return TrayLinePaintByTable(context, page, control, message);
  }
}

// Tray-name edit n of the post-print dialog is 2193 + 2 (n - 1).
LONG_PTR PrintPostTrayName(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  const WORD id = control->ControlId;
  // The edits have the odd ids from 2193 to 2209, which makes nine trays. Id 2197 gives (2197 -
  // 2193) / 2 + 1 = tray 3, and 2209 gives tray 9; an even id such as 2194 is left alone.
  if (id < 2193 || id > 2209 || (id - 2193) % 2) return 0;
  const ULONG_PTR tray = (id - 2193) / 2 + 1;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Holds the tray whose name is being edited, or 0 for none. Windows sends the loss of focus
      // before the gain, so moving from tray 2 to tray 3 stores 0 and then 3. The 0 returned below
      // lets the edit control process the focus change itself.
      ItemSetValue(context, kItemPrintPostTrayNo, message == WM_SETFOCUS ? tray : 0);
      PageRefresh(context, page, 0);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) != id || HIWORD(wParam) != EN_CHANGE) return 0;
      CtlTypeCommand(context, page, control, wParam, lParam);
      // Must follow CtlTypeCommand, so that the output choices are rebuilt with the name just
      // typed.
      OutputChoicesRefresh(context);
      return 1;
    default:
      return 0;
  }
}

// Swaps the driver version for the time the dialog is open: at the start the real one is copied to
// the work area and the dummy takes its place in the item, and OK puts the real one back. The
// status list does not take part in this; it is built when it paints.
LONG_PTR VersionPage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam) {
  UiWorkArea *ui = UiWork(context);
  if (control) {
    if (control->ControlId == kVersionStatusList && message == WM_PAINT) StatusTextBuild(context, page, control);
    return 0;
  }
  if (!ui) return 0;
  if (message == WM_INITDIALOG) {
    // Room for eight characters and the terminator.
    WCHAR dummy[9] = {};
    IniGetString(u"common", u"DummyVersion", u"", dummy, 9, GetCommonIniPath(context));
    // An empty first character means that nothing is waiting to be put back. It is set before the
    // dummy is tested, so a copy from an earlier dialog cannot be restored when no dummy version
    // is configured.
    ui->keptDriverVersion[0] = 0;
    if (dummy[0]) {
      // The real version has to be copied before the dummy overwrites it in the item.
      ItemGetString(context, ItemFindDescriptor(context, kItemDriverVersion), ui->keptDriverVersion,
                    DWORD(std::size(ui->keptDriverVersion)));
      ItemTextSet(context, kItemDriverVersion, dummy);
    }
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK && ui->keptDriverVersion[0]) {
    ItemTextSet(context, kItemDriverVersion, ui->keptDriverVersion);
    // Marks the version as restored, so a further OK does not write it again.
    ui->keptDriverVersion[0] = 0;
  }
  return 0;
}

}  // namespace

// The command tests compare the low word of wParam with the control's own id, and the choices also
// require CBN_SELCHANGE, so other notifications of the same combo box, such as its list opening,
// fall through to 0.
LONG_PTR PrintTypePagesMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam) {
  switch (page->PageId) {
    case kPresetPage:
    case kBasicPage:
      if (control && message == WM_COMMAND && LOWORD(wParam) == control->ControlId && HIWORD(wParam) == CBN_SELCHANGE &&
          IsListedChoice(page->PageId, control->ControlId))
        return ChoiceChanged(context, page, control, wParam, lParam);
      return 0;
    case kFinishPage:
      // Without feature 2 the button returns 0 here and keeps its ordinary handling, with no
      // staple or punch rules run afterwards.
      if (control && control->ControlId == kFinishDefault && message == WM_COMMAND &&
          LOWORD(wParam) == kFinishDefault && CfgIsFeatureOn(kFeatureLocks))
        return FinishDefault(context, page, control, wParam, lParam);
      return 0;
    case kInitPage: return InitPage(context, page, control, message, wParam, lParam);
    case kPrintPostPage: return control ? PrintPostTrayName(context, page, control, message, wParam, lParam) : 0;
    case kVersionPage:
    case kVersion2Page: return VersionPage(context, page, control, message, wParam);
    case kUserCodePage:
      // The confirmation opens on top of the user-code page. The answer IDNO gives 1, which keeps
      // that page open for another try; other answers give 0 and the OK goes on.
      if (!control && message == WM_COMMAND && LOWORD(wParam) == IDOK)
        return SubDialogOpen(context, 4, kUserCodeConfirmPage, PageWindowOf(page)) == IDNO;
      return 0;
    case kPerfectBindPage:
      // A result other than 1 counts as not handled, as does a message without a control.
      return control && MarginFontControls(context, page, control, message, wParam, lParam) == 1;
    default:
      return 0;
  }
}
