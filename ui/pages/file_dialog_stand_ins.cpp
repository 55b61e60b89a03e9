// Stand-ins for the services of file_dialog_services.h.
#include <array>
#include <map>
#include <mutex>

#include "plat/wstr.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"

namespace {

// Keeps one path buffer per context, found or made under a lock and kept until the process ends;
// the file-name offset is only recorded.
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
  // A new context gets a zero-filled buffer; map nodes do not move, so pointers handed out earlier
  // stay valid.
  return Paths().byContext[context].data();
}

void UiSetFileNameOffset(UINT offset) { ExportStandInRecord("UiSetFileNameOffset", {offset}); }

