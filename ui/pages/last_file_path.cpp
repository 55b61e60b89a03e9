// The path chosen in the last file dialog, kept in the context's work area,
// and where the first file name starts in it.
#include <atomic>

#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/file_dialog_services.h"

static_assert(sizeof(UiWorkArea::lastFilePath) / sizeof(WCHAR) == kUiLastFilePathChars);

namespace {

// The file dialogs run modally on the sheet's thread, one at a time: the
// offset is the process's, as the dialog code hands it over without a
// context.
std::atomic<UINT> g_fileNameOffset{0};

}  // namespace

LPWSTR UiLastFilePath(DriverContext *context) {
  UiWorkArea *ui = context ? UiWork(context) : nullptr;
  return ui ? ui->lastFilePath : nullptr;
}

void UiSetFileNameOffset(UINT offset) { g_fileNameOffset.store(offset, std::memory_order_relaxed); }

UINT UiGetFileNameOffset() { return g_fileNameOffset.load(std::memory_order_relaxed); }
