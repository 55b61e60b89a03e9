// vorn setup state PRINTER | workdir PRINTER [--reset] | lists PRINTER
// [--reload] | export PRINTER FILE: the printer's work directory with the
// owner and rights asked for it and what the disk holds, its printer data by
// name, type and size, the reset of the work directory's rights with what it
// changed, the user lists (cmd_setup_lists.cpp) and a save with its
// scenario-install package (cmd_setup_export.cpp).
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plat/file_security.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/paths.h"
#include "ui/setup/work_dir.h"
#include "cmd_setup.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// These two forward to the shared versions in cmd_setup.h, so the messages here carry the same
// "vorn setup:" prefix and exit codes as the other subcommands: 2 for misuse, 1 for failure.
int Misuse(const std::string &message) { return SetupMisuse(message); }
int Fail(const std::string &message) { return SetupFail(message); }

const char *TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    default: return "other";
  }
}

// Keeps two cases apart: no access list in the record at all, and a list that was asked for but
// has no entries. Otherwise the entries are joined with "; ", for example "allow flags 3 mask
// 0x1F01FF S-1-1-0; deny flags 0 mask 0x2 S-1-5-7". Every type other than ACCESS_ALLOWED_ACE_TYPE
// reads as deny. The sid is appended outside the fixed buffer because its length varies.
std::string Rights(const plat::SecurityRecord &r) {
  if (!r.daclSet) return "(no access list asked)";
  if (r.aces.empty()) return "(empty list)";
  std::string text;
  for (const plat::SecurityAce &a : r.aces) {
    char one[96];
    std::snprintf(one, sizeof one, "%s%s flags %u mask 0x%X", text.empty() ? "" : "; ",
                  a.type == ACCESS_ALLOWED_ACE_TYPE ? "allow" : "deny", unsigned(a.flags), unsigned(a.mask));
    text += one + std::string(" ") + a.sid;
  }
  return text;
}

// Shows two independent sources side by side: the node as it is on disk, and the security record
// asked for that path. Either may be absent, so a missing file can still show an owner and rights,
// and an existing one can show "(none)".
void PrintNode(const char *label, const WString &path) {
  plat::FileNode node;
  plat::FileNodeGet(path.c_str(), node);
  plat::SecurityRecord record;
  const bool asked = plat::FileSecurityGet(path.c_str(), record);
  std::printf("%s %s\n", label, VornAscii(path.c_str()).c_str());
  if (!node.exists) {
    std::printf("  on disk: missing\n");
  } else {
    // Folders are left out of the link remark because a folder's link count commonly exceeds 1
    // through its subfolders.
    std::printf("  on disk: %s, mode %04o%s\n", node.directory ? "folder" : node.link ? "link" : "file", node.mode,
                node.links > 1 && !node.directory ? ", several links" : "");
  }
  std::printf("  owner asked: %s\n", asked && !record.owner.empty() ? record.owner.c_str() : "(none)");
  std::printf("  rights asked: %s\n", asked ? Rights(record).c_str() : "(none)");
  if (asked && !record.group.empty()) std::printf("  group: %s\n", record.group.c_str());
}

void PrintPrinterData(HANDLE printer) {
  DWORD needed = 0, count = 0;
  // A size probe with no buffer. ERROR_MORE_DATA is the answer when there are values to fetch; any
  // other code, including success on an empty key, prints "(none)".
  DWORD rc = EnumPrinterDataExW(printer, u"PrinterDriverData", nullptr, 0, &needed, &count);
  std::printf("printer data\n");
  if (rc != ERROR_MORE_DATA || needed == 0) {
    std::printf("  (none)\n");
    return;
  }
  // The block holds the value records and also the names their pValueName pointers lead to, so it
  // has to stay alive until the loop below has copied them.
  std::vector<BYTE> block(needed);
  rc = EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), needed, &needed, &count);
  if (rc != ERROR_SUCCESS) {
    std::printf("  (cannot be listed: error %u)\n", unsigned(rc));
    return;
  }
  const auto *values = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(block.data());
  std::map<std::string, std::string> lines;  // by name, so the listing is stable
  for (DWORD i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%-10s %6u bytes", TypeName(values[i].dwType), unsigned(values[i].cbData));
    lines[VornAscii(values[i].pValueName)] = line;
  }
  for (const auto &[name, line] : lines) std::printf("  %-32s %s\n", name.c_str(), line.c_str());
}

