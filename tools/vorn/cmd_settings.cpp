// vorn settings export|import --printer NAME [--flags N] FILE: writes the
// printer's settings into a settings file and lists the section and header
// written, or imports one and lists its status and the items it changed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/settings_files.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

std::string Ascii(const char16_t *text) { return VornAscii(text); }
std::u16string Wide(const char *text) { return VornWide(text); }

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn settings: %s\n", message.c_str());
  return 1;
}

// The value of every item with a key name, as text.
std::vector<std::u16string> Values(DriverContext *context) {
  std::vector<std::u16string> values;
  std::vector<char16_t> text(2048);
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    const DWORD type = ItemType(*d);
    if (ItemTypeIsInteger(type) || ItemTypeIsBit(type)) {
      const std::string number = std::to_string(long(LONG(DWORD(ItemReadValue(context, d)))));
      values.push_back(Wide(number.c_str()));
    } else {
      text[0] = 0;
      ItemGetString(context, d, text.data(), DWORD(text.size()));
      values.emplace_back(text.data());
    }
  }
  return values;
}

// The section an export of these flags writes.
std::u16string ExportSection(DriverContext *context, DWORD flags) {
  LPCWSTR name;
  if (flags & RST_LANGUAGE_SECTION) {
    name = GetRsdSectionName(context);
  } else if (flags & RST_RESIDENT) {
    name = u"VORNRsdSection";
  } else if (flags & ~DWORD(RST_COMPLETE | RST_WRITE)) {
    name = GetPrinterNameCached(context);
  } else {
    name = GetDriverNameCached(context);
  }
  std::u16string section(name ? name : u"");
  for (char16_t &c : section)
    if (c == u'[' || c == u']') c = u',';
  return section;
}

int Export(HANDLE printer, DriverContext *context, const std::u16string &path, DWORD flags) {
  const std::u16string section = ExportSection(context, flags);
  if (!RstSaveSettingsFile(printer, path.c_str(), flags, context)) {
    return Fail(Ascii(path.c_str()) + ": the export failed (the file is as it was)");
  }
  std::printf("export to %s (flags 0x%X)\n[%s]\n", Ascii(path.c_str()).c_str(), unsigned(flags),
              Ascii(section.c_str()).c_str());
  for (const char16_t *key : {u"RstVersion", u"RstMachine", u"RstLanguage", u"RstOSKind"}) {
    char16_t value[64];
    IniGetString(section.c_str(), key, u"\x01", value, 64, path.c_str());
    if (value[0] == 1) continue;  // not part of this kind's header
    std::printf("  %-28s %s\n", Ascii(key).c_str(), Ascii(value).c_str());
  }
  return 0;
}

int Import(HANDLE printer, DriverContext *context, const std::u16string &path, DWORD flags) {
  const std::vector<std::u16string> before = Values(context);
  const int result = RstImportFile(printer, path.c_str(), flags, context);
  const std::vector<std::u16string> after = Values(context);
  static const char *const kStatus[] = {"done", "header mismatch", "file not loaded", "refused by a lock"};
  const DWORD status = LastImportStatus(context);
  std::printf("import of %s (flags 0x%X): %s\nLastImportStatus %u (%s)\n", Ascii(path.c_str()).c_str(),
              unsigned(flags), result ? "imported" : "failed", unsigned(status), status < 4 ? kStatus[status] : "?");
  int changed = 0;
  for (size_t row = 0; row < before.size(); ++row) {
    if (before[row] == after[row]) continue;
    const WORD id = ItemId(context->items->rows[row]);
    const char16_t *key = ItemGetKeyName(context, id);
    const std::string name = key ? Ascii(key) : "item " + std::to_string(id);
    std::printf("  %-28s %s -> %s\n", name.c_str(), Ascii(before[row].c_str()).c_str(),
                Ascii(after[row].c_str()).c_str());
    ++changed;
  }
  std::printf("%d items changed\n", changed);
  return result ? 0 : 1;
}

}  // namespace

int VornCmdSettings(int argc, char **argv) {
  static const char kUsage[] = "use settings export|import --printer NAME [--flags N] FILE";
  if (argc < 2) return Fail(kUsage);
  const std::string verb = argv[1];
  if (verb != "export" && verb != "import") return Fail("unknown action '" + verb + "' (" + kUsage + ")");
  const char *printerName = nullptr;
  const char *file = nullptr;
  DWORD flags = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--printer" || arg == "--flags") && i + 1 >= argc) return Fail("argument " + arg + " needs a value");
    if (arg == "--printer") {
      printerName = argv[++i];
    } else if (arg == "--flags") {
      char *end = nullptr;
      const char *text = argv[++i];
      flags = DWORD(std::strtoul(text, &end, 0));
      if (!end || *end || !*text) return Fail(std::string("--flags ") + text + ": not a number");
    } else if (!file && arg.rfind("--", 0) != 0) {
      file = argv[i];
    } else {
      return Fail("unknown argument '" + arg + "' (" + kUsage + ")");
    }
  }
  if (!printerName) return Fail("argument --printer NAME is missing");
  if (!file) return Fail("argument FILE is missing");
  const std::u16string path = Wide(file);
  if (path.size() < 2 || path[1] != u':') return Fail(std::string(file) + ": a settings file needs an absolute path");
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(printerName, &printer, &error);
  if (!context) return Fail(error);
  const int rc = verb == "export" ? Export(printer, context, path, flags) : Import(printer, context, path, flags);
  VornCloseContext(context, printer);
  return rc;
}
