// Block transfers: the ternary raster operations of BitBlt, StretchBlt and
// PatBlt, device-independent bitmaps put on a DC, and single pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// A 32-bit source: pixel (0, 0) of the view is the first one transferred;
// `topClear`: every pixel's top byte is known clear.
struct Source {
  const uint32_t *bits = nullptr;
  ptrdiff_t stride = 0;
  bool topClear = false;
};

bool UsesSource(uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
bool UsesPattern(uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }
bool UsesDest(uint8_t code) { return ((code >> 1) ^ code) & 0x55; }

// Any of the 256 operations: each set bit i of the code adds the minterm
// of pattern (bit 2 of i), source (bit 1) and destination (bit 0).
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

// A row of an operation: n pixels of destination d with source s (null
// for operations without one) and pattern colour p.
using RowFn = void (*)(uint32_t *d, const uint32_t *s, int n, uint32_t p, uint8_t code);

constexpr uint32_t kMask = 0xFFFFFF;

void RowAny(uint32_t *d, const uint32_t *s, int n, uint32_t p, uint8_t code) {
  for (int i = 0; i < n; ++i) d[i] = Rop3(code, p, s ? s[i] : 0, d[i]);
}

// The operations pictures and controls use every time, each a plain loop
// the compiler vectorises, on x86-64 also for the wider vectors of the
// processor at hand (chosen once when the library loads); every other code
// goes through RowAny. Source and destination never overlap: a transfer
// within one bitmap, or one that converts, reads a copy of its source.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VORN_WIDE_VECTORS
#endif
#define VORN_ROP_ROW(name, expression)                                                                  \
  VORN_WIDE_VECTORS void name(uint32_t *__restrict d, const uint32_t *__restrict s, int n, uint32_t p, \
                              uint8_t) {                                                                \
    for (int i = 0; i < n; ++i) d[i] = (expression) & kMask;                                           \
  }
VORN_ROP_ROW(RowCopy, s[i])
VORN_ROP_ROW(RowAnd, s[i] & d[i])
VORN_ROP_ROW(RowPaint, s[i] | d[i])
VORN_ROP_ROW(RowInvert, s[i] ^ d[i])
VORN_ROP_ROW(RowMergePaint, ~s[i] | d[i])
VORN_ROP_ROW(RowNotCopy, ~s[i])
VORN_ROP_ROW(RowDestInvert, ~d[i])
VORN_ROP_ROW(RowPatCopy, p)
VORN_ROP_ROW(RowPatOr, p | d[i])
VORN_ROP_ROW(RowPatAnd, p & d[i])
VORN_ROP_ROW(RowBlack, 0u)
VORN_ROP_ROW(RowWhite, ~0u)
#undef VORN_ROP_ROW

// A copy from pixels whose top bytes are clear already: the bytes as they
// are, which the C library moves faster than a loop that clears them.
void RowCopyClear(uint32_t *__restrict d, const uint32_t *__restrict s, int n, uint32_t, uint8_t) {
  std::memcpy(d, s, static_cast<size_t>(n) * sizeof *d);
}

struct RopRow {
  uint8_t code;
  RowFn row;
};
constexpr RopRow kRopRows[] = {
    {0xCC, RowCopy},       // SRCCOPY
    {0x88, RowAnd},        // SRCAND
    {0xEE, RowPaint},      // SRCPAINT
    {0x66, RowInvert},     // SRCINVERT
    {0xBB, RowMergePaint}, // MERGEPAINT
    {0x33, RowNotCopy},    // NOTSRCCOPY
    {0x55, RowDestInvert}, // DSTINVERT
    {0xF0, RowPatCopy},    // PATCOPY
    {0xFA, RowPatOr},      // DPo: a brush tint over a mask
    {0xA0, RowPatAnd},     // DPa
    {0x00, RowBlack},      // BLACKNESS
    {0xFF, RowWhite},      // WHITENESS
};

// Writes the operation over `dest` (device coordinates) with source rows
// from `src` and the pattern colour `pat`.
void Apply(Canvas &c, const RECT &dest, const Source &src, uint8_t code, uint32_t pat) {
  RowFn row = RowAny;
  for (const RopRow &r : kRopRows)
    if (r.code == code) row = r.row;
  if (code == 0xCC && src.topClear) row = RowCopyClear;
  for (const RECT &clip : c.clip()) {
    RECT r;
    if (!IntersectRect(&r, &clip, &dest)) continue;
    // Whole rows of surfaces as wide as their strides lie back to back:
    // the block is one run, without a call and a loop tail per row.
    const int64_t n = r.right - r.left, pixels = n * (r.bottom - r.top);
    if (n == c.stride() && (!src.bits || n == src.stride) && pixels <= INT32_MAX) {
      const uint32_t *s = src.bits ? src.bits + (r.top - dest.top) * src.stride + (r.left - dest.left) : nullptr;
      row(c.Ptr(r.left, r.top), s, static_cast<int>(pixels), pat, code);
      c.Touch(r);
      continue;
    }
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t *s = src.bits ? src.bits + (y - dest.top) * src.stride + (r.left - dest.left) : nullptr;
      row(c.Ptr(r.left, y), s, r.right - r.left, pat, code);
    }
    c.Touch(r);
  }
}

