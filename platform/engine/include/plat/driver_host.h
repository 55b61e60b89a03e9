// The engine's side of loading a printer graphics driver, as a spooler's
// print processor drives it: the rendering library named in the printer's
// driver information is loaded from the driver directory, asked whether it
// runs in user mode, enabled, and then asked for a device and its surface
// for a devmode. Every call to the driver is logged.
#pragma once

#include <string>
#include <vector>

#include "plat/engine_device.h"

struct DEVMODEW;

namespace plat {

struct DriverHost {
  HANDLE printer = nullptr;
  HMODULE module = nullptr;
  std::u16string driverPath;
  DRVENABLEDATA table{};
  // One line per call to the driver, with what it answered.
  std::vector<std::string> log;
};

// What the driver reported for one device.
struct DriverDeviceReport {
  GDIINFO gdi{};
  DEVINFO dev{};
  EngSurfaceFacts surface{};
  EngPaletteFacts palette{};
  bool enabled = false;       // DrvEnablePDEV gave a device
  bool surfaceMade = false;   // DrvEnableSurface gave a surface
};

// Loads the printer's rendering library and enables it; false (with the
// reason as the log's last line) when the driver information, the library,
// its exports, its user-mode answer or its table are missing or wrong.
bool DriverHostOpen(HANDLE printer, DriverHost *host);
// Enables a device for the devmode (null: none), completes it, enables and
// disables its surface and disables the device. True when the device and
// its surface were both made.
bool DriverHostRunDevice(DriverHost *host, const DEVMODEW *devmode, DriverDeviceReport *report);
// The driver's procedure for an engine index in its table, or null.
PFN DriverHostEntry(const DriverHost *host, ULONG index);
// Disables the driver and unloads the library.
void DriverHostClose(DriverHost *host);

}  // namespace plat
