#include "storage/registry_access.h"

#include <cstring>

#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/wstr.h"

namespace {

struct CompanionProduct {
  int kind;
  LPCWSTR key;
  LPCWSTR value;
};

// Both products keep their key under the suite's key.
constexpr char16_t kSuiteKey[] = u"Software\\TAVEN\\Brindle";
constexpr CompanionProduct kCompanionProducts[] = {
    {PRODUCT_JOB_BINDER, u"Software\\TAVEN\\Brindle\\JobBinder", u"INSTALL_COUNT"},
    {PRODUCT_PREVIEW, u"Software\\TAVEN\\Brindle\\Preview", u"VERSION"},
};

BOOL QueryValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyW(root, subKey, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0;
  DWORD got = size;
  LSTATUS rc = RegQueryValueExW(key, valueName, nullptr, &type, static_cast<LPBYTE>(buffer), &got);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

BOOL RegGetHklmValue(LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size) {
  return QueryValue(HKEY_LOCAL_MACHINE, subKey, valueName, buffer, size);
}

BOOL RegGetDriverValue(LPCWSTR valueName, LPVOID buffer, DWORD size) {
  return RegGetHklmValue(kDriverRegistryKey, valueName, buffer, size);
}

BOOL ProductSuiteCheck(int kind, DriverContext *context) {
  for (const CompanionProduct &product : kCompanionProducts) {
    if (product.kind != kind) continue;
    // The key name goes through a scratch buffer of a path's size.
    auto *keyName = static_cast<LPWSTR>(GlobalAlloc(GPTR, 260 * sizeof(WCHAR)));
    if (!keyName) return FALSE;
    lstrcpynW(keyName, product.key, 260);
    DWORD count = 0;
    BOOL installed = RegGetHklmValue(keyName, product.value, &count, sizeof count) && count != 0;
    GlobalFree(keyName);
    return installed ? TRUE : FALSE;
  }
  return FALSE;
}

void ProductSuiteCheckBoth(DriverContext *context, BOOL *jobBinder, BOOL *preview) {
  // Without the suite's key neither product is installed: one look-up
  // answers both, which is what a machine without the suite costs.
  HKEY suite = nullptr;
  const bool suiteThere = RegOpenKeyW(HKEY_LOCAL_MACHINE, kSuiteKey, &suite) == ERROR_SUCCESS;
  if (suite) RegCloseKey(suite);
  *jobBinder = suiteThere ? ProductSuiteCheck(PRODUCT_JOB_BINDER, context) : FALSE;
  *preview = suiteThere ? ProductSuiteCheck(PRODUCT_PREVIEW, context) : FALSE;
}

int RegGetSettingsEnabled(DWORD *value) {
  DWORD enabled = 0;
  BOOL read = QueryValue(HKEY_CURRENT_USER, u"SOFTWARE\\TAVEN\\DRIVER\\SETTINGS", u"Enabled", &enabled,
                         sizeof enabled);
  if (value) *value = !read ? 0 : enabled == 1 ? 2 : enabled == 0 ? 1 : 0;
  return read ? 1 : 0;
}