// The pattern colour of the destination's brush; false for a null brush.
bool PatternColour(Dc *dc, Canvas &c, uint32_t *pat) {
  Brush *b = CurrentBrush(dc);
  if (!b || b->style == BS_NULL) return false;
  *pat = c.Colour(b->colour);
  return true;
}

// Copies the source block the transfer reads, converted for the
// destination: monochrome to colour through the destination's text and
// background colours, colour to monochrome by the source's background
// colour.
std::vector<uint32_t> ReadBlock(Canvas &sc, Dc *src, Canvas &dc, Dc *dst, const RECT &from) {
  const int w = from.right - from.left, h = from.bottom - from.top;
  std::vector<uint32_t> block(static_cast<size_t>(w) * h);
  const uint32_t fore = FromColorRef(dst->st.textColour), back = FromColorRef(dst->st.bkColour);
  const uint32_t key = FromColorRef(src->st.bkColour);
  const bool toColour = sc.mono() && !dc.mono(), toMono = !sc.mono() && dc.mono();
  for (int y = 0; y < h; ++y) {
    const uint32_t *s = sc.Ptr(from.left, from.top + y);
    uint32_t *o = block.data() + static_cast<size_t>(y) * w;
    if (toColour)
      for (int x = 0; x < w; ++x) o[x] = (s[x] & 0xFFFFFF) ? back : fore;
    else if (toMono)
      for (int x = 0; x < w; ++x) o[x] = (s[x] & 0xFFFFFF) == key ? 0xFFFFFF : 0;
    else
      for (int x = 0; x < w; ++x) o[x] = s[x] & 0xFFFFFF;
  }
  return block;
}

}  // namespace

namespace {

// A memory DC's bitmap whose top bytes a transfer keeps as they were known
// (making a canvas on it forgets them): every transfer writes pixels with
// clear top bytes, so what was clear stays clear, and a bitmap written
// whole becomes so.
class TopClearKept {
 public:
  explicit TopClearKept(Dc *dc) : bitmap_(dc && dc->type == DcType::Memory ? FindBitmap(dc->st.bitmap) : nullptr) {
    if (bitmap_) clear_ = bitmap_->topClear;
  }
  ~TopClearKept() {
    if (bitmap_) bitmap_->topClear = clear_;
  }
  TopClearKept(const TopClearKept &) = delete;
  TopClearKept &operator=(const TopClearKept &) = delete;
  bool clear() const { return clear_; }
  // Every pixel of the canvas on the bitmap lies in `written`, inside one
  // rectangle of its clip.
  void NoteWritten(const Canvas &c, const RECT &written) {
    if (!bitmap_ || bitmap_->dib || bitmap_->bpp != 32) return;
    RECT inside;
    const RECT &all = c.bounds();
    if (!IntersectRect(&inside, &written, &all) || !EqualRect(&inside, &all)) return;
    for (const RECT &r : c.clip())
      if (IntersectRect(&inside, &r, &all) && EqualRect(&inside, &all)) clear_ = true;
  }

 private:
  Bitmap *bitmap_;
  bool clear_ = false;
};

}  // namespace

