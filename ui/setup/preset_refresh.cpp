// The preset list after a pack of options was installed: refreshed once,
// at the first sheet opening that may do it, after a word to the user.
#include <string>

#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/item_persistence.h"
#include "storage/preset_install.h"
#include "storage/printer_data.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/message_box.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/default_settings_files.h"

namespace {

constexpr WORD kMessageDropPresets = 10017;
constexpr WORD kMessagePresetRefresh = 7004;
constexpr WORD kPageOptions = 1011;  // QMD_IDD_DIALOG_OPTION
constexpr DWORD kModalDialog = 4;
constexpr int kDeviceArea = 2;
constexpr DWORD kRefreshSwitch = 1;

// Asks before presets leave the list: their names, one a line.
BOOL ConfirmDrop(DriverContext *context, const PresetListRecord *records, int count, void *) {
  std::u16string names;
  for (int i = 0; i < count; ++i) {
    if (!records[i].drop) continue;
    if (!names.empty()) names += u"\r\n";
    names += u"  ";
    names += records[i].name;
  }
  MessageBoxRequest request{};
  request.messageId = kMessageDropPresets;
  request.iconStyle = MB_ICONWARNING;
  request.buttonStyle = MB_OKCANCEL;
  request.argumentKind = 1;
  request.argument = names.c_str();
  return UiMessageBox(context, &request, nullptr) == IDOK ? TRUE : FALSE;
}

int Refresh(DriverContext *context) {
  UiPresetInstallDefaults(context, 0);
  PresetRefreshMark(context);
  return 1;
}

}  // namespace

int UiPresetInstallDefaults(DriverContext *context, int warn) {
  return PresetInstallDefaultsConfirmed(context, warn ? ConfirmDrop : nullptr, nullptr);
}

void PresetRefreshMark(DriverContext *context) {
  if (!context) return;
  const DWORD one = 1;
  PrnDataSet(context->printer, &one, 4, u"PresetRefresh");
  LPCWSTR ini = GetDriverIniPath(context);
  if (ini && ini[0]) IniWriteString(GetIniSectionName(context), u"PresetRefresh", u"1", ini);
}

int InstRefreshPresets(DriverContext *context, DWORD kind) {
  if (!context || !context->work || !UiBuildSwitch(kRefreshSwitch)) return 1;
  WCHAR ini[kPathCapacity], section[kPathCapacity];
  lstrcpynW(ini, GetDriverIniPath(context), int(kPathCapacity));
  lstrcpynW(section, GetIniSectionName(context), int(kPathCapacity));
  const bool packDone = IniGetInt(section, u"PackInstallDone", 0, ini) == 1;
  // After a pack the device sheet's later call does it.
  if (packDone && kind == PRESET_REFRESH_DEVICE) return 1;
  if (kind == PRESET_REFRESH_DOCUMENT && (StateGetFlagB(context) == 1 || packDone)) kind = PRESET_REFRESH_SILENT;
  if (IniGetInt(section, u"PresetRefresh", 0, ini) != 0) return 1;

  if (kind == PRESET_REFRESH_SILENT) return Refresh(context);
  // A terminal server's users do not refresh the shared list from a sheet.
  if (OsIsTerminalServer(context->printer)) return 1;
  if (kind == PRESET_REFRESH_DEVICE) {
    UiMessageBoxStyled(context, nullptr, kMessagePresetRefresh, MB_ICONINFORMATION, MB_OK);
    return Refresh(context);
  }
  if (kind != PRESET_REFRESH_DOCUMENT) return 1;
  UiWorkArea *ui = UiWork(context);
  if (ui) ui->firstRunOptionDialog = 1;
  UiMessageBoxStyled(context, nullptr, kMessagePresetRefresh, MB_ICONINFORMATION, MB_OK);
  const INT_PTR answer = SubDialogOpen(context, kModalDialog, kPageOptions, nullptr);
  if (ui) ui->firstRunOptionDialog = 0;
  // Cancelled: it stays pending for the next opening.
  if (answer != IDOK) return 1;
  ItemsStoreAll(context->printer, context, kDeviceArea, 0);
  return Refresh(context);
}
