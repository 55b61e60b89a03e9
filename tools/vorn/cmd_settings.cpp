// vorn settings export|import --printer NAME [--flags N] FILE: writes the
// printer's settings into a settings file and lists the section and header
// written, or imports one and lists its status and the items it changed.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checked_file.h"

#include "data/item_descriptor.h"
#include "plat/files.h"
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

int Misuse(const std::string &message) {
  std::fprintf(stderr, "vorn settings: %s\nusage: vorn settings export|import --printer NAME [--flags N] FILE\n",
               message.c_str());
  return 2;
}

// The system's reason for the errors a settings file's write or read
// leaves.
std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "the file does not exist";
    case ERROR_PATH_NOT_FOUND: return "the folder does not exist, or the path is too long";
    case ERROR_ACCESS_DENIED: return "access denied (a folder, or a read-only file)";
    case ERROR_SHARING_VIOLATION: return "the file is open elsewhere";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_INVALID_NAME: return "the name has characters a path may not have";
    case ERROR_FILENAME_EXCED_RANGE: return "a name in the path is too long";
    default: return "error " + std::to_string(error);
  }
}

// A settings file named on the command line: a path of the machine
// ("C:\...") as it stands, or a host path, which the library reaches
// through a copy in the machine's temporary folder unless it lies inside the
// machine.
struct SettingsPath {
  // Empty when a machine path has no counterpart on the host.
  std::string host;      // where the file is on the host
  std::u16string win;    // the path the library is given
  bool copied = false;   // win is a temporary copy of host
};

// A colon as second character or two leading backslashes mark a machine path, so "C:\a.rst" and
// "\\server\a.rst" match while "./a.rst" is a host path.
bool IsMachinePath(const std::string &file) {
  return (file.size() >= 2 && file[1] == ':') || file.rfind("\\\\", 0) == 0;
}

// Three outcomes: a machine path is used as given, a host path inside the machine is translated,
// and any other gets a temporary name with copied set. No file is copied here; Export and Import
// do that, each in its own direction.
bool ResolvePath(const char *file, SettingsPath *path, std::string *error) {
  if (IsMachinePath(file)) {
    path->win = Wide(file);
    // A path that cannot be mapped is no error at this point; host is only needed for display, and
    // the library reports what it cannot open.
    if (!plat::ToHostPath(path->win.c_str(), path->host)) path->host.clear();
    return true;
  }
  std::error_code ec;
  path->host = std::filesystem::absolute(file, ec).lexically_normal().string();
  if (ec) return *error = std::string(file) + ": " + ec.message(), false;
  std::u16string inside;
  if (plat::FromHostPath(path->host, inside)) {
    path->win = inside;
    return true;
  }
  path->copied = true;
  // The process id in the name keeps two runs at the same time from sharing one temporary file.
  path->win = std::u16string(plat::kTempDirectory) + u"\\vorn-settings-" + Wide(std::to_string(::getpid()).c_str()) + u".rst";
  return true;
}

// Shows a copied file under the name the user gave, never the temporary one.
std::string Shown(const SettingsPath &path) {
  const std::string win = Ascii(path.win.c_str());
  if (path.copied || path.host.empty()) return path.copied ? path.host : win;
  return win + " (" + path.host + ")";
}

// The value of every item with a key name, as text.
std::vector<std::u16string> Values(DriverContext *context) {
  // Filled in row order with exactly one text for each row, so Import can compare two results by
  // index and find the item again from it.
  std::vector<std::u16string> values;
  std::vector<char16_t> text(2048);
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    const DWORD type = ItemType(*d);
    if (ItemTypeIsInteger(type) || ItemTypeIsBit(type)) {
      // Numbers are read as signed 32-bit values: a stored 0xFFFFFFFF shows as -1.
      const std::string number = std::to_string(long(LONG(DWORD(ItemReadValue(context, d)))));
      values.push_back(Wide(number.c_str()));
    } else {
      // Emptied first, so that a failed read does not repeat the text of the row before.
      text[0] = 0;
      ItemGetString(context, d, text.data(), DWORD(text.size()));
      values.emplace_back(text.data());
    }
  }
  return values;
}

// The section an export of these flags writes.
std::u16string ExportSection(DriverContext *context, DWORD flags) {
  // The order of the tests matters: the language flag wins over the resident flag, and both win
  // over the rest. Flags of 0, or only RST_COMPLETE and RST_WRITE, give the driver's name; a
  // further bit gives the printer's name.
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
  // A null name becomes an empty section.
  std::u16string section(name ? name : u"");
  // Brackets would break the section's own [..] line, so "Office [2]" becomes "Office ,2,". Export
  // looks the header up under this name, so it has to match what the library wrote.
  for (char16_t &c : section)
    if (c == u'[' || c == u']') c = u',';
  return section;
}