// The transfer shared by every blit: `dest` and `from` in device
// coordinates, of equal size.
bool Transfer(Dc *dst, RECT dest, Dc *src, POINT from, DWORD rop) {
  const uint8_t code = static_cast<uint8_t>(rop >> 16);
  TopClearKept written(dst);
  Canvas dc(dst, true);
  if (!dc.ok()) return true;
  uint32_t pat = 0;
  if (UsesPattern(code) && !PatternColour(dst, dc, &pat)) return true;
  if (!UsesSource(code)) {
    dc.Prepare(dest, UsesDest(code));
    Apply(dc, dest, Source{}, code, pat);
    written.NoteWritten(dc, dest);
    return true;
  }
  if (!src) return false;
  // Read only, when it is not the destination.
  std::optional<TopClearKept> read;
  if (src != dst) read.emplace(src);
  Canvas sc(src);
  if (!sc.ok()) return false;
  // Only the part with source pixels is transferred.
  RECT have = sc.bounds();
  OffsetRect(&have, dest.left - from.x, dest.top - from.y);
  if (!IntersectRect(&dest, &dest, &have)) return true;
  dc.Prepare(dest, UsesDest(code));
  const RECT block{dest.left - have.left + sc.bounds().left, dest.top - have.top + sc.bounds().top,
                   dest.right - have.left + sc.bounds().left, dest.bottom - have.top + sc.bounds().top};
  const bool convert = sc.mono() != dc.mono();
  if (src == dst || convert || src->type == DcType::Surface) {
    std::vector<uint32_t> copy = ReadBlock(sc, src, dc, dst, block);
    Apply(dc, dest, Source{copy.data(), block.right - block.left, true}, code, pat);
  } else {
    Apply(dc, dest, Source{sc.Ptr(block.left, block.top), sc.stride(), read && read->clear()}, code, pat);
  }
  written.NoteWritten(dc, dest);
  return true;
}

