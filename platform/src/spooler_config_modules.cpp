// The printers' configuration files, kept loaded as a spooler keeps a
// driver loaded: once a call has needed a configuration file it stays in
// the process, because loading and starting it costs far more than any call
// into it. A file that changes on disk is loaded again (once no call uses
// the old one); every kept file is let go when the machine is reloaded and
// when the process ends, so that each is told of its detach.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/change_stamps.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "spooler_internal.h"
#include "change_stamps_note.h"

namespace plat::spool {
namespace {

struct FileStampOf {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileStampOf &) const = default;
};

struct KeptModule {
  WString path;  // as the driver information names it
  FileStampOf stamp;
  HMODULE module = nullptr;
  int users = 0;         // calls running in it
  bool dropped = false;  // let go as soon as no call runs in it
};

std::recursive_mutex gLock;
std::vector<std::unique_ptr<KeptModule>> gKept;

bool StampOf(const WString &path, FileStampOf &stamp) {
  std::string host;
  struct stat st {};
  if (!ToHostPath(path.c_str(), host) || StatNoted(host, &st) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return true;
}

// Frees the dropped files no call runs in. Under the lock.
void Sweep() {
  for (size_t i = 0; i < gKept.size();) {
    if (gKept[i]->dropped && gKept[i]->users == 0) {
      std::unique_ptr<KeptModule> gone = std::move(gKept[i]);
      gKept.erase(gKept.begin() + long(i));
      FreeLibrary(gone->module);
      continue;
    }
    ++i;
  }
}

void DropAll() {
  std::lock_guard<std::recursive_mutex> g(gLock);
  for (auto &kept : gKept) kept->dropped = true;
  Sweep();
}

void HookReloadOnce() {
  static std::once_flag once;
  std::call_once(once, [] { MachineOnReload(DropAll); });
}

// The configuration file the printer's driver names; empty when none.
WString ConfigFileOf(HANDLE printer) {
  // A block that holds the usual entry spares asking for the size first:
  // each call reads the printer's and driver's entries again.
  std::vector<BYTE> block(4096);
  DWORD needed = 0;
  if (!GetPrinterDriverW(printer, nullptr, 2, block.data(), DWORD(block.size()), &needed)) {
    if (needed <= block.size()) return WString();
    block.resize(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, block.data(), needed, &needed)) return WString();
  }
  const auto *info = reinterpret_cast<const DRIVER_INFO_2W *>(block.data());
  return info->pConfigFile ? WString(info->pConfigFile) : WString();
}

// The configuration file a printer's driver names, with the file's stamp,
// as last worked out for a printer and access, kept while nothing the
// working out read has changed (the printer's and driver's entries, the
// file itself): a file replaced on disk moves its stamp.
struct Resolved {
  std::string printerKey;
  WString path;
  FileStampOf stamp;
  bool stamped = false;
  ChangeStamps *stamps = nullptr;
  ~Resolved() { ChangeStampsFree(stamps); }
};
std::unique_ptr<Resolved> gResolved;  // under gLock

void Resolve(HANDLE printer, WString &path, FileStampOf &stamp, bool &stamped) {
  std::string key = PrinterHandleKey(printer);
  {
    std::lock_guard<std::recursive_mutex> g(gLock);
    if (gResolved && !key.empty() && gResolved->printerKey == key && ChangeStampsReuse(gResolved->stamps)) {
      path = gResolved->path;
      stamp = gResolved->stamp;
      stamped = gResolved->stamped;
      return;
    }
  }
  auto made = std::make_unique<Resolved>();
  made->stamps = key.empty() ? nullptr : ChangeStampsStart();
  path = ConfigFileOf(printer);
  stamped = !path.empty() && StampOf(path, stamp);
  if (made->stamps) ChangeStampsStop(made->stamps);
  if (!made->stamps || path.empty()) return;
  made->printerKey = std::move(key);
  made->path = path;
  made->stamp = stamp;
  made->stamped = stamped;
  std::lock_guard<std::recursive_mutex> g(gLock);
  gResolved = std::move(made);
}

}  // namespace

ConfigModuleUse::ConfigModuleUse(HANDLE printer) {
  HookReloadOnce();
  WString path;
  FileStampOf stamp;
  bool stamped = false;
  Resolve(printer, path, stamp, stamped);
  if (path.empty()) return;
  std::lock_guard<std::recursive_mutex> g(gLock);
  for (auto &kept : gKept) {
    if (kept->dropped || lstrcmpiW(kept->path.c_str(), path.c_str()) != 0) continue;
    if (stamped && kept->stamp == stamp) {
      ++kept->users;
      kept_ = kept.get();
      module_ = kept->module;
      return;
    }
    kept->dropped = true;  // the file changed: the new one is loaded below
  }
  Sweep();
  module_ = LoadLibraryW(path.c_str());
  if (!module_ || !stamped) return;  // a file without a stamp is not kept: this call frees it
  auto kept = std::make_unique<KeptModule>();
  kept->path = path;
  kept->stamp = stamp;
  kept->module = module_;
  kept->users = 1;
  kept_ = kept.get();
  gKept.push_back(std::move(kept));
  // Registered after the file was loaded, so that at exit the file is let
  // go before its own statics are destroyed.
  std::atexit(DropAll);
}

ConfigModuleUse::~ConfigModuleUse() {
  if (!module_) return;
  if (!kept_) {
    FreeLibrary(module_);
    return;
  }
  std::lock_guard<std::recursive_mutex> g(gLock);
  --static_cast<KeptModule *>(kept_)->users;
  Sweep();
}

}  // namespace plat::spool
