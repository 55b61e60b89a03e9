// Property sheets: pages and sheets (CreatePropertySheetPageW,
// PropertySheetW) and the records of the common property-sheet host
// ("compstui.dll", an in-process module of the system directory).
#pragma once

#include "plat/window.h"

// Gives the layouts and numbers by which pages, sheets and the common host talk to each other. A
// filled page record becomes an opaque handle through CreatePropertySheetPageW, and PropertySheetW
// takes a header that points either to page records or to such handles. The common host works the
// other way round: it calls a sheet function with a reason code, and that function adds its pages
// through the callback carried in the same record. Callers fill these records directly, so field
// order and sizes are part of the contract.
struct PSP;
using HPROPSHEETPAGE = PSP *;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, struct PROPSHEETPAGEW *);
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

// 96 bytes, as the pages are filled. With PSP_DLGINDIRECT, pResource
// points to a plat::DialogTemplate.
struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const void *pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT *pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
};
// With 8-byte pointers, two DWORDs and five 8-byte slots put lParam at 8 + 5 * 8 = 48; a field
// added or resized before it stops the build here.
static_assert(sizeof(PROPSHEETPAGEW) == 96 && offsetof(PROPSHEETPAGEW, lParam) == 48);

// 96 bytes, as the sheets are filled.
struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  // PSH_PROPSHEETPAGE in dwFlags selects ppsp, an array of nPages records; without it phpage is
  // read as an array of nPages handles.
  union {
    const PROPSHEETPAGEW *ppsp;
    HPROPSHEETPAGE *phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
  union {
    HBITMAP hbmWatermark;
    LPCWSTR pszbmWatermark;
  };
  HPALETTE hplWatermark;
  union {
    HBITMAP hbmHeader;
    LPCWSTR pszbmHeader;
  };
};
// nPages ends at byte 44, so 4 bytes of padding precede the start-page union at 48 and ppsp lands
// at 56.
static_assert(sizeof(PROPSHEETHEADERW) == 96 && offsetof(PROPSHEETHEADERW, ppsp) == 56);

constexpr DWORD PSP_DEFAULT = 0x0, PSP_DLGINDIRECT = 0x1, PSP_USETITLE = 0x8, PSP_HASHELP = 0x20;
// Page and sheet flags reuse the same bits: 0x8 is PSP_USETITLE in a page but PSH_PROPSHEETPAGE in
// a header, so the two sets must not be mixed.
constexpr DWORD PSH_DEFAULT = 0x0, PSH_PROPTITLE = 0x1, PSH_USEICONID = 0x4, PSH_PROPSHEETPAGE = 0x8,
                PSH_USESTARTPAGE = 0x40, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200,
                PSH_NOCONTEXTHELP = 0x2000000;

// The NMHDR must stay first, since a WM_NOTIFY receiver reads the code through it before treating
// the record as a PSHNOTIFY.
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

// Codes count down from -200 as unsigned values: PSN_FIRST is 0xFFFFFF38 and PSN_APPLY, two lower,
// 0xFFFFFF36.
constexpr UINT PSN_FIRST = UINT(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0, PSN_KILLACTIVE = PSN_FIRST - 1, PSN_APPLY = PSN_FIRST - 2,
               PSN_RESET = PSN_FIRST - 3, PSN_HELP = PSN_FIRST - 5, PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr LONG_PTR PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_REMOVEPAGE = WM_USER + 102, PSM_ADDPAGE = WM_USER + 103,
               PSM_CHANGED = WM_USER + 104, PSM_RESTARTWINDOWS = WM_USER + 105,
               PSM_REBOOTSYSTEM = WM_USER + 106, PSM_CANCELTOCLOSE = WM_USER + 107,
               PSM_QUERYSIBLINGS = WM_USER + 108, PSM_UNCHANGED = WM_USER + 109, PSM_APPLY = WM_USER + 110,
               PSM_PRESSBUTTON = WM_USER + 113, PSM_GETTABCONTROL = WM_USER + 116,
               PSM_GETCURRENTPAGEHWND = WM_USER + 118, PSM_SETTITLEW = WM_USER + 120;
constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;
// Both are positive, so a caller that compares PropertySheetW's result with 1 alone misses an OK
// that also asks for a restart.
constexpr int ID_PSRESTARTWINDOWS = 2, ID_PSREBOOTSYSTEM = 3;
// Control ids of the sheet's own windows.
constexpr int IDC_SHEET_TABS = 0x3020, IDC_SHEET_APPLY = 0x3021;

extern "C" {
HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW *page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// >= 1 when closed with OK (2 or 3 when a page asked for a restart), 0 for
// Cancel, -1 on failure.
INT_PTR PropertySheetW(const PROPSHEETHEADERW *header);
}

// The common property-sheet host's records.
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

// hComPropSheet is the first argument pfnComPropSheet expects, and Reason tells the sheet function
// which step it is called for.
struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
static_assert(sizeof(PROPSHEETUI_INFO) == 48 && offsetof(PROPSHEETUI_INFO, Result) == 40);

using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO *info, LPARAM lParam);

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 40);

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
static_assert(sizeof(SETRESULT_INFO) == 24);

constexpr WORD PROPSHEETUI_REASON_INIT = 0, PROPSHEETUI_REASON_GET_INFO_HEADER = 1,
               PROPSHEETUI_REASON_DESTROY = 2, PROPSHEETUI_REASON_SET_RESULT = 3,
               PROPSHEETUI_REASON_GET_ICON = 4;
constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x2, PSUIHDRF_PROPTITLE = 0x4;
constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0, CPSFUNC_ADD_PROPSHEETPAGEW = 1, CPSFUNC_SET_HSTARTPAGE = 7,
               CPSFUNC_GET_PAGECOUNT = 8, CPSFUNC_SET_RESULT = 9;
constexpr LONG CPSUI_CANCEL = 0, CPSUI_OK = 1;
// Failure is non-zero like CPSUI_OK, so compare against the named values instead of testing for
// zero.
constexpr LONG ERR_CPSUI_GETLASTERROR = -1;

using PFNCOMMONPROPSHEETUI = LONG (*)(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM param, DWORD *result);

