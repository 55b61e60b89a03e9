// PNG files of the raster's pixels, written and read by cairo.
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_internal.h"

namespace plat::ui {
namespace {

// Saves pixels as a PNG and loads one back, with a cairo image surface between the file and the
// 32-bit pixels. The bitmap and device-context forms of WritePng end in the PixelBuffer form,
// which encodes the whole image into a string first and only then hands it to WriteWhole. An
// encoding failure therefore never touches the target. The top byte is cleared in both directions.
cairo_status_t AppendPng(void *closure, const unsigned char *data, unsigned int length) {
  static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool WriteAll(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // write may take only part of the data, so the loop goes on from what was accepted. An
    // interrupted call is repeated, and a call that accepts nothing counts as failure.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A device or a pipe is written directly (renaming over it would replace
// the device); a regular file is written beside and renamed over, so that
// a failed write leaves no half file behind. False with errno set.
bool WriteWhole(const char *path, const std::string &bytes) {
  struct stat st {};
  const bool special = ::stat(path, &st) == 0 && !S_ISREG(st.st_mode);
  if (special && S_ISDIR(st.st_mode)) return errno = EISDIR, false;
  const std::string target = special ? std::string(path) : std::string(path) + ".part";
  const int fd = special ? ::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY)
                         : ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // Kept at once because close and unlink may overwrite errno. The value put back at the end is
  // that of the first step that failed.
  int error = errno;
  // A write error can first show at close, so the rename waits until close has succeeded.
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (!special && ok && ::rename(target.c_str(), path) != 0) ok = false, error = errno;
  if (!special && !ok) ::unlink(target.c_str());
  errno = error;
  return ok;
}

}  // namespace

bool WritePng(const PixelBuffer &pixels, const char *path) {
  if (!path || !pixels.bits || pixels.width <= 0 || pixels.height <= 0) return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
  // cairo gives its stride in bytes, while PixelBuffer's is used in pixels. Either can be larger
  // than the width, so each side needs its own.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      data[y * stride + x] = pixels.bits[y * pixels.stride + x] & 0xFFFFFF;
  // cairo must be told that its memory was written directly before it reads the surface again.
  cairo_surface_mark_dirty(surface);
  std::string png;
  const bool encoded = cairo_surface_write_to_png_stream(surface, AppendPng, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return encoded && WriteWhole(path, png);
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
  // A memory context is saved through its selected bitmap, any other through DCPixels. The lock is
  // held until the file is written, so d stays under it for as long as it is used.
  if (d->type == gdi::DcType::Memory) return WritePng(d->st.bitmap, path);
  PixelBuffer px;
  if (!DCPixels(dc, &px)) return false;
  return WritePng(px, path);
}

// On failure the outputs are left untouched. Width and height may be null, pixels may not.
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
  // The cast makes the product a size_t: 50000 by 50000 would not fit an int.
  pixels->resize(static_cast<size_t>(w) * h);
  // cairo's colours are premultiplied, so with the alpha dropped a fully transparent pixel comes
  // out black.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) (*pixels)[static_cast<size_t>(y) * w + x] = data[y * stride + x] & 0xFFFFFF;
  if (width) *width = w;
  if (height) *height = h;
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace plat::ui
