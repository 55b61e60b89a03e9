// Bitmaps of 1-32 bits per pixel: creation, the pixel formats, colour
// tables, and the conversions to and from device-independent bitmaps.
#include <algorithm>
#include <bit>
#include <cstring>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// Converts between packed pixel rows and plain 0xRRGGBB values, the common form each conversion
// passes through. DibParse checks a header and reduces it to a DibLayout; the DibDecode functions
// turn scans into pixels by that layout, and WritePacked goes the other way through a colour table
// or masks. Rows of a Bitmap are numbered from the top, while scans of a bottom-up DIB start at
// the bottom, so the functions that copy between them turn the row number round. The exported
// functions hold Lock() while they look up and use a bitmap, and some call one another under it,
// so that lock must allow nested use by one thread.
constexpr int kMaxSide = 1 << 15;
// Limits the area as well as the sides, since two sides that are each allowed could still ask for
// 2^30 pixels. At 4 bytes each, this cap keeps a bitmap at 256 MB.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

bool DepthOk(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// A channel of `bits` width scaled to 8 bits and back, rounding so that
// every narrow value survives the round trip.
uint32_t Widen(uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return v >> (bits - 8);
  const uint32_t max = (1u << bits) - 1;
  // Half the divisor is added to round to nearest. The 5-bit value 16 gives (16 * 255 + 15) / 31 =
  // 132, and Narrow takes it back: (132 * 31 + 127) / 255 = 16.
  return (v * 255 + max / 2) / max;
}
uint32_t Narrow(uint32_t c, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return c << (bits - 8);
  const uint32_t max = (1u << bits) - 1;
  return (c * max + 127) / 255;
}

// Masks are in the order red, green, blue, landing at bits 16, 8 and 0. Each must be one unbroken
// run of bits, as its lowest bit gives the shift and its bit count the width. An empty mask leaves
// its channel at 0.
uint32_t FromMasked(uint32_t raw, const DWORD masks[3]) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const DWORD m = masks[i];
    if (!m) continue;
    const int shift = std::countr_zero(m);
    const int bits = std::popcount(m);
    out |= Widen((raw & m) >> shift, bits) << (16 - 8 * i);
  }
  return out;
}
uint32_t ToMasked(uint32_t pixel, const DWORD masks[3]) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const DWORD m = masks[i];
    if (!m) continue;
    const int shift = std::countr_zero(m);
    const int bits = std::popcount(m);
    // The final mask keeps a channel from spilling into its neighbours.
    out |= (Narrow((pixel >> (16 - 8 * i)) & 0xFF, bits) << shift) & m;
  }
  return out;
}

// Reads one pixel without checking x, which the caller must keep within the row. At 16 bits
// `masks` must be given; at 32 bits null means plain 0xRRGGBB with the top byte dropped.
uint32_t ReadPacked(const uint8_t *row, int x, int bpp, const RGBQUAD *table, int count, const DWORD masks[3]) {
  switch (bpp) {
    case 1:
    case 4:
    case 8: {
      const int perByte = 8 / bpp;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 is the high half of byte 1
      // (shift 4) and x = 3 its low half (shift 0).
      const int shift = (perByte - 1 - x % perByte) * bpp;
      const int index = (row[x / perByte] >> shift) & ((1 << bpp) - 1);
      // A colour table may be shorter than the depth allows, so an index past its end reads as
      // black.
      return index < count ? FromQuad(table[index]) : 0;
    }
    case 16: return FromMasked(row[2 * x] | (row[2 * x + 1] << 8), masks);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<uint32_t>(row[3 * x + 2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return masks ? FromMasked(v, masks) : v & 0xFFFFFF;
    }
  }
}

void WritePacked(uint8_t *row, int x, int bpp, const RGBQUAD *table, int count, const DWORD masks[3],
                 uint32_t pixel) {
  switch (bpp) {
    case 1:
    case 4:
    case 8: {
      const int perByte = 8 / bpp;
      const int shift = (perByte - 1 - x % perByte) * bpp;
      const int index = NearestIndex(table, count, pixel);
      uint8_t &b = row[x / perByte];
      // Clears the pixel's own bits before setting them, so its neighbours in the byte survive.
      // Writing index 5 at x = 2 in 4 bits turns 0xAB into 0x5B.
      b = static_cast<uint8_t>((b & ~(((1 << bpp) - 1) << shift)) | (index << shift));
      return;
    }
    case 16: {
      const uint32_t v = ToMasked(pixel, masks);
      row[2 * x] = static_cast<uint8_t>(v);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      return;
    }
    case 24:
      row[3 * x] = static_cast<uint8_t>(pixel);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
      return;
    default: {
      const uint32_t v = masks ? ToMasked(pixel, masks) : pixel & 0xFFFFFF;
      std::memcpy(row + 4 * x, &v, 4);
    }
  }
}

// Five bits each for red, green and blue, the layout of 16-bit pixels that come without masks of
// their own.
const DWORD k555[3] = {0x7C00, 0x03E0, 0x001F};

}  // namespace

