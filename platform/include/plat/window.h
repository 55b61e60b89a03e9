// Windows and messages of the headless window system: window records with
// their slots, classes and subclassing, sending and the per-thread queue,
// focus, capture, cursors, timers on the machine's clock, metrics.
// Message numbers and style bits are Windows' own: callers use them as codes.
#pragma once

#include "plat/base.h"
#include "plat/gdi.h"
#include "plat/ui_types.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;

// A pointer type of its own, so a child's control id passed as CreateWindowExW's menuOrId needs an
// explicit cast, as does an HMENU going where an HWND is expected.
PLAT_HANDLE(HMENU);

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The mask drops everything above bit 15, including the upper half of a 64-bit WPARAM or a sign
// extension. For 0x00030005 this gives 5 and HIWORD gives 3.
constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Each half is cut to 16 bits before joining, so a negative low part cannot spill into the high
// one: (-1, 2) packs to 0x0002FFFF. The join is made in an unsigned DWORD, so with a 64-bit LPARAM
// (-1, -1) becomes 0xFFFFFFFF, which does not compare equal to -1.
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
// Going through SHORT restores the sign that packing cut off: 0x0002FFFF reads back as x = -1, y =
// 2. Plain LOWORD would give 65535, which matters for points left of or above a client area, as
// during capture.
constexpr int GET_X_LPARAM(LPARAM l) { return int(SHORT(LOWORD(uintptr_t(l)))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return int(SHORT(HIWORD(uintptr_t(l)))); }
// The number itself becomes the pointer's value, so the result must not be dereferenced or
// measured as a string; test with IS_INTRESOURCE first. Ids above 65535 lose their upper bits.
inline LPCWSTR MAKEINTRESOURCEW(UINT id) { return reinterpret_cast<LPCWSTR>(uintptr_t(WORD(id))); }
// A null pointer passes this test too, as the number 0, so code that treats null differently has
// to check for it before.
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Size and position stand in the reverse order of CreateWindowExW's parameters (cy, cx, y, x), so
// a positional initialiser written in call order would swap them without a compile error.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// A class used for dialogs needs cbWndExtra of at least DLGWINDOWEXTRA, or the DWLP_ slots would
// lie outside the window's extra bytes.
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

// The record BeginPaint fills has to reach the matching EndPaint unchanged, since it carries the
// DC being handed back.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Notifications with more data put this record first, so a WM_NOTIFY handler reads code through an
// NMHDR pointer and then casts to the larger type. As code is unsigned, the negative numbers of
// common controls must be compared as UINT.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};

// Both an input and an answer: the WM_MEASUREITEM handler reads the type and ids and writes
// itemWidth and itemHeight back.
struct MEASUREITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemWidth, itemHeight;
  ULONG_PTR itemData;
};
struct DRAWITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemAction, itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
// Bits, like the ODS_ states below, so test them with &; the ODT_ types above are plain numbers
// (ODT_COMBOBOX is 3, not listbox plus menu).
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
constexpr UINT ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8, ODS_FOCUS = 0x10,
               ODS_COMBOBOXEDIT = 0x1000;

