// A printer of the model with the window system running under a script:
// the sheets open through the host, the script answers them, and a script
// failure fails the test unless it expects one.
#pragma once

#include <string>
#include <vector>

#include "export_fixture.h"
#include "plat/dialog.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"

namespace vorntest {

class SheetTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    plat::ui::SystemModulesRegister();
    plat::ui::ScriptReset();
    plat::ui::ScriptSetFailureHandler([this](const std::string &why) {
      failures_.push_back(why);
      if (!expectFailures_) ADD_FAILURE() << "script: " << why;
    });
  }
  void TearDown() override {
    while (HWND w = FindWindowW(nullptr, nullptr)) DestroyWindow(w);
    SetFocus(nullptr);
    ReleaseCapture();
    plat::ui::ScriptSetFailureHandler(nullptr);
    plat::ui::ScriptReset();
    ExportTest::TearDown();
  }
  void Script(const std::string &lines) {
    std::string error;
    EXPECT_TRUE(plat::ui::ScriptLoad(lines, &error)) << error;
  }
  // The lines of the script log that start with the prefix.
  static std::vector<std::string> Logged(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : plat::ui::ScriptLog())
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
  }
  std::vector<std::string> failures_;
  bool expectFailures_ = false;
};

}  // namespace vorntest
