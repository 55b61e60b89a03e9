// A context of one printer for the subcommands that read or change its
// settings.
#include "vorn_context.h"

#include <cstdio>

#include "demo_printer.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "setting_values.h"

// A null text gives an empty string. Each UTF-16 unit is judged alone, so a character stored as a
// surrogate pair comes out as two '?'.
std::string VornAscii(const char16_t *text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? char(*text) : '?';
  return out;
}

// Widens byte by byte without decoding UTF-8, so a two-byte character becomes two units. The cast
// through unsigned char keeps bytes from 0x80 up from being sign-extended.
std::u16string VornWide(const char *text) {
  std::u16string out;
  for (; text && *text; ++text) out += char16_t(static_cast<unsigned char>(*text));
  return out;
}

// On success the caller holds both the context and *printer and gives them back through
// VornCloseContext.
DriverContext *VornOpenContext(const char *printerName, HANDLE *printer, std::string *error) {
  *printer = nullptr;
  const std::u16string name = VornWide(printerName);
  if (name == kVornDemoPrinter && !VornEnsureDemoPrinter()) {
    *error = "the demo printer cannot be installed";
    return nullptr;
  }
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), printer, nullptr)) {
    *error = std::string("--printer ") + printerName + ": no such printer";
    return nullptr;
  }
  DriverContext *context = ContextCreateEx(*printer, *printer, nullptr, 0, 0, 0, nullptr);
  if (!context || !context->settings) {
    ClosePrinter(*printer);
    *printer = nullptr;
    *error = std::string("--printer ") + printerName + ": no context for its driver";
    return nullptr;
  }
  return context;
}

void VornCloseContext(DriverContext *context, HANDLE printer) {
  // The context goes first because it was built on the handle that is closed after it.
  if (context) ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  if (printer) ClosePrinter(printer);
}

bool VornApplySettings(DriverContext *context, const std::vector<std::string> &sets, std::string *error,
                       bool clamp) {
  // Applied in the order given; the first refusal ends the loop with the earlier settings already
  // written to the context.
  for (const std::string &set : sets) {
    std::string note;
    if (!VornSetSetting(context, set, clamp, &note, error)) return false;
    if (!note.empty()) std::printf("%s\n", note.c_str());
  }
  return true;
}
