// Stand-ins for the set-up services (see setup_services.h).
#include <atomic>
#include <cstring>

#include "plat/files.h"
#include "plat/profile_ini.h"
#include "settings/work_area.h"
#include "settings/driver_context.h"
#include "settings/paths.h"
#include "storage/settings_files.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace {

const char *const kNames[] = {"InstBatchIniPath", "InstIsDrvInstSet", "InstMarkDrvInstSet"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];
std::atomic<int> gCalls[kCount];

void Count(int index) { gCalls[index].fetch_add(1); }

}  // namespace

int SetupStandInCalls(const char *name) {
  for (int i = 0; i < kCount; ++i)
    if (std::strcmp(kNames[i], name) == 0) return gCalls[i].load();
  return 0;
}

void SetupStandInReset() {
  for (auto &c : gCalls) c.store(0);
}

LPCWSTR InstBatchIniPath(DriverContext *context) {
  Count(0);
  if (!context || !context->work || !context->work->ui) return u"";
  WCHAR *path = context->work->ui->batchIniPath;
  constexpr char16_t kName[] = u"\\VORN.ini";
  constexpr UINT kNameLength = sizeof kName / sizeof kName[0] - 1;
  UINT n = GetSystemDirectoryW(path, kUiPathCapacity);
  // A directory that leaves no room for the name gives no path at all.
  if (n == 0 || n + kNameLength >= kUiPathCapacity) {
    path[0] = 0;
    return path;
  }
  std::memcpy(path + n, kName, sizeof kName);
  return path;
}

BOOL InstIsDrvInstSet(LPCWSTR iniPath, LPCWSTR section) {
  Count(1);
  if (!iniPath || !iniPath[0] || !section) return FALSE;
  return GetPrivateProfileIntW(section, u"DrvInstSet", 0, iniPath) != 0;
}

BOOL InstMarkDrvInstSet(LPCWSTR iniPath, LPCWSTR section, int value) {
  Count(2);
  if (!iniPath || !iniPath[0] || !section) return FALSE;
  return WritePrivateProfileStringW(section, u"DrvInstSet", value ? u"1" : u"0", iniPath);
}

