// The page procedure's commands: help, the sheet's OK, the preset-save
// commands, the end of a dialog with its page rules, and every other
// command offered to the controls.
#include "data/model_tables.h"
#include "model/md_text.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/handles.h"
#include "plat/propsheet.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/control_types.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/page_services.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"

namespace {

// Item numbers under which ItemGetOptionId and ItemSetByOptionId read and write a setting. Four of
// them are what PresetIconChosen carries across a preset change, and kItemPresetNo holds the
// chosen preset as an option id.
constexpr WORD kItemDefaultSource = 13;
constexpr WORD kItemColor = 15;
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemOutputTray = 53;
constexpr WORD kItemMediaType = 54;
constexpr DWORD kMaskSaveIntoCurrent = 0x10000000;
constexpr DWORD kMaskSavePending = 0x800000;
constexpr DWORD kMaskFreeSizesLoaded = 0x4000000;
constexpr DWORD kFlagSaveButton = 0x2000000;
constexpr DWORD kHookEventDialogEnd = 25;
constexpr WORD kCmdHelp = 9;
constexpr UINT kStringNameEmpty = 10031;
constexpr UINT kStringNameTaken = 10024;
constexpr UINT kStringOverwrite = 10032;
constexpr UINT kStringBadFile = 10043;

// Handed to the hooks by address from the sender's stack, so a receiver may read it during the
// broadcast but must not keep the pointer. Both page and control can be null.
struct DialogEndEvent {
  const PageRecord *page;
  ItemControl *control;
  DWORD command;
};

// A null page gives null, so callers need to test only the result. The cast removes the const of
// the lookup, because the callers pass the control on to functions that change it.
ItemControl *ControlById(DriverContext *context, PageRecord *page, WORD id) {
  return page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, id)) : nullptr;
}

// The buffer starts zeroed, so a string that is not loaded shows as an empty box. The result is
// the button pressed, which the overwrite question compares with IDYES.
int Box(DriverContext *context, HWND owner, UINT stringId, UINT type) {
  WCHAR text[1025] = {};
  ResGetString(context, stringId, text, 1025, FALSE);
  return MessageBoxW(owner, text, GetPrinterNameCached(context), type);
}

// Preset option ids start at 119: id 119 is index 0 and id 122 is index 3. The cast comes before
// the subtraction, so an id below 119 gives a negative index, which SavePreset treats as no preset
// chosen yet.
long PresetIndex(DriverContext *context) { return long(ItemGetOptionId(context, kItemPresetNo)) - 119; }

