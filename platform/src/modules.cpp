// The module loader: shared objects, string-table files and in-process
// tables under Windows paths, reference counted.
#include "plat/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "plat/codepage.h"
#include "plat/files.h"
#include "modules_file.h"
#include "resources_internal.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

struct Module {
  std::string key;       // the loaded file's real path, or the in-process name
  WString winPath;
  int refs = 0;
  void *dl = nullptr;
  std::string hostPath;  // of the shared object, to tell its symbols from its dependencies'
  const ModuleExport *exports = nullptr;
  size_t exportCount = 0;
  std::shared_ptr<const ResourceTable> strings;  // kept per version of the file
  std::string switches;  // a component with failure switches set when it was loaded
  // The shared object's own exports looked up so far (null: not its own),
  // which stay as long as it is loaded.
  std::vector<std::pair<std::string, FARPROC>> found;
};

struct InProcess {
  WString winPath;
  const ModuleExport *exports;
  size_t count;
};

using DllMainFn = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// Recursive: a DllMain may load another module.
std::recursive_mutex g_lock;
std::map<std::string, Module *> g_loaded;
std::set<const void *> g_live;
std::vector<InProcess> g_inProcess;
unsigned g_generation = 0;  // in-process names of an earlier machine never match

Module MakeHost() {
  Module m;
  m.winPath = u"C:\\Windows\\System32\\vornhost.exe";
  return m;
}
Module g_host = MakeHost();  // the program the process runs

constexpr char16_t kDriversRoot[] = u"C:\\Windows\\System32\\spool\\drivers\\";

void ForgetInProcess() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  g_inProcess.clear();
  ++g_generation;
}

void HookReloadOnce() {
  static std::once_flag once;
  std::call_once(once, [] { MachineOnReload(ForgetInProcess); });
}

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

bool IsLive(HMODULE h) { return h == &g_host || g_live.count(h); }

WString Folded(WStringView s) {
  WString out(s);
  for (char16_t &c : out) c = FoldCase(c);
  return out;
}

// Only the system directory itself and the spooler's driver folders.
bool FolderAllowed(const WString &full) {
  size_t slash = full.rfind(u'\\');
  if (slash == WString::npos) return false;
  WStringView folder(full.data(), slash);
  WStringView drivers(kDriversRoot);
  if (EqualNoCase(folder, kSystemDirectory)) return true;
  return full.size() > drivers.size() && EqualNoCase(WStringView(full).substr(0, drivers.size()), drivers);
}

// The full Windows path a load names: a bare name lies in the system
// directory; a name without an extension gets ".dll" (a trailing dot means
// none). Relative paths are not searched.
bool ResolveName(LPCWSTR name, WString &full) {
  if (!name || !*name) return false;
  WString path(name);
  bool bare = path.find_first_of(u"\\/:") == WString::npos;
  if (bare) path = WString(kSystemDirectory) + u"\\" + path;
  size_t slash = path.find_last_of(u"\\/");
  if (path.find(u'.', slash + 1) == WString::npos) path += u".dll";
  else if (path.back() == u'.') path.pop_back();
  bool drive = path.size() > 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/') &&
               ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  return drive && FullWinPath(path.c_str(), full) && FolderAllowed(full);
}

FARPROC Lookup(Module *m, const char *name) {
  for (size_t i = 0; i < m->exportCount; ++i)
    if (std::string_view(m->exports[i].name) == name) return m->exports[i].proc;
  if (!m->dl) return nullptr;
  for (const auto &[known, proc] : m->found)
    if (known == name) return proc;
  void *sym = ::dlsym(m->dl, name);
  Dl_info info{};
  // dlsym also searches the libraries the module depends on; an export
  // must be the module's own.
  FARPROC proc = nullptr;
  if (sym && ::dladdr(sym, &info) && info.dli_fname && m->hostPath == info.dli_fname)
    proc = reinterpret_cast<FARPROC>(sym);
  // A few names are asked for again and again (the spooler's calls into a
  // driver): kept, up to a bound, so that a caller asking for many names
  // once does not grow the list.
  if (m->found.size() < 32) m->found.emplace_back(name, proc);
  return proc;
}

