#include "storage/plugin_lists.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/md_text.h"
#include "plat/change_stamps.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/printer_data.h"

namespace {

// Ids and texts of a registration are at most this many characters.
constexpr int kIdChars = 250;
// Registry texts must be shorter than this many bytes.
constexpr DWORD kRegTextBytes = 252;
// Room for a registry key path of the category and one id.
constexpr size_t kKeyPathBytes = 600;
// ANSI room for kPathCapacity wide characters of a double-byte code page.
constexpr int kAnsiPathBytes = 2 * kPathCapacity + 1;

LPSTR CopyText(LPCSTR text) {
  size_t n = std::strlen(text) + 1;
  auto *copy = static_cast<LPSTR>(GlobalAlloc(GPTR, n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

LPSTR CopyWide(LPCWSTR text) {
  char ansi[kAnsiPathBytes];
  StrWideToAnsi(ansi, text, kAnsiPathBytes);
  ansi[kAnsiPathBytes - 1] = 0;
  return CopyText(ansi);
}

// An array of pointers one slot longer, the old one copied and freed; null,
// with the old one kept, when memory runs out.
template <typename T>
T *Grow(T *array, DWORD count) {
  auto *grown = static_cast<T *>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(T)));
  if (!grown) return nullptr;
  if (array) std::memcpy(grown, array, count * sizeof(T));
  GlobalFree(array);
  return grown;
}

bool AddId(PluginIdList &list, LPCSTR id) {
  LPSTR copy = CopyText(id);
  LPSTR *ids = copy ? Grow(list.ids, list.count) : nullptr;
  if (!ids) {
    GlobalFree(copy);
    return false;
  }
  ids[list.count++] = copy;
  list.ids = ids;
  return true;
}

bool HasIdNoCase(const PluginIdList &list, LPCSTR id) {
  for (DWORD i = 0; i < list.count; ++i)
    if (lstrcmpiA(list.ids[i], id) == 0) return true;
  return false;
}

// Null when no id was kept.
PluginIdList *KeepIds(PluginIdList &list) {
  if (list.count == 0) return nullptr;
  auto *kept = static_cast<PluginIdList *>(GlobalAlloc(GPTR, sizeof(PluginIdList)));
  if (!kept) {
    for (DWORD i = 0; i < list.count; ++i) GlobalFree(list.ids[i]);
    GlobalFree(list.ids);
    return nullptr;
  }
  *kept = list;
  return kept;
}

void FreeEntry(PluginEntry *entry) {
  if (!entry) return;
  GlobalFree(entry->id);
  GlobalFree(entry->Name);
  GlobalFree(entry->installPath);
  GlobalFree(entry);
}

// Appends the entry; false, with the list and the entry freed, when the
// array cannot grow.
bool Append(PluginList *&list, PluginEntry *entry) {
  if (!list) list = static_cast<PluginList *>(GlobalAlloc(GPTR, sizeof(PluginList)));
  PluginEntry **entries = list ? Grow(list->entries, list->count) : nullptr;
  if (!entries) {
    FreeEntry(entry);
    PluginListFree(list);
    list = nullptr;
    return false;
  }
  entries[list->count++] = entry;
  list->entries = entries;
  return true;
}

// A copy of the install path when it lies in the driver directory (or is
// that directory): a registration must not point the loader anywhere else.
LPSTR CheckedPath(LPCSTR path, LPCWSTR driverDirectory) {
  WCHAR wide[kPathCapacity + 1];  // a longer path is cut to one the test refuses
  StrAnsiToWide(wide, path, kPathCapacity + 1);
  if (!driverDirectory[0] || !PathIsInFolder(wide, driverDirectory)) return nullptr;
  return CopyText(path);
}

// "PluginID<index>".
void IdKey(WCHAR (&key)[24], DWORD index) {
  char name[24];
  std::snprintf(name, sizeof name, "PluginID%u", index);
  int c = 0;
  for (; name[c]; ++c) key[c] = WCHAR(name[c]);
  key[c] = 0;
}

// --- Registry --------------------------------------------------------------

bool KeyPath(char (&path)[kKeyPathBytes], LPCSTR category, LPCSTR id) {
  int n = id ? std::snprintf(path, sizeof path, "Software\\TAVEN\\VornPlugins\\%s\\%s", category, id)
             : std::snprintf(path, sizeof path, "Software\\TAVEN\\VornPlugins\\%s", category);
  return n > 0 && size_t(n) < sizeof path;
}

// Reading is all the registrations need, so the keys open for reading only:
// a user without administration rights still sees the machine's plug-ins.
HKEY OpenKey(LPCSTR category, LPCSTR id) {
  char path[kKeyPathBytes];
  HKEY key = nullptr;
  if (!KeyPath(path, category, id) || RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

PluginIdList *RegistryIds(LPCSTR category) {
  HKEY key = OpenKey(category, nullptr);
  if (!key) return nullptr;
  PluginIdList list = {};
  for (DWORD index = 0;; ++index) {
    char name[kIdChars + 1];
    DWORD size = sizeof name;
    LSTATUS rc = RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) continue;  // a longer name is not an id
    if (rc != ERROR_SUCCESS) break;
    AddId(list, name);
  }
  RegCloseKey(key);
  return KeepIds(list);
}

LPSTR RegText(HKEY key, LPCSTR valueName) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return nullptr;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size >= kRegTextBytes) return nullptr;
  char text[kRegTextBytes] = {};
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS)
    return nullptr;
  return CopyText(text);  // the zeroed tail ends a text stored without its terminator
}