// Save as a new preset: the name must be given and free (or the user says
// to overwrite the preset that has it). True when it may go on.
bool NewPresetNameAccepted(DriverContext *context, HWND window) {
  // The name is read into the shared text buffer of the work area. It is emptied first, so that a
  // read that writes nothing counts as an empty name and not as older text.
  WCHAR *name = context->work->textBuffer;
  name[0] = 0;
  ItemGetTextByControlId(context, 2145, name, 1025);
  if (!name[0]) {
    Box(context, window, kStringNameEmpty, MB_OK | MB_ICONWARNING);
    return false;
  }
  // Index 0 is refused without asking whether it is writable, and so is a preset that cannot be
  // written. A negative result passes this test and the next one, and the name is accepted.
  const int n = PresetFindByName(context, name, int(PresetIndex(context)));
  if (n == 0 || (n >= 0 && !PresetIsWritable(context, n))) {
    Box(context, window, kStringNameTaken, MB_OK | MB_ICONWARNING);
    return false;
  }
  // Finding the current preset itself needs no question. After a Yes the selection moves to the
  // preset found, for example index 3 as id 122, so that the save that follows writes there and
  // not to the preset chosen before.
  if (n > 0 && n != PresetIndex(context)) {
    if (Box(context, window, kStringOverwrite, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(n + 119));
  }
  return true;
}

// Runs the checks, then the confirmation, then the writing, and returns FALSE on every path. A
// non-null flagged means that a control of the page started the save; the sheet is then not told
// to close afterwards.
INT_PTR SavePreset(DriverContext *context, PageRecord *page, HWND window, WORD command, ItemControl *flagged) {
  const bool current = command == kCmdSavePreset;
  // Set before the page check so that the check runs with the mask on; a refusal takes it off
  // again.
  if (current) ChangeMaskSet(context, kMaskSaveIntoCurrent);
  if (PageCheckRefused(context, page)) {
    ChangeMaskClear(context, kMaskSaveIntoCurrent);
    PageRefresh(context, page, 0);
    return FALSE;
  }
  if (!current && !NewPresetNameAccepted(context, window)) {
    CtlHookChain(context, page, flagged, kMsgValueRefused, 0, 0);
    return FALSE;
  }
  if (current && SubDialogOpen(context, 4, 1032, window) == IDCANCEL) return FALSE;
  HCURSOR before = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)));
  // An id of 119 or more names an existing preset, whose file is only made sure of. A lower id
  // means that a new entry has to be appended to the list under a free file name.
  if (ItemGetOptionId(context, kItemPresetNo) >= 119) {
    PresetEnsureUserFile(context, int(PresetIndex(context)));
  } else {
    WCHAR file[260] = {}, name[1026] = {}, comment[514] = {};
    RstNextUserFile(context, file);
    // Every user file name is taken: the save is refused.
    if (!file[0]) {
      SetCursor(before);
      return FALSE;
    }
    if (const char *n = PresetNameBuffer(context)) StrAnsiToWide(name, n, 1026);
    if (const char *c = PresetCommentBuffer(context)) StrAnsiToWide(comment, c, 514);
    SetListAppend(context, file, name, comment);
    // The count already includes the entry just appended, so the last index is one less: with a
    // count of 5 the id is 123, which PresetIndex turns back into 4.
    ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(PresetGetCount(context) + 118));
  }
  // The index is taken before the choices are refreshed and written back after it, so the
  // selection ends at this preset whatever the refresh does to it. Names are saved for indexes 1
  // to 15 only.
  const long n = PresetIndex(context);
  if (n > 0 && n < 16) PresetSaveNames(context, int(n));
  PresetChoicesRefresh(context);
  ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(n + 119));
  // The OK is posted, not sent, so that it runs after this save has restored the cursor and
  // refreshed the page. PageOnCommand then turns it into a press of the sheet's OK button.
  if (!flagged) {
    ChangeMaskClear(context, kMaskSavePending);
    PostMessageW(window, WM_COMMAND, kCmdPressOk, 0);
  }
  SetCursor(before);
  PageRefresh(context, page, 0);
  return FALSE;
}

// Page 1023 needs a bitmap file; the other page that comes here needs an existing file whose last
// four characters match the page's filter. True means refused: the user has been told and the
// acceptance set by EndDialogCommand is withdrawn.
bool FileRuleRefuses(DriverContext *context, PageRecord *page, HWND window) {
  WCHAR path[1025] = {};
  bool good = true;
  if (page->PageId == 1023) {
    ItemGetTextByControlId(context, 2341, path, 1025);
    HANDLE file = nullptr;
    good = FileIsBmp(path, &file) != 0;
    // FileIsBmp can hand back an open handle, whatever its answer, and closing it falls to this
    // caller.
    if (file) CloseHandle(file);
  } else {
    ItemGetTextByControlId(context, 2586, path, 1025);
    size_t length = 0;
    while (path[length]) ++length;
    // The length test must stand before the pointer arithmetic, since a shorter path would put the
    // pointer before the buffer. For "x.abc" the length is 5 and the filter gets ".abc".
    good = UiFileExists(path) && length >= 4 && FileMatchesFilter(page, path + length - 4);
  }
  if (good) return false;
  Box(context, window, kStringBadFile, MB_OK | MB_ICONWARNING);
  context->work->dialogAccepted = 0;
  return true;
}

// The preset list's duplicate check: true when the dialog stays open.
bool DuplicatePresetKeepsOpen(DriverContext *context, PageRecord *page, HWND window) {
  // A negative answer means no duplicate. Otherwise it is the index of the preset to correct: its
  // row is selected, its name is marked for retyping, and the list control takes the value index
  // plus 119.
  const int i = PresetCheckDuplicate(context, window, -1);
  if (i < 0) return false;
  ItemControl *list = ControlById(context, page, 2139);
  if (list && list->Window) SendMessageW(static_cast<HWND>(list->Window), LB_SETCURSEL, WPARAM(i), 0);
  if (HWND edit = GetDlgItem(window, 2145)) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
  }
  PresetSelect(context, i);
  if (list) {
    ItemSetByControl(context, list, ULONG_PTR(i + 119));
    CtlOnValueChange(context, page, list, ULONG_PTR(i + 119), 0);
  }
  PageRefresh(context, page, 1);
  context->work->dialogAccepted = 0;
  return true;
}

