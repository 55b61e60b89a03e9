// What the engine's two halves of driving a printer graphics driver share:
// the host's call log and the look-up of an entry of the driver's table.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>

#include "plat/driver_host.h"
#include "plat/spooler.h"

namespace plat {
namespace hostcalls {

template <typename... Args>
void Log(DriverHost *host, const char *format, Args... args) {
  if constexpr (sizeof...(Args) == 0) {
    host->log.emplace_back(format);  // a plain line, not a format
  } else {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    host->log.emplace_back(line);
  }
}

// The driver's procedure for an engine index, or null.
template <typename Fn>
Fn Entry(const DriverHost *host, ULONG index) {
  for (ULONG i = 0; i < host->table.c; ++i) {
    if (host->table.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(host->table.pdrvfn[i].pfn);
  }
  return nullptr;
}

// Hosts between DriverHostOpen and DriverHostClose: an engine device handle
// that is one of them leads to its driver's table.
void HostOpened(DriverHost *host);
void HostClosed(DriverHost *host);
DriverHost *OpenHost(HDEV device);

// The driver may write into the devmode it is given: it gets a copy (null
// for none).
inline std::unique_ptr<BYTE[]> DevmodeCopy(const DEVMODEW *devmode) {
  std::unique_ptr<BYTE[]> copy;
  if (devmode) {
    const size_t bytes = size_t(devmode->dmSize) + devmode->dmDriverExtra;
    copy.reset(new BYTE[bytes]);
    std::memcpy(copy.get(), devmode, bytes);
  }
  return copy;
}

}  // namespace hostcalls
}  // namespace plat