// Writes pixels made by the caller (w x h, top row first) stretched
// onto `dest` by the DC's stretching mode.
bool StretchPixels(Dc *dst, RECT dest, bool mirrorX, bool mirrorY, const uint32_t *pixels, int pw, int ph,
                   RECT from, DWORD rop) {
  const uint8_t code = static_cast<uint8_t>(rop >> 16);
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const int sw = from.right - from.left, sh = from.bottom - from.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return true;
  Canvas dc(dst);
  if (!dc.ok()) return true;
  uint32_t pat = 0;
  if (UsesPattern(code) && !PatternColour(dst, dc, &pat)) return true;
  // Source span [a, b) of each destination column and row.
  auto span = [](int i, int d, int s, int start, bool mirror, int *a, int *b) {
    const int k = mirror ? d - 1 - i : i;
    *a = start + static_cast<int>(int64_t{k} * s / d);
    *b = start + std::max(static_cast<int>(int64_t{k + 1} * s / d), static_cast<int>(int64_t{k} * s / d) + 1);
  };
  // Only the part of the destination that has pixels is worked out: a
  // stretch far larger than the canvas costs what it shows.
  RECT visible;
  if (!IntersectRect(&visible, &dest, &dc.bounds())) return true;
  const int i0 = visible.left - dest.left, i1 = visible.right - dest.left;
  const int j0 = visible.top - dest.top, j1 = visible.bottom - dest.top;
  const int vw = i1 - i0;
  const int mode = dst->st.stretchMode;
  std::vector<uint32_t> block(static_cast<size_t>(vw) * (j1 - j0), 0);
  int firstRow = dh, lastRow = -1, firstCol = dw, lastCol = -1;
  for (int j = j0; j < j1; ++j) {
    int ya, yb;
    span(j, dh, sh, from.top, mirrorY, &ya, &yb);
    if (ya < 0 || yb > ph) continue;
    if (mode == COLORONCOLOR || sh <= dh) yb = ya + 1;
    firstRow = std::min(firstRow, j), lastRow = std::max(lastRow, j);
    for (int i = i0; i < i1; ++i) {
      int xa, xb;
      span(i, dw, sw, from.left, mirrorX, &xa, &xb);
      if (xa < 0 || xb > pw) continue;
      if (mode == COLORONCOLOR || sw <= dw) xb = xa + 1;
      firstCol = std::min(firstCol, i), lastCol = std::max(lastCol, i);
      // Shrinking keeps black (AND), white (OR) or the average.
      uint32_t acc = mode == WHITEONBLACK ? 0 : 0xFFFFFF;
      uint64_t sum[3] = {0, 0, 0};
      for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
          const uint32_t p = pixels[static_cast<size_t>(y) * pw + x] & 0xFFFFFF;
          if (mode == WHITEONBLACK) acc |= p;
          else acc &= p;
          sum[0] += p >> 16, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
        }
      if (mode == HALFTONE) {
        const uint64_t n = static_cast<uint64_t>(yb - ya) * (xb - xa);
        acc = static_cast<uint32_t>(((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | (sum[2] + n / 2) / n);
      }
      block[static_cast<size_t>(j - j0) * vw + (i - i0)] = acc;
    }
  }
  if (lastRow < 0 || lastCol < 0) return true;
  const RECT part{dest.left + firstCol, dest.top + firstRow, dest.left + lastCol + 1, dest.top + lastRow + 1};
  Apply(dc, part, Source{block.data() + static_cast<size_t>(firstRow - j0) * vw + (firstCol - i0), vw}, code, pat);
  return true;
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

namespace {

// Logical to device: the viewport origin moves every coordinate.
RECT DeviceRect(Dc *d, int x, int y, int w, int h) {
  return RECT{x + d->st.viewportOrg.x, y + d->st.viewportOrg.y, x + w + d->st.viewportOrg.x,
              y + h + d->st.viewportOrg.y};
}

// A rectangle given with signed sizes: normalised, with the flips noted.
// Coordinates are kept within a range where sums cannot overflow.
RECT Normalise(int x, int y, int w, int h, bool *flipX, bool *flipY) {
  static constexpr int64_t kLimit = int64_t{1} << 28;
  auto edge = [](int64_t v) { return static_cast<LONG>(std::clamp(v, -kLimit, kLimit)); };
  *flipX = w < 0;
  *flipY = h < 0;
  int64_t x0 = x, y0 = y, x1 = int64_t{x} + w, y1 = int64_t{y} + h;
  if (w < 0) x0 = x1 + 1, x1 = int64_t{x} + 1;
  if (h < 0) y0 = y1 + 1, y1 = int64_t{y} + 1;
  return RECT{edge(x0), edge(y0), edge(x1), edge(y1)};
}

}  // namespace

extern "C" {

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dest);
  Dc *s = src ? FindDc(src) : nullptr;
  if (!d || (src && !s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (width <= 0 || height <= 0) return TRUE;
  const POINT from = s ? POINT{xSrc + s->st.viewportOrg.x, ySrc + s->st.viewportOrg.y} : POINT{0, 0};
  return Transfer(d, DeviceRect(d, x, y, width, height), s, from, rop) ? TRUE : FALSE;
}

BOOL PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(static_cast<uint8_t>(rop >> 16))) return FALSE;
  bool fx, fy;
  const RECT r = Normalise(x, y, width, height, &fx, &fy);
  return BitBlt(dest, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0, 0, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  std::lock_guard g(Lock());
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
    return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop);
  Dc *d = FindDc(dest);
  Dc *s = src ? FindDc(src) : nullptr;
  if (!d || (src && !s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!UsesSource(static_cast<uint8_t>(rop >> 16))) return PatBlt(dest, x, y, width, height, rop);
  if (!s) return FALSE;
  bool dfx, dfy, sfx, sfy;
  RECT to = Normalise(x, y, width, height, &dfx, &dfy);
  OffsetRect(&to, d->st.viewportOrg.x, d->st.viewportOrg.y);
  RECT from = Normalise(xSrc, ySrc, srcWidth, srcHeight, &sfx, &sfy);
  OffsetRect(&from, s->st.viewportOrg.x, s->st.viewportOrg.y);
  // The source is read once, converted for the destination.
  Canvas sc(s);
  Canvas probe(d);
  if (!sc.ok() || !probe.ok()) return sc.ok() ? TRUE : FALSE;
  const RECT b = sc.bounds();
  std::vector<uint32_t> all = ReadBlock(sc, s, probe, d, b);
  OffsetRect(&from, -b.left, -b.top);
  return StretchPixels(d, to, dfx != sfx, dfy != sfy, all.data(), b.right - b.left, b.bottom - b.top, from, rop)
             ? TRUE
             : FALSE;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!d || !DibRead(info, bits, usage, d, &pixels, &w, &h)) return 0;
  bool dfx, dfy, sfx, sfy;
  RECT to = Normalise(xDest, yDest, destWidth, destHeight, &dfx, &dfy);
  OffsetRect(&to, d->st.viewportOrg.x, d->st.viewportOrg.y);
  RECT from = Normalise(xSrc, ySrc, srcWidth, srcHeight, &sfx, &sfy);
  // A bottom-up DIB counts source rows from its bottom.
  if (info->bmiHeader.biHeight > 0) {
    const int top = h - from.bottom;
    from.bottom = h - from.top;
    from.top = top;
  }
  if (!StretchPixels(d, to, dfx != sfx, dfy != sfy, pixels.data(), w, h, from, rop)) return 0;
  return static_cast<int>(from.bottom - from.top);
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void *bits, const BITMAPINFO *info, UINT usage) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  DibLayout l;
  if (!d || !bits || !DibParse(info, usage, d, &l) || lines > static_cast<UINT>(l.height)) return 0;
  const int w = l.width, h = l.height;
  const bool topDown = l.topDown;
  if (width == 0 || height == 0 || width > 0x8000 || height > 0x8000) return static_cast<int>(lines);
  const int dw = static_cast<int>(width), dh = static_cast<int>(height);
  // Destination row j shows scan ySrc + j (top-down) or ySrc + dh - 1 - j,
  // column i the scan's pixel xSrc + i: the rows and columns that have one
  // are each one run.
  auto scanOf = [&](int j) { return topDown ? int64_t{ySrc} + j : int64_t{ySrc} + dh - 1 - j; };
  auto has = [&](int j) {
    const int64_t scan = scanOf(j);
    return scan >= startScan && scan < int64_t{startScan} + lines && scan < h;
  };
  const int64_t c0 = std::max<int64_t>(0, -int64_t{xSrc}), c1 = std::min<int64_t>(dw, int64_t{w} - xSrc);
  int first = 0, last = dh - 1;
  while (first < dh && !has(first)) ++first;
  while (last >= first && !has(last)) --last;
  if (first > last || c0 >= c1) return static_cast<int>(lines);
  const RECT to = DeviceRect(d, xDest, yDest, dw, dh);
  const RECT all{to.left + static_cast<LONG>(c0), to.top + first, to.left + static_cast<LONG>(c1), to.top + last + 1};
  Canvas c(d);
  if (!c.ok()) return static_cast<int>(lines);
  // Only the pixels that land inside the clip are decoded, straight in the
  // rows' order on the device.
  RECT part{0, 0, 0, 0};
  for (const RECT &clip : c.clip()) {
    RECT r;
    if (!IntersectRect(&r, &clip, &all)) continue;
    if (IsRectEmpty(&part)) part = r;
    else part = RECT{std::min(part.left, r.left), std::min(part.top, r.top), std::max(part.right, r.right),
                     std::max(part.bottom, r.bottom)};
  }
  if (IsRectEmpty(&part)) return static_cast<int>(lines);
  const int j0 = static_cast<int>(part.top - to.top), j1 = static_cast<int>(part.bottom - to.top) - 1;
  const int rows = j1 - j0 + 1, cols = static_cast<int>(part.right - part.left);
  const int firstScan = static_cast<int>(std::min(scanOf(j0), scanOf(j1)) - startScan);
  std::vector<uint32_t> block(static_cast<size_t>(cols) * rows);
  const DibPart want{firstScan, rows, !topDown, static_cast<int>(xSrc + (part.left - to.left)), cols};
  if (!DibDecodePart(l, bits, want, block.data())) return 0;
  Apply(c, part, Source{block.data(), cols}, 0xCC, 0);
  return static_cast<int>(lines);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return CLR_INVALID;
  Canvas c(d);
  x += d->st.viewportOrg.x, y += d->st.viewportOrg.y;
  if (!c.ok() || !c.Visible(x, y)) return CLR_INVALID;
  return ToColorRef(c.Get(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return CLR_INVALID;
  Canvas c(d);
  x += d->st.viewportOrg.x, y += d->st.viewportOrg.y;
  if (!c.ok() || !c.Visible(x, y)) return CLR_INVALID;
  const uint32_t p = c.Colour(colour);
  PutPixel(c, x, y, p);
  return ToColorRef(p);
}
}
