// Spins (types 23 and 81), the plain scroll bar's refresh (type 82) and the
// trackbar (type 85): each moves one number item within its keyword's
// range. A spin writes its item directly; the partner edit runs the rules
// when it is refreshed or left.
#include <algorithm>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/controls.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/units.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"

namespace {

// Marks a control whose item is a length: the window then holds display units and the item stored
// units, with a conversion each way.
constexpr DWORD kLengthFlag = 0x80000000;
constexpr WORD kScrollKind = 3;
// Range for a spin whose node has no numeric record; it is not converted, even for a length.
constexpr int kSpinMinimum = -100, kSpinMaximum = 100;
constexpr int kTrackMinimum = 0, kTrackMaximum = 200;
constexpr DWORD kEventSpinLength = 43;
constexpr DWORD kEventSpinRange = 46;

bool IsLength(const ItemControl *control) { return (control->CtlFlags & kLengthFlag) != 0; }
bool Disabled(const ItemControl *control) { return ((control->CtlState >> 2) & 0x3) != 0; }
HWND WindowOf(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }
// Takes the low 32 bits as signed. The handlers write through DWORD, so -1 is stored as 0xFFFFFFFF
// and reads back here as -1.
LONG ValueOf(DriverContext *context, const ItemRuntimeDescriptor *item) {
  return LONG(DWORD(ItemReadOptionId(context, item)));
}

}  // namespace

int UiArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

ScrollSteps CtlScrollSteps(const ItemControl *control, int defaultPage) {
  const WORD *data = CtlGetTypeData(control, kScrollKind);
  // Steps given without a track picture are ignored. A spin passes 0 as its default page, so page
  // commands then leave it where it is.
  if (data && data[3]) return {int(data[1]), int(data[2])};
  return {1, defaultPage};
}

WORD CtlScrollPicture(const ItemControl *control) {
  const WORD *data = CtlGetTypeData(control, kScrollKind);
  return data ? data[3] : 0;
}

// Both results are zeroed first, so a window that does not answer yields an empty range, not stray
// values.
void CtlScrollRange(HWND window, int *minimum, int *maximum) {
  *minimum = *maximum = 0;
  SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
}

// Works one way only: a control that is enabled again does not get its window enabled here.
void CtlScrollDisableWindow(const ItemControl *control) {
  HWND window = WindowOf(control);
  if (window && Disabled(control) && IsWindowEnabled(window)) EnableWindow(window, FALSE);
}

// The range is settled in steps: the defaults, the keyword's limits, their conversion to display
// units for a length, and last the hook modules' word.
LONG_PTR CtlSpinInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND window = WindowOf(control);
  if (!window) return 0;
  LONG low = kSpinMinimum, high = kSpinMaximum;
  if (const MdImNumeric *record = MdNumericOfNode(control->Node)) {
    low = record->minimum;
    high = record->maximum;
    if (IsLength(control)) SizeControlDisplayLimits(context, control, &low, &high);
  }
  // The maximum comes before the minimum in this event. The modules see the limits already
  // converted, and their own are taken only if they set valid to exactly 1.
  HookControlLimitsEvent event{control, high, low, 0};
  HookBroadcastEvent(context, kEventSpinRange, &event);
  if (event.valid == 1) {
    high = LONG(event.maximum);
    low = LONG(event.minimum);
  }
  SendMessageW(window, SBM_SETRANGE, WPARAM(low), LPARAM(high));
  // The refresh sets the position, so it has to follow the range: a scroll bar clips its position
  // to the range it has at that moment.
  CtlTypeRefresh(context, page, control);
  return 0;
}

// Brings the bar in line with the item. For a length the limits are worked out again, so that a
// change of display unit since the last call also reaches the range.
LONG_PTR CtlSpinRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? WindowOf(control) : nullptr;
  if (!window) return 0;
  LONG position = ValueOf(context, item);
  if (IsLength(control)) {
    int low = 0, high = 0;
    CtlScrollRange(window, &low, &high);
    LONG shownLow = low, shownHigh = high;
    // The range is sent only when it differs from the window's, and before the position, which
    // would else be clipped to the old limits.
    if (SizeControlDisplayLimits(context, control, &shownLow, &shownHigh) && (shownLow != low || shownHigh != high))
      SendMessageW(window, SBM_SETRANGE, WPARAM(shownLow), LPARAM(shownHigh));
    position = ItemGetDisplayLength(context, 0, position);
  }
  SendMessageW(window, SBM_SETPOS, WPARAM(position), TRUE);
  CtlScrollDisableWindow(control);
  return 0;
}