// Finds the file behind a resolved path; its key is its real path, with
// "#data" for a load as data.
bool LocateFile(const WString &full, bool dataOnly, ModuleFile &file, std::string &key) {
  WString realWin;
  if (!ModuleFileLocate(full, kSystemDirectory, file, realWin) || !FolderAllowed(realWin)) return false;
  key = file.real + (dataOnly ? "#data" : "");
  return true;
}

// Opens a located file as a new module (not registered).
Module *OpenFile(const WString &full, const ModuleFile &file, const std::string &key, bool dataOnly, DWORD &error) {
  error = ERROR_MOD_NOT_FOUND;
  ModuleFileKind kind;
  if (!ModuleFileKindOf(file, kind)) return nullptr;
  auto m = std::make_unique<Module>();
  m->key = key;
  if (!FromHostPath(file.real, m->winPath)) m->winPath = full;  // the names as the disk has them
  if (kind == ModuleFileKind::kStrings) {
    std::string why;
    m->strings = ModuleFileStrings(file, m->winPath, why);
    if (!m->strings) {
      if (why.empty()) return nullptr;
      ResourceSetLastError(why);
      error = ERROR_INVALID_DATA;
      return nullptr;
    }
    return m.release();
  }
  if (dataOnly) return m.release();
  error = ERROR_BAD_EXE_FORMAT;
  if (kind != ModuleFileKind::kSharedObject) return nullptr;
  NotePath(file.real);
  m->dl = ::dlopen(file.real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m->dl) return nullptr;
  m->hostPath = file.real;
  // Tests may hide an export of a component: "missing-<name>".
  WString base = m->winPath.substr(m->winPath.rfind(u'\\') + 1);
  base = base.substr(0, base.find(u'.'));
  if (ComponentHasSwitches(WideToUtf8(base))) m->switches = WideToUtf8(base);
  return m.release();
}

HMODULE Load(LPCWSTR name, DWORD flags) {
  HookReloadOnce();
  bool dataOnly = flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  std::lock_guard<std::recursive_mutex> g(g_lock);
  WString full;
  if (!ResolveName(name, full)) return Fail(ERROR_MOD_NOT_FOUND);

  Module *m = nullptr;
  for (const InProcess &p : g_inProcess) {
    if (!EqualNoCase(p.winPath, full)) continue;
    std::string key = "inproc:" + std::to_string(g_generation) + ":" + WideToUtf8(Folded(full));
    if (auto it = g_loaded.find(key); it != g_loaded.end()) {
      ++it->second->refs;
      return it->second;
    }
    m = new Module;
    m->key = key;
    m->winPath = full;
    m->exports = p.exports;
    m->exportCount = p.count;
    break;
  }
  if (!m) {
    ModuleFile file;
    std::string key;
    if (!LocateFile(full, dataOnly, file, key)) return Fail(ERROR_MOD_NOT_FOUND);
    if (auto it = g_loaded.find(key); it != g_loaded.end()) {
      ++it->second->refs;
      return it->second;
    }
    DWORD error = 0;
    m = OpenFile(full, file, key, dataOnly, error);
    if (!m) return Fail(error);
  }
  m->refs = 1;
  g_loaded[m->key] = m;
  g_live.insert(m);
  if (!dataOnly)
    if (auto entry = reinterpret_cast<DllMainFn>(Lookup(m, "DllMain")); entry && !entry(m, DLL_PROCESS_ATTACH, nullptr)) {
      g_loaded.erase(m->key);
      g_live.erase(m);
      if (m->dl) ::dlclose(m->dl);
      delete m;
      return Fail(ERROR_DLL_INIT_FAILED);
    }
  return m;
}

}  // namespace

