// The file-dialog pages opened as sub-dialogs under a script, with the
// texts of the boxes they show.
#pragma once

#include <string>
#include <vector>

#include "file_dialog_fixture.h"
#include "settings/resource_strings.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "ui/setup/settings_file_ui.h"
#include "ui/framework/sheet_services.h"
#include "ui/setup/setup_services.h"

namespace vorntest {

// The sub-dialog's file pages with the texts of their boxes.
class SettingsFileDialogTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    Remember(u"SaveFilePath", u"C:\\Data");
    Remember(u"OpenFilePath", u"C:\\Data");
    Remember(u"RstSavePath", u"C:\\Data");
    for (const char16_t *good : {u"C:\\Data\\good.rst", u"C:\\Data\\other.rst", u"C:\\Data\\del.rst"})
      ASSERT_EQ(RstSaveSettingsFile(printer_, good, 0, context_), 1);
  }

  INT_PTR OpenPage(WORD page, const std::string &script) {
    std::string error;
    EXPECT_TRUE(plat::ui::ScriptLoad(script, &error)) << error;
    const INT_PTR result = SubDialogOpen(context_, 4, page, nullptr);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u) << script;
    return result;
  }
  // Types the name and presses a button of the dialog.
  static std::string Press(const std::string &name, int button) {
    return "click #1152\nkey ctrl+a\ntype \"" + name + "\"\nclick #" + std::to_string(button);
  }
  std::u16string Text(WORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1025, FALSE);
    return text;
  }
  std::vector<std::u16string> Texts(const std::vector<WORD> &ids) {
    std::vector<std::u16string> out;
    for (WORD id : ids) out.push_back(Text(id));
    return out;
  }
  // The device file holds a preset name that the settings do not, so that
  // reading it back shows.
  void PrepareDeviceFile() {
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, 945);
    ASSERT_NE(d, nullptr);
    ItemSetString(context_, d, u"resident");
    ASSERT_EQ(RstWriteResidentFile(printer_, u"C:\\Data\\unused.rst", 0, context_), 1);
    ItemSetString(context_, d, u"changed");
  }
  bool DeviceFileRead() {
    WCHAR name[40] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, 945), name, 40);
    return std::u16string(name) == u"resident";
  }
  void MarkReadonly(LPCWSTR file, bool on) {
    WCHAR section[260];
    RstChooseSection(context_, RST_WRITE, section);
    ASSERT_TRUE(IniWriteString(section, u"Readonly", on ? u"1" : nullptr, file));
  }
  static std::vector<std::u16string> Shown() {
    std::vector<std::u16string> out;
    for (const auto &box : plat::ui::MessageBoxLog()) out.push_back(box.text);
    return out;
  }
};

}  // namespace vorntest