// Checks the header before anything is derived from it and fills `out`. On false `out` may be
// partly filled and must not be used. `dc` matters only for DIB_PAL_COLORS and may be null.
bool DibParse(const BITMAPINFO *info, UINT usage, Dc *dc, DibLayout *out) {
  if (!info) return false;
  const BITMAPINFOHEADER &h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biPlanes != 1 || !DepthOk(h.biBitCount))
    return false;
  // The lower bound on the height is tested before std::abs is applied, since the most negative
  // int has no positive counterpart. The product is formed in 64 bits.
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
      h.biHeight > kMaxSide || int64_t{h.biWidth} * std::abs(h.biHeight) > kMaxPixels)
    return false;
  out->width = h.biWidth;
  out->height = std::abs(h.biHeight);
  // A negative height marks a DIB whose first scan in memory is the top row.
  out->topDown = h.biHeight < 0;
  out->bpp = h.biBitCount;
  out->stride = DibStride(out->width, out->bpp);
  const auto *extra = reinterpret_cast<const uint8_t *>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (out->bpp != 16 && out->bpp != 32) return false;
    // Masks follow a plain header; larger headers carry them inside.
    const auto *src = h.biSize == sizeof(BITMAPINFOHEADER) ? extra : reinterpret_cast<const uint8_t *>(info) + 40;
    std::memcpy(out->masks, src, sizeof out->masks);
    out->hasMasks = true;
  } else if (h.biCompression != BI_RGB) {
    return false;
  } else if (out->bpp == 16) {
    // With this, 16-bit layouts have masks in either case, which ReadPacked relies on.
    std::memcpy(out->masks, k555, sizeof out->masks);
    out->hasMasks = true;
  }
  if (out->bpp <= 8) {
    const DWORD full = 1u << out->bpp;
    // A count of 0 or one beyond the depth means a full table. At 8 bits, biClrUsed 16 gives 16
    // entries, while 0 or 300 gives 256.
    const DWORD n = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
    out->table.resize(n);
    if (usage == DIB_PAL_COLORS) {
      Palette *pal = dc ? FindAs<Palette>(dc->st.palette, Kind::Palette) : nullptr;
      // Here the table holds 16-bit indexes into the DC's palette in place of colours. Without a
      // palette, or with an index past its end, the entry becomes black.
      const auto *indices = reinterpret_cast<const WORD *>(extra);
      for (DWORD i = 0; i < n; ++i) {
        const WORD k = indices[i];
        if (pal && k < pal->entries.size()) {
          const PALETTEENTRY &e = pal->entries[k];
          out->table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        } else {
          out->table[i] = RGBQUAD{0, 0, 0, 0};
        }
      }
    } else {
      std::memcpy(out->table.data(), extra, n * sizeof(RGBQUAD));
    }
  }
  return true;
}

// Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
// bytes.
int DibStride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Compares by squared distance in red, green and blue. On a tie the lower index wins, because just
// a smaller distance replaces the best. An empty table gives 0.
int NearestIndex(const RGBQUAD *table, int count, uint32_t pixel) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  for (int i = 0; i < count; ++i) {
    const int dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
    const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Makes the zero-filled bitmap and returns its handle, or null with the last error set for a bad
// size or depth. Indexed depths get the default colour table, which callers may replace
// afterwards.
HBITMAP NewBitmap(int width, int height, int bpp, bool dib, bool topDown) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      int64_t{width} * height > kMaxPixels || !DepthOk(bpp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  b->dib = dib;
  b->topDown = topDown;
  b->stride = DibStride(width, bpp);
  b->storage.assign(static_cast<size_t>(b->stride) * height, 0);
  if (bpp <= 8) {
    const RGBQUAD *t = DefaultTable(bpp);
    b->colours.assign(t, t + (1 << bpp));
  }
  return static_cast<HBITMAP>(Add(std::move(b)));
}

// x and y are not checked and must lie inside the bitmap.
uint32_t BitmapGet(Bitmap *b, int x, int y) {
  return ReadPacked(b->Row(y), x, b->bpp, b->colours.data(), static_cast<int>(b->colours.size()),
                    b->bpp == 16 ? b->masks : nullptr);
}

void BitmapPut(Bitmap *b, int x, int y, uint32_t pixel) {
  // Cleared on each write, as BitmapPixels does when it hands out the memory.
  b->topClear = false;
  WritePacked(b->Row(y), x, b->bpp, b->colours.data(), static_cast<int>(b->colours.size()),
              b->bpp == 16 ? b->masks : nullptr, pixel);
}

// Fills `out` row by row from the top without gaps, so pixel (x, y) is at y * width + x.
// BitmapStore expects the same layout and at least as many pixels.
void BitmapExpand(Bitmap *b, std::vector<uint32_t> *out) {
  out->resize(static_cast<size_t>(b->width) * b->height);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) (*out)[static_cast<size_t>(y) * b->width + x] = BitmapGet(b, x, y);
}

void BitmapStore(Bitmap *b, const std::vector<uint32_t> &pixels) {
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) BitmapPut(b, x, y, pixels[static_cast<size_t>(y) * b->width + x]);
}

// Pixels [x, x + n) of one scan of an indexed DIB through a table of every
// index's pixel (indexes past the colour table read black, as ReadPacked has
// them), a whole byte at a time.
template <int kBpp>
static void DecodeIndexed(const uint8_t *row, int x, int n, const uint32_t *pixelOf, uint32_t *out) {
  // Works in three stages: single pixels up to a byte boundary, whole bytes, then the rest. At 1
  // bit with x = 5 and n = 14 these are 3, 8 and 3 pixels.
  constexpr int kPerByte = 8 / kBpp, kMask = (1 << kBpp) - 1;
  for (; n > 0 && x % kPerByte; ++x, --n) *out++ = pixelOf[(row[x / kPerByte] >> ((kPerByte - 1 - x % kPerByte) * kBpp)) & kMask];
  const uint8_t *p = row + x / kPerByte;
  for (; n >= kPerByte; n -= kPerByte, ++p)
    for (int k = 0; k < kPerByte; ++k) *out++ = pixelOf[(*p >> ((kPerByte - 1 - k) * kBpp)) & kMask];
  // With nothing left over the loop does not run, so the byte after the last one used is not read.
  for (int k = 0; k < n; ++k) *out++ = pixelOf[(*p >> ((kPerByte - 1 - k) * kBpp)) & kMask];
}

