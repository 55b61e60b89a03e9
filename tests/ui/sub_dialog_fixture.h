// A printer of the model with its pages, the window system under a script
// and a hook row that notes the sub-dialog events with the page each names.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/dialog.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "settings/work_area.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui_printer_fixture.h"

namespace vorntest {

class SubDialogFixture : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::SystemModulesRegister();
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
    plat::ui::ScriptSetFailureHandler([](const std::string &why) { ADD_FAILURE() << "script: " << why; });
    ExportStandInReset();
    WorkArea &w = *context_->work;
    savedModules_ = w.hookModules;
    savedCount_ = w.hookModuleCount;
    row_ = HookModule{0, this, nullptr, &SubDialogFixture::MessageHook, &SubDialogFixture::EventHook};
    w.hookModules = &row_;
    w.hookModuleCount = 1;
    s_steps.clear();
  }
  void TearDown() override {
    context_->work->hookModules = savedModules_;
    context_->work->hookModuleCount = savedCount_;
    while (HWND w = FindWindowW(nullptr, nullptr)) DestroyWindow(w);
    SetFocus(nullptr);
    plat::ui::ScriptSetFailureHandler(nullptr);
    plat::ui::ScriptReset();
    ExportStandInReset();
    s_steps.clear();
    UiPrinterTest::TearDown();
  }

  void Script(const std::string &text) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(text, &error)) << error;
  }
  UiWorkArea &Ui() { return *UiWork(context_); }

  // Work done inside a running dialog: a timer of the window runs the
  // step of its id once ("wait 20" in the script lets it fall due).
  static inline std::map<UINT_PTR, std::function<void()>> s_steps;
  static void RunStep(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    auto it = s_steps.find(id);
    if (it != s_steps.end()) it->second();
  }
  static void Later(HWND window, UINT_PTR id, std::function<void()> step) {
    s_steps[id] = std::move(step);
    SetTimer(window, id, 10, RunStep);
  }

  // "34 <page>" / "35 <page>" for each sub-dialog event.
  std::vector<std::string> events_;

 private:
  static LONG_PTR MessageHook(DriverContext *, void *, void *, UINT, ULONG_PTR, LONG_PTR, void *) { return 0; }
  static DWORD EventHook(DriverContext *, DWORD code, void *record, void *state) {
    auto *self = static_cast<SubDialogFixture *>(state);
    if (code == HOOK_EVT_SUBDIALOG_CANCEL || code == HOOK_EVT_SUBDIALOG_OK) {
      const auto *page = static_cast<const PageRecord *>(record);
      self->events_.push_back(std::to_string(code) + " " + std::to_string(page ? page->PageId : 0));
    }
    return 0;
  }
  HookModule row_{};
  HookModule *savedModules_ = nullptr;
  DWORD savedCount_ = 0;
};

}  // namespace vorntest
