// Logical palettes, the display's colour depth and its system palette,
// and the default colour tables of 1, 4 and 8-bit bitmaps.
#include <algorithm>
#include <array>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// The twenty colours a palette display always shows: ten at each end.
constexpr RGBQUAD kStaticLow[10] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},     {0, 128, 128, 0},     {128, 0, 0, 0},
    {128, 0, 128, 0},   {128, 128, 0, 0}, {192, 192, 192, 0}, {192, 220, 192, 0},   {240, 202, 166, 0}};
// RGBQUAD stores blue first, so {0, 0, 255, 0} here is pure red and {255, 0, 0, 0} pure blue.
constexpr RGBQUAD kStaticHigh[10] = {
    {240, 251, 255, 0}, {164, 160, 160, 0}, {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},
    {0, 255, 255, 0},   {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0}, {255, 255, 255, 0}};

struct Tables {
  std::array<RGBQUAD, 2> mono{{{0, 0, 0, 0}, {255, 255, 255, 0}}};
  std::array<RGBQUAD, 16> vga{};
  std::array<RGBQUAD, 256> full{};
};

// Built once, on the first call, and never changed afterwards, so the pointers DefaultTable hands
// out stay valid.
const Tables &Defaults() {
  static const Tables t = [] {
    Tables t;
    const BYTE v[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},  {128, 0, 128},
                           {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},  {255, 255, 0},
                           {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // Rows of v are red, green, blue and are swapped here: row 1, {128, 0, 0}, becomes RGBQUAD{0,
    // 0, 128, 0}, a dark red.
    for (int i = 0; i < 16; ++i) t.vga[i] = RGBQUAD{v[i][2], v[i][1], v[i][0], 0};
    for (int i = 0; i < 10; ++i) {
      t.full[i] = kStaticLow[i];
      t.full[246 + i] = kStaticHigh[i];
    }
    // The middle: a 6x6x6 colour cube and a ramp of greys.
    int k = 10;
    // Blue runs fastest, so a cube colour sits at 10 + 36r + 6g + b. The steps of 51 reach 255 at
    // 5, and the 216 colours leave k at 226.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.full[k++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0};
    // Fills the 20 places from 226 to 245 with greys from 8 to 8 + 19 * 12 = 236, which still fits
    // a BYTE.
    for (int i = 0; k < 246; ++i) {
      const BYTE grey = static_cast<BYTE>(8 + i * 12);
      t.full[k++] = RGBQUAD{grey, grey, grey, 0};
    }
    return t;
  }();
  return t;
}

// The display: its depth and, as a palette display, the colours realised
// into the 236 free entries of its system palette. Plain data, so there is
// nothing to free when the library goes and late callers still find it.
struct Display {
  int bits = 32;
  // Between 0 and 236; these colours occupy all[10] up to all[10 + realised - 1].
  int realised = 0;
  std::array<RGBQUAD, 256> all{};  // static low, realised, static high
  int count = 0;                   // entries of `all` in use, 0 before the first build
  // A small nearest-colour cache, the oldest entry replaced first.
  std::array<std::pair<uint32_t, uint32_t>, 64> recent{};
  int recentCount = 0;
  int recentNext = 0;
};
constinit Display g_display;

// Packs the static colours around the realised ones, which it leaves in place: with 3 realised,
// the high ten go to 13..22 and count becomes 23. It takes no lock itself; g_display is guarded by
// the drawing lock its callers hold.
void Rebuild() {
  Display &d = g_display;
  std::copy(kStaticLow, kStaticLow + 10, d.all.begin());
  std::copy(kStaticHigh, kStaticHigh + 10, d.all.begin() + 10 + d.realised);
  d.count = 20 + d.realised;
  // A cached answer may no longer be the nearest once the entries change, so the whole cache is
  // dropped.
  d.recentCount = d.recentNext = 0;
}

// The system palette's entries; answers their number.
int SystemPalette(const RGBQUAD **entries) {
  // The pointer handed out leads into g_display itself, so a later Rebuild changes what it shows
  // and makes the returned number stale.
  if (!g_display.count) Rebuild();
  *entries = g_display.all.data();
  return g_display.count;
}

Palette *FindPalette(HPALETTE p) { return FindAs<Palette>(p, Kind::Palette); }

}  // namespace

// Any depth other than 1 or 4 gets the 256-entry table. The result is shared and must not be
// freed.
const RGBQUAD *DefaultTable(int bpp) {
  if (bpp == 1) return Defaults().mono.data();
  if (bpp == 4) return Defaults().vga.data();
  return Defaults().full.data();
}

bool PaletteDisplay() { return g_display.bits == 8; }

