// Applications' and the spooler's calls into a printer's configuration
// file (kept loaded for the process: spooler_config_modules.cpp), and the
// spooler acting as itself while it serves a client.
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
  ConfigModuleUse module(printer.get());
  if (!module.get()) return;
  using EventFn = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
  if (auto fn = reinterpret_cast<EventFn>(GetProcAddress(module.get(), "DrvPrinterEvent"))) fn(name.data(), event, 0, 0);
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
  spool::ConfigModuleUse config(use.get());
  HMODULE module = config.get();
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
  return result < 0 ? -1 : result;
}

extern "C" int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output,
                                   const DEVMODEW *devmode) {
  PrinterUse use(nullptr, device);
  if (!use.get()) return -1;
  spool::ConfigModuleUse config(use.get());
  HMODULE module = config.get();
  if (!module) return spool::Fail(ERROR_MOD_NOT_FOUND), -1;
  int result = -1;
  using Fn = DWORD (*)(HANDLE, LPWSTR, WORD, void *, DEVMODEW *);
  WString name(device);
  if (auto fn = reinterpret_cast<Fn>(GetProcAddress(module, "DrvDeviceCapabilities")))
    // The export's type takes a writable devmode; it only reads it.
    result = int(fn(use.get(), name.data(), capability, output, const_cast<DEVMODEW *>(devmode)));
  return result;
}
