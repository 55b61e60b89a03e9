// Stand-ins for services another part of the set-up provides.
#include "ui/setup/scenario_stand_ins.h"

#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/paths.h"

LPWSTR SettingsMakeFullPath(LPWSTR path, DriverContext *context) {
  if (!path || !context || (path[0] && path[1] == u':')) return path;
  WCHAR full[kPathCapacity] = {};
  if (JoinDriverDirPath(full, kPathCapacity, path, context->printer) && full[0])
    lstrcpynW(path, full, int(kPathCapacity));
  return path;
}
