// Applications' and the spooler's calls into a printer's configuration
// file, and the spooler acting as itself while it serves a client.
#include <atomic>
#include <mutex>

#include "plat/memory.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "plat/security.h"
#include "spooler_internal.h"

using namespace plat;

namespace {

std::atomic<bool> gDriverEvents{true};

// The configuration file of the printer's driver, loaded; null when the
// driver names none or it cannot be loaded.
HMODULE LoadConfigFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> block(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, block.data(), needed, &needed)) return nullptr;
  const auto *info = reinterpret_cast<const DRIVER_INFO_2W *>(block.data());
  if (!info->pConfigFile || !info->pConfigFile[0]) return nullptr;
  return LoadLibraryW(info->pConfigFile);
}

// Opens the printer by name when no handle is given; closes what it opened.
class PrinterUse {
 public:
  PrinterUse(HANDLE given, LPCWSTR name) : handle_(given) {
    if (!handle_ && name) {
      WString copy(name);
      if (OpenPrinterW(copy.data(), &handle_, nullptr)) owned_ = true;
    }
  }
  ~PrinterUse() {
    if (owned_) ClosePrinter(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  bool owned_ = false;
};

}  // namespace

namespace plat::spool {

void SendEvent(WStringView printerName, INT event);

// The driver's printer event for a queue being installed or removed.
void SendPrinterEvent(WStringView printerName, INT event) {
  if (!gDriverEvents.load()) return;
  // The installer's caller sees no error of a queue without its file.
  const DWORD error = GetLastError();
  SendEvent(printerName, event);
  SetLastError(error);
}

void SendEvent(WStringView printerName, INT event) {
  WString name(printerName);
  PrinterUse printer(nullptr, name.c_str());
  if (!printer.get()) return;
  HMODULE module = LoadConfigFile(printer.get());
  if (!module) return;
  using EventFn = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
  if (auto fn = reinterpret_cast<EventFn>(GetProcAddress(module, "DrvPrinterEvent"))) fn(name.data(), event, 0, 0);
  FreeLibrary(module);
}

}  // namespace plat::spool

namespace plat {
void SpoolerSetDriverEvents(bool on) { gDriverEvents.store(on); }
}  // namespace plat

extern "C" HANDLE RevertToPrinterSelf() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_ALL_ACCESS, TRUE, &token)) return nullptr;
  RevertToSelf();
  return token;
}

extern "C" BOOL ImpersonatePrinterClient(HANDLE token) {
  if (!token) return spool::Fail(ERROR_INVALID_HANDLE);
  BOOL ok = SetThreadToken(nullptr, token);
  CloseHandle(token);
  return ok;
}

extern "C" LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in,
                                    DWORD mode) {
  PrinterUse use(printer, deviceName);
  if (!use.get()) return -1;
  HMODULE module = LoadConfigFile(use.get());
  if (!module) return spool::Fail(ERROR_MOD_NOT_FOUND), -1;
  LONG result = -1;
  if (mode & DM_PROMPT) {
    using Fn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW *, DEVMODEW *, DWORD);
    if (auto fn = reinterpret_cast<Fn>(GetProcAddress(module, "DrvDocumentProperties")))
      result = fn(window, use.get(), deviceName, out, in, mode);
  } else {
    DOCUMENTPROPERTYHEADER header{sizeof header, 0, use.get(), deviceName, in, out, 0, mode};
    // The pointer's type must be the export's own: a call through any other type is undefined.
    if (auto fn = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(module, "DrvDocumentPropertySheets")))
      result = fn(nullptr, reinterpret_cast<LPARAM>(&header));
  }
  FreeLibrary(module);
  return result < 0 ? -1 : result;
}

extern "C" int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output,
                                   const DEVMODEW *devmode) {
  PrinterUse use(nullptr, device);
  if (!use.get()) return -1;
  HMODULE module = LoadConfigFile(use.get());
  if (!module) return spool::Fail(ERROR_MOD_NOT_FOUND), -1;
  int result = -1;
  using Fn = DWORD (*)(HANDLE, LPWSTR, WORD, void *, const DEVMODEW *);
  WString name(device);
  if (auto fn = reinterpret_cast<Fn>(GetProcAddress(module, "DrvDeviceCapabilities")))
    result = int(fn(use.get(), name.data(), capability, output, devmode));
  FreeLibrary(module);
  return result;
}
