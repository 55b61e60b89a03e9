// The print processor's half of a printer graphics driver: load the
// rendering library the spooler names, check its user-mode answer and its
// function table, and drive a device and its surface through the table.
#include "plat/driver_host.h"

#include "driver_host_calls.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "plat/modules.h"
#include "plat/spooler.h"

// Opens a driver, exercises it and closes it again, with the DriverHost record carrying all state
// between the calls. DriverHostOpen fills in the library path, module and function table, and adds
// the host to a process-wide set once every check has passed. The host's address doubles as the
// engine's device handle, and hostcalls::OpenHost turns it back into a host through that set.
// DriverHostRunDevice and DriverHostEntry work from the table; DriverHostClose empties it and
// unloads the library. Refusals and driver calls leave a line in the host's log.
#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace plat {
namespace {

// The engine version this host speaks (the 5.01 driver model).
constexpr ULONG kEngineVersion = 0x30100;
constexpr ULONG kPatternCount = 6;
// These are matched against iFunc by Entry, not used as positions, so the driver may list its
// table in any order.
constexpr ULONG kIndexEnablePdev = 0, kIndexCompletePdev = 1, kIndexDisablePdev = 2, kIndexEnableSurface = 3,
                kIndexDisableSurface = 4;

using QueryDriverInfoFn = BOOL (*)(DWORD, void *, DWORD, DWORD *);
using EnableDriverFn = BOOL (*)(ULONG, ULONG, DRVENABLEDATA *);
using DisableDriverFn = void (*)();
using EnablePdevFn = DHPDEV (*)(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG, ULONG *, ULONG, DEVINFO *, HDEV, LPWSTR,
                                HANDLE);
using CompletePdevFn = void (*)(DHPDEV, HDEV);
using DisablePdevFn = void (*)(DHPDEV);
using EnableSurfaceFn = HSURF (*)(DHPDEV);
using DisableSurfaceFn = void (*)(DHPDEV);

// For log lines only: each UTF-16 unit outside ASCII becomes one '?', so a surrogate pair gives
// two.
std::string Narrow(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

using hostcalls::Entry;
using hostcalls::Log;

// Returns false so a check can log and leave in one statement. It releases nothing: a library
// already loaded stays in host->module for DriverHostClose.
bool Fail(DriverHost *host, const std::string &why) {
  host->log.push_back("refused: " + why);
  return false;
}

// The rendering library's full path from the driver information (level 2).
bool DriverPath(DriverHost *host) {
  DWORD needed = 0;
  // The first call has no buffer and serves only to learn the size, so its result is ignored.
  GetPrinterDriverW(host->printer, nullptr, 2, nullptr, 0, &needed);
  // Also covers a failed size query, which leaves needed at 0.
  if (needed < sizeof(DRIVER_INFO_2W)) return false;
  std::unique_ptr<BYTE[]> block(new BYTE[needed]());
  if (!GetPrinterDriverW(host->printer, nullptr, 2, block.get(), needed, &needed)) return false;
  const auto *info = reinterpret_cast<const DRIVER_INFO_2W *>(block.get());
  if (info->pDriverPath == nullptr || info->pDriverPath[0] == 0) return false;
  // Copies the string, because pDriverPath points into the block, which is freed on return.
  host->driverPath = info->pDriverPath;
  return true;
}

// Null when the library has no such export. The cast is unchecked, so Fn must match the driver's
// real signature.
template <typename Fn>
Fn Export(DriverHost *host, const char *name) {
  return reinterpret_cast<Fn>(GetProcAddress(host->module, name));
}

// One empty procedure refuses the whole table, even at an index the host never calls. Only the
// five device and surface entries are required here; DriverHostPrint checks the document ones
// itself.
bool CheckTable(DriverHost *host) {
  if (host->table.pdrvfn == nullptr || host->table.c == 0) return Fail(host, "the driver gave no function table");
  for (ULONG i = 0; i < host->table.c; ++i) {
    if (host->table.pdrvfn[i].pfn == nullptr) return Fail(host, "table entry " + std::to_string(i) + " is empty");
  }
  for (ULONG index : {kIndexEnablePdev, kIndexCompletePdev, kIndexDisablePdev, kIndexEnableSurface,
                      kIndexDisableSurface}) {
    if (Entry<PFN>(host, index) == nullptr) return Fail(host, "the table lacks entry " + std::to_string(index));
  }
  return true;
}

struct OpenHosts {
  std::mutex lock;
  std::unordered_set<DriverHost *> hosts;
};

OpenHosts &Hosts() {
  static OpenHosts *hosts = new OpenHosts;  // lives for the process
  return *hosts;
}

}  // namespace

namespace hostcalls {

void HostOpened(DriverHost *host) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  Hosts().hosts.insert(host);
}

void HostClosed(DriverHost *host) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  Hosts().hosts.erase(host);
}

// The handle is only compared as an address, never dereferenced, so a closed host or a foreign
// pointer yields null. The lock ends with the call; the caller must see to it that the host stays
// open while in use.
DriverHost *OpenHost(HDEV device) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  auto *host = static_cast<DriverHost *>(device);
  return Hosts().hosts.count(host) ? host : nullptr;
}

}  // namespace hostcalls