uint32_t SystemNearest(uint32_t pixel) {
  // The top byte is no part of the colour; clearing it lets equal colours share one cache entry.
  pixel &= 0xFFFFFF;
  Display &d = g_display;
  for (int i = 0; i < d.recentCount; ++i)
    if (d.recent[size_t(i)].first == pixel) return d.recent[size_t(i)].second;
  const RGBQUAD *all = nullptr;
  // May run the first Rebuild, which resets the cache counters, so it has to come before the new
  // answer is stored below.
  const int n = SystemPalette(&all);
  const uint32_t to = FromQuad(all[NearestIndex(all, n, pixel)]);
  d.recent[size_t(d.recentNext)] = {pixel, to};
  // Wraps from 63 to 0; once the cache is full, this slot holds the oldest entry.
  d.recentNext = (d.recentNext + 1) % int(d.recent.size());
  d.recentCount = std::min(d.recentCount + 1, int(d.recent.size()));
  return to;
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

namespace plat::ui {

void SetDisplayBits(int bits) {
  std::lock_guard g(Lock());
  g_display.bits = bits == 8 ? 8 : 32;
  // Cleared before Rebuild, which places the high colours by it. Realised colours are lost even if
  // the depth stays the same.
  g_display.realised = 0;
  Rebuild();
}

int DisplayBits() {
  std::lock_guard g(Lock());
  return g_display.bits;
}

}  // namespace plat::ui

extern "C" {

HPALETTE CreatePalette(const LOGPALETTE *palette) {
  std::lock_guard g(Lock());
  // An empty palette is refused, so the nearest-colour searches have at least one entry to choose
  // from.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<Palette>();
  // The entries are copied, so the caller may free its LOGPALETTE afterwards.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(Add(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !FindPalette(palette)) return nullptr;
  HPALETTE old = d->st.palette;
  // The use count moves from the old palette to the new one, and DeleteObject refuses a palette
  // while its count is above zero. Selecting the same palette again leaves the count as it was.
  Unhold(old);
  d->st.palette = palette;
  Hold(palette);
  return old;
}

// On a palette display the DC's palette takes free entries of the system
// palette (colours it already shows take none); answers the entries
// newly mapped.
UINT RealizePalette(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Palette *p = d ? FindPalette(d->st.palette) : nullptr;
  if (!p) return static_cast<UINT>(-1);
  const bool screen = d->type == DcType::Display || d->type == DcType::Surface;
  if (!PaletteDisplay() || !screen || p->stock) return 0;
  UINT mapped = 0;
  for (const PALETTEENTRY &e : p->entries) {
    const RGBQUAD q{e.peBlue, e.peGreen, e.peRed, 0};
    const RGBQUAD *all = nullptr;
    const int n = SystemPalette(&all);
    const uint32_t want = FromQuad(q);
    // An exact match means the colour is already shown, so a colour repeated within the palette
    // takes only one entry.
    if (FromQuad(all[NearestIndex(all, n, want)]) == want) continue;
    // 236 realised and 20 static colours fill all 256 entries. Stopping loses nothing, since the
    // colours left could only be ones already shown.
    if (g_display.realised >= 236) break;
    if (!g_display.count) Rebuild();
    // The new colour overwrites the first high static one, and Rebuild then writes the high ten
    // again one place further on. From none realised, q lands at 10, the high ten move to 11..20
    // and count becomes 21.
    g_display.all[size_t(10 + g_display.realised++)] = q;
    Rebuild();
    ++mapped;
  }
  return mapped;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY *entries) {
  std::lock_guard g(Lock());
  Palette *p = FindPalette(palette);
  if (!p) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  // Without a buffer the answer is the palette's size, whatever start and count say.
  if (!entries) return size;
  UINT n = 0;
  // Stops at the palette's end: start 18 and count 5 on 20 entries copies 2 and returns 2.
  for (; n < count && start + n < size; ++n) entries[n] = p->entries[start + n];
  return n;
}

// Overwrites existing entries only and never grows the palette. The system palette is untouched
// until RealizePalette runs again.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY *entries) {
  std::lock_guard g(Lock());
  Palette *p = FindPalette(palette);
  if (!p || !entries || p->stock) return 0;
  UINT n = 0;
  for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = entries[n];
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  std::lock_guard g(Lock());
  Palette *p = FindPalette(palette);
  if (!p) return CLR_INVALID;
  std::vector<RGBQUAD> table;
  for (const PALETTEENTRY &e : p->entries) table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return static_cast<UINT>(NearestIndex(table.data(), static_cast<int>(table.size()), FromColorRef(colour)));
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return CLR_INVALID;
  const bool screen = d->type == DcType::Display || d->type == DcType::Surface;
  if (screen && PaletteDisplay()) return ToColorRef(SystemNearest(FromColorRef(colour)));
  if (d->type == DcType::Memory) {
    Bitmap *b = FindBitmap(d->st.bitmap);
    // Up to 8 bits a pixel, a bitmap can show only its own colour table, so the answer comes from
    // there.
    if (b && b->bpp <= 8)
      return ToColorRef(FromQuad(b->colours[NearestIndex(b->colours.data(), static_cast<int>(b->colours.size()),
                                                         FromColorRef(colour))]));
  }
  return colour & 0xFFFFFF;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY *entries) {
  std::lock_guard g(Lock());
  if (!FindDc(dc) || !PaletteDisplay()) return 0;
  if (!entries) return 256;
  const RGBQUAD *all = nullptr;
  const int size = SystemPalette(&all);
  // The packed entries are spread to their places on a 256-colour display, and unrealised places
  // stay black. With 3 realised, size is 23: all[13..22] go to 246..255, all[10..12] keep their
  // places and 13..245 are black.
  std::vector<RGBQUAD> slots(256, RGBQUAD{0, 0, 0, 0});
  for (int i = 0; i < 10; ++i) {
    slots[i] = all[i];
    slots[246 + i] = all[size - 10 + i];
  }
  for (int i = 10; i + 10 < size; ++i) slots[i] = all[i];
  UINT n = 0;
  for (; n < count && start + n < 256; ++n) {
    const RGBQUAD &q = slots[start + n];
    entries[n] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return n;
}
}
