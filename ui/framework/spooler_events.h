// Requests the spooler and the graphics engine make without a user
// interface: document and printer events, upgrade, the job query and
// devmode conversion with the queue set-up it triggers.
#pragma once

#include "plat/base.h"

struct DEVMODEW;
struct DEVQUERYPRINT_INFO;

INT UiDocumentEvent(HANDLE printer, HANDLE deviceContext, INT event, ULONG inSize, void *in, ULONG outSize,
                    void *out);
BOOL UiPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LONG_PTR parameter);
BOOL UiUpgradePrinter(DWORD level, LPBYTE info);
BOOL UiDevQueryPrintEx(DEVQUERYPRINT_INFO *info);
BOOL UiConvertDevMode(LPWSTR printerName, DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode);

// Printer-open rights.
constexpr ACCESS_MASK UI_RIGHTS_ALL = 0xF000C;
constexpr ACCESS_MASK UI_RIGHTS_ADMIN = 0xF0003;
constexpr ACCESS_MASK UI_RIGHTS_READ = 0x20008;
constexpr ACCESS_MASK UI_RIGHTS_USE = 0x8;

// Opens the printer with the first of the rights (a list ended by 0) that
// is granted; null when none is.
HANDLE UiOpenPrinterTrying(LPCWSTR name, const ACCESS_MASK *rights);
// The printer, opened by name with read access, lives on a print server.
BOOL PrnNameIsOnServer(LPCWSTR name);
// The queue's level-2 information carries a devmode.
BOOL QueueHasDevmode(HANDLE printer);

// Marks a spooler-side set-up step for as long as it lives; the mark is
// cleared on every way out.
class SpoolerSetupScope {
 public:
  SpoolerSetupScope();
  ~SpoolerSetupScope();
  void End();
  SpoolerSetupScope(const SpoolerSetupScope &) = delete;
  SpoolerSetupScope &operator=(const SpoolerSetupScope &) = delete;
};

// Acts as the spooler itself for as long as it lives, and then as the
// client again when the thread was impersonating one.
class SpoolerSelfScope {
 public:
  SpoolerSelfScope();
  ~SpoolerSelfScope();
  SpoolerSelfScope(const SpoolerSelfScope &) = delete;
  SpoolerSelfScope &operator=(const SpoolerSelfScope &) = delete;

 private:
  HANDLE token_;
};
