// The stamps-and-fonts row's hooks: which page goes where, the stamp
// buttons' enable states, the page pictures' overlays, and the
// header/footer dialog without the rows this model does not offer.
#include "ui/pages/stamp_module.h"

#include <algorithm>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/item_store.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Receives the hook row's messages and events and sends each to the code for its page or event
// kind. StampModuleMessage routes by page id, and a return of 0 means not handled.
// StampModuleEvent answers two event codes, the enable state of the stamp buttons and the overlays
// of a page picture. MarginLayout rearranges the header/footer dialog when its page starts.
constexpr WORD kPageEdit = 1003;
constexpr WORD kPageStampChar = 1022;
constexpr WORD kPageStampImage = 1023;
constexpr WORD kPageMargin = 1024;
constexpr WORD kPageOverlay = 1037;
constexpr WORD kPageCopyProtect = 4017;

constexpr WORD kStampList = 2089;
constexpr WORD kButtonDelete = 2406;
constexpr WORD kStampCreators[] = {2091, 2092, 2407};
constexpr int kFixedStamps = 5;
// NewOrChange in stamp_list.cpp tests kStampListLimit for itself, so the two limits have to agree.
constexpr int kStampLimit = 32;

constexpr UINT kPageInit = 272;
constexpr WORD kMarginMarker = 3199;
constexpr WORD kMarginUnit = 2505;
constexpr WORD kMarginUnitAnchor = 2664;
constexpr WORD kMarginMovedButtons[] = {IDOK, IDCANCEL, 9, 2357};

HWND Item(HWND dialog, int id) { return dialog ? GetDlgItem(dialog, id) : nullptr; }

// A control's rectangle in its dialog's client coordinates.
bool ClientRect(HWND dialog, HWND control, RECT *rect) {
  if (!control || !GetWindowRect(control, rect)) return false;
  UiRectScreenToClient(dialog, rect);
  return true;
}

void MoveTo(HWND control, int x, int y) { SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }

// Disables the delete button while a fixed stamp or nothing is selected, and the creating buttons
// once the list is full. It only ever disables: otherwise the event's handled mark and the
// control's state stay as they came. Other controls get 0.
DWORD ControlStateQuery(DriverContext *context, HookControlEnableEvent *event) {
  if (!event || !event->control) return 0;
  const WORD id = event->control->ControlId;
  const bool creator = std::find(std::begin(kStampCreators), std::end(kStampCreators), id) != std::end(kStampCreators);
  if (id != kButtonDelete && !creator) return 0;
  const ItemControl *list = PageControlById(context, event->page, kStampList);
  HWND window = list ? static_cast<HWND>(list->Window) : nullptr;
  if (!window) return 1;
  // With no selection CB_GETCURSEL gives -1, which is below 5 and so disables deleting as well.
  const bool disable = id == kButtonDelete ? SendMessageW(window, CB_GETCURSEL, 0, 0) < kFixedStamps
                                           : SendMessageW(window, CB_GETCOUNT, 0, 0) >= kStampLimit;
  if (disable) {
    // Replaces bits 2 and 3 and keeps the rest: 0x9 becomes 0x5. The low two bits must survive,
    // since Delete in stamp_list.cpp reads them.
    event->control->CtlState = WORD((event->control->CtlState & ~0xCu) | 0x4u);
    event->handled = 1;
  }
  return 1;
}

}  // namespace

