// Stand-ins for the services of file_dialog_services.h.
#include <array>
#include <map>
#include <mutex>

#include "plat/wstr.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"

namespace {

struct LastPaths {
  std::mutex lock;
  std::map<const DriverContext *, std::array<WCHAR, kUiLastFilePathChars>> byContext;
};

LastPaths &Paths() {
  static LastPaths paths;
  return paths;
}

}  // namespace

LPWSTR UiLastFilePath(DriverContext *context) {
  if (!context) return nullptr;
  std::lock_guard<std::mutex> hold(Paths().lock);
  return Paths().byContext[context].data();
}

void UiSetFileNameOffset(UINT offset) { ExportStandInRecord("UiSetFileNameOffset", {offset}); }

// Makes no path unless told to: then the target's path with "rsb" for
// its last three characters.
int ScenarioBackupPath(LPCWSTR target, LPWSTR buffer, DriverContext *) {
  ExportStandInRecord("ScenarioBackupPath");
  const int made = ExportStandInAnswerOf("ScenarioBackupPath", 0);
  const int n = target ? lstrlenW(target) : 0;
  if (made && buffer && n > 3 && n < 260) {
    lstrcpynW(buffer, target, n + 1);
    lstrcpynW(buffer + n - 3, u"rsb", 4);
  }
  return made;
}

int ScenarioExport(LPCWSTR, LPWSTR, DriverContext *) {
  ExportStandInRecord("ScenarioExport");
  return ExportStandInAnswerOf("ScenarioExport", 1);
}

int ScenarioRemoveExport(LPCWSTR) {
  ExportStandInRecord("ScenarioRemoveExport");
  return 1;
}

int DeleteFolderOfFile(LPCWSTR) {
  ExportStandInRecord("DeleteFolderOfFile");
  return 1;
}