LONG_PTR CtlSpinMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  HWND window = WindowOf(control);
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (message != WM_VSCROLL || !window || reinterpret_cast<HWND>(lParam) != window || Disabled(control) || !item)
    return 0;
  // Only the page step is used below; line commands move the spin by 1 whatever the type data
  // says.
  const ScrollSteps steps = CtlScrollSteps(control, 0);
  long long position = LONG(SendMessageW(window, SBM_GETPOS, 0, 0));
  switch (LOWORD(DWORD(wParam))) {
    // The upper arrow raises the number, the reverse of a scroll bar, where a line up lowers the
    // position.
    case SB_LINEUP: position += 1; break;
    case SB_LINEDOWN: position -= 1; break;
    case SB_PAGEUP: position += steps.page; break;
    case SB_PAGEDOWN: position -= steps.page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = SHORT(HIWORD(DWORD(wParam))); break;
    default: break;
  }
  int low = 0, high = 0;
  CtlScrollRange(window, &low, &high);
  // The sum is kept in 64 bits until it is clamped, so a step from the end of the range cannot
  // overflow. In a range of 0 to 100, a line up at 100 stays at 100.
  LONG value = LONG(std::clamp<long long>(position, low, std::max(low, high)));
  if (IsLength(control)) {
    HookControlValueEvent event{control, value};
    // Sent before the conversion, so the modules see the new length in display units. The event's
    // value is not read back.
    HookBroadcastEvent(context, kEventSpinLength, &event);
    value = ItemSetDisplayLength(context, 0, value);
  }
  ItemWriteByOptionId(context, item, ULONG_PTR(DWORD(value)));
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  if (control->BuddyId) {
    const ItemControl *buddy = GroupFindOptionByKey(context, page, control->BuddyId);
    // Posted, not sent, so the partner edit repaints after this message is done, when the item
    // already holds the new value.
    if (buddy && buddy->Window) PostMessageW(static_cast<HWND>(buddy->Window), WM_PAINT, 0, 0);
  }
  // Tells the property sheet that this page has unsaved changes.
  if (pageWindow) SendMessageW(GetParent(pageWindow), PSM_CHANGED, reinterpret_cast<WPARAM>(pageWindow), 0);
  return 1;
}

// Unlike CtlSliderRefresh, this neither mirrors the position nor paints anything; the window draws
// itself.
LONG_PTR CtlScrollBarRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? WindowOf(control) : nullptr;
  if (!window) return 0;
  SendMessageW(window, SBM_SETPOS, WPARAM(ValueOf(context, item)), TRUE);
  CtlScrollDisableWindow(control);
  return 0;
}

LONG_PTR CtlTrackbarInit(DriverContext *context, PageRecord *, ItemControl *control) {
  HWND window = WindowOf(control);
  if (!window) return 0;
  LONG low = kTrackMinimum, high = kTrackMaximum;
  if (const MdImNumeric *record = MdNumericOfNode(control->Node)) {
    low = record->minimum;
    high = record->maximum;
  }
  // Both limits are packed into one parameter, 16 bits each, so they must fit in that width. The
  // range goes before the position, which the trackbar clips to it.
  SendMessageW(window, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
  if (const ItemRuntimeDescriptor *item = ControlItem(context, control))
    SendMessageW(window, TBM_SETPOS, TRUE, LPARAM(ValueOf(context, item)));
  return 0;
}

LONG_PTR CtlTrackbarRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? WindowOf(control) : nullptr;
  if (window) SendMessageW(window, TBM_SETPOS, TRUE, LPARAM(ValueOf(context, item)));
  return 0;
}

LONG_PTR CtlTrackbarMessage(DriverContext *context, PageRecord *, ItemControl *control, UINT message, WPARAM,
                            LPARAM lParam) {
  HWND window = WindowOf(control);
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (message != WM_HSCROLL || !window || reinterpret_cast<HWND>(lParam) != window || !item) return 0;
  // The trackbar has already moved its thumb when this message arrives, so the new value is read
  // from the window and the scroll code is not needed.
  const LONG value = LONG(SendMessageW(window, TBM_GETPOS, 0, 0));
  ItemWriteByOptionId(context, item, ULONG_PTR(DWORD(value)));
  return 1;
}
