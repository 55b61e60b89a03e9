#include "ui/framework/offscreen_stand_ins.h"

namespace {

thread_local OffscreenCalls g_calls{};

}  // namespace

void UiOffscreenBegin(DriverContext *) { ++g_calls.begins; }

void UiOffscreenEnd(DriverContext *, HWND window, const RECT *rect) {
  if (!window || !rect) return;
  ++g_calls.ends;
  g_calls.lastRect = *rect;
}

HPALETTE UiPaletteMode(HDC dc, int, COLORREF) {
  if (dc) return nullptr;
  // A display that cannot show this colour exactly works through a palette.
  constexpr COLORREF kProbe = 0xFF3333;
  HDC screen = GetDC(nullptr);
  const bool palette = screen && GetNearestColor(screen, kProbe) != kProbe;
  if (screen) ReleaseDC(nullptr, screen);
  // Any non-null answer will do for the question.
  return palette ? reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)) : nullptr;
}

const OffscreenCalls &OffscreenCallsSeen() { return g_calls; }
void OffscreenCallsReset() { g_calls = OffscreenCalls{}; }