// Closes a page in a fixed order: pending conflicts, the control's own check, the acceptance flag,
// the rules of the page, then the release of the windows. Each refusal returns before the release,
// so the page stays usable.
INT_PTR EndDialogCommand(DriverContext *context, PageRecord *page, HWND window, WORD command) {
  const bool ok = command == IDOK;
  ItemControl *control = ControlById(context, page, command);
  // In this state page 1011 treats every closing command as OK, so the OK control is the one
  // checked; the page's case below also accepts the result.
  if (page && page->PageId == 1011 && StateGetFlagB(context) == 1) control = ControlById(context, page, IDOK);
  if (ok) {
    // Moving the focus makes the field being edited lose it at once, and its handler may post a
    // conflict message. If one is waiting the dialog stays open, and the message is left in the
    // queue for PageDialogProc to show.
    if (HWND button = GetDlgItem(window, IDOK)) SetFocus(button);
    MSG pending{};
    if (PeekMessageW(&pending, window, kMsgConflictLater, kMsgConflictLater, PM_NOREMOVE)) return FALSE;
  }
  if (control && CtlOnValueChange(context, page, control, 0, 0)) {
    PageRefresh(context, page, 0);
    return FALSE;
  }
  // Cancel and No count as refusal; OK, Yes and Close count as acceptance. The page rules below
  // can still overrule this.
  context->work->dialogAccepted = (command == IDCANCEL || command == IDNO) ? 0 : 1;
  const WORD pageId = page ? page->PageId : 0;
  const void *node = control ? control->Node : nullptr;
  const WORD refreshKind = control ? control->RefreshKind : 0;
  switch (pageId) {
    case 1041:
      if (ok) CtlApplyNodeChange(context, page, node, refreshKind);
      break;
    case 1017:
      if (ok) {
        CtlApplyNodeChange(context, page, node, refreshKind);
        FreeSizeSaveAll(context);
        UiRefreshKind(context, 1);
        PaperChoicesRefresh(context);
      } else {
        // Any answer but OK drops the edited sizes by loading them again; the loaded mask is
        // cleared first, so the load does not start with it set.
        ChangeMaskClear(context, kMaskFreeSizesLoaded);
        FreeSizeLoadAll(context);
      }
      break;
    case 1011:
      if (ok || StateGetFlagB(context) == 1) {
        context->work->dialogAccepted = 1;
        TrayChoicesRefresh(context);
        OutputChoicesRefresh(context);
      }
      break;
    case 1007:
      // The close button must really receive the focus, so that the field being edited is left
      // first. If it cannot, the command counts as handled and the dialog stays open.
      if (command == IDCLOSE) {
        HWND close = GetDlgItem(window, IDCLOSE);
        if (close) SetFocus(close);
        if (!close || GetFocus() != close) return TRUE;
      }
      if (DuplicatePresetKeepsOpen(context, page, window)) return FALSE;
      break;
    case 1023: case 1037:
      if (ok && FileRuleRefuses(context, page, window)) return FALSE;
      break;
    default: {
      DialogEndEvent event{page, control, command};
      HookBroadcastEvent(context, kHookEventDialogEnd, &event);
    }
  }
  // The page records outlive their windows. Clearing the handles makes later messages skip these
  // controls, as the loop in PageOnCommand does for a null Window.
  if (page) {
    page->PageWindow = nullptr;
    for (int i = 0; page->Controls && i < page->ControlCount; ++i) page->Controls[i].Window = nullptr;
  }
  if (FilePageIsNotDialog(page)) {
    EndDialog(window, command);
    return TRUE;
  }
  return FALSE;
}

