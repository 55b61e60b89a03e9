// The chapter module's pages run by the context's own hook modules: the
// model device's chapter limits written and loaded, and a stand-in sheet
// to own the dialogs.
#pragma once

#include <gtest/gtest.h>

#include "../sub_dialog_fixture.h"
#include "model_install.h"
#include "settings/hook_dispatch.h"

namespace vorntest {

class ChapterSheetTest : public SubDialogFixture {
 protected:
  void SetUp() override {
    SubDialogFixture::SetUp();
    UseContextModules();
    ASSERT_TRUE(ModelInstallChapterLimits(printer_));
    // The chapters and their limits are loaded once per context, on demand.
    HookQueryFlag(context_);
    sheet_ = plat::ui::DialogCreateIndirect(Template({}), nullptr, nullptr, nullptr, 0);
  }
  HWND sheet_ = nullptr;
};

}  // namespace vorntest
