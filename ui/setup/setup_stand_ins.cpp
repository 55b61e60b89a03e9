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

const char *const kNames[] = {"RstLoadSettingsFile"};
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

int RstLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  Count(0);
  // Until the set-up's own loader lands, the library's import reads the file.
  return RstImportFile(printer, path, flags, context);
}

