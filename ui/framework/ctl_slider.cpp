// The drawn slider (type 84) and the plain scroll bar (type 82) that share
// its handlers: a scroll bar with a minus and a plus button, an optional
// picture on its track and, for a mirrored slider, the low end at the
// right. While a button is pressed an overlay shows it pressed.
#include <algorithm>
#include <cstdint>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr WORD kSliderType = 84;
// Range and page size for a control whose node has no numeric record.
constexpr int kSliderMinimum = 0, kSliderMaximum = 200, kSliderPage = 20;
// The distance of a page command when the type data names no track picture; it is separate from
// the page size above.
constexpr int kSliderPageStep = 10;
constexpr DWORD kEventMirrored = 58;
constexpr DWORD kFrameRaised = 2;
constexpr DWORD kPictureStretch = 2;
// Marks on the buttons.
constexpr int kBarThickness = 2, kInsetLeft = 3, kInsetRight = 4, kInsetVertical = 4;

HWND WindowOf(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }
// Bits 2 and 3 of the state both mean disabled, so 0x4, 0x8 and 0xC all count.
bool Disabled(const ItemControl *control) { return ((control->CtlState >> 2) & 0x3) != 0; }

// Blank theme names match no theme class, which drops the window back to the unthemed look. The
// library is loaded at run time, so where it or its function is absent the window just stays as it
// is.
void SwitchThemeOff(HWND window) {
  HMODULE theme = LoadLibraryW(u"UxTheme.DLL");
  if (!theme) return;
  using SetThemeFn = LONG (*)(HWND, LPCWSTR, LPCWSTR);
  if (auto set = reinterpret_cast<SetThemeFn>(GetProcAddress(theme, "SetWindowTheme"))) set(window, u" ", u" ");
  FreeLibrary(theme);
}

// A minus, or a plus, in the window-text colour.
void DrawMark(HDC dc, const RECT &button, bool plus) {
  // Right and bottom edges are exclusive. On a 17 by 17 button at the origin the middle is 8, the
  // bar covers x 3 to 12 and y 7 to 8, and the upright covers x 7 to 8 and y 4 to 12.
  const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  const int middle = (button.top + button.bottom) / 2;
  const RECT bar{button.left + kInsetLeft, middle - kBarThickness / 2, button.right - kInsetRight,
                 middle - kBarThickness / 2 + kBarThickness};
  UiFillRectColor(dc, &bar, colour);
  if (!plus) return;
  const int centre = (button.left + button.right) / 2;
  const RECT upright{centre - kBarThickness / 2, button.top + kInsetVertical, centre - kBarThickness / 2 + kBarThickness,
                     button.bottom - kInsetVertical};
  UiFillRectColor(dc, &upright, colour);
}

// All four are in client coordinates. Left button, track and right button lie side by side across
// the client width; the thumb lies on the track and is as wide as a button.
struct SliderGeometry {
  RECT left, right, track, thumb;
};

// The caller must make sure that low and high differ, since their difference is the divisor. The
// thumb's left edge travels the track less one thumb width, so at high it touches the right
// button. With a client width of 234, an arrow of 17 and position 100 in 0 to 200, the track is 17
// to 217, the travel 183 and the thumb 108 to 125.
SliderGeometry Geometry(const RECT &client, int arrow, int position, int low, int high) {
  SliderGeometry g{};
  g.left = RECT{client.left, client.top, client.left + arrow, client.bottom};
  g.right = RECT{client.right - arrow, client.top, client.right, client.bottom};
  g.track = RECT{client.left + arrow, client.top, client.right - arrow, client.bottom};
  // The 64-bit arithmetic keeps travel times position from overflowing with wide ranges.
  const long long travel = (long long)(g.track.right - g.track.left) - arrow;
  const long long at = g.track.left + travel * ((long long)position - low) / ((long long)high - low);
  g.thumb = RECT{int(at), client.top, int(at) + arrow, client.bottom};
  return g;
}

