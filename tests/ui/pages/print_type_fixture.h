// A sheet's context whose print-type module is driven message by message:
// pages given windows as the sheet would, sub-dialogs answered by a script,
// the boxes shown read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "open_tabs.h"
#include "plat/dialog.h"
#include "plat/ui_script.h"
#include "settings/resource_strings.h"
#include "ui/framework/page_hooks.h"
#include "ui/pages/print_type_module.h"

namespace vorntest {

class PrintTypeModuleTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    tabs_ = std::make_unique<OpenTabs>(context_, u"#32770");
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
  }
  void TearDown() override {
    tabs_.reset();
    UiPrinterTest::TearDown();
  }
  // The module's answer to a message of the page, or of one of its
  // controls (0: the page itself).
  LONG_PTR Send(WORD pageId, WORD controlId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    PageRecord *page = GroupFind(context_, pageId);
    EXPECT_NE(page, nullptr) << pageId;
    ItemControl *control = controlId ? PageControlById(context_, page, controlId) : nullptr;
    EXPECT_TRUE(!controlId || control) << pageId << ":" << controlId;
    return PrintTypeModuleMessage(context_, page, control, message, wParam, lParam, nullptr);
  }
  // The actions that answer the dialogs the next message opens.
  void Script(const std::string &text) {
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(text, &error)) << error;
  }
  std::u16string String(WORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1024, FALSE);
    return text;
  }
  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> out;
    for (const auto &box : plat::ui::MessageBoxLog()) out.push_back(box.text);
    return out;
  }
  std::unique_ptr<OpenTabs> tabs_;
};

}  // namespace vorntest
