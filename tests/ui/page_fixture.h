// A sheet context with a page of its own making: a dialog window with item
// controls bound to a fixture PageRecord, and a recording hook row in
// place of the context's hook modules that answers by table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/resource_file.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "settings/work_area.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui_printer_fixture.h"

namespace vorntest {

struct FixtureControl {
  const char16_t *className;
  UINT id;
  DWORD style;
  int x, y, cx, cy;
  WORD type;
};

class PageFixture : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::SystemModulesRegister();
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
    plat::ui::ScriptSetFailureHandler([](const std::string &why) { ADD_FAILURE() << "script: " << why; });
    WorkArea &w = *context_->work;
    savedModules_ = w.hookModules;
    savedCount_ = w.hookModuleCount;
    row_ = HookModule{0, this, nullptr, &PageFixture::MessageHook, &PageFixture::EventHook};
    w.hookModules = &row_;
    w.hookModuleCount = 1;
  }
  void TearDown() override {
    context_->work->hookModules = savedModules_;
    context_->work->hookModuleCount = savedCount_;
    while (HWND w = FindWindowW(nullptr, nullptr)) DestroyWindow(w);
    SetFocus(nullptr);
    plat::ui::ScriptSetFailureHandler(nullptr);
    plat::ui::ScriptReset();
    UiPrinterTest::TearDown();
  }

  // A visible 500 x 400 top-level dialog with the controls.
  static plat::DialogTemplate Template(const std::vector<FixtureControl> &controls) {
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 500;
    t.cy = 400;
    for (const FixtureControl &c : controls)
      t.items.push_back({c.className, u"", c.id, c.style | WS_CHILD | WS_VISIBLE, 0, c.x, c.y, c.cx, c.cy});
    return t;
  }
  // A page of the context's own table shown as a dialog run by the page
  // procedure (with the template's controls), as a sheet shows it; the
  // layout it posts has run when this returns.
  HWND OpenModelPage(WORD pageId, const std::vector<FixtureControl> &controls, INT_PTR (*proc)(HWND, UINT, WPARAM, LPARAM)) {
    const plat::DialogTemplate t = Template(controls);
    context_->activePageId = pageId;
    HWND w = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, proc, reinterpret_cast<LPARAM>(context_));
    plat::ui::ScriptPump();
    return w;
  }
  // A visible page window with the controls, bound to the fixture page.
  void MakePage(WORD pageId, const std::vector<FixtureControl> &controls) {
    window_ = plat::ui::DialogCreateIndirect(Template(controls), nullptr, nullptr, nullptr, 0);
    ASSERT_NE(window_, nullptr);
    controls_.assign(controls.size(), ItemControl{});
    for (size_t i = 0; i < controls.size(); ++i) {
      controls_[i].ControlId = WORD(controls[i].id);
      controls_[i].Type = controls[i].type;
      controls_[i].Window = GetDlgItem(window_, int(controls[i].id));
    }
    page_ = PageRecord{};
    page_.PageId = pageId;
    page_.Controls = controls_.data();
    page_.ControlCount = int16_t(controls_.size());
    page_.PageWindow = window_;
  }
  ItemControl &Ctl(UINT id) {
    for (ItemControl &c : controls_)
      if (c.ControlId == id) return c;
    ADD_FAILURE() << "no control " << id;
    return controls_[0];
  }
  HWND Win(UINT id) { return GetDlgItem(window_, int(id)); }
  // The context's own hook modules in place of the recording row.
  void UseContextModules() {
    context_->work->hookModules = savedModules_;
    context_->work->hookModuleCount = savedCount_;
  }
  UiWorkArea &Ui() { return *UiWork(context_); }
  // The interface's own hook rows in place of the recording row (the
  // feature pages' tests).
  void UseInterfaceHooks() {
    context_->work->hookModules = savedModules_;
    context_->work->hookModuleCount = savedCount_;
  }

  // "message control" for every message offered to the hook row.
  std::vector<std::string> hookCalls_;
  // Answers of the message hook by message (0 when not listed).
  std::map<UINT, LONG_PTR> hookAnswers_;
  // Disable states the event-3 hook sets, by control id (no entry: it
  // does not answer).
  std::map<WORD, WORD> disableStates_;
  int event3Calls_ = 0;
  // Every other event the row saw ("14 <control>" for the page's
  // right double-click event, "34 <page>" and "35 <page>" for a
  // sub-dialog's end, else the code).
  std::vector<std::string> events_;

  HWND window_ = nullptr;
  PageRecord page_{};
  std::vector<ItemControl> controls_;

 private:
  static LONG_PTR MessageHook(DriverContext *, void *, void *control, UINT message, ULONG_PTR, LONG_PTR,
                              void *state) {
    auto *self = static_cast<PageFixture *>(state);
    const auto *c = static_cast<const ItemControl *>(control);
    self->hookCalls_.push_back(std::to_string(message) + " " + std::to_string(c ? c->ControlId : 0));
    auto it = self->hookAnswers_.find(message);
    return it == self->hookAnswers_.end() ? 0 : it->second;
  }
  static DWORD EventHook(DriverContext *, DWORD code, void *record, void *state) {
    auto *self = static_cast<PageFixture *>(state);
    if (code == 14 && record) {
      const auto *c = *reinterpret_cast<ItemControl *const *>(static_cast<BYTE *>(record) + sizeof(void *));
      self->events_.push_back("14 " + std::to_string(c ? c->ControlId : 0));
    } else if ((code == HOOK_EVT_SUBDIALOG_CANCEL || code == HOOK_EVT_SUBDIALOG_OK) && record) {
      self->events_.push_back(std::to_string(code) + " " + std::to_string(static_cast<PageRecord *>(record)->PageId));
    } else if (code != HOOK_EVT_CONTROL_ENABLE) {
      self->events_.push_back(std::to_string(code));
    }
    if (code != HOOK_EVT_CONTROL_ENABLE || !record) return 0;
    ++self->event3Calls_;
    auto *event = static_cast<HookControlEnableEvent *>(record);
    auto it = self->disableStates_.find(event->control->ControlId);
    if (it == self->disableStates_.end()) return 0;
    event->control->CtlState = WORD((event->control->CtlState & ~0xCu) | (it->second << 2));
    event->handled = 1;
    return 1;
  }
  HookModule row_{};
  HookModule *savedModules_ = nullptr;
  DWORD savedCount_ = 0;
};

}  // namespace vorntest