// Hands the overlay back in the record's PageWindow, overwriting what was there; it is null
// whenever 0 is returned. The overlay outlives the call, and this function does not destroy it.
LONG_PTR PressButton(DriverContext *context, PageRecord *record, ItemControl *control, LPARAM lParam) {
  record->PageWindow = nullptr;
  HWND window = WindowOf(control);
  RECT client{};
  GetClientRect(window, &client);
  const int arrow = UiArrowWidth();
  const int x = GET_X_LPARAM(lParam);
  // With an arrow of 17 and a client width of 234, x up to 16 is the left button, 217 and up the
  // right one, and a press between them returns 0.
  const bool onLeft = x < client.left + arrow, onRight = x >= client.right - arrow;
  if (!onLeft && !onRight) return 0;
  POINT corner{onLeft ? client.left : client.right - arrow, client.top};
  // A popup window is placed in screen coordinates, not in those of its owner.
  ClientToScreen(window, &corner);
  const int height = client.bottom - client.top;
  HWND overlay = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, corner.x, corner.y, arrow, height, GetParent(window),
                                 nullptr, context->resourceLibrary, nullptr);
  if (!overlay) return 0;
  // Showing it without activation leaves the keyboard focus and the active window where they are.
  ShowWindow(overlay, SW_SHOWNOACTIVATE);
  const bool mirrored = CtlSliderMirrored(context, control) != FALSE;
  RECT face{0, 0, arrow, height};
  if (HDC dc = GetDC(overlay)) {
    CtlDrawFrame(context, nullptr, control, nullptr, dc, &face, kFrameRaised, TRUE, FALSE);
    // True for the left button of a mirrored slider and the right button of a normal one, so the
    // plus matches the one CtlSliderPaint draws.
    DrawMark(dc, face, onLeft == mirrored);
    ReleaseDC(overlay, dc);
  }
  // The overlay was drawn outside WM_PAINT. Without this, its pending paint would let the static
  // control draw over the pressed button.
  ValidateRect(overlay, nullptr);
  record->PageWindow = overlay;
  return 1;
}

}  // namespace

// The value starts at 0, so a slider is unmirrored unless a hook module answers. The modules are
// asked anew on each call.
BOOL CtlSliderMirrored(DriverContext *context, const ItemControl *control) {
  HookControlValueEvent event{control, 0};
  HookBroadcastEvent(context, kEventMirrored, &event);
  return event.value ? TRUE : FALSE;
}