// Decodes `count` scans and `cols` columns into `out`, which must have room for their product.
// Columns are checked against the width, but the scan numbers are not checked against the height;
// the caller has to keep them within the memory at `bits`.
bool DibDecodePart(const DibLayout &l, const void *bits, const DibPart &part, uint32_t *out) {
  if (!bits || part.count < 0 || part.col < 0 || part.cols < 0 || part.col + part.cols > l.width) return false;
  const auto *src = static_cast<const uint8_t *>(bits);
  // Colours are converted once per call, not per pixel. Unfilled entries stay 0, which makes
  // indexes past a short table black.
  uint32_t pixelOf[256] = {};
  if (l.bpp <= 8)
    for (size_t i = 0; i < l.table.size() && i < 256; ++i) pixelOf[i] = FromQuad(l.table[i]);
  const int x0 = part.col, n = part.cols;
  for (int k = 0; k < part.count; ++k) {
    // With first 2 and count 3 the scans come out as 2, 3, 4, or as 4, 3, 2 when descending, which
    // turns a bottom-up DIB round while decoding.
    const int s = part.descending ? part.first + part.count - 1 - k : part.first + k;
    const uint8_t *row = src + static_cast<size_t>(s) * l.stride;
    uint32_t *to = out + static_cast<size_t>(k) * n;
    if (l.bpp == 1) {
      DecodeIndexed<1>(row, x0, n, pixelOf, to);
    } else if (l.bpp == 4) {
      DecodeIndexed<4>(row, x0, n, pixelOf, to);
    } else if (l.bpp == 8) {
      DecodeIndexed<8>(row, x0, n, pixelOf, to);
    } else if (l.bpp == 24) {
      for (int x = x0; x < x0 + n; ++x)
        *to++ = row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<uint32_t>(row[3 * x + 2]) << 16);
    } else if (l.bpp == 32 && !l.hasMasks) {
      std::memcpy(to, row + 4 * static_cast<size_t>(x0), static_cast<size_t>(n) * 4);
      // The fourth byte of a 32-bit pixel can hold anything in a plain DIB, and it is cleared so
      // that pixels compare as 0xRRGGBB.
      for (int x = 0; x < n; ++x) to[x] &= 0xFFFFFF;
    } else {
      // What remains is 16 bits and 32 bits with masks, where each pixel has to be taken apart
      // channel by channel.
      for (int x = x0; x < x0 + n; ++x)
        *to++ = ReadPacked(row, x, l.bpp, l.table.data(), static_cast<int>(l.table.size()),
                           l.hasMasks ? l.masks : nullptr);
    }
  }
  return true;
}

// Rows in scan order (the order they lie in memory) of `lines` scans.
static bool DibDecode(const DibLayout &l, const void *bits, int lines, std::vector<uint32_t> *scans) {
  // A negative count has to be stopped before the cast below, which would make it huge.
  if (!bits || lines < 0) return false;
  scans->resize(static_cast<size_t>(l.width) * lines);
  return DibDecodePart(l, bits, DibPart{0, lines, false, 0, l.width}, scans->data());
}

// Decodes the whole DIB with the top row first. Width and height are written only on success,
// though `out` may have been resized before a failure.
bool DibRead(const BITMAPINFO *info, const void *bits, UINT usage, Dc *dc, std::vector<uint32_t> *out, int *width,
             int *height) {
  DibLayout l;
  if (!DibParse(info, usage, dc, &l) || !DibDecode(l, bits, l.height, out)) return false;
  // Bottom-up scans are flipped in place by swapping rows from both ends. With 5 rows, 0 and 4
  // then 1 and 3 change places, and row 2 stays.
  if (!l.topDown)
    for (int y = 0; y < l.height / 2; ++y)
      std::swap_ranges(out->begin() + static_cast<ptrdiff_t>(y) * l.width,
                       out->begin() + static_cast<ptrdiff_t>(y + 1) * l.width,
                       out->begin() + static_cast<ptrdiff_t>(l.height - 1 - y) * l.width);
  *width = l.width;
  *height = l.height;
  return true;
}

