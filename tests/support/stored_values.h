// A DWORD named "Value" in a printer's data or under a machine key, set and
// read back through the platform as a driver does.
#pragma once

#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/wstr.h"

namespace vorntest {

inline DWORD SetQueueValue(const char16_t *queue, DWORD value) {
  HANDLE h = nullptr;
  WString name = queue;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return ERROR_INVALID_HANDLE;
  DWORD rc = SetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4);
  ClosePrinter(h);
  return rc;
}

// 0 when the printer or the value cannot be read.
inline DWORD QueueValue(const char16_t *queue) {
  HANDLE h = nullptr;
  WString name = queue;
  DWORD type = 0, needed = 0, value = 0;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return 0;
  GetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
  ClosePrinter(h);
  return value;
}

inline LONG SetKeyValue(const char16_t *key, DWORD value) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(k, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4);
  RegCloseKey(k);
  return rc;
}

// 0 when the key or the value cannot be read.
inline DWORD KeyValue(const char16_t *key) {
  HKEY k = nullptr;
  DWORD type = 0, value = 0, size = 4;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
  RegQueryValueExW(k, u"Value", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
  RegCloseKey(k);
  return value;
}

}  // namespace vorntest
