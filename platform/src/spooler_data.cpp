// Printer data: typed values under data keys of a printer. These calls
// return their error number rather than setting the last error.
#include <cstring>

#include "plat/handles.h"
#include "spooler_internal.h"

using namespace plat;

namespace {

// The folder of a data key ("PrinterDriverData", "a\b" ...), made when
// create is set. ERROR_INVALID_PARAMETER for a missing or bad key name.
DWORD DataKey(const spool::PrinterHandle &h, LPCWSTR keyName, bool create, std::string &dir) {
  // The driver's own key is named at nearly every call: its folder name is
  // made once.
  static const std::string kDriverDataFolder = regstore::EncodeName(spool::kDriverDataKey);
  if (!create && keyName && WStringView(keyName) == spool::kDriverDataKey) {
    dir = spool::DataDir(h.dir) + '/' + kDriverDataFolder;
    return ERROR_SUCCESS;
  }
  std::vector<WString> names;
  if (!keyName || !*keyName || !regstore::SplitPath(keyName, names)) return ERROR_INVALID_PARAMETER;
  dir = spool::DataDir(h.dir);
  if (create) {
    DWORD rc = regstore::Ensure(dir, u"", nullptr);
    if (rc != ERROR_SUCCESS) return rc;
  }
  for (const WString &name : names) {
    std::string enc = regstore::EncodeName(name);
    if (enc.empty()) return ERROR_INVALID_PARAMETER;
    dir += '/' + enc;
    if (create) {
      DWORD rc = regstore::Ensure(dir, name, nullptr);
      if (rc != ERROR_SUCCESS) return rc;
    }
  }
  return ERROR_SUCCESS;
}

spool::PrinterHandle *Handle(HANDLE printer, DWORD &rc) {
  spool::PrinterHandle *h = spool::FromHandle(printer);
  rc = h ? ERROR_SUCCESS : GetLastError();
  return h;
}

// A change of one value; a set makes the data key when it is missing.
DWORD Change(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, bool create,
             const std::function<DWORD(regstore::Key &)> &change) {
  DWORD rc;
  spool::PrinterHandle *h = Handle(printer, rc);
  if (!h) return rc;
  if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!valueName) return ERROR_INVALID_PARAMETER;
  std::string dir;
  rc = DataKey(*h, keyName, create, dir);
  return rc == ERROR_SUCCESS ? regstore::Update(dir, change) : rc;
}

// The values of a data key as kept by the process; `valid` tells whether the
// caller's own arguments are usable (checked after the handle, as the calls
// answer ERROR_INVALID_HANDLE first).
DWORD ReadDataKey(HANDLE printer, LPCWSTR keyName, bool valid, spool::Record &rec) {
  // A data key is there only while its printer is (removing a printer takes
  // its data with it): a key found answers for the printer too, and the
  // printer's record is looked at only when the key cannot be read.
  auto *handle = static_cast<spool::PrinterHandle *>(HandleObject(printer, kHandlePrinter));
  if (handle && valid) {
    std::string dir;
    DWORD rc = DataKey(*handle, keyName, false, dir);
    if (rc == ERROR_SUCCESS && (rec = regstore::ReadShared(dir, rc)) != nullptr) return ERROR_SUCCESS;
    // A removed printer answers before the key's own failure.
    return spool::FromHandle(printer) ? rc : GetLastError();
  }
  DWORD rc;
  spool::PrinterHandle *h = Handle(printer, rc);
  if (!h) return rc;
  if (!valid) return ERROR_INVALID_PARAMETER;
  std::string dir;
  rc = DataKey(*h, keyName, false, dir);
  if (rc != ERROR_SUCCESS) return rc;
  rec = regstore::ReadShared(dir, rc);
  return rc;
}

}  // namespace

extern "C" DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data,
                                   DWORD size, LPDWORD needed) {
  spool::Record rec;
  DWORD rc = ReadDataKey(printer, keyName, valueName && needed && (data || !size), rec);
  if (rc != ERROR_SUCCESS) return rc;
  const regstore::Value *v = regstore::Find(*rec, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  *needed = DWORD(v->data.size());
  return regstore::CopyOut(v->data, data, size);
}

extern "C" DWORD EnumPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPBYTE values, DWORD size, LPDWORD needed,
                                    LPDWORD count) {
  spool::Record rec;
  DWORD rc = ReadDataKey(printer, keyName, needed && count && (values || !size), rec);
  if (rc != ERROR_SUCCESS) return rc;
  // Records, then each name and its data, at 8-byte boundaries.
  auto align = [](size_t n) { return (n + 7) & ~size_t(7); };
  size_t total = rec->values.size() * sizeof(PRINTER_ENUM_VALUESW);
  for (const regstore::Value &v : rec->values) total = align(align(total) + (v.name.size() + 1) * 2) + v.data.size();
  *needed = DWORD(total);
  *count = 0;
  if (total > size) return ERROR_MORE_DATA;
  auto *records = reinterpret_cast<PRINTER_ENUM_VALUESW *>(values);
  size_t at = rec->values.size() * sizeof(PRINTER_ENUM_VALUESW);
  for (const regstore::Value &v : rec->values) {
    PRINTER_ENUM_VALUESW &r = records[(*count)++];
    at = align(at);
    r.pValueName = reinterpret_cast<LPWSTR>(values + at);
    r.cbValueName = DWORD((v.name.size() + 1) * 2);
    std::memcpy(values + at, v.name.c_str(), r.cbValueName);
    at = align(at + r.cbValueName);
    r.dwType = v.type;
    r.cbData = DWORD(v.data.size());
    r.pData = r.cbData ? values + at : nullptr;
    if (r.cbData) std::memcpy(values + at, v.data.data(), r.cbData);
    at += r.cbData;
  }
  return ERROR_SUCCESS;
}

extern "C" DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                 LPDWORD needed) {
  return GetPrinterDataExW(printer, spool::kDriverDataKey, valueName, type, data, size, needed);
}

extern "C" DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, LPBYTE data,
                                   DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return Change(printer, keyName, valueName, true, [&](regstore::Key &k) -> DWORD {
    regstore::Put(k, valueName, type, data, size);
    return ERROR_SUCCESS;
  });
}

extern "C" DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataExW(printer, spool::kDriverDataKey, valueName, type, data, size);
}

extern "C" DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName) {
  return Change(printer, keyName, valueName, false, [&](regstore::Key &k) -> DWORD {
    return regstore::Erase(k, valueName) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

extern "C" DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
  return DeletePrinterDataExW(printer, spool::kDriverDataKey, valueName);
}
