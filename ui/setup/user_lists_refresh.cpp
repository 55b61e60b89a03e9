// The refresh that rewrites every user list of a printer after an upgrade
// or a devmode conversion.
#include "settings/driver_context.h"
#include "settings/spooler_query.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/user_lists.h"
#include "ui/setup/presets.h"

int ReloadUserLists(HANDLE printer, DriverContext *context) {
  if (!context) return 1;
  // A print-server printer's device settings belong to the server.
  if (!PrnIsOnServer(context)) UiStoreDeviceSettings(printer, context);
  ReloadDefaultPaths(context);
  PresetRefreshAll(context);
  QualityRefreshAll(context);
  StampRefreshAll(context);
  FreeSizeRefreshAll(context);
  return 1;
}
