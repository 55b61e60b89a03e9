// The printer-interface library's entry points: each forwards to its
// implementation unchanged. Entry points whose implementation is not in
// place yet answer their failure value.
#include "plat/modules.h"
#include "plat/spooler.h"
#include "ui/framework/ui_module.h"

struct PROPSHEETUI_INFO;
struct DEVQUERYPRINT_INFO;

#define VORNUI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr LONG kSheetFailed = -1;
constexpr DWORD kCapabilityFailed = 0xFFFFFFFF;
}  // namespace

VORNUI_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void *reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    UiModuleAttach(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    UiModuleDetach();
  }
  return TRUE;
}

VORNUI_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) { return kSheetFailed; }

VORNUI_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) { return kSheetFailed; }

VORNUI_EXPORT LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out,
                                         DEVMODEW *in, DWORD mode) {
  return kSheetFailed;
}

VORNUI_EXPORT LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out,
                                                 DEVMODEW *in) {
  return FALSE;
}

VORNUI_EXPORT BOOL PrinterProperties(HWND window, HANDLE printer) { return FALSE; }

VORNUI_EXPORT INT DrvDocumentEvent(HANDLE printer, HANDLE deviceContext, INT event, ULONG inSize, void *in,
                                   ULONG outSize, void *out) {
  return 0;
}

VORNUI_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LONG_PTR parameter) { return FALSE; }

VORNUI_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode) {
  return FALSE;
}

VORNUI_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void *output,
                                          DEVMODEW *devmode) {
  return kCapabilityFailed;
}

VORNUI_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO *info) { return FALSE; }

VORNUI_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) { return FALSE; }
