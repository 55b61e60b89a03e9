// Icons and cursors: an image shown through an AND mask, as
// (destination AND mask) XOR image.
#include "gdi_internal.h"

using namespace plat::ui::gdi;

namespace {

// Builds icons from bitmaps, gives them back as bitmaps and draws them scaled. An icon owns two
// pixel arrays of equal size, the AND mask and the XOR image, copied when it is created, so the
// source bitmaps are not needed afterwards. DrawIconEx combines both with the canvas pixel by
// pixel, and DrawIcon is the same call at the icon's own size.
Icon *FindIcon(HICON icon) { return FindAs<Icon>(icon, Kind::Icon); }

}  // namespace

extern "C" {

HICON CreateIconIndirect(const ICONINFO *info) {
  std::lock_guard g(Lock());
  if (!info) return nullptr;
  Bitmap *mask = FindBitmap(info->hbmMask);
  Bitmap *colour = info->hbmColor ? FindBitmap(info->hbmColor) : nullptr;
  // A colour handle that names no bitmap is an error, not a request for a monochrome icon.
  if (!mask || (info->hbmColor && !colour)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_unique<Icon>();
  std::vector<uint32_t> maskPixels;
  BitmapExpand(mask, &maskPixels);
  const int w = mask->width;
  if (colour) {
    // A colour icon: mask and image of one size.
    if (colour->width != w || colour->height != mask->height) return nullptr;
    icon->height = mask->height;
    icon->andBits = maskPixels;
    BitmapExpand(colour, &icon->xorBits);
  } else {
    // A monochrome icon: the mask's upper half is the AND mask, the lower
    // half the image.
    if (mask->height < 2 || mask->height % 2) return nullptr;
    icon->height = mask->height / 2;
    // A 32 by 64 mask makes a 32 by 32 icon: the first 1024 pixels are the mask, the rest the
    // image.
    const size_t half = static_cast<size_t>(w) * icon->height;
    icon->andBits.assign(maskPixels.begin(), maskPixels.begin() + half);
    icon->xorBits.assign(maskPixels.begin() + half, maskPixels.end());
  }
  icon->width = w;
  icon->info = *info;
  // The bitmaps remain the caller's, so their handles are not kept.
  icon->info.hbmMask = nullptr;
  icon->info.hbmColor = nullptr;
  return static_cast<HICON>(Add(std::move(icon)));
}

BOOL GetIconInfo(HICON icon, ICONINFO *info) {
  std::lock_guard g(Lock());
  Icon *i = FindIcon(icon);
  if (!i || !info) return FALSE;
  *info = i->info;
  // Each call makes two new bitmaps, which the caller must delete. A monochrome icon also gets a
  // colour bitmap here.
  HBITMAP mask = NewBitmap(i->width, i->height, 1, false, true);
  HBITMAP colour = NewBitmap(i->width, i->height, 32, false, true);
  Bitmap *m = FindBitmap(mask);
  m->colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  BitmapStore(m, i->andBits);
  BitmapStore(FindBitmap(colour), i->xorBits);
  info->hbmMask = mask;
  info->hbmColor = colour;
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard g(Lock());
  if (!FindIcon(icon)) return FALSE;
  Remove(icon);
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Icon *i = FindIcon(icon);
  if (!d || !i) return FALSE;
  if (width <= 0) width = i->width;
  if (height <= 0) height = i->height;
  if (!(flags & DI_NORMAL)) flags = DI_NORMAL;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  x += d->st.viewportOrg.x;
  y += d->st.viewportOrg.y;
  for (int row = 0; row < height; ++row) {
    // Picks the nearest source row: a 32-pixel icon drawn 16 high takes row 10 for row 5.
    const int sy = static_cast<int>(int64_t{row} * i->height / height);
    for (int col = 0; col < width; ++col) {
      const int sx = static_cast<int>(int64_t{col} * i->width / width);
      const size_t k = static_cast<size_t>(sy) * i->width + sx;
      // Get does no bounds check, so the clip test must come first.
      if (!c.Visible(x + col, y + row)) continue;
      uint32_t p = c.Get(x + col, y + row);
      // White mask with black image keeps the destination, white with white inverts it, and a
      // black mask shows the image alone.
      if ((flags & DI_NORMAL) == DI_NORMAL) p = (p & i->andBits[k]) ^ i->xorBits[k];
      else if (flags & DI_MASK) p &= i->andBits[k];
      else p = i->xorBits[k];
      PutPixel(c, x + col, y + row, p & 0xFFFFFF);
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
}