// The folder and the files directly in it.
std::vector<WString> FolderEntries(const WString &folder) {
  // The folder itself is always the first element, even when it cannot be searched, so callers get
  // at least one path and can tell it apart by comparing with the folder.
  std::vector<WString> paths{folder};
  WIN32_FIND_DATAW found;
  const WString pattern = folder + u"\\*.*";
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return paths;
  // Used as a sorted set: the search order is up to the file system, the map puts the names in a
  // fixed one.
  std::map<WString, bool> names;
  do {
    const WString name = found.cFileName;
    if (name != u"." && name != u".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names[name] = true;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  for (const auto &entry : names) paths.push_back(folder + u"\\" + entry.first);
  return paths;
}

// A missing path counts as mode 0, so a file that appears during a reset shows as "0000 -> 0644"
// and one that vanishes as the reverse.
unsigned ModeOf(const WString &path) {
  plat::FileNode node;
  plat::FileNodeGet(path.c_str(), node);
  return node.exists ? node.mode : 0;
}

int Workdir(HANDLE printer, const WString &folder, bool reset) {
  std::vector<WString> paths = FolderEntries(folder);
  if (!reset) {
    for (const WString &p : paths) PrintNode(p == folder ? "work directory" : "file", p);
    return 0;
  }
  // Runs parallel to paths: before[i] is the mode of paths[i]. The same path list serves both
  // passes, so entries created by the reset itself are not compared.
  std::vector<unsigned> before;
  for (const WString &p : paths) before.push_back(ModeOf(p));
  // The log may already hold requests from before this call. Remembering its size limits the
  // report below to those the reset adds.
  const size_t logged = plat::FileSecurityLog().size();
  if (!WorkDirResetAccess(printer)) return Fail("the work directory's rights could not be built");
  std::printf("reset %s\n", VornAscii(folder.c_str()).c_str());
  int changed = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    const unsigned after = ModeOf(paths[i]);
    if (after == before[i]) continue;
    std::printf("  %s: mode %04o -> %04o\n", VornAscii(paths[i].c_str()).c_str(), before[i], after);
    ++changed;
  }
  // Requests the platform refused (links, files with several names): the
  // outcome is the fifth field of a request.
  const std::vector<std::string> log = plat::FileSecurityLog();
  for (size_t i = logged; i < log.size(); ++i) {
    std::vector<std::string> fields;
    // Only pieces closed by a bar are collected; text after the last bar is dropped. "a|b|c|d|5|e"
    // gives a, b, c, d, 5, so fields[4] is "5" and the line reads "a: left as it was (error 5)".
    // Shorter entries are skipped by the size test.
    size_t at = 0;
    for (size_t next; (next = log[i].find('|', at)) != std::string::npos; at = next + 1)
      fields.push_back(log[i].substr(at, next - at));
    if (fields.size() > 4 && fields[4] != "0")
      std::printf("  %s: left as it was (error %s)\n", fields[0].c_str(), fields[4].c_str());
  }
  // Counts mode changes only, so this line can follow refusals listed above it.
  if (changed == 0) std::printf("  nothing changed\n");
  return 0;
}

}  // namespace

// Gives the other subcommands access to the listing, whose implementation is local to this file;
// init uses it for its closing report.
void SetupPrintPrinterData(HANDLE printer) { PrintPrinterData(printer); }

int SetupMisuse(const std::string &message) {
  std::fprintf(stderr, "vorn setup: %s\n%s", message.c_str(), VornCommandHelp("setup"));
  return 2;
}

int SetupFail(const std::string &message) {
  std::fprintf(stderr, "vorn setup: %s\n", message.c_str());
  return 1;
}

std::string SetupPrinterError(const std::string &error) {
  // rfind with position 0 tests for a prefix only. The 10 is the length of "--printer " with its
  // blank: "--printer Lab: unknown" becomes "Lab: unknown".
  return error.rfind("--printer ", 0) == 0 ? error.substr(10) : error;
}

int VornCmdSetup(int argc, char **argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s", VornCommandHelp("setup"));
    return 0;
  }
  if (argc < 3) return Misuse("a command and a printer are needed");
  const std::string what = argv[1];
  // These four parse their own options, so they must branch off before the loop below, which would
  // refuse "--device" or "--type" as unknown.
  if (what == "query") return VornSetupQuery(argc, argv);
  if (what == "sync") return VornSetupSync(argc, argv);
  if (what == "init") return VornSetupInit(argc, argv);
  if (what == "upgrade-check") return VornSetupUpgradeCheck(argc, argv);
  bool reset = false;
  const char *file = nullptr;
  // One flag serves both "--reset" and "--reload", since each is accepted for its own command
  // only. Export takes a single file name not starting with a dash; a second one is refused. The
  // command word is checked after the loop, so a misspelt command with extra arguments is reported
  // by its argument first.
  for (int i = 3; i < argc; ++i) {
    if (what == "workdir" && std::strcmp(argv[i], "--reset") == 0) reset = true;
    else if (what == "lists" && std::strcmp(argv[i], "--reload") == 0) reset = true;
    else if (what == "export" && !file && argv[i][0] != '-') file = argv[i];
    else return Misuse(std::string("unknown argument '") + argv[i] + "'");
  }
  if (what != "state" && what != "workdir" && what != "lists" && what != "export")
    return Misuse("unknown command '" + what + "'");
  if (what == "export" && !file) return Misuse("export needs a settings file");
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(argv[2], &printer, &error);
  if (!context) return Fail(SetupPrinterError(error));
  WCHAR folder[kPathCapacity] = {};
  int result = 0;
  // Only the context is dropped here; the printer handle stays open for VornSetupLists and is
  // closed in this branch. It returns early because the common exit below would close the context
  // a second time.
  if (what == "lists") {
    // The lists are the interface's: its own context does the work.
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    result = VornSetupLists(printer, reset);
    ClosePrinter(printer);
    return result;
  }
  // Export comes before the work directory lookup and reports its own failures. In the other
  // branches that lookup fills folder, which state and workdir then use.
  if (what == "export") {
    result = VornSetupExport(printer, context, file);
  } else if (GetWorkDirectoryFor(folder, kPathCapacity, printer) == 0) {
    result = Fail(std::string(argv[2]) + ": no work directory");
  } else if (what == "state") {
    PrintNode("work directory", folder);
    PrintPrinterData(printer);
  } else {
    result = Workdir(printer, folder, reset);
  }
  // The single exit for export, state, workdir and the missing-directory failure, so none of them
  // may return early without closing context and printer.
  VornCloseContext(context, printer);
  return result;
}
