// vorn bidi --printer NAME [--device FILE] [--short]: asks the printer's
// device through the bidirectional library (the scripted device of FILE,
// copied into the machine) and prints the trays, options and memory the
// answer set and where the result was stored.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bidi_device.h"
#include "bidi_device_internal.h"
#include "checked_file.h"
#include "data/item_descriptor.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// A device description is a few lines of text.
constexpr size_t kDeviceFileMaxBytes = size_t(1) << 20;
// The range holds 32 trays, and each related fact lies a multiple of 32 further on. Tray 10111 has
// its orientation at 10143, paper at 10175, media at 10207 and lock at 10239.
constexpr WORD kFirstTray = 10111, kLastTray = 10142;  // installed items; then +32 orientation, +64 paper ...

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn bidi: %s\n", message.c_str());
  return 1;
}

// A command line the command cannot take.
int Misuse(const std::string &message) {
  std::fprintf(stderr, "vorn bidi: %s (see vorn bidi --help)\n", message.c_str());
  return 2;
}

// Falls back to the number, such as "item 10111", when the item has no key name, so that a line
// always has a label.
std::string Key(DriverContext *context, WORD id) {
  const char16_t *name = ItemGetKeyName(context, id);
  return name && name[0] ? VornAscii(name) : "item " + std::to_string(id);
}

// Stops at the first zero byte or at the item's size, since a full field need not have a
// terminator. Unprintable bytes become '?', and an item without a descriptor or an address gives
// an empty text.
std::string Text(DriverContext *context, WORD id) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
  const BYTE *bytes = d ? ItemCurrentAddress(context, d) : nullptr;
  if (!bytes) return "";
  std::string text;
  for (DWORD i = 0; i < ItemSize(*d) && bytes[i]; ++i) text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?';
  return text;
}

// Going through DWORD keeps the value to 32 bits, and unsigned long matches the %lu of the
// callers.
unsigned long Value(DriverContext *context, WORD id) { return (unsigned long)DWORD(ItemGetValue(context, id)); }

// Reads the items back from the context, so it belongs after a refresh that was answered.
void PrintResult(DriverContext *context) {
  std::printf("trays\n");
  for (WORD id = kFirstTray; id <= kLastTray; ++id) {
    // A zero in the installed item means there is no such tray, and its paper and media are not
    // looked at.
    if (!Value(context, id)) continue;
    std::printf("  %-24s paper %lu%s media %lu%s\n", Key(context, id).c_str(), Value(context, WORD(id + 64)),
                Value(context, WORD(id + 32)) ? " (rotated)" : "", Value(context, WORD(id + 96)),
                Value(context, WORD(id + 128)) ? " locked" : "");
  }
  std::printf("options\n");
  for (WORD id = 10014; id <= 10305; ++id) {
    // Leaves 10014 to 10109 and 10290 to 10305. The gap covers the trays with their related items,
    // which end at 10142 + 128 = 10270, and the version and default-tray items that are printed
    // under their own headings below.
    if ((id > 10109 && id < 10290) || !ItemFindDescriptor(context, id) || !Value(context, id)) continue;
    std::printf("  %s\n", Key(context, id).c_str());
  }
  std::printf("memory\n  %-24s %lu\n  %-24s %lu\n", Key(context, 10012).c_str(), Value(context, 10012),
              Key(context, 10013).c_str(), Value(context, 10013));
  std::printf("device\n  %-24s %s\n  %-24s %s\n  %-24s %s\n", "system version", Text(context, 10271).c_str(),
              "emulation version", Text(context, 10272).c_str(), "other", Text(context, 10274).c_str());
  std::printf("defaults\n  %-24s %lu\n  %-24s %lu\n  %-24s %lu\n  %-24s 0x%02lX\n", "cover tray",
              Value(context, 10276), "mark-paper tray", Value(context, 10277), "reverse-cover tray",
              Value(context, 10288), "bidi functions", (unsigned long)DmGetBidiFunc(context));
}

