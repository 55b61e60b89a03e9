// Printer data: typed values under data keys of a printer. These calls
// return their error number rather than setting the last error.
#include "spooler_internal.h"

using namespace plat;

namespace {

// The folder of a data key ("PrinterDriverData", "a\b" ...), made when
// create is set. ERROR_INVALID_PARAMETER for a missing or bad key name.
DWORD DataKey(const spool::PrinterHandle &h, LPCWSTR keyName, bool create, std::string &dir) {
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

}  // namespace

extern "C" DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data,
                                   DWORD size, LPDWORD needed) {
  DWORD rc;
  spool::PrinterHandle *h = Handle(printer, rc);
  if (!h) return rc;
  if (!valueName || !needed || (!data && size)) return ERROR_INVALID_PARAMETER;
  std::string dir;
  rc = DataKey(*h, keyName, false, dir);
  if (rc != ERROR_SUCCESS) return rc;
  regstore::Key rec;
  rc = regstore::Read(dir, rec);
  if (rc != ERROR_SUCCESS) return rc;
  const regstore::Value *v = regstore::Find(rec, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  *needed = DWORD(v->data.size());
  return regstore::CopyOut(v->data, data, size);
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
