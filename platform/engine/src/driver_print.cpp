// The document, page and band calls of the engine, as a print processor
// plays a job's pages into the driver.
#include "plat/driver_print.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "driver_host_calls.h"
#include "plat/spooler.h"

#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace plat {
namespace {

constexpr ULONG kIndexEnablePdev = 0, kIndexCompletePdev = 1, kIndexDisablePdev = 2, kIndexEnableSurface = 3,
                kIndexDisableSurface = 4, kIndexSendPage = 32, kIndexStartPage = 33, kIndexEndDoc = 34,
                kIndexStartDoc = 35, kIndexStartBanding = 57, kIndexNextBand = 58;
constexpr ULONG kPatternCount = 6;
// A banding loop that never reaches the page's end is cut off.
constexpr int kMaxBands = 100000;

using EnablePdevFn = DHPDEV (*)(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG, ULONG *, ULONG, DEVINFO *, HDEV, LPWSTR,
                                HANDLE);
using CompletePdevFn = void (*)(DHPDEV, HDEV);
using DeviceFn = void (*)(DHPDEV);
using EnableSurfaceFn = HSURF (*)(DHPDEV);
using StartDocFn = BOOL (*)(SURFOBJ *, LPWSTR, DWORD);
using PageFn = BOOL (*)(SURFOBJ *);
using EndDocFn = BOOL (*)(SURFOBJ *, FLONG);
using BandFn = BOOL (*)(SURFOBJ *, POINTL *);

using hostcalls::Entry;
using hostcalls::Log;

const char *Answer(BOOL ok) { return ok ? "TRUE" : "FALSE"; }

struct Calls {
  EnablePdevFn enablePdev;
  CompletePdevFn completePdev;
  DeviceFn disablePdev;
  EnableSurfaceFn enableSurface;
  DeviceFn disableSurface;
  StartDocFn startDoc;
  PageFn startPage, sendPage;
  EndDocFn endDoc;
  BandFn startBanding, nextBand;
};

// One page on a device-managed surface, or its bands on a banding one.
bool PrintPage(DriverHost *host, const Calls &c, SURFOBJ *surface, bool banding, const DriverPrintJob &job, int page,
               DriverPrintReport *report) {
  const BOOL started = c.startPage(surface);
  Log(host, "DrvStartPage -> %s", Answer(started));
  if (!started) return false;
  if (!banding) {
    if (job.draw) job.draw(job.drawContext, surface, POINTL{0, 0}, page);
    const BOOL sent = c.sendPage(surface);
    Log(host, "DrvSendPage -> %s", Answer(sent));
    return sent;
  }
  POINTL origin{};
  const BOOL first = c.startBanding(surface, &origin);
  Log(host, "DrvStartBanding -> %s, (%ld, %ld)", Answer(first), long(origin.x), long(origin.y));
  if (!first) return false;
  // The driver's last band ends the page; the engine sends no page itself.
  for (int band = 0; band < kMaxBands; ++band) {
    if (job.draw) job.draw(job.drawContext, surface, origin, page);
    const BOOL next = c.nextBand(surface, &origin);
    report->bands += 1;
    Log(host, "DrvNextBand -> %s, (%ld, %ld)", Answer(next), long(origin.x), long(origin.y));
    if (!next) return false;
    if (origin.x == -1 && origin.y == -1) return true;
  }
  Log(host, "refused: the bands never reached the page's end");
  return false;
}

}  // namespace

ENGINE_VISIBLE bool DriverHostPrint(DriverHost *host, const DEVMODEW *devmode, const DriverPrintJob &job,
                                    DriverPrintReport *report) {
  if (host == nullptr || report == nullptr || host->table.pdrvfn == nullptr) return false;
  *report = DriverPrintReport{};
  const Calls c = {Entry<EnablePdevFn>(host, kIndexEnablePdev),   Entry<CompletePdevFn>(host, kIndexCompletePdev),
                   Entry<DeviceFn>(host, kIndexDisablePdev),       Entry<EnableSurfaceFn>(host, kIndexEnableSurface),
                   Entry<DeviceFn>(host, kIndexDisableSurface),    Entry<StartDocFn>(host, kIndexStartDoc),
                   Entry<PageFn>(host, kIndexStartPage),           Entry<PageFn>(host, kIndexSendPage),
                   Entry<EndDocFn>(host, kIndexEndDoc),            Entry<BandFn>(host, kIndexStartBanding),
                   Entry<BandFn>(host, kIndexNextBand)};
  if (!c.enablePdev || !c.completePdev || !c.disablePdev || !c.enableSurface || !c.disableSurface || !c.startDoc ||
      !c.startPage || !c.sendPage || !c.endDoc || !c.startBanding || !c.nextBand) {
    host->log.push_back("refused: the table lacks a document entry");
    return false;
  }
  std::unique_ptr<BYTE[]> copy = hostcalls::DevmodeCopy(devmode);
  HSURF patterns[kPatternCount] = {};
  HDEV engineDevice = host;
  DriverDeviceReport &d = report->device;
  DHPDEV device = c.enablePdev(reinterpret_cast<DEVMODEW *>(copy.get()), nullptr, kPatternCount, patterns,
                               sizeof d.gdi, reinterpret_cast<ULONG *>(&d.gdi), sizeof d.dev, &d.dev, engineDevice,
                               nullptr, host->printer);
  Log(host, "DrvEnablePDEV(%s) -> %s", devmode ? "devmode" : "no devmode", device ? "device" : "null");
  if (device == nullptr) return false;
  d.enabled = true;
  c.completePdev(device, engineDevice);
  HSURF surfaceHandle = c.enableSurface(device);
  Log(host, "DrvEnableSurface -> %s", surfaceHandle ? "surface" : "null");
  bool ok = surfaceHandle != nullptr;
  SURFOBJ *surface = ok ? EngLockSurface(surfaceHandle) : nullptr;
  if (surface) {
    d.surfaceMade = EngQuerySurface(surfaceHandle, &d.surface);
    // The engine hands every call the surface with the driver's device.
    surface->dhpdev = device;
    const bool banding = d.surface.banding;
    std::u16string name = job.document;
    const BOOL started = c.startDoc(surface, name.data(), job.jobId);
    Log(host, "DrvStartDoc(job %u) -> %s", unsigned(job.jobId), Answer(started));
    ok = started;
    if (ok && job.started) job.started(job.drawContext, surface);
    for (int page = 0; ok && page < job.pages; ++page) {
      ok = PrintPage(host, c, surface, banding, job, page, report);
      if (ok) report->pagesPrinted += 1;
    }
    if (started) {
      const BOOL ended = c.endDoc(surface, ok ? 0 : 1);
      Log(host, "DrvEndDoc -> %s", Answer(ended));
    }
    EngUnlockSurface(surface);
    c.disableSurface(device);
  }
  c.disablePdev(device);
  Log(host, "DrvDisablePDEV");
  return ok;
}

}  // namespace plat
