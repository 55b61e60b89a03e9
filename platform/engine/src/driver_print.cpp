// The document, page and band calls of the engine, as a print processor
// plays a job's pages into the driver.
#include "plat/driver_print.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "driver_host_calls.h"
#include "plat/spooler.h"

// Plays a whole job into a driver that DriverHostOpen has already loaded. DriverHostPrint gathers
// the entries into a Calls record, opens a device, starts the document, prints page by page and
// ends the document. The current device and surface travel in one OpenDevice, whose contents a
// devmode change replaces, so later calls must take the surface from there and not keep an earlier
// pointer. A failed step stops the pages, but a started document is still ended and the device
// closed.
#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace plat {
namespace {

constexpr ULONG kIndexEnablePdev = 0, kIndexCompletePdev = 1, kIndexDisablePdev = 2, kIndexEnableSurface = 3,
                kIndexDisableSurface = 4, kIndexSendPage = 32, kIndexStartPage = 33, kIndexEndDoc = 34,
                kIndexStartDoc = 35, kIndexStartBanding = 57, kIndexNextBand = 58, kIndexResetPdev = 7;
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
using ResetPdevFn = BOOL (*)(DHPDEV, DHPDEV);

using hostcalls::Entry;
using hostcalls::Log;

const char *Answer(BOOL ok) { return ok ? "TRUE" : "FALSE"; }

// DriverHostPrint fills this by position, so the field order must match its initialiser. Several
// neighbours share a type, such as startPage and sendPage, and swapping them would compile without
// complaint.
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
  ResetPdevFn resetPdev;
};

// One page on a device-managed surface, or its bands on a banding one.
bool PrintPage(DriverHost *host, const Calls &c, SURFOBJ *surface, bool banding, const DriverPrintJob &job, int page,
               DriverPrintReport *report) {
  const BOOL started = c.startPage(surface);
  Log(host, "DrvStartPage -> %s", Answer(started));
  if (!started) return false;
  if (!banding) {
    // Without bands the page is drawn once, with its origin at the corner; the draw callback is
    // optional.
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
    // The callback runs once per band, with the origin the driver gave for that band.
    if (job.draw) job.draw(job.drawContext, surface, origin, page);
    // Finishes the band just drawn and overwrites origin with the next one's.
    const BOOL next = c.nextBand(surface, &origin);
    report->bands += 1;
    Log(host, "DrvNextBand -> %s, (%ld, %ld)", Answer(next), long(origin.x), long(origin.y));
    if (!next) return false;
    // The origin (-1, -1) marks the end of the page. With bands at y 0, 1000 and 2000, the third
    // DrvNextBand writes it, and report->bands has grown by 3.
    if (origin.x == -1 && origin.y == -1) return true;
  }
  Log(host, "refused: the bands never reached the page's end");
  return false;
}

// A device with its surface, as the engine holds it while it prints.
struct OpenDevice {
  // Null fields mean not acquired, which lets ClosePrintDevice undo a half-finished opening.
  DHPDEV device = nullptr;
  SURFOBJ *surface = nullptr;
};

// Enables a device for the devmode, completes it and enables its surface;
// the report takes what the driver said about them.
bool OpenPrintDevice(DriverHost *host, const Calls &c, const DEVMODEW *devmode, DriverDeviceReport *d,
                     OpenDevice *out) {
  std::unique_ptr<BYTE[]> copy = hostcalls::DevmodeCopy(devmode);
  HSURF patterns[kPatternCount] = {};
  HDEV engineDevice = host;
  *d = DriverDeviceReport{};
  out->device = c.enablePdev(reinterpret_cast<DEVMODEW *>(copy.get()), nullptr, kPatternCount, patterns,
                             sizeof d->gdi, reinterpret_cast<ULONG *>(&d->gdi), sizeof d->dev, &d->dev,
                             engineDevice, nullptr, host->printer);
  Log(host, "DrvEnablePDEV(%s) -> %s", devmode ? "devmode" : "no devmode", out->device ? "device" : "null");
  if (out->device == nullptr) return false;
  d->enabled = true;
  c.completePdev(out->device, engineDevice);
  HSURF surfaceHandle = c.enableSurface(out->device);
  Log(host, "DrvEnableSurface -> %s", surfaceHandle ? "surface" : "null");
  out->surface = surfaceHandle ? EngLockSurface(surfaceHandle) : nullptr;
  // The device stays in out on this failure, so the caller must run ClosePrintDevice whether
  // opening worked or not.
  if (out->surface == nullptr) return false;
  // The banding flag read here later decides how PrintPage runs.
  d->surfaceMade = EngQuerySurface(surfaceHandle, &d->surface);
  // The engine hands every call the surface with the driver's device.
  out->surface->dhpdev = out->device;
  return true;
}

