// The standard control classes: their styles, messages and notifications,
// with Windows' numbers.
#pragma once

#include <string>

#include "plat/window.h"

// BUTTON
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000;
// A check state from BM_GETCHECK or for BM_SETCHECK is one of the first three BST_ values;
// BM_GETSTATE adds the pushed and focus bits to it.
constexpr UINT BM_GETCHECK = 0xF0, BM_SETCHECK = 0xF1, BM_GETSTATE = 0xF2, BM_SETSTATE = 0xF3,
               BM_SETSTYLE = 0xF4, BM_CLICK = 0xF5, BM_GETIMAGE = 0xF6, BM_SETIMAGE = 0xF7;
// The check state is a number from 0 to 2 in the low two bits, while BST_PUSHED and BST_FOCUS are
// separate bits. Mask with 0x3 before comparing a state: a checked button with the focus gives
// 0x9, and 0x9 & 0x3 is BST_CHECKED.
constexpr UINT BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4, BST_FOCUS = 0x8;
// The notification code travels in the high word of WM_COMMAND's wParam, the control id in the low
// word. Codes are unique within one class at most: 1 is STN_DBLCLK, LBN_SELCHANGE and
// CBN_SELCHANGE alike, so a handler must know the control before it reads the code.
constexpr UINT BN_CLICKED = 0, BN_DBLCLK = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;

// STATIC
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4,
                SS_GRAYRECT = 0x5, SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_LEFTNOWORDWRAP = 0xC,
                SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10, SS_ETCHEDFRAME = 0x12,
                SS_TYPEMASK = 0x1F, SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000;
constexpr UINT STM_SETICON = 0x170, STM_GETICON = 0x171, STM_SETIMAGE = 0x172, STM_GETIMAGE = 0x173;
// A static control sends these when it has SS_NOTIFY. STN_CLICKED is 0, the same value as
// BN_CLICKED.
constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1;
constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;

// EDIT
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_NOHIDESEL = 0x100, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
// EM_LIMITTEXT and EM_SETLIMITTEXT are two names for 0xC5, so a switch can have a case for one of
// them but not both.
constexpr UINT EM_GETSEL = 0xB0, EM_SETSEL = 0xB1, EM_GETRECT = 0xB2, EM_GETMODIFY = 0xB8,
               EM_SETMODIFY = 0xB9, EM_GETLINECOUNT = 0xBA, EM_REPLACESEL = 0xC2, EM_GETLINE = 0xC4,
               EM_LIMITTEXT = 0xC5, EM_SETLIMITTEXT = 0xC5, EM_SETPASSWORDCHAR = 0xCC,
               EM_SETREADONLY = 0xCF, EM_GETPASSWORDCHAR = 0xD2, EM_GETLIMITTEXT = 0xD5;
// EN_UPDATE comes before the changed text is drawn, EN_CHANGE after it.
constexpr UINT EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400,
               EN_MAXTEXT = 0x501;

// LISTBOX
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_OWNERDRAWFIXED = 0x10, LBS_OWNERDRAWVARIABLE = 0x20,
                LBS_HASSTRINGS = 0x40, LBS_NOINTEGRALHEIGHT = 0x100;
constexpr UINT LB_ADDSTRING = 0x180, LB_INSERTSTRING = 0x181, LB_DELETESTRING = 0x182, LB_RESETCONTENT = 0x184,
               LB_SETSEL = 0x185, LB_SETCURSEL = 0x186, LB_GETSEL = 0x187, LB_GETCURSEL = 0x188,
               LB_GETTEXT = 0x189, LB_GETTEXTLEN = 0x18A, LB_GETCOUNT = 0x18B, LB_SELECTSTRING = 0x18C,
               LB_GETTOPINDEX = 0x18E, LB_FINDSTRING = 0x18F, LB_SETTOPINDEX = 0x197, LB_GETITEMRECT = 0x198,
               LB_GETITEMDATA = 0x199, LB_SETITEMDATA = 0x19A, LB_SETITEMHEIGHT = 0x1A0,
               LB_GETITEMHEIGHT = 0x1A1, LB_FINDSTRINGEXACT = 0x1A2;
// The focus codes differ from the combo box's: 4 is LBN_SETFOCUS here but CBN_KILLFOCUS there, so
// the two classes cannot share a handler that goes by number.
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;
// Signed, so that it compares equal to a message's LRESULT. Row data of -1 read with
// LB_GETITEMDATA looks the same as this error.
constexpr LRESULT LB_ERR = -1;

