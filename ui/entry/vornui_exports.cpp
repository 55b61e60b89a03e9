// The printer-interface library's entry points: each forwards to its
// implementation unchanged.
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/property_sheets.h"
#include "ui/framework/spooler_events.h"
#include "ui/framework/ui_module.h"

// C linkage leaves the names unmangled and default visibility keeps them exported even under a
// hidden-visibility build, so the entry points can be looked up by name.
#define VORNUI_EXPORT extern "C" __attribute__((visibility("default")))

// The thread reasons do nothing, and TRUE goes back for every reason; FALSE at process attach
// would make the load fail.
VORNUI_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void *reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    UiModuleAttach(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    UiModuleDetach();
  }
  return TRUE;
}

VORNUI_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) {
  return UiDocumentPropertySheets(info, parameter);
}

VORNUI_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) {
  return UiDevicePropertySheets(info, parameter);
}

// By the Windows contract a mode of 0 asks only for the size of the devmode buffer, so out and in
// may be null and pass on unchecked.
VORNUI_EXPORT LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out,
                                         DEVMODEW *in, DWORD mode) {
  return UiDocumentProperties(window, printer, deviceName, out, in, mode);
}

VORNUI_EXPORT LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out,
                                                 DEVMODEW *in) {
  return UiAdvancedDocumentProperties(window, printer, deviceName, out, in);
}

VORNUI_EXPORT BOOL PrinterProperties(HWND window, HANDLE printer) { return UiPrinterProperties(window, printer); }

// The layout of in and out depends on the event, so both travel as untyped buffers with their
// sizes.
VORNUI_EXPORT INT DrvDocumentEvent(HANDLE printer, HANDLE deviceContext, INT event, ULONG inSize, void *in,
                                   ULONG outSize, void *out) {
  return UiDocumentEvent(printer, deviceContext, event, inSize, in, outSize, out);
}

VORNUI_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LONG_PTR parameter) {
  return UiPrinterEvent(printerName, event, flags, parameter);
}

// size works both ways by the Windows contract: the room in out on entry, the bytes needed or
// written on return.
VORNUI_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode) {
  return UiConvertDevMode(printerName, in, out, size, mode);
}

// output may be null when the caller wants only a count or a size, so it is forwarded without a
// check.
VORNUI_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void *output,
                                          DEVMODEW *devmode) {
  return UiDeviceCapabilities(printer, deviceName, capability, output, devmode);
}

VORNUI_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO *info) { return UiDevQueryPrintEx(info); }

// level selects the structure that info points at, hence the plain byte pointer.
VORNUI_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) { return UiUpgradePrinter(level, info); }
