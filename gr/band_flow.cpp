// The band loop of a banding surface: every band starts white, and when the
// engine has drawn it the band goes out as an image at its place on the
// page (a band that cannot be sent fails the loop); the band that reaches
// the page's last line ends the page.
#include <cstring>

#include "clip_select.h"
#include "device_enable.h"
#include "doc_flow.h"
#include "images.h"
#include "state_select.h"

namespace {

constexpr DWORD kRopSourceCopy = 0xCC0020;

void Whiten(SURFOBJ *surface) {
  if (surface->pvBits && surface->cjBits) std::memset(surface->pvBits, 0xFF, surface->cjBits);
}

}  // namespace

BOOL DrvStartBanding(SURFOBJ *surface, POINTL *origin) {
  GrPdev *device = GrDeviceOrError(surface ? surface->dhpdev : nullptr);
  if (device == nullptr || origin == nullptr) return FALSE;
  if (device->EmfSpool && device->PageStarted == 0) {
    if (!DrvStartPage(surface)) return FALSE;
    device->PageStarted = 0;
  }
  device->BandX = 0;
  device->BandY = 0;
  device->BandCount = 0;
  *origin = {0, 0};
  if (GrSetClip(device, nullptr) == -1) return FALSE;
  if (!GrSelectRop(device, GrRop3FromCode(kRopSourceCopy))) return FALSE;
  Whiten(surface);
  return TRUE;
}

BOOL DrvNextBand(SURFOBJ *surface, POINTL *origin) {
  GrPdev *device = GrDeviceOrError(surface ? surface->dhpdev : nullptr);
  if (device == nullptr || origin == nullptr) return FALSE;
  device->BandCount += 1;
  const LONG x = LONG(device->BandX), y = LONG(device->BandY);
  const LONG height = surface->sizlBitmap.cy;
  const RECTL finished = {x, y, x + surface->sizlBitmap.cx, y + height};
  POINTL next = {-1, -1};
  if (height > 0 && int64_t(y) + height < int64_t(device->SurfaceHeight)) next = {x, y + height};
  const POINTL start = {0, 0};
  // A band that cannot be sent would leave a hole in the page: the band
  // loop stops instead.
  if (!GrCopyBitsImage(device, nullptr, surface, &start, &finished)) return FALSE;
  Whiten(surface);
  *origin = next;
  device->BandX = DWORD(next.x);
  device->BandY = DWORD(next.y);
  if (next.x == -1 && next.y == -1) return DrvSendPage(surface);
  return TRUE;
}