// COMBOBOX
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                CBS_OWNERDRAWVARIABLE = 0x20, CBS_AUTOHSCROLL = 0x40, CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200;
constexpr UINT CB_GETEDITSEL = 0x140, CB_LIMITTEXT = 0x141, CB_SETEDITSEL = 0x142, CB_ADDSTRING = 0x143,
               CB_DELETESTRING = 0x144, CB_GETCOUNT = 0x146, CB_GETCURSEL = 0x147, CB_GETLBTEXT = 0x148,
               CB_GETLBTEXTLEN = 0x149, CB_INSERTSTRING = 0x14A, CB_RESETCONTENT = 0x14B,
               CB_FINDSTRING = 0x14C, CB_SELECTSTRING = 0x14D, CB_SETCURSEL = 0x14E, CB_SHOWDROPDOWN = 0x14F,
               CB_GETITEMDATA = 0x150, CB_SETITEMDATA = 0x151, CB_GETDROPPEDCONTROLRECT = 0x152,
               CB_SETITEMHEIGHT = 0x153, CB_GETITEMHEIGHT = 0x154, CB_GETDROPPEDSTATE = 0x157,
               CB_FINDSTRINGEXACT = 0x158, CB_SETDROPPEDWIDTH = 0x160;
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
               CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;
constexpr LRESULT CB_ERR = -1;

// SCROLLBAR and trackbar
constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1;
constexpr UINT SBM_SETPOS = 0xE0, SBM_GETPOS = 0xE1, SBM_SETRANGE = 0xE2, SBM_GETRANGE = 0xE3,
               SBM_ENABLE_ARROWS = 0xE4, SBM_SETRANGEREDRAW = 0xE6;
constexpr UINT SBM_SETSCROLLINFO = 0xE9, SBM_GETSCROLLINFO = 0xEA;
// One bit per arrow; 0x3 greys both.
constexpr UINT ESB_ENABLE_BOTH = 0x0, ESB_DISABLE_BOTH = 0x3;
// SIF_ALL is range, page and position together (0x1 | 0x2 | 0x4); no bit here names nTrackPos.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_ALL = 0x7;
// SBM_SETSCROLLINFO (wParam: redraw) and SBM_GETSCROLLINFO: the fields the
// mask names. With a page the position reaches max - page + 1 at most.
struct SCROLLINFO {
  // The caller sets this to sizeof(SCROLLINFO), 28 bytes, before sending the message.
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  // Shortens the reach of the position: with a range of 0 to 99 and a page of 10, nPos goes up to
  // 99 - 10 + 1 = 90.
  UINT nPage;
  int nPos;
  int nTrackPos;
};
constexpr int SB_CTL = 2;
// The horizontal and vertical names share values, so one switch on the code serves WM_HSCROLL and
// WM_VSCROLL but cannot list both names of a pair.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
               SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
               SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr DWORD TBS_HORZ = 0x0, TBS_VERT = 0x2, TBS_AUTOTICKS = 0x1;
// Numbers from WM_USER up belong to the window class that receives them: TBM_GETPOS equals
// DM_GETDEFID, so sending it to a dialog instead of the trackbar asks a different question.
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_SETPOS = WM_USER + 5, TBM_SETRANGE = WM_USER + 6, TBM_SETRANGEMIN = WM_USER + 7,
               TBM_SETRANGEMAX = WM_USER + 8, TBM_SETTICFREQ = WM_USER + 20, TBM_SETPAGESIZE = WM_USER + 21,
               TBM_GETPAGESIZE = WM_USER + 22, TBM_SETLINESIZE = WM_USER + 23, TBM_GETLINESIZE = WM_USER + 24;
// Same numbers as SB_LINEUP to SB_ENDSCROLL, because a trackbar reports through the scroll
// messages too.
constexpr UINT TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
               TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

// Tab control
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4, TCM_DELETEITEM = TCM_FIRST + 8,
               TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETITEMRECT = TCM_FIRST + 10,
               TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12, TCM_ADJUSTRECT = TCM_FIRST + 40,
               TCM_GETITEMW = TCM_FIRST + 60, TCM_SETITEMW = TCM_FIRST + 61, TCM_INSERTITEMW = TCM_FIRST + 62;