// Source rows of SetDIBitsToDevice: the scans of [start, start + lines)
// with scan numbers counted from the DIB's origin corner.
bool DibScans(const BITMAPINFO *info, const void *bits, UINT usage, Dc *dc, UINT lines,
              std::vector<uint32_t> *scans, int *width, int *height, bool *topDown) {
  // `bits` points at the first scan handed over, not at the start of the whole DIB, so decoding
  // begins at 0 and the caller adds its start scan. More lines than the DIB is high are refused.
  DibLayout l;
  if (!DibParse(info, usage, dc, &l) || lines > static_cast<UINT>(l.height)) return false;
  if (!DibDecode(l, bits, static_cast<int>(lines), scans)) return false;
  *width = l.width;
  *height = l.height;
  *topDown = l.topDown;
  return true;
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

namespace plat::ui {

// Gives direct access to a 32-bit bitmap; other depths are refused. The lock ends with the call,
// so the pointer is good only while the bitmap exists.
bool BitmapPixels(HBITMAP bitmap, PixelBuffer *out) {
  std::lock_guard g(Lock());
  Bitmap *b = FindBitmap(bitmap);
  if (!b || b->bpp != 32 || !out) return false;
  b->topClear = false;  // the holder may write any bytes
  out->width = b->width;
  out->height = b->height;
  const ptrdiff_t rowPixels = b->stride / 4;
  out->bits = reinterpret_cast<uint32_t *>(b->Row(0));
  // The stride counts pixels and is negative for bottom-up storage, so that adding it to `bits`
  // moves one row down the picture in either case.
  out->stride = b->topDown ? rowPixels : -rowPixels;
  return true;
}

// A copy as 0xRRGGBB from the top row down, for bitmaps of any depth. Width and height may be
// null.
bool BitmapToPixels(HBITMAP bitmap, std::vector<uint32_t> *pixels, int *width, int *height) {
  std::lock_guard g(Lock());
  Bitmap *b = FindBitmap(bitmap);
  if (!b || !pixels) return false;
  BitmapExpand(b, pixels);
  if (width) *width = b->width;
  if (height) *height = b->height;
  return true;
}

}  // namespace plat::ui

extern "C" {

// Without `bits` the bitmap stays zero-filled.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void *bits) {
  std::lock_guard g(Lock());
  if (planes != 1) return nullptr;
  HBITMAP h = NewBitmap(width, height, static_cast<int>(bitCount), false, true);
  Bitmap *b = FindBitmap(h);
  if (b && bits) {
    // Rows of a device bitmap's initial bits are 16-bit aligned.
    const int srcStride = ((width * static_cast<int>(bitCount) + 15) / 16) * 2;
    // Just the bytes that hold pixels are copied, because source and stored rows are padded
    // differently. For 33 pixels of 1 bit, 5 bytes are used out of 6 in the source and 8 in the
    // bitmap.
    const int used = (width * static_cast<int>(bitCount) + 7) / 8;
    for (int y = 0; y < height; ++y)
      std::memcpy(b->Row(y), static_cast<const uint8_t *>(bits) + static_cast<size_t>(y) * srcStride, used);
  }
  if (b && b->bpp == 1) b->colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A memory DC makes bitmaps like the one it holds (monochrome at first).
  if (d->type == DcType::Memory) {
    // CreateBitmap takes the lock a second time here, on the same thread.
    Bitmap *held = FindBitmap(d->st.bitmap);
    if (held && held->Mono()) return CreateBitmap(width, height, 1, 1, nullptr);
  }
  return NewBitmap(width, height, 32, false, true);
}

// `bits` receives the bitmap's own storage, so what the caller writes there is the picture. That
// storage must not be reallocated while the bitmap lives. For a bottom-up DIB the pointer is at
// the bottom row.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD) {
  std::lock_guard g(Lock());
  // Cleared first, so that a failing call leaves null and no old pointer.
  if (bits) *bits = nullptr;
  DibLayout l;
  if (section || !DibParse(info, usage, FindDc(dc), &l)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP h = NewBitmap(l.width, l.height, l.bpp, true, l.topDown);
  Bitmap *b = FindBitmap(h);
  if (!b) return nullptr;
  // Replaces the default table, possibly with a shorter one; later indexes then read as black.
  if (l.bpp <= 8) b->colours = l.table;
  if (l.hasMasks) std::memcpy(b->masks, l.masks, sizeof b->masks);
  if (bits) *bits = b->storage.data();
  return h;
}

// Returns the number of rows written. A narrower DIB leaves the rest of each row as it was, and a
// wider one is cut off at the bitmap's edge.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void *bits, const BITMAPINFO *info,
              UINT usage) {
  std::lock_guard g(Lock());
  Bitmap *b = FindBitmap(bitmap);
  std::vector<uint32_t> scans;
  int w = 0, h = 0;
  bool topDown = false;
  if (!b || !DibScans(info, bits, usage, FindDc(dc), lines, &scans, &w, &h, &topDown)) return 0;
  int done = 0;
  for (UINT s = 0; s < lines; ++s) {
    // 64 bits keep a large start scan from wrapping round to a valid row.
    const int64_t scan = int64_t{start} + s;
    const int64_t row = topDown ? scan : int64_t{h} - 1 - scan;
    // Skips and goes on, because later scans may still fit. A bottom-up DIB 10 high in a bitmap 6
    // high starts with rows 9 to 6, which fall outside, and scan 4 lands on row 5.
    if (row < 0 || row >= b->height || row >= h) continue;
    const uint32_t *from = scans.data() + static_cast<size_t>(s) * w;
    const int n = std::min(w, b->width);
    if (b->bpp == 32) {
      b->topClear = false;
      uint8_t *to = b->Row(static_cast<int>(row));
      for (int x = 0; x < n; ++x) {
        const uint32_t v = from[x] & 0xFFFFFF;
        std::memcpy(to + 4 * x, &v, 4);
      }
    } else {
      for (int x = 0; x < n; ++x) BitmapPut(b, x, static_cast<int>(row), from[x]);
    }
    ++done;
  }
  return done;
}

