/*
 * Ties control type numbers to their handlers in one table and routes a page's init, refresh,
 * command and message events through it. The page-level routes ask the hook chain first, with a
 * phase code or the message itself, and turn to the control's row when no hook has settled the
 * event. CtlInitControl has to come first for a control, as it puts the row's window procedure in
 * place and leaves the control in the window's user data. CtlTypeCommand and CtlTypeMessage go
 * straight to the row, without hooks or repaint, so callers that need those go through CtlCommand
 * and CtlMouseMessage.
 */
#include "ui/framework/control_types.h"

#include <algorithm>
#include <iterator>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/item_store.h"
#include "ui/framework/page_hooks.h"

namespace {

// A control id, unlike kSliderType, which is a type number; CtlMouseMessage compares it with
// ControlId.
constexpr WORD kPresetIconList = 2001;
constexpr WORD kSliderType = 84;

// Posting lets the running handler finish before the page paints. A missing page or page window is
// passed over.
void PostRepaint(const PageRecord *page) {
  if (page && page->PageWindow) PostMessageW(static_cast<HWND>(page->PageWindow), WM_PAINT, 0, 0);
}

}  // namespace

// The search order is the row order.
const ControlTypeRow kControlTypeTable[kControlTypeCount] = {
    {1, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {2, CtlChoiceNext, nullptr, CtlPictureRefresh, nullptr, nullptr, CtlWindowProc},
    {3, CtlChoiceNext, nullptr, CtlIconRefresh, nullptr, nullptr, CtlWindowProc},
    {4, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {5, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {6, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {21, nullptr, CtlButtonInit, CtlTextRefresh, CtlButtonCommand, CtlButtonMessage, CtlButtonWindowProc},
    {24, nullptr, CtlTwoLineButtonInit, CtlTextRefresh, CtlButtonCommand, CtlButtonMessage, CtlButtonWindowProc},
    {22, CtlCheckKey, nullptr, CtlCheckRefresh, CtlCheckCommand, nullptr, CtlWindowProc},
    {41, CtlRadioKey, nullptr, CtlRadioRefresh, CtlRadioCommand, nullptr, CtlWindowProc},
    {42, nullptr, CtlListInit, CtlListRefresh, CtlListCommand, nullptr, CtlWindowProc},
    {43, nullptr, CtlComboInit, CtlComboRefresh, CtlComboCommand, nullptr, CtlWindowProc},
    {44, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {45, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {46, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {47, nullptr, CtlDrawnListInit, nullptr, CtlListCommand, CtlDrawnListMessage, CtlWindowProc},
    {48, nullptr, CtlComboInit, CtlDrawnComboRefresh, CtlComboCommand, CtlDrawnComboMessage, CtlWindowProc},
    {49, nullptr, CtlDrawnListInit, nullptr, CtlListCommand, CtlCheckListMessage, CtlWindowProc},
    {50, nullptr, CtlPresetListInit, nullptr, CtlPresetListCommand, CtlPresetListMessage, CtlWindowProc},
    {61, nullptr, CtlTextEditInit, CtlTextEditRefresh, CtlTextEditCommand, nullptr, CtlWindowProc},
    {62, nullptr, CtlTextEditInit, CtlTextEditRefresh, CtlTextEditCommand, nullptr, CtlWindowProc},
    {63, nullptr, CtlNumberEditInit, CtlNumberEditRefresh, CtlNumberEditCommand, CtlNumberEditMessage, CtlWindowProc},
    {23, nullptr, CtlSpinInit, CtlSpinRefresh, nullptr, CtlSpinMessage, CtlWindowProc},
    {64, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {65, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {81, nullptr, CtlSpinInit, CtlSpinRefresh, nullptr, CtlSpinMessage, CtlWindowProc},
    {82, nullptr, CtlSliderInit, CtlScrollBarRefresh, nullptr, CtlSliderMessage, CtlWindowProc},
    {83, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {84, nullptr, CtlSliderInit, CtlSliderRefresh, nullptr, CtlSliderMessage, CtlWindowProc},
    {85, nullptr, CtlTrackbarInit, CtlTrackbarRefresh, nullptr, CtlTrackbarMessage, CtlWindowProc},
    {101, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {102, nullptr, nullptr, CtlTextRefresh, nullptr, nullptr, CtlWindowProc},
    {104, nullptr, CtlTabInit, nullptr, nullptr, CtlTabMessage, CtlWindowProc},
    {105, nullptr, CtlTreeInit, nullptr, nullptr, CtlTreeMessage, CtlWindowProc},
};

const ControlTypeRow *CtlTypeFind(WORD type) {
  // The first row of each type, by type: every routed message looks its
  // control's row up.
  static const struct Index {
    // Row number by type, -1 for none: type 21 stands in the seventh row, so row[21] is 6, and
    // row[7] stays -1. The 34 rows fit a signed char; a table of more than 128 would not.
    signed char row[256];
    Index() {
      std::fill(std::begin(row), std::end(row), -1);
      // Walks backwards so that, if a type had two rows, the earlier one would be written last and
      // win, just as in the linear search below.
      for (int i = kControlTypeCount - 1; i >= 0; --i)
        if (kControlTypeTable[i].Type < 256) row[kControlTypeTable[i].Type] = static_cast<signed char>(i);
    }
  } index;
  if (type < 256) return index.row[type] < 0 ? nullptr : &kControlTypeTable[index.row[type]];
  // Types of 256 and above lie outside the index and are searched for row by row.
  for (const ControlTypeRow &row : kControlTypeTable)
    if (row.Type == type) return &row;
  return nullptr;
}

LONG_PTR CtlInitControl(DriverContext *context, PageRecord *page, ItemControl *control) {
  if (!control) return 0;
  // A hook that answers 1 takes over the whole init: the window is then not subclassed here
  // either.
  if (CtlHookChain(context, page, control, kHookPhaseInit, 0, 0) == 1) return 0;
  const ControlTypeRow *row = CtlTypeFind(control->Type);
  if (!row) return 0;
  HWND window = static_cast<HWND>(control->Window);
  // Done once per control: a second pass would save the row's own procedure as the original and
  // lose the window's real one.
  if (row->WndProc && !control->SavedWndProc && window) {
    control->SavedWndProc = reinterpret_cast<void *>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(row->WndProc)));
    // This is the control's raw address, so the control must stay where it is as long as the
    // window may use it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  // Runs even when the window was missing or already subclassed, so init handlers may be called
  // again for the same control.
  return row->OnInit ? row->OnInit(context, page, control) : 0;
}

LONG_PTR CtlTypeRefresh(DriverContext *context, PageRecord *page, ItemControl *control) {
  if (!control) return 0;
  // Here a hook's 1 is passed on as the result, whereas in CtlInitControl it becomes 0. Other hook
  // answers let the type's refresh run.
  if (CtlHookChain(context, page, control, kHookPhaseRefresh, 0, 0) == 1) return 1;
  const ControlTypeRow *row = CtlTypeFind(control->Type);
  return row && row->OnRefresh ? row->OnRefresh(context, page, control) : 0;
}

LONG_PTR CtlTypeCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  const ControlTypeRow *row = control ? CtlTypeFind(control->Type) : nullptr;
  return row && row->OnCommand ? row->OnCommand(context, page, control, wParam, lParam) : 0;
}

// Any nonzero hook answer settles a command, unlike init and refresh, where only 1 does.
LONG_PTR CtlCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  LONG_PTR result = CtlHookChain(context, page, control, kHookPhaseCommand, wParam, lParam);
  // Hooks see the command whichever control it names, but the type's handler runs only for its
  // own: wParam 0x1000A names control 10 with notification code 1.
  if (!result && control && control->ControlId == LOWORD(wParam))
    result = CtlTypeCommand(context, page, control, wParam, lParam);
  if (result) PostRepaint(page);
  return result;
}

LONG_PTR CtlTypeMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (!control) return 0;
  // Slider clicks reach the handler through the control's own procedure.
  if (message == WM_LBUTTONDOWN && control->Type == kSliderType) return 0;
  const ControlTypeRow *row = CtlTypeFind(control->Type);
  return row && row->OnMessage ? row->OnMessage(context, page, control, message, wParam, lParam) : 0;
}

// Must keep step with the OnMessage handlers in the table: one that starts to act on another
// message needs its case here, or CtlRouteMayTake may answer false for it.
bool CtlTypeMayTake(UINT message) {
  switch (message) {
    case WM_KILLFOCUS:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_CHAR:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return true;
    default: return false;
  }
}

bool CtlRouteMayTake(DriverContext *context, UINT message) {
  return CtlTypeMayTake(message) || CtlHooksMayTakeControlMessage(context, message);
}

LONG_PTR CtlMouseMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (!control) return 0;
  // Returns ahead of the hook chain, so hooks do not see this click either.
  if (message == WM_RBUTTONDOWN && control->ControlId == kPresetIconList) return 0;
  // Stops when bit 0 is set and bit 1 clear: a CtlState of 1 or 5 ends here, 3 goes on.
  if ((control->CtlState & 0x3) == 1) return 0;
  LONG_PTR result = CtlHookChain(context, page, control, message, wParam, lParam);
  if (!result) result = CtlTypeMessage(context, page, control, message, wParam, lParam);
  // The three excepted messages arrive in the course of painting; a repaint posted for each would
  // bring on the next one without end.
  if (result && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
    PostRepaint(page);
  return result;
}

LONG_PTR CtlComboSelectByData(DriverContext *context, PageRecord *page, WORD controlId, LONG_PTR data) {
  auto *control = const_cast<ItemControl *>(GroupFindOptionByKey(context, page, controlId));
  if (!control) return 0;
  HWND combo = static_cast<HWND>(control->Window);
  const LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    // The first entry with matching data wins; entries after it are not looked at.
    if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) != data) continue;
    SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
    // CB_SETCURSEL does not notify the parent, so the command is made up: the high word 1 is
    // CBN_SELCHANGE. The low word is 0, not the control's id, so CtlCommand would turn it down;
    // the type's handler is called directly, without hooks or repaint. Its result may be 0 too, so
    // 0 does not prove that no entry matched.
    return CtlTypeCommand(context, page, control, 0x10000, 0);
  }
  return 0;
}

// The pointer returned still starts at the kind word, so a structure laid over it must have the
// kind as its first member.
const WORD *CtlGetTypeData(const ItemControl *control, WORD kind) {
  return control && control->TypeData && control->TypeData[0] == kind ? control->TypeData : nullptr;
}
