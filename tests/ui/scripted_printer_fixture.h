// A printer of the model whose context keeps the interface's hook rows,
// with the window system under a script and the printer's settings folder
// made, as the set-up makes it; a script failure fails the test.
#pragma once

#include <string>

#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "settings/paths.h"
#include "ui_printer_fixture.h"

namespace vorntest {

class ScriptedPrinterTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::SystemModulesRegister();
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
    plat::ui::ScriptSetFailureHandler([](const std::string &why) { ADD_FAILURE() << "script: " << why; });
    WCHAR settings[260] = {};
    ASSERT_NE(GetSettingsDirectory(settings, 260, context_), 0u);
    CreateDirectoryW(settings, nullptr);
  }
  void TearDown() override {
    while (HWND w = FindWindowW(nullptr, nullptr)) DestroyWindow(w);
    plat::ui::ScriptSetFailureHandler(nullptr);
    plat::ui::ScriptReset();
    UiPrinterTest::TearDown();
  }
};

}  // namespace vorntest
