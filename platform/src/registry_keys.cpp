// Registry keys: opening, creating, closing, deleting and listing them.
#include "registry_keys.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "plat/handles.h"
#include "plat/machine.h"

namespace plat::reg {
namespace {

constexpr DWORD kGenericRead = 0x80000000, kGenericWrite = 0x40000000, kGenericExecute = 0x20000000,
                kGenericAll = 0x10000000;

// Asked anew on each call, since CallerIdentity looks at the calling thread's token first and
// threads may act for different users.
bool IsAdministrator() { return regstore::CallerIdentity().administrator; }

// The most a user may have on a key of the hive: a non-administrator only
// reads the machine hive.
REGSAM HiveRights(bool machine) { return machine && !IsAdministrator() ? KEY_READ : KEY_ALL_ACCESS; }

// The rights to grant for a request, or false when the hive refuses them.
bool Grant(REGSAM desired, bool machine, REGSAM &granted) {
  // The generic bits are taken out here and put back below as key rights, so that the comparison
  // with the hive's maximum sees only key rights. The WOW64 flags are dropped because they pick no
  // other folder here. On the machine hive, a non-administrator's generic read becomes KEY_READ
  // and passes; generic write brings in KEY_WRITE bits outside KEY_READ and is refused.
  REGSAM want = desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | MAXIMUM_ALLOWED |
                            KEY_WOW64_64KEY | KEY_WOW64_32KEY | SYNCHRONIZE);
  if (desired & kGenericRead) want |= KEY_READ;
  if (desired & kGenericWrite) want |= KEY_WRITE;
  if (desired & kGenericExecute) want |= KEY_EXECUTE;
  if (desired & kGenericAll) want |= KEY_ALL_ACCESS;
  REGSAM max = HiveRights(machine);
  if (want & ~max) return false;
  // MAXIMUM_ALLOWED grants all the hive gives, but rights named beside it have already had to pass
  // the test above.
  granted = (desired & MAXIMUM_ALLOWED) ? max : want;
  return true;
}

std::string HiveDir(bool machine) {
  std::string dir = MachineRoot() + "/registry/";
  if (machine) return dir + "machine";
  // EncodeName gives an empty string for a name it cannot use; "_" then stands in, so that the
  // path does not end at the folder holding all users.
  std::string user = regstore::EncodeName(Utf8ToWide(regstore::CallerIdentity().userName));
  return dir + "users/" + (user.empty() ? "_" : user);
}

// The hives this process has found on disk since the machine was loaded.
// No registry call removes a hive, so each is made at most once and every
// later call spares the look-up.
std::mutex gHivesLock;
// Hive folders as HiveDir builds them; read and changed only with gHivesLock held.
std::set<std::string> gHivesSeen;

// Run on a machine reload: what was found before says nothing about the hives there now, so the
// next use of each goes through Ensure again.
void ForgetHives() {
  std::lock_guard<std::mutex> hold(gHivesLock);
  gHivesSeen.clear();
}

LSTATUS EnsureHive(const std::string &dir) {
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { MachineOnReload(ForgetHives); });
  {
    std::lock_guard<std::mutex> hold(gHivesLock);
    if (gHivesSeen.count(dir)) return ERROR_SUCCESS;
  }
  // Called without the lock, so file work holds up no other thread. Two threads may both get here
  // for one hive; that does no harm, as Ensure leaves an existing key alone. A failure is not
  // remembered, so the next call tries again.
  LSTATUS rc = regstore::Ensure(dir, u"", nullptr);
  if (rc == ERROR_SUCCESS) {
    std::lock_guard<std::mutex> hold(gHivesLock);
    gHivesSeen.insert(dir);
  }
  return rc;
}

// HKEY_CLASSES_ROOT is not counted: it lies two levels below a hive's root, so it must not be
// remade with a root's empty name.
bool IsHive(HKEY key) { return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER; }

LSTATUS NewHandle(const std::string &dir, bool machine, REGSAM access, PHKEY result) {
  // The handle owns this object until RegCloseKey deletes it.
  auto *obj = new OpenKey{dir, machine, access};
  *result = static_cast<HKEY>(HandleCreate(kHandleRegKey, obj));
  return ERROR_SUCCESS;
}

}  // namespace

// Predefined keys get their rights from the caller's identity at each call; opened keys keep those
// granted at opening. Success does not mean that the key still exists, which callers check for
// themselves.
LSTATUS Resolve(HKEY key, OpenKey &out) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    bool machine = key == HKEY_LOCAL_MACHINE;
    out.dir = HiveDir(machine);
    out.machine = machine;
    out.access = HiveRights(machine);
    return EnsureHive(out.dir);
  }
  // The classes root is the machine's Software\Classes key, which every
  // machine has: it is made when a caller who may write the hive needs it.
  if (key == HKEY_CLASSES_ROOT) {
    out.dir = HiveDir(true);
    out.machine = true;
    out.access = HiveRights(true);
    LSTATUS rc = EnsureHive(out.dir);
    // Each turn goes one level down, and the test at its top also catches a failed EnsureHive. For
    // a caller who may only read, a missing level is not made and still counts as success; the
    // later Exists check reports it.
    for (const char16_t *name : {u"Software", u"Classes"}) {
      if (rc != ERROR_SUCCESS) return rc;
      out.dir += '/' + regstore::EncodeName(name);
      if (!regstore::Exists(out.dir) && out.access == KEY_ALL_ACCESS) rc = regstore::Ensure(out.dir, name, nullptr);
    }
    return rc;
  }
  auto *obj = static_cast<OpenKey *>(HandleObject(key, kHandleRegKey));
  if (!obj) return ERROR_INVALID_HANDLE;
  out = *obj;
  return ERROR_SUCCESS;
}

