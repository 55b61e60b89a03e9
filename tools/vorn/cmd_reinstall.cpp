// vorn reinstall [PRINTER]: installs this build's driver files afresh, as
// an upgrade of the printer driver does; the printer, its settings, its
// printer data and its stored devmode stay.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_printer.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "vorn_command.h"

namespace {

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn reinstall: %s\n", message.c_str());
  return 1;
}

// True when the printer is installed with the model driver; otherwise the
// reason.
bool OfTheModel(const std::u16string &name, const char *shown, std::string *why) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
    *why = std::string("\"") + shown + "\": no such printer";
    return false;
  }
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::u16string driver;
  if (needed >= sizeof(DRIVER_INFO_1W) && GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed, &needed)) {
    const auto *info = reinterpret_cast<const DRIVER_INFO_1W *>(buffer.data());
    if (info->pName) driver = info->pName;
  }
  ClosePrinter(printer);
  if (driver == kModelInstallDriverName) return true;
  *why = std::string("\"") + shown + "\": its driver \"" + plat::WideToUtf8(driver) + "\" is not the model driver";
  return false;
}

}  // namespace

int VornCmdReinstall(int argc, char **argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "vorn reinstall: unexpected argument '%s'\nusage: vorn reinstall [PRINTER]\n",
                 argv[argc - 1]);
    return 2;
  }
  const char *shown = argc == 2 ? argv[1] : "VORN Demo";
  const std::u16string name = plat::Utf8ToWide(shown);
  std::string why;
  if (name != kVornDemoPrinter && !OfTheModel(name, shown, &why)) return Fail(why);
  if (!VornReinstallDriver(&why)) return Fail(why);
  if (name == kVornDemoPrinter && !VornEnsureDemoPrinter()) return Fail("the demo printer cannot be installed");
  std::printf("driver files of \"%s\" installed from the %s\n", shown, ModelBuildName(VornThisBuild()).c_str());
  return 0;
}
