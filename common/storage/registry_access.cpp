#include "storage/registry_access.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "plat/change_stamps.h"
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

// How a query ended: the key did not open, the value was not read, or it
// was read (`got` bytes written).
enum class Outcome { kNoKey, kNoValue, kRead };

Outcome QueryValueOutcome(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size, DWORD &got) {
  HKEY key = nullptr;
  got = 0;
  if (RegOpenKeyW(root, subKey, &key) != ERROR_SUCCESS) return Outcome::kNoKey;
  DWORD type = 0;
  got = size;
  LSTATUS rc = RegQueryValueExW(key, valueName, nullptr, &type, static_cast<LPBYTE>(buffer), &got);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? Outcome::kRead : Outcome::kNoValue;
}

BOOL QueryValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size) {
  DWORD got = 0;
  return QueryValueOutcome(root, subKey, valueName, buffer, size, got) == Outcome::kRead ? TRUE : FALSE;
}

// The driver's key is asked for its value on every path of the per-printer
// INI, several times in one call of the application interface. The last
// answer is kept with the change stamps of what the read looked at (the
// key's files, or that they are missing) and given again while none of them
// has moved and this process has changed nothing. Only answers whose effect
// on the buffer is known are kept: no key (the buffer untouched) and a value
// read whole.
struct KeptDriverValue {
  std::u16string name;
  DWORD size = 0;
  Outcome outcome = Outcome::kNoKey;
  std::vector<BYTE> bytes;  // what a read wrote
  plat::ChangeStamps *stamps = nullptr;
  // Freed also when a library holding this copy is unloaded.
  ~KeptDriverValue() { plat::ChangeStampsFree(stamps); }
};
std::mutex gKeptLock;
KeptDriverValue gKept;
DWORD gKeptAnswers = 0;

// Whether the companion suite's key is missing, asked on every merge. Only
// "missing" is kept (the usual machine): a suite that is there goes on to
// the products' own values, which are read every time.
struct KeptSuiteMissing {
  plat::ChangeStamps *stamps = nullptr;
  ~KeptSuiteMissing() { plat::ChangeStampsFree(stamps); }
};
KeptSuiteMissing gSuiteMissing;
DWORD gSuiteAnswers = 0;

bool SuiteKeyThere() {
  std::lock_guard<std::mutex> hold(gKeptLock);
  if (plat::ChangeStampsReuse(gSuiteMissing.stamps)) {
    ++gSuiteAnswers;
    return false;
  }
  plat::ChangeStampsFree(gSuiteMissing.stamps);
  gSuiteMissing.stamps = plat::ChangeStampsStart();
  HKEY suite = nullptr;
  const bool there = RegOpenKeyW(HKEY_LOCAL_MACHINE, kSuiteKey, &suite) == ERROR_SUCCESS;
  if (suite) RegCloseKey(suite);
  plat::ChangeStampsStop(gSuiteMissing.stamps);
  if (there) {
    plat::ChangeStampsFree(gSuiteMissing.stamps);
    gSuiteMissing.stamps = nullptr;
  }
  return there;
}

}  // namespace

BOOL RegGetHklmValue(LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size) {
  return QueryValue(HKEY_LOCAL_MACHINE, subKey, valueName, buffer, size);
}

BOOL RegGetDriverValue(LPCWSTR valueName, LPVOID buffer, DWORD size) {
  if (!valueName || !buffer) return RegGetHklmValue(kDriverRegistryKey, valueName, buffer, size);
  std::lock_guard<std::mutex> hold(gKeptLock);
  KeptDriverValue &kept = gKept;
  if (kept.size == size && kept.name == valueName && plat::ChangeStampsReuse(kept.stamps)) {
    ++gKeptAnswers;
    if (kept.outcome != Outcome::kRead) return FALSE;
    if (!kept.bytes.empty()) std::memcpy(buffer, kept.bytes.data(), kept.bytes.size());
    return TRUE;
  }
  plat::ChangeStampsFree(kept.stamps);
  kept.stamps = plat::ChangeStampsStart();
  DWORD got = 0;
  const Outcome outcome = QueryValueOutcome(HKEY_LOCAL_MACHINE, kDriverRegistryKey, valueName, buffer, size, got);
  plat::ChangeStampsStop(kept.stamps);
  if (outcome == Outcome::kNoValue || got > size) {
    plat::ChangeStampsFree(kept.stamps);
    kept.stamps = nullptr;
  } else {
    kept.name = valueName;
    kept.size = size;
    kept.outcome = outcome;
    kept.bytes.assign(static_cast<const BYTE *>(buffer), static_cast<const BYTE *>(buffer) + got);
  }
  return outcome == Outcome::kRead ? TRUE : FALSE;
}

DWORD RegDriverValuesKept() {
  std::lock_guard<std::mutex> hold(gKeptLock);
  return gKeptAnswers;
}

DWORD RegSuiteChecksKept() {
  std::lock_guard<std::mutex> hold(gKeptLock);
  return gSuiteAnswers;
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
  const bool suiteThere = SuiteKeyThere();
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