// Overwrites the record without releasing what it held, so an open host must be closed before it
// is opened again.
ENGINE_VISIBLE bool DriverHostOpen(HANDLE printer, DriverHost *host) {
  if (host == nullptr) return false;
  *host = DriverHost{};
  host->printer = printer;
  if (!DriverPath(host)) return Fail(host, "the printer names no rendering library");
  host->module = LoadLibraryW(host->driverPath.c_str());
  Log(host, "LoadLibrary(%s) -> %s", Narrow(host->driverPath).c_str(), host->module ? "loaded" : "failed");
  if (host->module == nullptr) return Fail(host, "the rendering library cannot be loaded");
  auto query = Export<QueryDriverInfoFn>(host, "DrvQueryDriverInfo");
  auto enable = Export<EnableDriverFn>(host, "DrvEnableDriver");
  if (query == nullptr || enable == nullptr || Export<DisableDriverFn>(host, "DrvDisableDriver") == nullptr) {
    return Fail(host, "the library lacks a driver export");
  }
  // Starting from 0 means a driver that answers TRUE but writes nothing is still refused.
  DWORD userMode = 0, needed = 0;
  const BOOL answered = query(DRVQUERY_USERMODE, &userMode, sizeof userMode, &needed);
  Log(host, "DrvQueryDriverInfo(user mode) -> %s, %u, %u bytes", answered ? "TRUE" : "FALSE", unsigned(userMode),
      unsigned(needed));
  if (!answered || userMode != TRUE) return Fail(host, "the driver does not run in user mode");
  const BOOL enabled = enable(kEngineVersion, sizeof host->table, &host->table);
  Log(host, "DrvEnableDriver(0x%X) -> %s, version 0x%X, %u entries", unsigned(kEngineVersion),
      enabled ? "TRUE" : "FALSE", unsigned(host->table.iDriverVersion), unsigned(host->table.c));
  if (!enabled) return Fail(host, "the driver refused to be enabled");
  if (!CheckTable(host)) return false;
  // Comes last, so OpenHost never finds a host whose table has not been checked.
  hostcalls::HostOpened(host);
  return true;
}

// Runs one enable and disable cycle without printing. The result is true only if the engine knows
// the surface the driver made; report->enabled tells a refused device from a missing surface.
ENGINE_VISIBLE bool DriverHostRunDevice(DriverHost *host, const DEVMODEW *devmode, DriverDeviceReport *report) {
  if (host == nullptr || report == nullptr || host->table.pdrvfn == nullptr) return false;
  *report = DriverDeviceReport{};
  auto enablePdev = Entry<EnablePdevFn>(host, kIndexEnablePdev);
  auto completePdev = Entry<CompletePdevFn>(host, kIndexCompletePdev);
  auto disablePdev = Entry<DisablePdevFn>(host, kIndexDisablePdev);
  auto enableSurface = Entry<EnableSurfaceFn>(host, kIndexEnableSurface);
  auto disableSurface = Entry<DisableSurfaceFn>(host, kIndexDisableSurface);
  if (!enablePdev || !completePdev || !disablePdev || !enableSurface || !disableSurface) return false;

  std::unique_ptr<BYTE[]> copy = hostcalls::DevmodeCopy(devmode);
  HSURF patterns[kPatternCount] = {};
  // The engine's device handle is the host itself.
  HDEV engineDevice = host;
  DHPDEV device = enablePdev(reinterpret_cast<DEVMODEW *>(copy.get()), nullptr, kPatternCount, patterns,
                             sizeof report->gdi, reinterpret_cast<ULONG *>(&report->gdi), sizeof report->dev,
                             &report->dev, engineDevice, nullptr, host->printer);
  Log(host, "DrvEnablePDEV(%s) -> %s", devmode ? "devmode" : "no devmode", device ? "device" : "null");
  if (device == nullptr) return false;
  report->enabled = true;
  // Asked while the device is still enabled, since the driver may delete its palette when the
  // device goes.
  if (report->dev.hpalDefault) EngQueryPalette(report->dev.hpalDefault, &report->palette);
  completePdev(device, engineDevice);
  Log(host, "DrvCompletePDEV");
  HSURF surface = enableSurface(device);
  Log(host, "DrvEnableSurface -> %s", surface ? "surface" : "null");
  if (surface) {
    // The facts must be read before the driver disables the surface and the handle loses its
    // meaning.
    report->surfaceMade = EngQuerySurface(surface, &report->surface);
    disableSurface(device);
    Log(host, "DrvDisableSurface");
  }
  disablePdev(device);
  Log(host, "DrvDisablePDEV");
  return report->surfaceMade;
}

ENGINE_VISIBLE PFN DriverHostEntry(const DriverHost *host, ULONG index) {
  return host && host->table.pdrvfn ? Entry<PFN>(host, index) : nullptr;
}

ENGINE_VISIBLE void DriverHostClose(DriverHost *host) {
  if (host == nullptr) return;
  // Unregistered first, so no look-up can reach the table while the driver is being shut down.
  hostcalls::HostClosed(host);
  if (host->module == nullptr) return;
  if (auto disable = Export<DisableDriverFn>(host, "DrvDisableDriver")) {
    disable();
    Log(host, "DrvDisableDriver");
  }
  // Must follow DrvDisableDriver, whose code lies in this library.
  FreeLibrary(host->module);
  host->module = nullptr;
  // The table may point into the unloaded library; once it is cleared, DriverHostEntry gives null
  // and DriverHostRunDevice refuses. The null module makes a second close harmless.
  host->table = DRVENABLEDATA{};
}

}  // namespace plat