// `header` sets the size of the new bitmap and `info` describes the pixels. The depth comes from
// the DC, or is 1 bit without one.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage) {
  std::lock_guard g(Lock());
  if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight < -kMaxSide ||
      header->biHeight > kMaxSide)
    return nullptr;
  const int height = std::abs(header->biHeight);
  HBITMAP h = dc ? CreateCompatibleBitmap(dc, header->biWidth, height)
                 : CreateBitmap(header->biWidth, height, 1, 1, nullptr);
  if (!h) return nullptr;
  if ((init & CBM_INIT) && bits) {
    const int64_t infoHeight = info ? std::llabs(int64_t{info->bmiHeader.biHeight}) : 0;
    // The cap keeps the cast to UINT in range for any height in `info`; a height that large is
    // then refused by DibParse. If no row can be set, the new bitmap is deleted and null returned.
    if (SetDIBits(dc, h, 0, static_cast<UINT>(std::min<int64_t>(infoHeight, kMaxSide + 1)), bits, info, usage) == 0) {
      DeleteObject(h);
      return nullptr;
    }
  }
  return h;
}

// Works in three ways: with biBitCount 0 it describes the bitmap, with null `bits` it fills in the
// size and any colour table, and otherwise it also copies scans and returns how many.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage) {
  std::lock_guard g(Lock());
  Bitmap *b = FindBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER &h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Describe the bitmap itself.
    h.biWidth = b->width;
    h.biHeight = b->topDown && b->dib ? -b->height : b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(b->stride * b->height);
    h.biClrUsed = 0;
    return 1;
  }
  // Scaling is not done, so the header must have the bitmap's own width and height; the sign of
  // the height chooses the row order.
  if (!DepthOk(h.biBitCount) || h.biWidth != b->width || h.biHeight == 0 || std::llabs(int64_t{h.biHeight}) != b->height ||
      (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return 0;
  const int bpp = h.biBitCount;
  const int stride = DibStride(b->width, bpp);
  h.biSizeImage = static_cast<DWORD>(stride * b->height);
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    // At equal depth the bitmap's own colours are passed on. Otherwise the default table is used,
    // and each pixel is matched to its nearest entry.
    if (b->bpp == bpp && !b->colours.empty()) table = b->colours;
    else table.assign(DefaultTable(bpp), DefaultTable(bpp) + (1 << bpp));
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  DWORD masks[3];
  const bool fields = h.biCompression == BI_BITFIELDS;
  if (fields) std::memcpy(masks, info->bmiColors, sizeof masks);
  else std::memcpy(masks, k555, sizeof masks);
  if (!bits) return static_cast<int>(b->height);
  const bool topDown = h.biHeight < 0;
  int done = 0;
  for (UINT s = 0; s < lines; ++s) {
    const int64_t scan = int64_t{start} + s;
    const int64_t row = topDown ? scan : int64_t{b->height} - 1 - scan;
    // Stopping is enough here: as the scans go on, the row moves in one direction, so once it is
    // outside the bitmap it can't come back.
    if (row < 0 || row >= b->height) break;
    auto *dst = static_cast<uint8_t *>(bits) + static_cast<size_t>(s) * stride;
    std::memset(dst, 0, stride);  // row padding is zero, not left over
    for (int x = 0; x < b->width; ++x)
      WritePacked(dst, x, bpp, table.data(), static_cast<int>(table.size()),
                  bpp == 16 || fields ? masks : nullptr, BitmapGet(b, x, static_cast<int>(row)));
    ++done;
  }
  return done;
}
}