void UiRectScreenToClient(HWND window, RECT *rect) {
  if (!rect) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ScreenToClient(window, &corners[0]);
  ScreenToClient(window, &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Takes the marker control's top as the new line for the buttons. Without the marker nothing is
// moved. A second run finds the buttons already on that line and shrinks the dialog no further.
void MarginLayout(PageRecord *page) {
  HWND dialog = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  RECT marker{};
  if (!ClientRect(dialog, Item(dialog, kMarginMarker), &marker)) return;
  // The unwanted controls are shrunk to one pixel at the marker, not hidden or destroyed.
  for (int id = 3181; id <= 3195; ++id)
    if (HWND c = Item(dialog, id)) SetWindowPos(c, nullptr, marker.left, marker.top, 1, 1, SWP_NOZORDER);
  for (int id : {3198, 3209})
    if (HWND c = Item(dialog, id)) SetWindowPos(c, nullptr, marker.left, marker.top, 1, 1, SWP_NOZORDER);
  // The rows between the marker and the buttons are gone: the buttons
  // move up by their height and the dialog shrinks by as much.
  LONG collapsed = 0;
  for (WORD id : kMarginMovedButtons) {
    RECT r{};
    if (!ClientRect(dialog, Item(dialog, id), &r)) continue;
    // The largest distance moved counts: with the marker at 200 and buttons at 260, the buttons go
    // to 200 and the dialog loses 60. A button above the marker cannot make this negative.
    collapsed = std::max(collapsed, r.top - marker.top);
    MoveTo(Item(dialog, id), r.left, marker.top);
  }
  RECT unit{}, anchor{};
  if (ClientRect(dialog, Item(dialog, kMarginUnit), &unit) && ClientRect(dialog, Item(dialog, kMarginUnitAnchor), &anchor))
    MoveTo(Item(dialog, kMarginUnit), unit.left, anchor.top);
  RECT frame{}, parentFrame{};
  if (!GetWindowRect(dialog, &frame)) return;
  HWND parent = GetParent(dialog);
  // Without a parent the dialog keeps its own corner; otherwise it goes to the parent's.
  if (!parent || !GetWindowRect(parent, &parentFrame)) parentFrame = frame;
  SetWindowPos(dialog, nullptr, parentFrame.left, parentFrame.top, frame.right - frame.left,
               frame.bottom - frame.top - collapsed, SWP_NOZORDER);
}

LONG_PTR StampModuleMessage(DriverContext *context, void *pageRecord, void *controlRecord, UINT message,
                            ULONG_PTR wParam, LONG_PTR lParam, void *) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  auto *control = static_cast<ItemControl *>(controlRecord);
  if (!context || !page) return 0;
  // The page offers a command to each of its controls in turn: only the
  // control that sent it handles it.
  if (message == WM_COMMAND && control && LOWORD(wParam) != control->ControlId) return 0;
  switch (page->PageId) {
    case kPageEdit:
    case kPageStampChar:
    case kPageStampImage:
    case kPageOverlay: return StampListControls(context, page, control, message, wParam, lParam);
    case kPageMargin:
      // The page's own start message comes without a control; 0 is returned even after the layout
      // is done.
      if (!control) {
        if (message == kPageInit) MarginLayout(page);
        return 0;
      }
      return MarginFontControls(context, page, control, message, wParam, lParam);
    case kPageCopyProtect:
      if (!control) return 0;
      return CopyProtectFontControls(context, page, control, message, wParam, lParam);
    default: return 0;
  }
}

DWORD StampModuleEvent(DriverContext *context, DWORD code, void *record, void *) {
  if (!context || !record) return 0;
  // The type behind record depends on the code, so it is cast only once the code is known.
  if (code == HOOK_EVT_CONTROL_ENABLE) return ControlStateQuery(context, static_cast<HookControlEnableEvent *>(record));
  if (code != HOOK_EVT_PICTURE_OVERLAY) return 0;
  auto *event = static_cast<HookPictureOverlayEvent *>(record);
  // While a control's pictures are composed off screen the overlay goes
  // there, or the copy to the control would cover it.
  const UiWorkArea *ui = UiWork(context);
  HDC dc = ui && ui->offscreenDC ? static_cast<HDC>(ui->offscreenDC) : static_cast<HDC>(event->dc);
  // The event's anchorX and anchorY are passed as the picture's width and height. The copy guard
  // is drawn second and so lies over the stamp where they meet.
  PreviewDrawStamp(context, event->control, event->anchorX, event->anchorY, dc, event->rect);
  PreviewDrawCopyGuard(context, event->control, event->anchorX, event->anchorY, dc, event->rect);
  return 1;
}