LONG_PTR CtlSliderInit(DriverContext *, PageRecord *, ItemControl *control) {
  HWND window = WindowOf(control);
  if (!window) return 0;
  // The page is filled in but not set: the maximum must stay reachable.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, kSliderMinimum, kSliderMaximum, UINT(kSliderPage), 0, 0};
  if (const MdImNumeric *record = MdNumericOfNode(control->Node)) {
    info.nMin = record->minimum;
    info.nMax = record->maximum;
    info.nPage = UINT(WORD(record->n6));
  }
  SendMessageW(window, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  SendMessageW(window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
  // Only the drawn slider loses its theme; the plain scroll bar that shares this handler keeps it.
  if (control->Type == kSliderType) SwitchThemeOff(window);
  return 1;
}

LONG_PTR CtlSliderRefresh(DriverContext *context, PageRecord *page, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? WindowOf(control) : nullptr;
  if (!window) return 0;
  // The low 32 bits are read as signed, so 0xFFFFFFFF becomes -1.
  long long position = LONG(DWORD(ItemReadOptionId(context, item)));
  const BOOL mirrored = CtlSliderMirrored(context, control);
  if (mirrored) {
    int low = 0, high = 0;
    CtlScrollRange(window, &low, &high);
    // The item keeps the logical value while the bar holds its mirror image: in a range of 0 to
    // 200, an item of 30 puts the bar at 170. The max keeps the upper bound from falling below the
    // lower one, which std::clamp does not permit.
    position = std::clamp<long long>(high - position, low, std::max(low, high));
  }
  // The position must be set before painting, because CtlSliderPaint reads it back from the
  // window.
  SendMessageW(window, SBM_SETPOS, WPARAM(LONG(position)), TRUE);
  CtlScrollDisableWindow(control);
  if (mirrored) CtlSliderPaintMirrored(context, page, control);
  else CtlSliderPaintNormal(context, page, control);
  return 0;
}

void CtlSliderPaint(DriverContext *context, PageRecord *page, ItemControl *control, int mirrored) {
  HWND window = WindowOf(control);
  if (!window) return;
  HDC dc = UiGetPaintDC(context, window);
  if (!dc) return;
  int low = 0, high = 0;
  CtlScrollRange(window, &low, &high);
  // For a mirrored slider this position is already turned round, so the thumb needs no special
  // case and the mirrored flag only swaps the two marks.
  const int position = int(SendMessageW(window, SBM_GETPOS, 0, 0));
  // An empty range draws nothing, which also keeps Geometry from dividing by zero; the DC is still
  // released below.
  if (low != high) {
    RECT client{};
    GetClientRect(window, &client);
    const SliderGeometry g = Geometry(client, UiArrowWidth(), position, low, high);
    // The track picture goes first so that the thumb, drawn last, lies on top of it.
    if (const WORD picture = CtlScrollPicture(control); picture && !UiPaletteMode(nullptr, 0, 0)) {
      UiOffscreenBegin(context);
      UiDrawPictureThemed(context, page, control, dc, &g.track, 0, 0, picture, kPictureStretch, FALSE);
      UiOffscreenEnd(context, window, &g.track);
    }
    CtlDrawFrame(context, page, control, nullptr, dc, &g.left, kFrameRaised, FALSE, FALSE);
    DrawMark(dc, g.left, mirrored != 0);
    CtlDrawFrame(context, page, control, nullptr, dc, &g.right, kFrameRaised, FALSE, FALSE);
    DrawMark(dc, g.right, mirrored == 0);
    CtlDrawFrame(context, page, control, nullptr, dc, &g.thumb, kFrameRaised, FALSE, GetFocus() == window);
  }
  UiReleasePaintDC(context, window, dc);
}

void CtlSliderPaintNormal(DriverContext *context, PageRecord *page, ItemControl *control) {
  CtlSliderPaint(context, page, control, 0);
}

void CtlSliderPaintMirrored(DriverContext *context, PageRecord *page, ItemControl *control) {
  CtlSliderPaint(context, page, control, 1);
}

LONG_PTR CtlSliderMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  HWND window = WindowOf(control);
  if (!window) return 0;
  if (message == WM_CTLCOLORSCROLLBAR) {
    if (reinterpret_cast<HWND>(lParam) != window || control->Type != kSliderType || !CtlScrollPicture(control))
      return 0;
    // The picture shows through: no background under it.
    if (page && page->PageWindow)
      SetWindowLongPtrW(static_cast<HWND>(page->PageWindow), DWLP_MSGRESULT,
                        reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
    return 1;
  }
  if (message == WM_LBUTTONDOWN) {
    if (control->Type != kSliderType || !page) return 0;
    return PressButton(context, page, control, lParam);
  }
  // A page may hold several bars; lParam tells which one the scroll message comes from.
  if (message != WM_HSCROLL || reinterpret_cast<HWND>(lParam) != window || Disabled(control)) return 0;
  const ScrollSteps steps = CtlScrollSteps(control, kSliderPageStep);
  long long position = LONG(SendMessageW(window, SBM_GETPOS, 0, 0));
  // All moves are made in bar positions, before any mirroring. A code not listed leaves the
  // position alone, but the value is still stored and the page refreshed.
  switch (LOWORD(DWORD(wParam))) {
    case SB_LINELEFT: position -= steps.line; break;
    case SB_LINERIGHT: position += steps.line; break;
    case SB_PAGELEFT: position -= steps.page; break;
    case SB_PAGERIGHT: position += steps.page; break;
    case SB_LEFT: position -= 1; break;
    case SB_RIGHT: position += 1; break;
    case SB_THUMBPOSITION:
    // The thumb position arrives in 16 bits and is sign-extended, so 0xFFFB means -5.
    case SB_THUMBTRACK: position = SHORT(HIWORD(DWORD(wParam))); break;
    default: break;
  }
  int low = 0, high = 0;
  CtlScrollRange(window, &low, &high);
  position = std::clamp<long long>(position, low, std::max(low, high));
  // Undoes the mirroring of CtlSliderRefresh. In a range of 0 to 200 with a page step of 10, a
  // page right from bar position 170 gives 180 and stores 20, so moving right lowers the value.
  if (CtlSliderMirrored(context, control)) position = high - position;
  // Only the item changes here; the bar gets its new position when CtlSliderRefresh reads the item
  // again.
  CtlStoreAndCheck(context, page, control, ULONG_PTR(DWORD(LONG(position))));
  PageRefresh(context, page, 0);
  return 1;
}
