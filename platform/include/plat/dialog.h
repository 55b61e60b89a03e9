// Dialogs from the templates of resource libraries, message boxes, popup
// menus and help calls. Modal loops take their input from the script
// driver (plat/ui_script.h): nothing here ever waits for a person.
#pragma once

#include <string>
#include <vector>

#include "plat/resource_file.h"
#include "plat/window.h"

constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
              IDCLOSE = 8, IDHELP = 9, IDTRYAGAIN = 10, IDCONTINUE = 11;

constexpr DWORD DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CONTROL = 0x400, DS_CENTER = 0x800;
constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;
constexpr UINT DC_HASDEFID = 0x534B;
constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8,
                  DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40,
                  DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;

// Message boxes.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
               MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6, MB_TYPEMASK = 0xF,
               MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
               MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
               MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000,
               MB_TASKMODAL = 0x2000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;

// Menus.
constexpr UINT MF_STRING = 0x0, MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10,
               MF_SEPARATOR = 0x800, MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_UNCHECKED = 0x0,
               MF_ENABLED = 0x0;
constexpr UINT TPM_LEFTALIGN = 0x0, TPM_LEFTBUTTON = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100;

// Help.
constexpr UINT HELP_CONTEXT = 0x1, HELP_QUIT = 0x2, HELP_CONTENTS = 0x3, HELP_CONTEXTPOPUP = 0x8,
               HELP_FINDER = 0xB, HELP_WM_HELP = 0xC, HELP_CONTEXTMENU = 0xA;

extern "C" {
// The template is a resource of the instance (an integer resource or
// "#<n>"). A modeless dialog's procedure may be null.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG *msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int capacity, UINT flags);
// The choice comes from the script; with TPM_RETURNCMD it is returned,
// otherwise WM_COMMAND is posted to the owner. 0 when dismissed.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void *params);

// Recorded (plat::ui::HelpCalls) and nothing shown.
BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);
}

namespace plat::ui {

// A dialog from a template record (the resource calls end here).
HWND DialogCreateIndirect(const DialogTemplate &tmpl, HINSTANCE instance, HWND parent, DLGPROC proc,
                          LPARAM param);

}  // namespace plat::ui

namespace plat::ui {

// Every message box shown, in order.
struct MessageBoxRecord {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT style = 0;
  int answer = 0;
};
const std::vector<MessageBoxRecord> &MessageBoxLog();

// Every help call (WinHelpW, the HTML-help control), in order.
struct HelpCallRecord {
  std::string kind;  // "WinHelp" or "HtmlHelp"
  HWND window = nullptr;
  std::u16string file;
  UINT command = 0;
  ULONG_PTR data = 0;
  // WinHelp's help array ({control id, help id} pairs up to the zero pair)
  // of HELP_WM_HELP and HELP_CONTEXTMENU, copied.
  std::vector<DWORD> helpIds;
};
const std::vector<HelpCallRecord> &HelpCalls();
void HelpCallAdd(const HelpCallRecord &call);
// Every MessageBeep's sound type, in order.
const std::vector<UINT> &BeepLog();
void BeepAdd(UINT type);
// Forgets the message boxes, help calls and beeps recorded so far.
void DialogLogsReset();

}  // namespace plat::ui
