// The palette of a 256-colour display: whether the display is one, found
// once per process, and one logical palette that adjusted pictures record
// their colours in.
#include <mutex>

#include "ui/framework/picture_draw.h"

namespace {

struct Palette256 {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY entries[256];
};
static_assert(offsetof(Palette256, entries) == offsetof(LOGPALETTE, palPalEntry));

std::once_flag g_once;
bool g_paletteDisplay = false;
Palette256 g_palette{};

void Decide() {
  // A display that cannot show this colour exactly maps colours to a palette.
  constexpr COLORREF kProbe = 0xFF3333;
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  g_paletteDisplay = display && GetNearestColor(display, kProbe) != kProbe;
  if (display) DeleteDC(display);
  g_palette.palVersion = 0x300;
  g_palette.palNumEntries = 256;
}

}  // namespace

HPALETTE UiPaletteMode(HDC dc, int index, COLORREF colour) {
  std::call_once(g_once, Decide);
  if (!g_paletteDisplay) return nullptr;
  // The answer "a palette display" is only ever compared with null.
  if (!dc) return reinterpret_cast<HPALETTE>(uintptr_t{1});
  if (index >= 0 && index <= 255) {
    g_palette.entries[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return nullptr;
  }
  if (index != -1) return nullptr;
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE *>(&g_palette));
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (!old) {
    if (palette) DeleteObject(palette);
    return nullptr;
  }
  RealizePalette(dc);
  return old;
}
