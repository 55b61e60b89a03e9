// The engine's side of printing a document through a loaded rendering
// library (plat/driver_host.h): a device and its surface for the job's
// devmode, the document and its pages, and on a banding surface the band
// loop, which replays each page once per band at the band's offset.
#pragma once

#include <string>

#include "plat/driver_host.h"

namespace plat {

// Draws one page (or, on a banding surface, the part of it in one band: the
// surface's origin is the band's top-left corner on the page). Nothing yet
// draws; the callback is where a page's drawing calls go.
using DriverPageDraw = void (*)(void *context, SURFOBJ *surface, POINTL bandOrigin, int page);
// What the application does once the document has started, before its first
// page (escapes made outside any page).
using DriverDocumentStarted = void (*)(void *context, SURFOBJ *surface);
// The devmode an application changes to before page `page` (0: before the
// document starts), or null to keep the device. It must stay valid until
// the job is printed.
using DriverPageReset = const DEVMODEW *(*)(void *context, int page);

struct DriverPrintJob {
  DWORD jobId = 0;
  std::u16string document;
  int pages = 0;
  DriverPageDraw draw = nullptr;
  DriverDocumentStarted started = nullptr;  // given drawContext too
  void *drawContext = nullptr;
  DriverPageReset resetBefore = nullptr;
  void *resetContext = nullptr;
};

struct DriverPrintReport {
  DriverDeviceReport device;
  int pagesPrinted = 0;
  int bands = 0;  // bands sent on a banding surface, all pages
  int resets = 0;  // devices that took over from the one before
};

// Prints the job on a new device for the devmode (null: none): enable and
// complete the device, enable its surface, start the document, every page
// (start, draw, send; on a banding surface start, then the bands), end the
// document, then disable the surface and the device. Where the job asks
// for a reset, a new device and surface are made for the new devmode, the
// driver's DrvResetPDEV moves the document over, the old device goes and
// (within a document) the new one is given DrvStartDoc; the report's
// device is then the new one. False when a call fails; the log says which.
bool DriverHostPrint(DriverHost *host, const DEVMODEW *devmode, const DriverPrintJob &job, DriverPrintReport *report);

}  // namespace plat