LSTATUS Require(HKEY key, REGSAM rights, OpenKey &out) {
  LSTATUS rc = Resolve(key, out);
  if (rc != ERROR_SUCCESS) return rc;
  // All the rights asked for must be there. This comes before the look at the disk, so a handle
  // without them gets ERROR_ACCESS_DENIED even when its key is gone.
  if ((out.access & rights) != rights) return ERROR_ACCESS_DENIED;
  if (regstore::Exists(out.dir)) return ERROR_SUCCESS;
  // A hive's file removed behind the registry's back is made again, as the
  // first use of the hive would make it.
  return IsHive(key) && regstore::Ensure(out.dir, u"", nullptr) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace plat::reg

using namespace plat;

extern "C" LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  reg::OpenKey parent;
  LSTATUS rc = reg::Resolve(key, parent);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<WString> names;
  if (subKey && !regstore::SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  std::string dir = parent.dir;
  // Without names the path is the parent's own, so a missing file means the key was deleted after
  // it was opened. With names, a name that cannot be encoded is reported as not found, like a
  // missing subkey.
  if (!regstore::AppendPath(dir, names) || !regstore::Exists(dir))
    return names.empty() ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
  REGSAM granted = 0;
  // The request is measured against the hive and the caller, not against the rights of the parent
  // handle.
  if (!reg::Grant(desired, parent.machine, granted)) return ERROR_ACCESS_DENIED;
  return reg::NewHandle(dir, parent.machine, granted, result);
}

extern "C" LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  // With MAXIMUM_ALLOWED a non-administrator gets a reading handle in the machine hive instead of
  // a refusal.
  return RegOpenKeyExW(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

extern "C" LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired,
                                   SECURITY_ATTRIBUTES *, PHKEY result, LPDWORD disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  reg::OpenKey parent;
  LSTATUS rc = reg::Resolve(key, parent);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<WString> names;
  if (!regstore::SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  // The whole path is encoded once on a copy, so that a bad name at its end is refused before any
  // key above it is made.
  std::string check = parent.dir;
  if (!regstore::AppendPath(check, names)) return ERROR_INVALID_PARAMETER;
  REGSAM granted = 0;
  if (!reg::Grant(desired, parent.machine, granted)) return ERROR_ACCESS_DENIED;
  if (!regstore::Exists(parent.dir) &&
      !(reg::IsHive(key) && regstore::Ensure(parent.dir, u"", nullptr) == ERROR_SUCCESS))
    return ERROR_KEY_DELETED;

  std::string dir = parent.dir;
  bool created = false;
  for (const WString &name : names) {
    dir += '/' + regstore::EncodeName(name);
    // Reset at each level, so the disposition speaks of the last key only. It also stays false
    // when another process makes that key between Exists and Ensure.
    created = false;
    if (regstore::Exists(dir)) continue;
    // Asked only when a key has to be made, so a caller without write rights can still open an
    // existing path through this call.
    if (reg::HiveRights(parent.machine) != KEY_ALL_ACCESS) return ERROR_ACCESS_DENIED;
    rc = regstore::Ensure(dir, name, &created);
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return reg::NewHandle(dir, parent.machine, granted, result);
}

extern "C" LSTATUS RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT || key == HKEY_USERS)
    return ERROR_SUCCESS;
  // Releasing the handle hands its object back to be deleted here; null means it was no open
  // registry key.
  auto *obj = static_cast<reg::OpenKey *>(HandleRelease(key, kHandleRegKey));
  if (!obj) return ERROR_INVALID_HANDLE;
  delete obj;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  // An empty path would name the handle's own key, which this call does not delete.
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  reg::OpenKey parent;
  LSTATUS rc = reg::Resolve(key, parent);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<WString> names;
  if (!regstore::SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  std::string dir = parent.dir;
  if (!regstore::AppendPath(dir, names) || !regstore::Exists(dir)) return ERROR_FILE_NOT_FOUND;
  if (reg::HiveRights(parent.machine) != KEY_ALL_ACCESS) return ERROR_ACCESS_DENIED;
  return regstore::Remove(dir);
}

namespace plat::reg {

// The name of subkey `index` with the sizes-first rule of the enumeration.
LSTATUS EnumKey(HKEY key, DWORD index, WString &name, FILETIME *lastWriteTime) {
  OpenKey k;
  LSTATUS rc = Require(key, KEY_ENUMERATE_SUB_KEYS, k);
  if (rc != ERROR_SUCCESS) return rc;
  // Listed and sorted anew at each call, so an index holds only while the subkeys stay the same.
  // With A, B and C, deleting index 0 and then asking for index 1 gives C and skips B; a caller
  // that deletes should count down or keep asking for index 0.
  std::vector<WString> subkeys = regstore::Subkeys(k.dir);
  if (index >= subkeys.size()) return ERROR_NO_MORE_ITEMS;
  name = subkeys[index];
  if (lastWriteTime) {
    uint64_t t = regstore::WriteTime(k.dir + '/' + regstore::EncodeName(name));
    lastWriteTime->dwLowDateTime = DWORD(t);
    lastWriteTime->dwHighDateTime = DWORD(t >> 32);
  }
  return ERROR_SUCCESS;
}

}  // namespace plat::reg

extern "C" LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                                 LPDWORD classSize, FILETIME *lastWriteTime) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  WString found;
  LSTATUS rc = reg::EnumKey(key, index, found, lastWriteTime);
  if (rc != ERROR_SUCCESS) return rc;
  // Sizes count characters, with room for the terminator going in and without it coming out.
  if (*nameSize < found.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  *nameSize = DWORD(found.size());
  if (keyClass && classSize && *classSize) keyClass[0] = 0;  // keys carry no class
  if (classSize) *classSize = 0;
  return ERROR_SUCCESS;
}
