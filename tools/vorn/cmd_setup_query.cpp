// vorn setup query PRINTER [--device FILE]: the document sheet's open-time
// decision against the scripted device: whether the stored answer is taken
// or the device asked, the device items afterwards and the bidi switches in
// both stores.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/item_descriptor.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/bidi_ui.h"
#include "cmd_setup.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// What BidiRefreshOnOpen is about to do, in its order.
const char *Decision(DriverContext *context) {
  // The order of the tests matters: each return settles the matter, so a later store is consulted
  // only when the earlier ones did not decide.
  if (!BidiIsSupported(context)) return "the model does not speak bidi: nothing is asked";
  // Once the INI has the flag and the mode is other than 1, the INI alone decides. When its flag
  // is off the device is asked, even if the printer data holds an answer.
  if (DmGetServerClientMode(context) != 1 && BidiIniHasFlag(context)) {
    return BidiIniFlagOn(context) ? "the answer stored in KT00C171.ini is taken"
                                  : "KT00C171.ini holds no answer: the device is asked";
  }
  // A stored answer counts only while HookBidiForceQuery returns 0; any other value leads to
  // asking the device despite the flag.
  if (BidiDataFlagOn(context->printer, context) && HookBidiForceQuery(context) == 0)
    return "the answer stored in the printer data is taken";
  return "no answer is stored: the device is asked";
}

std::string ItemText(DriverContext *context, WORD id) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
  const BYTE *bytes = d ? ItemCurrentAddress(context, d) : nullptr;
  std::string text;
  // Stops at the item's size or at the first zero byte, whichever comes first, so an unterminated
  // value is not read past its end. Bytes outside printable ASCII show as '?': 41 07 42 00 gives
  // "A?B". Without a descriptor or an address the text is empty.
  for (DWORD i = 0; bytes && i < ItemSize(*d) && bytes[i]; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?';
  return text;
}

std::string Key(DriverContext *context, WORD id) {
  LPCWSTR name = ItemGetKeyName(context, id);
  // An item with no key name is still listed, as "item 10013" for example.
  return name && name[0] ? VornAscii(name) : "item " + std::to_string(id);
}

std::string DataValue(HANDLE printer, LPCWSTR name, DWORD size) {
  // value starts at zero because the caller may ask for a single byte: only the lowest byte is
  // then filled on a little-endian machine, and a stored 01 reads as 1.
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), size, &needed) !=
      ERROR_SUCCESS)
    return "-";
  return std::to_string(value);
}

std::string CopyValue(DriverContext *context, LPCWSTR key) {
  WCHAR path[260] = {};
  JoinSettingsDirPath(path, 260, BIDI_INI_NAME, context);
  if (!path[0]) return "-";
  // 7 is the default that marks an absent key, so that a stored 0 can be told from no entry: 0
  // prints "0", a missing key prints "-". A stored 7 would print "-" as well.
  const UINT value = IniGetInt(GetPrinterNameCached(context), key, 7, path);
  return value == 7 ? "-" : std::to_string(value);
}

}  // namespace

int VornSetupQuery(int argc, char **argv) {
  const char *device = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) device = argv[++i];
    else return SetupMisuse(std::string("unknown argument '") + argv[i] + "'");
  }
  std::string error;
  // The scripted device is put in place before the printer is opened, and a failure here has
  // nothing to close.
  if (device && !VornInstallBidiDevice(device, &error)) return SetupFail(error);
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext(argv[2], &printer, &error);
  if (!context) return SetupFail(SetupPrinterError(error));
  // The sheet's own query shows its please-wait window.
  UiVariantsInstall();
  // Printed before the refresh, because the forecast reads the flags as they stand and the refresh
  // may change them.
  std::printf("decision: %s\n", Decision(context));
  const int result = BidiRefreshOnOpen(context, nullptr);
  std::printf("result: %d\n", result);
  std::printf("tray defaults: %s\n", BidiExFlagIsOn(context) ? "kept (BidiExFlag on, or this user cannot store it)"
                                                             : "applied at the sheet's open (BidiExFlag off)");
  std::printf("device items\n");
  // Numeric items go through ItemGetValue and text items through ItemText; an id added to a loop
  // has to fit that loop's kind.
  std::printf("  %-26s %lu\n", Key(context, 10013).c_str(), (unsigned long)ItemGetValue(context, 10013));
  for (WORD id : {WORD(10271), WORD(10272), WORD(10274)})
    std::printf("  %-26s %s\n", Key(context, id).c_str(), ItemText(context, id).c_str());
  for (WORD id : {WORD(10276), WORD(10277), WORD(10278), WORD(10288)})
    std::printf("  %-26s %lu\n", Key(context, id).c_str(), (unsigned long)ItemGetValue(context, id));
  std::printf("switches          printer data  KT00C171.ini\n");
  // Each row shows one switch in both stores, read after the refresh. The last argument of
  // DataValue is the number of bytes asked for: one for BidiFunc, four for the other two.
  std::printf("  %-15s %-13s %s\n", "BidiFlag", DataValue(printer, u"BidiFlag", 4).c_str(),
              CopyValue(context, u"BidiFlag").c_str());
  std::printf("  %-15s %-13s %s\n", "BidiFunc", DataValue(printer, u"BidiFunc", 1).c_str(),
              CopyValue(context, u"BidiFunc").c_str());
  std::printf("  %-15s %-13s %s\n", "BidiExFlag", DataValue(printer, u"BidiExFlag", 4).c_str(),
              CopyValue(context, u"BidiExFlag").c_str());
  UiVariantsRemove();
  VornCloseContext(context, printer);
  // BidiRefreshOnOpen reports success as nonzero and a command as 0, hence the inversion.
  return result ? 0 : 1;
}