int Export(HANDLE printer, DriverContext *context, const SettingsPath &target, DWORD flags) {
  const std::u16string section = ExportSection(context, flags);
  const std::u16string &path = target.win;
  // Cleared so that an error left by an earlier call is not given as the reason for a failed
  // export.
  SetLastError(ERROR_SUCCESS);
  if (!RstSaveSettingsFile(printer, path.c_str(), flags, context)) {
    const DWORD why = GetLastError();
    std::string message = Shown(target);
    message.append(": the export failed");
    if (why) message.append(": ").append(Reason(why));
    return Fail(message.append(" (the file is as it was)"));
  }
  std::string header(1, '[');
  header.append(Ascii(section.c_str())).append("]\n");
  for (const char16_t *key : {u"RstVersion", u"RstMachine", u"RstLanguage", u"RstOSKind"}) {
    char16_t value[64];
    // The default is a character no header value starts with, which tells a missing key from one
    // that is present but empty.
    IniGetString(section.c_str(), key, u"\x01", value, 64, path.c_str());
    if (value[0] == 1) continue;  // not part of this kind's header
    char line[160];
    std::snprintf(line, sizeof line, "  %-28s %s\n", Ascii(key).c_str(), Ascii(value).c_str());
    header += line;
  }
  // The header was read from the temporary file, so this step comes last: its bytes go to the host
  // path, and the temporary file is removed whether or not that worked.
  if (target.copied) {
    std::string bytes, error, temp;
    const bool moved = plat::ToHostPath(path.c_str(), temp) && CheckedReadFile(temp, &bytes, &error) &&
                       CheckedWriteFile(target.host, bytes, &error);
    if (!temp.empty()) std::remove(temp.c_str());
    // The error text is empty only when the temporary path could not be mapped, since the two file
    // steps fill it themselves; hence the general message.
    if (!moved) return Fail(error.empty() ? target.host + ": cannot be written" : error);
  }
  std::printf("export to %s (flags 0x%X)\n%s", Shown(target).c_str(), unsigned(flags), header.c_str());
  return 0;
}

int Import(HANDLE printer, DriverContext *context, const SettingsPath &source, DWORD flags) {
  const std::u16string &path = source.win;
  // Stays empty unless a copy is made, so the removal after the import can only hit the copy and
  // not the user's own file.
  std::string temp;
  if (source.copied) {
    // The library reads the file through the machine: a copy of it there.
    std::string bytes, error;
    if (!CheckedReadFile(source.host, &bytes, &error)) return Fail(error);
    if (!plat::ToHostPath(path.c_str(), temp) || !CheckedWriteFile(temp, bytes, &error))
      return Fail(error.empty() ? Ascii(path.c_str()) + ": cannot be written" : error);
  }
  // Both snapshots come from the same context, one on each side of the import, so their rows line
  // up.
  const std::vector<std::u16string> before = Values(context);
  const int result = RstImportFile(printer, path.c_str(), flags, context);
  if (!temp.empty()) std::remove(temp.c_str());
  const std::vector<std::u16string> after = Values(context);
  static const char *const kStatus[] = {"done", "header mismatch", "file not loaded", "refused by a lock"};
  // Printed along with the result because it tells why an import failed; a status beyond the four
  // known texts prints as "?".
  const DWORD status = LastImportStatus(context);
  std::printf("import of %s (flags 0x%X): %s\nLastImportStatus %u (%s)\n", Shown(source).c_str(),
              unsigned(flags), result ? "imported" : "failed", unsigned(status), status < 4 ? kStatus[status] : "?");
  int changed = 0;
  // Changes are listed even after a failed import, so items altered before it stopped can be seen.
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
  if (argc < 2) return Misuse("export or import is missing");
  const std::string verb = argv[1];
  if (verb != "export" && verb != "import") return Misuse("unknown action '" + verb + "'");
  const char *printerName = nullptr;
  const char *file = nullptr;
  DWORD flags = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Checked for both options in one place, so the ++i in the branches below cannot run past the
    // last argument.
    if ((arg == "--printer" || arg == "--flags") && i + 1 >= argc) return Misuse("argument " + arg + " needs a value");
    if (arg == "--printer") {
      printerName = argv[++i];
    } else if (arg == "--flags") {
      char *end = nullptr;
      const char *text = argv[++i];
      // strtoull sets errno only on overflow and never clears it, so an old value would look like
      // an error.
      errno = 0;
      // Base 0 takes the base from the prefix: "0x10" is 16, "16" is 16 and "010" is 8.
      const unsigned long long value = std::strtoull(text, &end, 0);
      // strtoull takes a sign and wraps it: only plain digits are a number.
      if (!*text || *end || errno == ERANGE || value > 0xFFFFFFFFull || std::strchr(text, '-') || std::strchr(text, '+'))
        return Misuse(std::string("--flags ") + text + ": not a number from 0 to 0xFFFFFFFF");
      flags = DWORD(value);
    } else if (!file && arg.rfind("--", 0) != 0) {
      // The first argument without a leading "--" is the file; a second one falls through to the
      // unknown argument message.
      file = argv[i];
    } else {
      return Misuse("unknown argument '" + arg + "'");
    }
  }
  if (!printerName) return Misuse("argument --printer NAME is missing");
  if (!file) return Misuse("argument FILE is missing");
  SettingsPath path;
  std::string error;
  // Done before the printer is opened, so an unusable path leaves no context to close.
  if (!ResolvePath(file, &path, &error)) return Fail(error);
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext(printerName, &printer, &error);
  if (!context) return Fail(error);
  // Export and Import both return a status instead of exiting, so the context and the printer
  // handle are closed on every outcome.
  const int rc = verb == "export" ? Export(printer, context, path, flags) : Import(printer, context, path, flags);
  VornCloseContext(context, printer);
  return rc;
}
