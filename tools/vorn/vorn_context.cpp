// A context of one printer for the subcommands that read or change its
// settings.
#include "vorn_context.h"

#include <cstdio>
#include <cstdlib>

#include "data/item_descriptor.h"
#include "demo_printer.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

std::string VornAscii(const char16_t *text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? char(*text) : '?';
  return out;
}

std::u16string VornWide(const char *text) {
  std::u16string out;
  for (; text && *text; ++text) out += char16_t(static_cast<unsigned char>(*text));
  return out;
}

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
  if (context) ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  if (printer) ClosePrinter(printer);
}

WORD VornItemByKeyName(DriverContext *context, const std::string &key) {
  const std::u16string wide = VornWide(key.c_str());
  for (int row = 0; row < context->items->count; ++row) {
    const WORD id = ItemId(context->items->rows[row]);
    const char16_t *name = ItemGetKeyName(context, id);
    if (name && wide == name) return id;
  }
  return 0;
}

bool VornApplySettings(DriverContext *context, const std::vector<std::string> &sets, std::string *error) {
  for (const std::string &set : sets) {
    const size_t equals = set.find('=');
    if (equals == std::string::npos || equals == 0) {
      *error = "--set " + set + ": expected KEY=VALUE";
      return false;
    }
    const std::string key = set.substr(0, equals), text = set.substr(equals + 1);
    const WORD id = VornItemByKeyName(context, key);
    if (id == 0) {
      *error = "--set " + set + ": no item has the key name '" + key + "'";
      return false;
    }
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != 0) {
      *error = "--set " + set + ": '" + text + "' is not a number";
      return false;
    }
    ItemSetValue(context, id, ULONG_PTR(DWORD(value)));
    ItemSetChecked(id, ULONG_PTR(DWORD(value)), context);
    const long taken = long(LONG(DWORD(ItemGetValue(context, id))));
    if (taken != value) std::printf("--set %s: the model takes %ld\n", set.c_str(), taken);
  }
  return true;
}