// Called whether or not the device answered. The per-printer copy is tested first, so it is the
// one named when the printer data has its flag set as well.
void PrintStore(DriverContext *context, HANDLE printer) {
  DWORD flag = 0;
  // Only bit 0 of the flag counts, and only if the flag could be read.
  const bool data = BidiIniGetFlag(printer, &flag, context) && (flag & 1);
  WCHAR copy[260] = {};
  JoinSettingsDirPath(copy, 260, BIDI_INI_NAME, context);
  if (BidiIniHasFlag(context) && BidiIniFlagOn(context)) {
    std::printf("stored in the per-printer copy %s\n", VornAscii(copy).c_str());
  } else if (data) {
    std::printf("stored in the printer data\n");
  } else {
    std::printf("not stored\n");
  }
}

}  // namespace

// Reads and parses the file before anything is written, so a description that is refused leaves
// the one already in the machine as it was. On false, *error holds a message that starts with the
// option name.
bool VornInstallBidiDevice(const char *file, std::string *error) {
  std::string bytes;
  if (!CheckedReadFile(file, &bytes, error, kDeviceFileMaxBytes)) {
    *error = "--device " + *error;
    return false;
  }
  // The device reads its description at each open: a line it cannot read
  // would only show as a device that does not answer.
  BidiDevice device;
  int badLine = 0;
  if (!BidiDeviceParse(bytes, &device, &badLine)) {
    *error = std::string("--device ") + file + ":" + std::to_string(badLine) +
             ": not a statement of a device description (model, supported, tray, option, memory, memorytype, "
             "system, emulation, other, raw)";
    return false;
  }
  std::string host;
  std::u16string folder(BIDI_DEVICE_FILE);
  // Cuts the path at its last backslash, leaving the folder: "C:\a\b.txt" becomes "C:\a". The
  // constant must contain a backslash, as resize would throw on npos.
  folder.resize(folder.rfind(u'\\'));
  if (!plat::CreateDirectories(folder.c_str()) || !plat::ToHostPath(BIDI_DEVICE_FILE, host)) {
    *error = "the device description cannot be placed in the machine";
    return false;
  }
  std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

int VornCmdBidi(int argc, char **argv) {
  const char *printerName = nullptr;
  const char *device = nullptr;
  DWORD flags = BIDI_REFRESH_UI;
  for (int i = 1; i < argc; ++i) {
    // An option that takes a value but stands last fails the i + 1 test and ends up as an
    // unexpected argument.
    if (std::strcmp(argv[i], "--printer") == 0 && i + 1 < argc) {
      printerName = argv[++i];
    } else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
      device = argv[++i];
    } else if (std::strcmp(argv[i], "--short") == 0) {
      // Replaces the default flag instead of adding to it.
      flags = BIDI_REFRESH_SHORT;
    } else {
      return Misuse(std::string("unexpected argument '") + argv[i] + "'");
    }
  }
  if (!printerName) return Misuse("--printer NAME is required");
  std::string error;
  // The description has to be in place before BidiRefresh below asks the device.
  if (device && !VornInstallBidiDevice(device, &error)) return Fail(error);
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext(printerName, &printer, &error);
  if (!context) return Fail(error);
  // Only a notice to explain the result: the refresh is still called and the store still reported.
  if (!PrnIsBidiEnabled(context)) std::printf("the printer's bidi attribute is off: the device is not asked\n");
  const int answered = BidiRefresh(context, nullptr, flags);
  std::printf("refresh: %s\n", answered ? "the device answered" : "no answer");
  if (answered) PrintResult(context);
  PrintStore(context, printer);
  // Both printing functions read through the context, and PrintStore uses the printer handle too,
  // so closing comes last.
  VornCloseContext(context, printer);
  // No answer gives 1, the same exit code as Fail; 2 is kept for a command line that was not
  // understood.
  return answered ? 0 : 1;
}