const ResourceTable *ModuleResources(HMODULE module) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (!IsLive(module)) return nullptr;
  return static_cast<Module *>(module)->strings.get();
}

bool ModuleRegisterInProcess(LPCWSTR winPath, const ModuleExport *exports, size_t count) {
  HookReloadOnce();
  WString full;
  if (!ResolveName(winPath, full) || (!exports && count)) return false;
  std::lock_guard<std::recursive_mutex> g(g_lock);
  ModuleUnregisterInProcess(full.c_str());
  g_inProcess.push_back(InProcess{full, exports, count});
  return true;
}

void ModuleUnregisterInProcess(LPCWSTR winPath) {
  WString full;
  if (!ResolveName(winPath, full)) return;
  std::lock_guard<std::recursive_mutex> g(g_lock);
  std::erase_if(g_inProcess, [&](const InProcess &p) { return EqualNoCase(p.winPath, full); });
}

void ModuleSetHostPath(WStringView winPath) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  g_host.winPath = WString(winPath);
}

}  // namespace plat

using plat::Module;

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName) { return plat::Load(fileName, 0); }

extern "C" HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  if (file) return plat::Fail(ERROR_INVALID_PARAMETER);
  return plat::Load(fileName, flags);
}

extern "C" HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName) return plat::Fail(ERROR_INVALID_PARAMETER);
  WString wide = plat::AnsiToWide(fileName);
  return plat::Load(wide.c_str(), 0);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> g(plat::g_lock);
  if (module == &plat::g_host) return TRUE;
  if (!plat::IsLive(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto *m = static_cast<Module *>(module);
  if (--m->refs > 0) return TRUE;
  if (!m->strings)
    if (auto entry = reinterpret_cast<plat::DllMainFn>(plat::Lookup(m, "DllMain"))) entry(m, DLL_PROCESS_DETACH, nullptr);
  plat::g_loaded.erase(m->key);
  plat::g_live.erase(m);
  if (m->dl) ::dlclose(m->dl);
  delete m;
  return TRUE;
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  std::lock_guard<std::recursive_mutex> g(plat::g_lock);
  if (!plat::IsLive(module) || module == &plat::g_host) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Values below 0x10000 are ordinals: an in-process module exports one
  // under the name "#<ordinal>"; shared objects have none.
  std::string ordinal;
  if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    ordinal.assign(1, '#').append(std::to_string(reinterpret_cast<uintptr_t>(procName)));
    procName = ordinal.c_str();
  }
  auto *m = static_cast<Module *>(module);
  FARPROC proc = !ordinal.empty() && m->dl ? nullptr : plat::Lookup(m, procName);
  if (proc && !m->switches.empty() && plat::ComponentShouldFail(m->switches, std::string("missing-") + procName))
    proc = nullptr;
  if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
  return proc;
}

extern "C" HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return &plat::g_host;
  WString wanted(moduleName);
  bool path = wanted.find_first_of(u"\\/") != WString::npos;
  if (wanted.find(u'.', path ? wanted.find_last_of(u"\\/") + 1 : 0) == WString::npos) wanted += u".dll";
  std::lock_guard<std::recursive_mutex> g(plat::g_lock);
  for (auto &[key, m] : plat::g_loaded) {
    WStringView candidate(m->winPath);
    if (!path) candidate.remove_prefix(candidate.rfind(u'\\') + 1);
    if (plat::EqualNoCase(candidate, wanted)) return m;
  }
  return plat::Fail(ERROR_MOD_NOT_FOUND);
}

extern "C" DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::lock_guard<std::recursive_mutex> g(plat::g_lock);
  if (!module) module = &plat::g_host;
  if (!plat::IsLive(module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const WString &p = static_cast<Module *>(module)->winPath;
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (p.size() >= size) {
    lstrcpynW(fileName, p.c_str(), int(size));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  lstrcpynW(fileName, p.c_str(), int(size));
  return DWORD(p.size());
}