DWORD RegNumber(HKEY key, LPCSTR valueName) {
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value)
    return 0;
  return value;
}

PluginEntry *RegistryEntry(LPCSTR category, LPCSTR id, LPCWSTR driverDirectory) {
  HKEY key = OpenKey(category, id);
  if (!key) return nullptr;
  auto *entry = static_cast<PluginEntry *>(GlobalAlloc(GPTR, sizeof(PluginEntry)));
  if (entry && !(entry->id = CopyText(id))) {
    GlobalFree(entry);
    entry = nullptr;
  }
  if (entry) {
    entry->Name = RegText(key, "Name");
    if (LPSTR path = RegText(key, "InstallPath")) {
      entry->installPath = CheckedPath(path, driverDirectory);
      GlobalFree(path);
    }
    entry->ForceRAW = RegNumber(key, "ForceRAW");
    entry->PerPrinter = RegNumber(key, "PerPrinter");
  }
  RegCloseKey(key);
  return entry;
}

// --- VORNPLUG.ini ------------------------------------------------------------

struct IniSource {
  WCHAR file[kPathCapacity + 1];
  WCHAR section[kPathCapacity];
};

// The text of a key, or false when it is longer than an id may be.
bool IniText(const IniSource &ini, LPCWSTR section, LPCWSTR key, WCHAR (&text)[kIdChars + 2]) {
  return IniGetString(section, key, u"", text, kIdChars + 2, ini.file) <= DWORD(kIdChars);
}

// The index n of a key "PluginID<n>" as the list names it (decimal, no
// leading zero), or -1 for any other key.
long IdKeyIndex(const std::u16string &key) {
  static constexpr char16_t kPrefix[] = u"PluginID";
  constexpr size_t kPrefixChars = sizeof kPrefix / sizeof kPrefix[0] - 1;
  if (key.size() <= kPrefixChars || key.size() > kPrefixChars + 10) return -1;
  for (size_t i = 0; i < kPrefixChars; ++i) {
    char16_t c = key[i];
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    char16_t p = kPrefix[i];
    if (p >= u'a' && p <= u'z') p = char16_t(p - u'a' + u'A');
    if (c != p) return -1;
  }
  if (key[kPrefixChars] == u'0' && key.size() > kPrefixChars + 1) return -1;
  long index = 0;
  for (size_t i = kPrefixChars; i < key.size(); ++i) {
    if (key[i] < u'0' || key[i] > u'9') return -1;
    index = index * 10 + (key[i] - u'0');
  }
  return index;
}

// The key names of the category's section, read once: the list takes its
// ids from the keys that are there, never one read per index of "Count",
// which a file can set to two thousand million.
std::vector<std::u16string> SectionKeys(const IniSource &ini) {
  std::vector<WCHAR> names(4096);
  for (;;) {
    const DWORD n = IniGetString(ini.section, nullptr, u"", names.data(), DWORD(names.size()), ini.file);
    if (n + 2 < names.size()) break;
    if (names.size() >= (size_t(1) << 26)) return {};
    names.resize(names.size() * 4);
  }
  std::vector<std::u16string> keys;
  for (const WCHAR *p = names.data(); *p; p += lstrlenW(p) + 1) keys.emplace_back(p);
  return keys;
}

PluginIdList *IniIds(const IniSource &ini, const PluginIdList *registryIds) {
  PluginIdList list = {};
  // A negative count lists nothing.
  const int count = int(IniGetInt(ini.section, u"Count", 0, ini.file));
  if (count <= 0) return nullptr;
  // The first key of each index below the count, in index order: a profile
  // read by that index finds the same first key.
  std::map<long, std::u16string> byIndex;
  for (const std::u16string &key : SectionKeys(ini)) {
    const long index = IdKeyIndex(key);
    if (index >= 0 && index < count) byIndex.emplace(index, key);
  }
  for (const auto &[index, key] : byIndex) {
    WCHAR id[kIdChars + 2];
    // An empty key is a gap, not the end of the list.
    if (!IniText(ini, ini.section, key.c_str(), id) || !id[0]) continue;
    char ansi[kAnsiPathBytes];
    StrWideToAnsi(ansi, id, kAnsiPathBytes);
    ansi[kAnsiPathBytes - 1] = 0;
    if (registryIds && HasIdNoCase(*registryIds, ansi)) continue;
    AddId(list, ansi);
  }
  return KeepIds(list);
}

