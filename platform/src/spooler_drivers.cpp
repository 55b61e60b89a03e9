// Driver information and the driver directory.
#include <mutex>
#include <optional>

#include "plat/files.h"
#include "plat/machine.h"
#include "spooler_internal.h"

using namespace plat;

namespace {

bool KnownEnvironment(LPCWSTR environment) {
  return !environment || !*environment || EqualNoCase(environment, spool::kEnvironment);
}

// A file of the driver as a full path in the driver directory.
WString DriverFilePath(const WString &file) {
  if (file.empty()) return file;
  if ((file.size() > 1 && file[1] == u':') || file.rfind(u"\\\\", 0) == 0) return file;
  return WString(kDriverDirectory) + u'\\' + file;
}

std::vector<WString> DependentFiles(const regstore::Key &rec) {
  std::vector<WString> files;
  const regstore::Value *v = regstore::Find(rec, u"Dependent Files");
  if (!v) return files;
  WString all = regstore::AsWide(v->data);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find(u'\0', start);
    if (end == WString::npos) end = all.size();
    if (end == start) break;
    files.push_back(DriverFilePath(all.substr(start, end - start)));
    start = end + 1;
  }
  return files;
}

// The last answer of each level, with the printer and driver records it
// was built from. The records are the process's kept parses, replaced by
// new ones whenever their files change, so an answer is given again only
// while both records are the very ones it came from; holding them here
// keeps their addresses from being reused by later parses.
struct KeptAnswer {
  spool::Record printer;
  spool::Record driver;
  std::string driverDir;
  std::optional<spool::InfoBlock> block;
};

struct KeptAnswers {
  std::mutex lock;
  KeptAnswer level[3];
};

// Emptied with the machine: another root's records are never the ones read
// next.
KeptAnswers &Kept() {
  static KeptAnswers kept;
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] {
    MachineOnReload([] {
      std::lock_guard<std::mutex> hold(Kept().lock);
      for (KeptAnswer &answer : Kept().level) answer = KeptAnswer{};
    });
  });
  return kept;
}

spool::InfoBlock BuildAnswer(const regstore::Key &drv, DWORD level) {
  if (level == 1) {
    DRIVER_INFO_1W fixed{};
    spool::InfoBlock b(&fixed, sizeof fixed);
    b.String(offsetof(DRIVER_INFO_1W, pName), drv.name);
    return b;
  }
  // Level 2 is the head of level 3.
  DRIVER_INFO_3W fixed{};
  fixed.cVersion = spool::Number(drv, u"Version", 3);
  spool::InfoBlock b(&fixed, level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
  b.String(offsetof(DRIVER_INFO_3W, pName), drv.name);
  b.String(offsetof(DRIVER_INFO_3W, pEnvironment), spool::kEnvironment);
  b.String(offsetof(DRIVER_INFO_3W, pDriverPath), DriverFilePath(spool::Text(drv, u"Driver")));
  b.String(offsetof(DRIVER_INFO_3W, pDataFile), DriverFilePath(spool::Text(drv, u"Data File")));
  b.String(offsetof(DRIVER_INFO_3W, pConfigFile), DriverFilePath(spool::Text(drv, u"Configuration File")));
  if (level == 3) {
    b.StringOrNull(offsetof(DRIVER_INFO_3W, pHelpFile), DriverFilePath(spool::Text(drv, u"Help File")));
    b.MultiString(offsetof(DRIVER_INFO_3W, pDependentFiles), DependentFiles(drv));
    b.StringOrNull(offsetof(DRIVER_INFO_3W, pMonitorName), spool::Text(drv, u"Monitor"));
    b.StringOrNull(offsetof(DRIVER_INFO_3W, pDefaultDataType), spool::Text(drv, u"Datatype"));
  }
  return b;
}

}  // namespace

extern "C" BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed) {
  spool::Record rec;
  if (!spool::FromHandle(printer, &rec)) return FALSE;
  if (level < 1 || level > 3) return spool::Fail(ERROR_INVALID_LEVEL);
  if (!KnownEnvironment(environment)) return spool::Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  KeptAnswers &kept = Kept();
  KeptAnswer &last = kept.level[level - 1];
  std::string dir;
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (last.printer == rec) dir = last.driverDir;  // the same record names the same driver
  }
  if (dir.empty()) dir = spool::DriverDir(spool::Text(*rec, spool::kDriver));
  DWORD rc = ERROR_UNKNOWN_PRINTER_DRIVER;
  spool::Record held = !dir.empty() ? regstore::ReadShared(dir, rc) : nullptr;
  if (!held) return spool::Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  std::lock_guard<std::mutex> hold(kept.lock);
  if (!last.block || last.printer != rec || last.driver != held) {
    last.block.emplace(BuildAnswer(*held, level));
    last.printer = rec;
    last.driver = held;
    last.driverDir = dir;
  }
  return last.block->Deliver(buffer, size, needed);
}

extern "C" BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                           LPDWORD needed) {
  if (level != 1) return spool::Fail(ERROR_INVALID_LEVEL);
  if (server && *server && !EqualNoCase(server, u"\\\\" + Utf8ToWide(MachineGet().computerName)))
    return spool::Fail(ERROR_INVALID_NAME);
  if (!KnownEnvironment(environment)) return spool::Fail(ERROR_INVALID_ENVIRONMENT);
  // The environment's folder; the version folder below it holds the files.
  WString dir(kDriverDirectory);
  dir.erase(dir.rfind(u'\\'));
  WString text = dir + u'\0';
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t *>(text.data()),
                             reinterpret_cast<const uint8_t *>(text.data() + text.size()));
  if (!needed) return spool::Fail(ERROR_INVALID_PARAMETER);
  *needed = DWORD(bytes.size());
  if (!buffer || regstore::CopyOut(bytes, buffer, size) != ERROR_SUCCESS) return spool::Fail(ERROR_INSUFFICIENT_BUFFER);
  return TRUE;
}
