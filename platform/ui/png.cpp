// PNG files of the raster's pixels, written and read by cairo.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_internal.h"

namespace plat::ui {

bool WritePng(const PixelBuffer &pixels, const char *path) {
  if (!path || !pixels.bits || pixels.width <= 0 || pixels.height <= 0) return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      data[y * stride + x] = pixels.bits[y * pixels.stride + x] & 0xFFFFFF;
  cairo_surface_mark_dirty(surface);
  // Written beside the target and renamed over it: a failed write leaves
  // no half file behind.
  const std::string temp = std::string(path) + ".part";
  const bool ok = cairo_surface_write_to_png(surface, temp.c_str()) == CAIRO_STATUS_SUCCESS &&
                  std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  cairo_surface_destroy(surface);
  return ok;
}

bool WritePng(HBITMAP bitmap, const char *path) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!BitmapToPixels(bitmap, &pixels, &w, &h)) return false;
  return WritePng(PixelBuffer{pixels.data(), w, h, w}, path);
}

bool WritePng(HDC dc, const char *path) {
  std::lock_guard g(gdi::Lock());
  gdi::Dc *d = gdi::FindDc(dc);
  if (!d) return false;
  if (d->type == gdi::DcType::Memory) return WritePng(d->st.bitmap, path);
  PixelBuffer px;
  if (!DCPixels(dc, &px)) return false;
  return WritePng(px, path);
}

bool ReadPng(const char *path, std::vector<uint32_t> *pixels, int *width, int *height) {
  if (!path || !pixels) return false;
  cairo_surface_t *surface = cairo_image_surface_create_from_png(path);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  pixels->resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) (*pixels)[static_cast<size_t>(y) * w + x] = data[y * stride + x] & 0xFFFFFF;
  if (width) *width = w;
  if (height) *height = h;
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace plat::ui