PluginEntry *IniEntry(const IniSource &ini, LPCSTR id, LPCSTR driverDirectory, LPCWSTR wideDirectory) {
  auto *entry = static_cast<PluginEntry *>(GlobalAlloc(GPTR, sizeof(PluginEntry)));
  if (!entry) return nullptr;
  if (!(entry->id = CopyText(id))) {
    GlobalFree(entry);
    return nullptr;
  }
  WCHAR section[kPathCapacity];
  StrAnsiToWide(section, id, kPathCapacity);
  WCHAR text[kIdChars + 2];
  if (IniText(ini, section, u"Name", text)) entry->Name = CopyWide(text);
  if (IniText(ini, section, u"InstallPath", text)) {
    // The path is relative to the driver directory.
    char relative[kAnsiPathBytes];
    StrWideToAnsi(relative, text, kAnsiPathBytes);
    relative[kAnsiPathBytes - 1] = 0;
    char path[2 * kAnsiPathBytes];
    std::snprintf(path, sizeof path, "%s\\%s", driverDirectory, relative);
    entry->installPath = CheckedPath(path, wideDirectory);
  }
  entry->ForceRAW = IniGetInt(section, u"ForceRAW", 0, ini.file);
  entry->PerPrinter = IniGetInt(section, u"PerPrinter", 0, ini.file);
  return entry;
}

}  // namespace

namespace {

// The list as the registry and the file have it; `failed` when memory ran
// out on the way (the list is then null).
PluginList *ReadList(LPCSTR category, LPCSTR driverDirectory, bool &failed) {
  IniSource ini = {};
  WCHAR directory[kPathCapacity + 1];
  StrAnsiToWide(directory, driverDirectory, kPathCapacity + 1);
  if (lstrlenW(directory) >= int(kPathCapacity)) return nullptr;
  StrAnsiToWide(ini.section, category, kPathCapacity);
  char file[2 * kAnsiPathBytes];
  std::snprintf(file, sizeof file, "%s\\VORNPLUG.ini", driverDirectory);
  StrAnsiToWide(ini.file, file, kPathCapacity + 1);
  bool haveIni = lstrlenW(ini.file) < int(kPathCapacity);  // else the name was cut

  PluginIdList *registryIds = RegistryIds(category);
  PluginIdList *iniIds = haveIni ? IniIds(ini, registryIds) : nullptr;
  PluginList *list = nullptr;
  failed = false;
  for (DWORD i = 0; registryIds && i < registryIds->count && !failed; ++i)
    if (PluginEntry *entry = RegistryEntry(category, registryIds->ids[i], directory)) failed = !Append(list, entry);
  for (DWORD i = 0; iniIds && i < iniIds->count && !failed; ++i)
    if (PluginEntry *entry = IniEntry(ini, iniIds->ids[i], driverDirectory, directory)) failed = !Append(list, entry);
  PluginIdListFree(registryIds);
  PluginIdListFree(iniIds);
  return list;
}

// The last list read of a category and folder, as plain texts, with the
// recording of everything the read looked at: a device enable asks for the
// same list each time, and it stays the answer while none of that changed.
struct KeptEntry {
  std::string id, name, installPath;
  bool hasName, hasPath;
  DWORD forceRaw, perPrinter;
};
struct KeptList {
  std::string category, directory;
  std::vector<KeptEntry> entries;  // none: no list
  plat::ChangeStampsHeld stamps;
};
constexpr size_t kKeptLists = 4;
std::mutex gKeptLock;
KeptList gKept[kKeptLists];
size_t gKeptNext = 0;

// A list of its own for the caller; false when memory runs out.
bool CopyOut(const KeptList &kept, PluginList *&list) {
  list = nullptr;
  for (const KeptEntry &k : kept.entries) {
    auto *entry = static_cast<PluginEntry *>(GlobalAlloc(GPTR, sizeof(PluginEntry)));
    if (entry) {
      entry->id = CopyText(k.id.c_str());
      entry->Name = k.hasName ? CopyText(k.name.c_str()) : nullptr;
      entry->installPath = k.hasPath ? CopyText(k.installPath.c_str()) : nullptr;
      entry->ForceRAW = k.forceRaw;
      entry->PerPrinter = k.perPrinter;
    }
    if (!entry || !entry->id || (k.hasName && !entry->Name) || (k.hasPath && !entry->installPath)) {
      FreeEntry(entry);
      PluginListFree(list);
      list = nullptr;
      return false;
    }
    if (!Append(list, entry)) return false;
  }
  return true;
}

void Keep(LPCSTR category, LPCSTR driverDirectory, const PluginList *list, plat::ChangeStamps *stamps) {
  KeptList kept;
  kept.stamps.reset(stamps);
  try {
    kept.category = category;
    kept.directory = driverDirectory;
    for (DWORD i = 0; list && i < list->count; ++i) {
      const PluginEntry &e = *list->entries[i];
      kept.entries.push_back({e.id, e.Name ? e.Name : "", e.installPath ? e.installPath : "", e.Name != nullptr,
                              e.installPath != nullptr, e.ForceRAW, e.PerPrinter});
    }
  } catch (...) {
    return;  // without memory nothing is kept
  }
  std::lock_guard<std::mutex> hold(gKeptLock);
  KeptList *slot = nullptr;
  for (KeptList &k : gKept)
    if (k.category == kept.category && k.directory == kept.directory) slot = &k;
  if (!slot) {
    slot = &gKept[gKeptNext];
    gKeptNext = (gKeptNext + 1) % kKeptLists;
  }
  *slot = std::move(kept);
}

}  // namespace

