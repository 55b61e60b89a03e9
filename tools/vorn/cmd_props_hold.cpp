/*
 * Finds a printer's configuration file through its level 2 driver information, asking the spooler
 * first for the size and then for the data, and loads it as a module.
 */
#include <vector>

#include "cmd_props_sub.h"
#include "plat/modules.h"
#include "plat/spooler.h"

HMODULE VornHoldConfigFile(const std::u16string &printer) {
  std::u16string name = printer;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return nullptr;
  DWORD needed = 0;
  GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  HMODULE module = nullptr;
  if (needed && GetPrinterDriverW(handle, nullptr, 2, block.data(), needed, &needed)) {
    const auto *info = reinterpret_cast<const DRIVER_INFO_2W *>(block.data());
    // The path points into block, so it is used while block lives.
    if (info->pConfigFile) module = LoadLibraryW(info->pConfigFile);
  }
  ClosePrinter(handle);
  return module;
}
