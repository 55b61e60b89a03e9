// A property page's first message: the page bound to its context, the
// sheet's OK turned into preset-save buttons for the preset-edit sheet, and
// every child hidden until the page is laid out.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/resource_strings.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/property_pages.h"

namespace {

// The first two bits each ask for a save button. The third is set once the buttons are in place,
// and the page's apply handler reads it to turn an apply into a save command.
constexpr DWORD kMaskSaveCurrent = 0x80000000;
constexpr DWORD kMaskSaveNew = 0x40000000;
constexpr DWORD kMaskSavePending = 0x800000;
constexpr UINT kStringSave = 372;
constexpr UINT kStringSaveNew = 373;

// Applications that cannot live with subclassed child controls, by the
// title of their main window. None is known to this build.
constexpr LPCWSTR kOwnProcApps[] = {nullptr};

// Giving the button a new id also means GetDlgItem no longer finds it under its old one, which
// PresetSaveButtons relies on.
void Caption(DriverContext *context, HWND button, UINT stringId, WORD id) {
  WCHAR text[256] = {};
  ResGetString(context, stringId, text, 256, FALSE);
  SetWindowTextW(button, text);
  SetWindowLongPtrW(button, GWLP_ID, id);
}

// With one save bit set, OK itself becomes that button. With both set, a second button is made for
// "save" and OK becomes "save new". Each bit is cleared once handled.
void PresetSaveButtons(DriverContext *context, HWND page) {
  HWND sheet = GetParent(page);
  // After the first run OK no longer carries IDOK, so a later page of the same sheet finds nothing
  // here and leaves without widening the button again.
  HWND ok = sheet ? GetDlgItem(sheet, IDOK) : nullptr;
  if (!ok) return;
  RECT r = UiChildRect(sheet, ok);
  // OK grows by a third and keeps its right edge: 75 wide ending at 300 becomes 100 wide starting
  // at 200.
  const int width = (r.right - r.left) * 4 / 3, height = r.bottom - r.top;
  const int left = r.right - width;
  MoveWindow(ok, left, r.top, width, height, TRUE);
  DWORD mask = ChangeMaskGet(context);
  if ((mask & kMaskSaveCurrent) && (mask & kMaskSaveNew)) {
    HWND cancel = GetDlgItem(sheet, IDCANCEL);
    const RECT c = cancel ? UiChildRect(sheet, cancel) : RECT{left + width, r.top, 0, 0};
    // The default-button bit is dropped from the copied style so that the sheet does not get two
    // default buttons.
    const DWORD style = DWORD(GetWindowLongPtrW(ok, GWL_STYLE)) & ~DWORD(BS_DEFPUSHBUTTON);
    WCHAR text[256] = {};
    ResGetString(context, kStringSave, text, 256, FALSE);
    HWND second = CreateWindowExW(DWORD(GetWindowLongPtrW(ok, GWL_EXSTYLE)), u"BUTTON", text, style,
                                  left - (c.left - left), c.top, width, height, sheet,
                                  reinterpret_cast<HMENU>(uintptr_t(kCmdSavePreset)), nullptr, nullptr);
    if (second) {
      // The new button takes over OK's window procedure and the user data that goes with it. The
      // font needs its own message, since a new control starts with the system font.
      SetWindowLongPtrW(second, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
      SetWindowLongPtrW(second, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
      SendMessageW(second, WM_SETFONT, SendMessageW(ok, WM_GETFONT, 0, 0), TRUE);
    }
    ChangeMaskClear(context, kMaskSaveCurrent);
  }
  // The mask is read again because the branch above may have cleared the "save" bit. In that case
  // OK falls to the else branch and becomes "save new".
  mask = ChangeMaskGet(context);
  if (mask & kMaskSaveCurrent) {
    Caption(context, ok, kStringSave, kCmdSavePreset);
    ChangeMaskClear(context, kMaskSaveCurrent);
  } else {
    Caption(context, ok, kStringSaveNew, kCmdSaveNewPreset);
    ChangeMaskClear(context, kMaskSaveNew);
  }
  ChangeMaskSet(context, kMaskSavePending);
  RestoreChildWindowProcs(context, sheet);
}

}  // namespace

void UiAppSpecialCaseNoop(DriverContext *, DWORD) {}

void RestoreChildWindowProcs(DriverContext *context, HWND window) {
  bool found = false;
  // A null title has to be skipped: FindWindowW takes null as matching any window.
  for (LPCWSTR title : kOwnProcApps)
    if (title && FindWindowW(nullptr, title)) found = true;
  if (!found) {
    UiAppSpecialCaseNoop(context, 0);
    return;
  }
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[48] = {};
    GetClassNameW(child, name, 48);
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    // A null instance looks the class up among the system's own. A child whose class is not found
    // there keeps its present procedure.
    if (GetClassInfoExW(nullptr, name, &cls))
      SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cls.lpfnWndProc));
  }
}

// Only WM_INITDIALOG gets extra work here, and it too ends in PageDialogProc. Its lParam is the
// sheet's page record, whose own lParam carries the driver context.
INT_PTR PageDialogEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return PageDialogProc(window, message, wParam, lParam);
  const auto *record = reinterpret_cast<const PROPSHEETPAGEW *>(lParam);
  auto *context = record ? reinterpret_cast<DriverContext *>(record->lParam) : nullptr;
  if (context) {
    // The template is an integer resource id held in a pointer, so its low word is the id of the
    // page.
    context->activePageId = ULONG_PTR(uintptr_t(record->pszTemplate) & 0xFFFF);
    if (ChangeMaskGet(context) & (kMaskSaveCurrent | kMaskSaveNew)) PresetSaveButtons(context, window);
  }
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ShowWindow(child, SW_HIDE);
  // PageDialogProc receives the context in place of the page record, or null when there was none.
  return PageDialogProc(window, message, wParam, reinterpret_cast<LPARAM>(context));
}