PluginList *PluginListLoad(LPCSTR category, LPCSTR driverDirectory) {
  if (!category || !driverDirectory) return nullptr;
  // Longer names could only be cut into another category or folder.
  if (std::strlen(category) >= kPathCapacity || std::strlen(driverDirectory) >= size_t(kAnsiPathBytes)) return nullptr;
  {
    std::lock_guard<std::mutex> hold(gKeptLock);
    for (const KeptList &k : gKept) {
      if (k.category != category || k.directory != driverDirectory) continue;
      PluginList *list = nullptr;
      if (plat::ChangeStampsReuse(k.stamps.get()) && CopyOut(k, list)) return list;
      break;
    }
  }
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  bool failed = false;
  PluginList *list = ReadList(category, driverDirectory, failed);
  plat::ChangeStampsStop(stamps);
  if (stamps && !failed) Keep(category, driverDirectory, list, stamps);
  else plat::ChangeStampsFree(stamps);
  return list;
}

void PluginListFree(PluginList *list) {
  if (!list) return;
  for (DWORD i = 0; i < list->count; ++i) FreeEntry(list->entries[i]);
  GlobalFree(list->entries);
  GlobalFree(list);
}

void PluginIdListFree(PluginIdList *list) {
  if (!list) return;
  for (DWORD i = 0; i < list->count; ++i) GlobalFree(list->ids[i]);
  GlobalFree(list->ids);
  GlobalFree(list);
}

int PluginHasWexelUI(DriverContext *context) {
  if (!context) return 0;
  DWORD count = 0;
  if (!PrnDataGet(context->printer, &count, sizeof count, u"PluginIDCount")) return 0;
  WCHAR wanted[sizeof kWexelUiPluginId];
  StrAnsiToWide(wanted, kWexelUiPluginId, int(sizeof kWexelUiPluginId));
  for (DWORD i = 0; i < count; ++i) {
    WCHAR key[24];
    IdKey(key, i);
    // 260 bytes of text and a terminator of our own after them.
    WCHAR id[131] = {};
    if (!PrnDataGet(context->printer, id, 260, key)) return 0;  // a gap ends the search
    if (lstrcmpW(id, wanted) == 0) return 1;
  }
  return 0;
}

BOOL PluginGetWexelUiPath(DriverContext *context, LPSTR buffer, DWORD capacity) {
  if (!context) return FALSE;
  char directory[kAnsiPathBytes];
  StrWideToAnsi(directory, GetDriverDirectory(context), kAnsiPathBytes);
  directory[kAnsiPathBytes - 1] = 0;
  size_t n = std::strlen(directory);
  if (n == 0) return FALSE;
  directory[n - 1] = 0;  // the trailing backslash
  PluginList *list = PluginListLoad(kWexelUiCategory, directory);
  BOOL found = FALSE;
  for (DWORD i = 0; list && i < list->count; ++i) {
    const PluginEntry &entry = *list->entries[i];
    if (lstrcmpiA(entry.id, kWexelUiPluginId) != 0) continue;
    if (entry.installPath) {
      size_t length = std::strlen(entry.installPath);
      if (!buffer) {
        found = TRUE;
      } else if (length < capacity) {
        std::memcpy(buffer, entry.installPath, length + 1);
        found = TRUE;
      } else if (capacity) {
        buffer[0] = 0;  // a cut path would name another file
      }
    }
    break;
  }
  PluginListFree(list);
  return found;
}