// Undoes OpenPrintDevice in reverse: the surface is unlocked before the driver disables it, and
// the device goes last. Clearing the record makes a second call do nothing.
void ClosePrintDevice(DriverHost *host, const Calls &c, OpenDevice *open) {
  if (open->surface) {
    EngUnlockSurface(open->surface);
    c.disableSurface(open->device);
  }
  if (open->device) {
    c.disablePdev(open->device);
    Log(host, "DrvDisablePDEV");
  }
  *open = OpenDevice{};
}

// The application changed the devmode: a new device takes over the old
// one's document, the old one goes, and the document carries on.
bool ResetPrintDevice(DriverHost *host, const Calls &c, const DEVMODEW *devmode, bool inDocument,
                      const DriverPrintJob &job, DriverPrintReport *report, OpenDevice *open) {
  OpenDevice next;
  // Kept apart from the report until the reset succeeds, so report->device goes on describing the
  // device in use.
  DriverDeviceReport facts;
  bool ok = OpenPrintDevice(host, c, devmode, &facts, &next);
  if (ok) {
    // Both devices must be alive here, as the driver carries state from the old one to the new.
    ok = c.resetPdev(open->device, next.device);
    Log(host, "DrvResetPDEV -> %s", Answer(ok));
  }
  if (!ok) {
    // Only the new device is dropped; the old one stays in open for the caller to end its document
    // and close it.
    ClosePrintDevice(host, c, &next);
    return false;
  }
  ClosePrintDevice(host, c, open);
  *open = next;
  report->device = facts;
  report->resets += 1;
  // Before the first page there is no document yet, and DriverHostPrint starts it itself.
  if (!inDocument) return true;
  // A copy, because the entry takes a writable string while the job is const.
  std::u16string name = job.document;
  const BOOL started = c.startDoc(open->surface, name.data(), job.jobId);
  Log(host, "DrvStartDoc(job %u) -> %s", unsigned(job.jobId), Answer(started));
  return started;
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
                   Entry<BandFn>(host, kIndexNextBand),            Entry<ResetPdevFn>(host, kIndexResetPdev)};
  // DrvResetPDEV is demanded only of jobs that can change the devmode.
  if (!c.enablePdev || !c.completePdev || !c.disablePdev || !c.enableSurface || !c.disableSurface || !c.startDoc ||
      !c.startPage || !c.sendPage || !c.endDoc || !c.startBanding || !c.nextBand ||
      (job.resetBefore && !c.resetPdev)) {
    host->log.push_back("refused: the table lacks a document entry");
    return false;
  }
  // Null means the page keeps the current devmode.
  auto resetFor = [&job](int page) { return job.resetBefore ? job.resetBefore(job.resetContext, page) : nullptr; };
  OpenDevice open;
  bool ok = OpenPrintDevice(host, c, devmode, &report->device, &open);
  if (ok)
    if (const DEVMODEW *changed = resetFor(0)) ok = ResetPrintDevice(host, c, changed, false, job, report, &open);
  if (ok) {
    std::u16string name = job.document;
    const BOOL started = c.startDoc(open.surface, name.data(), job.jobId);
    Log(host, "DrvStartDoc(job %u) -> %s", unsigned(job.jobId), Answer(started));
    ok = started;
    // After a reset the document goes on, on whichever device holds it.
    const bool inDocument = started;
    if (ok && job.started) job.started(job.drawContext, open.surface);
    for (int page = 0; ok && page < job.pages; ++page) {
      // Page 0 was already asked about before DrvStartDoc. For three pages the callback gets 0
      // ahead of the document, then 1 and 2 inside this loop.
      if (const DEVMODEW *changed = page > 0 ? resetFor(page) : nullptr) {
        ok = ResetPrintDevice(host, c, changed, true, job, report, &open);
        if (!ok) break;
      }
      // Banding is read afresh for each page, since a reset may have brought a surface of the
      // other kind.
      ok = PrintPage(host, c, open.surface, report->device.surface.banding, job, page, report);
      if (ok) report->pagesPrinted += 1;
    }
    if (inDocument && open.surface) {
      // The flag is 0 for a complete document and 1 for an aborted one. The answer is logged but
      // does not change the result.
      const BOOL ended = c.endDoc(open.surface, ok ? 0 : 1);
      Log(host, "DrvEndDoc -> %s", Answer(ended));
    }
  }
  // Runs on every path from the opening onwards, including an opening that failed halfway.
  ClosePrintDevice(host, c, &open);
  return ok;
}

}  // namespace plat
