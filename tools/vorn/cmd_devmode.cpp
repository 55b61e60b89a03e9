// vorn devmode --printer NAME [--merge FILE]: the printer's default devmode
// (header, public fields, derived paper and resolution items), or what a
// merge of a devmode file changes in it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checked_file.h"
#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "demo_printer.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// Handed to DmMerge and also printed in the heading of the result, so the listing shows which
// flags it was made with.
constexpr DWORD kApplicationMergeFlags = 0x2220000A;
// A devmode's two sizes are 16-bit: nothing larger is one.
constexpr size_t kDmMaxFileBytes = 2 * 0xFFFF;

std::string Narrow(const char16_t *text) { return VornAscii(text); }

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn devmode: %s\n", message.c_str());
  return 1;
}

// A command line the command cannot take.
int Misuse(const std::string &message) {
  std::fprintf(stderr, "vorn devmode: %s (see vorn devmode --help)\n", message.c_str());
  return 2;
}

// An item without a key name is shown by its number, for example "item 596", so no row of a
// listing is left unnamed.
std::string KeyName(DriverContext *context, WORD id) {
  const char16_t *name = ItemGetKeyName(context, id);
  return name ? Narrow(name) : "item " + std::to_string(id);
}

void PrintItems(DriverContext *context, const char *title, const WORD *ids, size_t count) {
  std::printf("%s\n", title);
  for (size_t i = 0; i < count; ++i) {
    // The value is cut to 32 bits and then read as signed before it is widened for printing. A
    // stored 0xFFFFFFFF therefore shows as -1 and not as 4294967295.
    std::printf("  %-28s %ld\n", KeyName(context, ids[i]).c_str(), long(LONG(DWORD(ItemGetValue(context, ids[i])))));
  }
}

void PrintDefault(DriverContext *context) {
  const auto *dm = reinterpret_cast<const DEVMODEW *>(context->settings);
  // The private header begins directly behind the public part, so its address is the start of the
  // settings plus kDmPublicSize.
  const auto *header = reinterpret_cast<const DmPrivateHeader *>(context->settings + kDmPublicSize);
  std::printf("header\n");
  std::printf("  %-28s %s\n", "dmDeviceName", Narrow(dm->dmDeviceName).c_str());
  std::printf("  %-28s 0x%04X\n", "dmSpecVersion", dm->dmSpecVersion);
  std::printf("  %-28s 0x%04X\n", "dmDriverVersion", dm->dmDriverVersion);
  std::printf("  %-28s %u\n", "dmSize", dm->dmSize);
  std::printf("  %-28s %u\n", "dmDriverExtra", dm->dmDriverExtra);
  std::printf("  %-28s 0x%08X\n", "dmFields", dm->dmFields);
  // The precision limits the read to four characters, so the signature needs no terminating zero.
  std::printf("  %-28s %.4s\n", "signature", header->signature);
  std::printf("  %-28s %u\n", "settings version", header->settingsVersion);
  std::printf("  %-28s %s\n", "own devmode", DmIsOwnDevmode(context->settings, kDmTotalSize) ? "yes" : "no");
  // Item numbers, printed in this order. Names and values are looked up through the context, so
  // adding a number here is enough to list another item.
  static const WORD kPublic[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 27, 28, 29, 30};
  PrintItems(context, "public fields", kPublic, sizeof kPublic / sizeof kPublic[0]);
  std::printf("  %-28s %s\n", "dmFormName", Narrow(dm->dmFormName).c_str());
  static const WORD kDerived[] = {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 85, 152, 178, 596, 597};
  PrintItems(context, "paper and resolution items", kDerived, sizeof kDerived / sizeof kDerived[0]);
}