// Messages.
enum : UINT {
  // The seven WM_CTLCOLOR messages run without a gap from 0x0132 to 0x0138, and each right-button
  // message is its left-button counterpart plus 3, so range checks and offsets work on them.
  // Numbers from WM_USER up to WM_APP belong to the window class that defines them and can mean
  // different things to different classes.
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021, WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C, WM_DELETEITEM = 0x002D, WM_SETFONT = 0x0030, WM_GETFONT = 0x0031,
  WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E, WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B,
  WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_GETDLGCODE = 0x0087,
  WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115, WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F,
  WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
  WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
  WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_CAPTURECHANGED = 0x0215, WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303, WM_PRINTCLIENT = 0x0318, WM_THEMECHANGED = 0x031A, WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// Hit-test answers.
constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2;

// Mouse key state bits of wParam.
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8;

// Virtual keys the system uses.
enum : UINT {
  // Letters and digits have no names here because their key codes are the ASCII values of 'A' to
  // 'Z' and '0' to '9'. VK_MENU is the Alt key.
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F4 = 0x73,
};

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_CLIPSIBLINGS = 0x04000000,
                WS_CLIPCHILDREN = 0x02000000, WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000,
                WS_DLGFRAME = 0x00400000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000,
                WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000,
                WS_TABSTOP = 0x00010000;
// These bits belong in exStyle and GWL_EXSTYLE and must not be mixed with the WS_ bits: 0x10000 is
// WS_EX_CONTROLPARENT here but WS_TABSTOP in the ordinary style.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x1, WS_EX_TOPMOST = 0x8, WS_EX_TRANSPARENT = 0x20,
                WS_EX_TOOLWINDOW = 0x80, WS_EX_CLIENTEDGE = 0x200, WS_EX_CONTEXTHELP = 0x400,
                WS_EX_CONTROLPARENT = 0x10000, WS_EX_STATICEDGE = 0x20000;

// Window slots.
constexpr int GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, GWLP_ID = -12,
              GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21;
// A dialog's own slots (its extra bytes).
constexpr int DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16;
// The three dialog slots are 8 bytes apart, so the last one, at 16, ends at byte 24, inside these
// 30. A dialog class that adds its own extra bytes should place them from this offset on.
constexpr int DLGWINDOWEXTRA = 30;

// Show, position and relation codes.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_SHOWNA = 8;
// The SWP_NO flags switch parts of SetWindowPos off, so flags of 0 move, resize and restack the
// window at once, using every argument.
constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOREDRAW = 0x8,
               SWP_NOACTIVATE = 0x10, SWP_SHOWWINDOW = 0x40, SWP_HIDEWINDOW = 0x80;
// Being null, this means that a null insertAfter raises the window; leaving the order alone takes
// SWP_NOZORDER. The other three are marker values for the same argument, not windows to send
// messages to.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
               GW_CHILD = 5;
constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
constexpr UINT RDW_INVALIDATE = 0x1, RDW_ERASE = 0x4, RDW_ALLCHILDREN = 0x80, RDW_UPDATENOW = 0x100;

// Metrics and colours the system asks for.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
              SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8,
              SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15,
              SM_CXHSCROLL = 21, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50;

// Stock cursors (integer resources of the system).
constexpr UINT IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_HAND = 32649;

extern "C" {
ATOM RegisterClassExW(const WNDCLASSEXW *cls);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// With a null instance the system classes are searched too; lpfnWndProc is
// the class's own procedure, never a subclass.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW *out);
int GetClassNameW(HWND window, LPWSTR name, int capacity);

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL EnableWindow(HWND window, BOOL enable);
// For a popup this answers the owner rather than a parent; GetAncestor with GA_PARENT follows true
// parents alone.
HWND GetParent(HWND window);
HWND GetAncestor(HWND window, UINT flags);
HWND GetWindow(HWND window, UINT relation);
// Looks among the direct children, so a control nested in a child page has to be asked for through
// that page.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetDesktopWindow();
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Returns the slot's former value, which a subclass must keep when it replaces GWLP_WNDPROC so
// that it can forward messages. A former value of 0 looks the same as a failure.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// LONG has 32 bits, so pointer-sized slots such as GWLP_WNDPROC or GWLP_USERDATA need the LongPtr
// calls; these two suit style bits and ids.
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND window, LPCWSTR name);
HANDLE RemovePropW(HWND window, LPCWSTR name);

BOOL SetWindowTextW(HWND window, LPCWSTR text);
// The capacity counts characters including the terminator, so a buffer for the whole text needs
// GetWindowTextLengthW plus 1.
int GetWindowTextW(HWND window, LPWSTR text, int capacity);
int GetWindowTextLengthW(HWND window);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity);
// A result of 0 is either the number 0 or text that is no number; *translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

BOOL GetWindowRect(HWND window, LPRECT rect);  // screen coordinates
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// A null window stands for the screen. A RECT can be mapped as two points, since its four LONGs
// have the layout of two POINTs.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Subclass procedures call the procedure they replaced through this; calling DefWindowProcW
// instead would skip the class's own behaviour.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so a pointer in lParam must not refer to a local of the
// caller, as it may with SendMessageW.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);
BOOL PeekMessageW(MSG *msg, HWND window, UINT first, UINT last, UINT removeFlags);
// WM_QUIT makes this return FALSE, which ends the usual loop; PeekMessageW reports that message
// like others, so a loop built on it must check for WM_QUIT itself.
BOOL GetMessageW(MSG *msg, HWND window, UINT first, UINT last);
// Returns when the thread's queue holds a message; FALSE when none can
// ever come.
BOOL WaitMessage();
// Belongs before DispatchMessageW in a loop: it turns key presses into WM_CHAR, without which edit
// controls get no typed text.
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageW(const MSG *msg);

HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetCapture(HWND window);
HWND GetCapture();
BOOL ReleaseCapture();
// The top bit marks a key held down, so a held key gives a negative SHORT; the lowest bit is the
// toggle state.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// An icon of a resource library ([icon <id>], its image drawn opaque);
// one handle per module and id, never destroyed by the caller. Null for
// the system's own icons.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// A picture of a resource library by number or name, as a bitmap of the
// display's kind; null (ERROR_RESOURCE_NAME_NOT_FOUND) when there is none.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT *rect);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT *rect, void *region, UINT flags);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Validates the update region, so a WM_PAINT handler that skips it leaves the window dirty and is
// asked to paint again. Pair it with EndPaint, and GetDC with ReleaseDC.
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

int GetSystemMetrics(int index);
BOOL MessageBeep(UINT type);

// The in-process clipboard: one text in CF_UNICODETEXT, as a global memory
// block; CF_TEXT hands out its ANSI form, made when asked for.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// On success the block belongs to the clipboard and the caller must not free it. Call it between
// OpenClipboard and CloseClipboard, after EmptyClipboard.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle stays the clipboard's property: copy the text out before CloseClipboard and do not
// free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
}

constexpr UINT CF_TEXT = 1, CF_UNICODETEXT = 13;

namespace plat::ui {
// Which clipboard call fails next, until set back to None: the opening, or
// the fetch of the text in any format.
enum class ClipboardFailure { None, Open, Data };
void ClipboardFailWith(ClipboardFailure failure);
}  // namespace plat::ui
