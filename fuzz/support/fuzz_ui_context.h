// The printer interface's context over the fuzz machine's model printer,
// with the printer's settings folder made: opened once per process by the
// targets that drive the interface's set-up code.
#pragma once

#include "fuzz_machine.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/paths.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace vornfuzz {

inline DriverContext *UiSetupContext() {
  static DriverContext *context = [] {
    HANDLE printer = ModelContext()->printer;
    UiVariantsInstall();
    Check(printer != nullptr);
    DriverContext *opened = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
    Check(opened != nullptr && opened->settings != nullptr);
    WCHAR folder[kPathCapacity] = {};
    Check(GetSettingsDirectory(folder, kPathCapacity, opened) != 0);
    CreateDirectoryW(folder, nullptr);
    return opened;
  }();
  return context;
}

}  // namespace vornfuzz