// Every number item of the devmode, as the merge may change it.
std::vector<ULONG_PTR> Snapshot(DriverContext *context) {
  std::vector<ULONG_PTR> values;
  for (int row = 0; row < context->items->count; ++row) {
    const ItemRuntimeDescriptor &d = context->items->rows[row];
    const bool number = ItemArea(d) == kItemAreaDevmode && (ItemTypeIsInteger(ItemType(d)) || ItemTypeIsBit(ItemType(d)));
    // Rows that are not compared still push a 0, which keeps the index equal to the row number. As
    // both snapshots hold 0 there, such a row never counts as changed.
    values.push_back(number ? ItemReadValue(context, &d) : 0);
  }
  return values;
}

// Checks the file's sizes, then takes a snapshot of the number items on each side of DmMerge and
// lists the rows that differ. Text items are not compared. The merge changes the open context,
// which the caller closes afterwards.
int Merge(DriverContext *context, const char *file) {
  std::string text, error;
  if (!CheckedReadFile(file, &text, &error, kDmMaxFileBytes)) return Fail("--merge " + error);
  const std::vector<BYTE> bytes(text.begin(), text.end());
  // Both size fields lie before dmFields, so this is the least that must be present before they
  // can be read.
  if (bytes.size() < offsetof(DEVMODEW, dmFields)) {
    return Fail(std::string(file) + ": " + std::to_string(bytes.size()) + " bytes are no devmode header");
  }
  DEVMODEW head;
  // Copies just the bytes checked above. The rest of head stays unset, so nothing but the fields
  // before dmFields may be read from it.
  std::memcpy(&head, bytes.data(), offsetof(DEVMODEW, dmFields));
  // Added as size_t, so two 16-bit sizes cannot wrap. With dmSize 220 and dmDriverExtra 1000 the
  // claim is 1220 bytes: a file of 1200 is refused, one of 1300 passes with its tail unclaimed.
  const size_t claimed = size_t(head.dmSize) + head.dmDriverExtra;
  if (claimed > bytes.size()) {
    return Fail(std::string(file) + ": the header claims " + std::to_string(claimed) + " bytes, the file holds " +
                std::to_string(bytes.size()));
  }
  const std::vector<ULONG_PTR> before = Snapshot(context);
  // DmMerge is given a pointer and no length, so the claimed size has to be checked against the
  // file before this call.
  if (DmMerge(context, bytes.data(), kApplicationMergeFlags) != 1) return Fail("the merge found no memory");
  const std::vector<ULONG_PTR> after = Snapshot(context);
  std::printf("merge of %s (flags 0x%08X)\n", file, kApplicationMergeFlags);
  int changed = 0;
  // Both snapshots walk the same item table, so equal indexes mean the same item and the row leads
  // back to its id.
  for (size_t row = 0; row < before.size(); ++row) {
    if (before[row] == after[row]) continue;
    const WORD id = ItemId(context->items->rows[row]);
    std::printf("  %-28s %ld -> %ld\n", KeyName(context, id).c_str(), long(LONG(DWORD(before[row]))),
                long(LONG(DWORD(after[row]))));
    ++changed;
  }
  std::printf("%d items changed\n", changed);
  return 0;
}

}  // namespace

// Unlike the commands that fall back to the demo printer, this one requires --printer. With
// --merge it lists only the changes, without it the defaults.
int VornCmdDevmode(int argc, char **argv) {
  const char *printerName = nullptr;
  const char *mergeFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--printer" || arg == "--merge") && i + 1 >= argc) return Misuse("argument " + arg + " needs a value");
    if (arg == "--printer") {
      printerName = argv[++i];
    } else if (arg == "--merge") {
      mergeFile = argv[++i];
    } else {
      return Misuse("unknown argument '" + arg + "'");
    }
  }
  if (!printerName) return Misuse("argument --printer NAME is missing");
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(printerName, &printer, &error);
  if (!context) return Fail(error);
  // The comma expression gives 0 after PrintDefault, which returns nothing. Both paths come back
  // here, so one close below serves success and failure alike.
  const int rc = mergeFile ? Merge(context, mergeFile) : (PrintDefault(context), 0);
  VornCloseContext(context, printer);
  return rc;
}