// A preset chosen in the preset icon list keeps the tray, media, output
// tray and colour of the settings.
void PresetIconChosen(DriverContext *context, PageRecord *page) {
  ItemControl *icons = ControlById(context, page, 2001);
  // The narrowing also rejects negative indexes: id 118 gives -1, which becomes 65535 and fails
  // the test against 16.
  const WORD n = WORD(PresetIndex(context));
  if (!icons || n >= 16) return;
  const WORD kept[] = {kItemDefaultSource, kItemMediaType, kItemOutputTray, kItemColor};
  ULONG_PTR values[4];
  // PresetSelect may overwrite these four settings, so they are read before it and written back
  // after it, in the same order.
  for (int i = 0; i < 4; ++i) values[i] = ItemGetOptionId(context, kept[i]);
  PresetSelect(context, n);
  for (int i = 0; i < 4; ++i) ItemSetByOptionId(context, kept[i], values[i]);
  CtlApplyNodeChange(context, page, icons->Node, icons->RefreshKind);
}

}  // namespace

// The model flag chooses between HTML help and WinHelp. A page without an HTML topic shows
// nothing, while WinHelp gets the low 16 bits of the page's help id.
void PageShowHelp(DriverContext *context, PageRecord *page, HWND window) {
  if (!page) return;
  if (UiModelFlag0(context)) {
    if (LPCWSTR topic = HelpTopicFind(page->PageHelpId)) UiHtmlHelp(window, topic, 0, 0);
    return;
  }
  WinHelpW(window, UiHelpFilePath(context), HELP_CONTEXT, ULONG_PTR(page->PageHelpId & 0xFFFF));
}

// Runs the value check on a temporary control that carries only the page's keyword. A refusal is
// either a result of 1 or a cleared dialogAccepted, so the flag is set to 1 beforehand and its old
// value restored afterwards. Without a keyword nothing is refused.
bool PageCheckRefused(DriverContext *context, PageRecord *page) {
  WorkArea &w = *context->work;
  const DWORD saved = w.dialogAccepted;
  w.dialogAccepted = 1;
  ItemControl pseudo{};
  pseudo.Node = page && page->PageSymbol ? MdFindKeywordBySymbol(context, WORD(page->PageSymbol)) : nullptr;
  const bool refused = (pseudo.Node && CtlOnValueChange(context, page, &pseudo, 0, 0) == 1) || w.dialogAccepted == 0;
  w.dialogAccepted = saved;
  return refused;
}

INT_PTR PageOnCommand(DriverContext *context, PageRecord *page, HWND window, WPARAM wParam, LPARAM lParam) {
  const WORD command = LOWORD(wParam);
  UiWorkArea *ui = UiWork(context);
  TipHide(context, nullptr, window, 0, 0);
  ItemControl *flagged = ControlById(context, page, command);
  // Only a control with the save flag is kept. It is used after the switch, so a fixed command
  // wins over a flagged control with the same id.
  if (flagged && !(flagged->CtlFlags & kFlagSaveButton)) flagged = nullptr;
  switch (command) {
    case kCmdContextHelp:
      // The target was stored by ShowHelpMenu when the menu opened, because the menu command
      // itself does not say which control was clicked.
      if (ui) ContextHelpShow(window, static_cast<HWND>(ui->helpMenuTarget), WM_CONTEXTMENU);
      return FALSE;
    case kCmdPressOk: PostMessageW(GetParent(window), PSM_PRESSBUTTON, PSBTN_OK, 0); return FALSE;
    case kCmdHelp: PageShowHelp(context, page, window); return FALSE;
    case kCmdSavePreset: case kCmdSaveNewPreset: return SavePreset(context, page, window, command, nullptr);
    case IDOK: case IDCANCEL: case IDYES: case IDNO: case IDCLOSE:
      return EndDialogCommand(context, page, window, command);
  }
  if (flagged) return SavePreset(context, page, window, kCmdSavePreset, flagged);
  if (!page) return FALSE;
  // Controls are asked in table order and the first that returns 1 ends the search. The sheet is
  // told of a change only when an item is marked as changed, which enables its Apply button.
  for (int i = 0; page->Controls && i < page->ControlCount; ++i) {
    ItemControl &c = page->Controls[i];
    if (!c.Window || CtlCommand(context, page, &c, wParam, lParam) != 1) continue;
    if (page->PageId == 1001) PresetIconChosen(context, page);
    if (ItemChangeMarksAny(context)) SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
    PageRefresh(context, page, 0);
    return TRUE;
  }
  return FALSE;
}