// The bits are the tab control's own: TCIF_PARAM is 0x8, while TVIF_PARAM and LVIF_PARAM are 0x4.
constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8;
// Notification codes are negative numbers held in an unsigned field, hence the cast: UINT(-551) is
// 0xFFFFFDD9. The changing code comes before the switch and can refuse it, the changed code after
// it.
constexpr UINT TCN_SELCHANGE = UINT(-551), TCN_SELCHANGING = UINT(-552);
// The mask names the fields that count in a call. To read a text, pszText points to the caller's
// buffer and cchTextMax gives its size in characters.
struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// Tree view
PLAT_HANDLE(HTREEITEM);
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1, TVM_EXPAND = TV_FIRST + 2, TVM_GETCOUNT = TV_FIRST + 5,
               TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11, TVM_INSERTITEMW = TV_FIRST + 50,
               TVM_GETITEMW = TV_FIRST + 62, TVM_SETITEMW = TV_FIRST + 63;
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_CARET = 0x9;
// TVE_TOGGLE has the bits of both other values, so compare the whole value; testing for TVE_EXPAND
// with & would also match a toggle.
constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
constexpr UINT TVIS_SELECTED = 0x2, TVIS_EXPANDED = 0x20;
// Here the changed code is the lower number (-451), the reverse of the tab control's pair.
constexpr UINT TVN_SELCHANGEDW = UINT(-451), TVN_SELCHANGINGW = UINT(-450);
// These three are markers, not items, and must not be used where a real item is expected. They are
// const rather than constexpr because a reinterpret_cast is not allowed in a constant expression.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(-0xFFFF);
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(-0xFFFE);
struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  // Names the bits of state that count: state and stateMask both TVIS_EXPANDED (0x20) leave
  // TVIS_SELECTED out of the request.
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
struct TVINSERTSTRUCTW {
  // TVI_ROOT makes a top-level item.
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
struct NMTREEVIEWW {
  // First member, so the NMHDR pointer that WM_NOTIFY carries can be cast to the whole structure
  // once the code is known.
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
struct NMTRBTHUMBPOSCHANGING;  // not used

// List view (SysListView32), report style: columns, rows with a text and
// row data, a selection state; owner-drawn rows through WM_DRAWITEM.
constexpr DWORD LVS_REPORT = 0x1, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_OWNERDRAWFIXED = 0x400,
                LVS_NOSORTHEADER = 0x8000;
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8, LVM_DELETEALLITEMS = LVM_FIRST + 9,
               LVM_GETNEXTITEM = LVM_FIRST + 12, LVM_GETITEMRECT = LVM_FIRST + 14,
               LVM_DELETECOLUMN = LVM_FIRST + 28, LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
               LVM_SETCOLUMNWIDTH = LVM_FIRST + 30, LVM_SETITEMSTATE = LVM_FIRST + 43,
               LVM_GETITEMSTATE = LVM_FIRST + 44, LVM_GETITEMW = LVM_FIRST + 75, LVM_SETITEMW = LVM_FIRST + 76,
               LVM_INSERTITEMW = LVM_FIRST + 77, LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
// LVNI_ALL is 0 and so cannot be tested as a bit; the other two narrow the search.
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8;
// Goes into the left field of the rectangle passed with LVM_GETITEMRECT, which the answer then
// overwrites.
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVN_ITEMCHANGED = UINT(-101);
constexpr UINT ODT_LISTVIEW = 102;
struct LVITEMW {
  UINT mask;
  int iItem;
  // Column 0 is the row's own text; higher numbers are the further columns.
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
};
// LVN_ITEMCHANGED: the row, its new and old states and its row data.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  // Compare with uNewState to see what changed: old 0x1 and new 0x3 mean that a focused row has
  // just become selected.
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};

extern "C" {
// SB_CTL only: a SCROLLBAR control's arrows on (ESB_ENABLE_BOTH) or grey
// (ESB_DISABLE_BOTH); FALSE for any other window or bar.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);
}

namespace plat::ui {

// Read-back of a tree view for tests: one line per item, indented two
// blanks per level, "[+]" for an expanded item with children, "*" for the
// selection.
std::u16string TreeViewDump(HWND tree);

// Read-back of a list view for tests: the column headings and widths
// ("Tray|60 Size|60"), then one line per row, its text, "=" and its row
// data, "*" for a selected row.
std::u16string ListViewDump(HWND list);

}  // namespace plat::ui
