// Registry values: reading, writing, deleting and listing them.
#include <cstring>

#include "registry_keys.h"

using namespace plat;

namespace plat::reg {

// Copies the named value out of the key as it stands on disk now. A key whose key.dat is gone
// gives ERROR_KEY_DELETED, which leaves ERROR_FILE_NOT_FOUND to mean that the key exists without
// that value.
LSTATUS QueryValue(HKEY key, WStringView name, regstore::Value &value) {
  OpenKey k;
  LSTATUS rc = Require(key, KEY_QUERY_VALUE, k);
  if (rc != ERROR_SUCCESS) return rc;
  regstore::Key rec;
  rc = regstore::Read(k.dir, rec);
  if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND ? LSTATUS(ERROR_KEY_DELETED) : rc;
  const regstore::Value *v = regstore::Find(rec, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  value = *v;
  return ERROR_SUCCESS;
}

// Without a size pointer the type alone is answered, and without a data pointer just the length.
LSTATUS AnswerData(const regstore::Value &v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = v.type;
  if (!size) return ERROR_SUCCESS;
  // The copy must come first, since *size is the buffer's capacity until it is overwritten with
  // the stored length. A 12-byte value with *size 4 gives ERROR_MORE_DATA and *size 12, so the
  // caller can retry.
  LSTATUS rc = data ? regstore::CopyOut(v.data, data, *size) : LSTATUS(ERROR_SUCCESS);
  *size = DWORD(v.data.size());
  return rc;
}

}  // namespace plat::reg

namespace {

LSTATUS ChangeValues(HKEY key, const std::function<DWORD(regstore::Key &)> &change) {
  reg::OpenKey k;
  LSTATUS rc = reg::Require(key, KEY_SET_VALUE, k);
  if (rc != ERROR_SUCCESS) return rc;
  rc = regstore::Update(k.dir, change);
  // The change itself may return ERROR_FILE_NOT_FOUND, as RegDeleteValueW does for a missing
  // value. Exists tells that case from a key that has been removed.
  return rc == ERROR_FILE_NOT_FOUND && !regstore::Exists(k.dir) ? LSTATUS(ERROR_KEY_DELETED) : rc;
}

}  // namespace

extern "C" LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  regstore::Value v;
  LSTATUS rc = reg::QueryValue(key, valueName ? valueName : u"", v);
  if (rc != ERROR_SUCCESS) return rc;
  return reg::AnswerData(v, type, data, size);
}

extern "C" LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE *data, DWORD size) {
  // Null data with size 0 is accepted and stores an empty value.
  if (!data && size) return ERROR_NOACCESS;
  WStringView name = valueName ? valueName : u"";
  return ChangeValues(key, [&](regstore::Key &rec) -> DWORD {
    regstore::Put(rec, name, type, data, size);
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  WStringView name = valueName ? valueName : u"";
  return ChangeValues(key, [&](regstore::Key &rec) -> DWORD {
    return regstore::Erase(rec, name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

extern "C" LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                                 LPBYTE data, LPDWORD dataSize) {
  if (!valueName || !valueNameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  reg::OpenKey k;
  LSTATUS rc = reg::Require(key, KEY_QUERY_VALUE, k);
  if (rc != ERROR_SUCCESS) return rc;
  regstore::Key rec;
  rc = regstore::Read(k.dir, rec);
  if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND ? LSTATUS(ERROR_KEY_DELETED) : rc;
  // The index is a position in a key read afresh on each call, so changes between calls can shift
  // it.
  if (index >= rec.values.size()) return ERROR_NO_MORE_ITEMS;
  const regstore::Value &v = rec.values[index];
  // Sizes count characters: "abc" needs room for 4 with its terminator, but 3 is reported back.
  if (*valueNameSize < v.name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(valueName, v.name.c_str(), (v.name.size() + 1) * sizeof(WCHAR));
  *valueNameSize = DWORD(v.name.size());
  return reg::AnswerData(v, type, data, dataSize);
}
