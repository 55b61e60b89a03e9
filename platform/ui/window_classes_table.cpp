// The system's window classes, one row each; later work adds rows.
#include "window_internal.h"

// Describes the system's window classes as constant rows and hands them out as an array with its
// length. The class lookup turns each row into a record, so a new row needs no other registration,
// only a window procedure declared above the table.
extern "C" LRESULT DefDlgProcW(HWND, UINT, WPARAM, LPARAM);

namespace plat::ui {

LRESULT ButtonWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewWindowProc(HWND, UINT, WPARAM, LPARAM);

namespace {

// With 8-byte pointers the three named slots fill bytes 0 to 23, which leaves 8 spare.
constexpr int kDialogExtra = 32;  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER and spare

// A last column of 0 leaves the class without a brush, so DefWindowProcW does not erase its
// background.
const SystemClassRow kRows[] = {
    {u"#32770", DefDlgProcW, 0x8 /* CS_DBLCLKS */, kDialogExtra, IDC_ARROW, 0},
    {u"BUTTON", ButtonWindowProc, 0x8, 0, IDC_ARROW, 0},
    {u"STATIC", StaticWindowProc, 0, 0, IDC_ARROW, 0},
    {u"EDIT", EditWindowProc, 0x8, 0, IDC_IBEAM, 0},
    {u"LISTBOX", ListBoxWindowProc, 0x8, 0, IDC_ARROW, 0},
    {u"COMBOBOX", ComboBoxWindowProc, 0x8, 0, IDC_ARROW, 0},
    {u"SCROLLBAR", ScrollBarWindowProc, 0x8, 0, IDC_ARROW, 0},
    {u"msctls_trackbar32", TrackbarWindowProc, 0, 0, IDC_ARROW, 0},
    {u"SysTabControl32", TabWindowProc, 0, 0, IDC_ARROW, 0},
    {u"Shell_TrayWnd", DefWindowProcW, 0, 0, IDC_ARROW, 0},  // the taskbar, placed by tests
    {u"SysTreeView32", TreeViewWindowProc, 0x8, 0, IDC_ARROW, COLOR_WINDOW + 1},
    {u"SysListView32", ListViewWindowProc, 0x8, 0, IDC_ARROW, COLOR_WINDOW + 1},
};

}  // namespace

// The length is taken from the array itself and follows added rows. The count pointer must not be
// null.
const SystemClassRow *SystemClasses(size_t *count) {
  *count = sizeof kRows / sizeof kRows[0];
  return kRows;
}

// A stock object, which callers need not delete.
HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace plat::ui
