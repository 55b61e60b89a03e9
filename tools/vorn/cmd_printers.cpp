// vorn printers: the machine root, and each printer with its driver and the
// build its driver files came from.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_printer.h"
#include "plat/machine.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "vorn_command.h"

namespace {

// The printer's driver name; empty when the printer cannot be asked.
std::string DriverOf(const std::u16string &printerName) {
  HANDLE printer = nullptr;
  // The cast is needed because OpenPrinterW takes the name as a non-const pointer.
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, nullptr)) return "";
  DWORD needed = 0;
  // Called without a buffer, this first call serves to learn the size: the record is followed by
  // the strings it points to, so its length differs between printers.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::string driver;
  // If the size query gave nothing, needed is still 0 and the second call is skipped, leaving the
  // name empty.
  if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    // The name points into the buffer, so it is converted to an own string before the buffer goes.
    if (info->pDriverName) driver = plat::WideToUtf8(info->pDriverName);
  }
  ClosePrinter(printer);
  return driver;
}

}  // namespace

int VornCmdPrinters(int argc, char **argv) {
  if (argc > 1) {
    std::fprintf(stderr, "vorn printers: unexpected argument '%s'\n", argv[1]);
    return 2;
  }
  std::printf("machine root %s\n", plat::MachineRoot().c_str());
  ModelBuild installed;
  // One build is recorded for the machine, not one per printer, so it is read once ahead of the
  // loop.
  const bool recorded = ModelInstalledBuild(&installed);
  const std::string modelDriver = plat::WideToUtf8(kModelInstallDriverName);
  const std::vector<std::u16string> names = plat::SpoolerPrinterNames();
  if (names.empty()) std::printf("no printers installed\n");
  for (const std::u16string &name : names) {
    const std::string driver = DriverOf(name);
    std::string build = "files of another driver";
    // The recorded build speaks only for the model's own driver, so it is shown just for printers
    // whose driver name matches.
    if (driver == modelDriver) build = recorded ? "files of the " + ModelBuildName(installed) : "files of no recorded build";
    std::printf("printer \"%s\": driver \"%s\", %s\n", plat::WideToUtf8(name).c_str(), driver.c_str(), build.c_str());
  }
  std::printf("this program: the %s\n", ModelBuildName(VornThisBuild()).c_str());
  return 0;
}
