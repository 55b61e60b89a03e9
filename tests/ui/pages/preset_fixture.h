// The preset pages run by the page framework with the interface's own hook
// rows: a preset list of named entries over settings files of this printer,
// and the model's pages opened from the language library's templates.
#pragma once

#include <string>
#include <vector>

#include "../sub_dialog_fixture.h"
#include "plat/controls.h"
#include "plat/files.h"
#include "settings/change_masks.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/property_pages.h"
#include "ui/pages/preset_module.h"

namespace vorntest {

class PresetPagesTest : public SubDialogFixture {
 protected:
  static constexpr WORD kPresetNo = 37;
  static constexpr WORD kPresetName = 945;

  void SetUp() override {
    SubDialogFixture::SetUp();
    UseInterfaceHooks();
    BindPageControls(context_);
    // The page set is set up as a sheet's first page does it.
    PagePropertyList(context_, nullptr);
    ASSERT_NE(GetSettingsDirectory(folder_, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder_));
  }

  std::u16string Section() { return GetIniSectionName(context_); }
  std::u16string Ini() { return GetDriverIniPath(context_); }
  std::u16string InFolder(const std::u16string &name) { return std::u16string(folder_) + u"\\" + name; }

  // A settings file of this printer holding the current preset items.
  std::u16string PresetFile(const std::u16string &name, bool readOnly = false) {
    const std::u16string path = InFolder(name);
    EXPECT_EQ(RstSaveSettingsFile(printer_, path.c_str(), LIST_CLASS_PRESET, context_), 1);
    if (readOnly) {
      WCHAR section[260];
      RstChooseSection(context_, RST_WRITE, section);
      IniWriteString(section, u"Readonly", u"1", path.c_str());
    }
    return path;
  }
  // The list made of these names, each entry with a file of its own; the
  // entries named in readOnly are read-only.
  void Presets(const std::vector<std::u16string> &names, const std::vector<int> &readOnly = {}) {
    SetListClear(context_);
    for (size_t i = 0; i < names.size(); ++i) {
      bool ro = false;
      for (int r : readOnly) ro = ro || r == int(i);
      const std::u16string file = PresetFile(u"p" + std::u16string(1, char16_t(u'a' + i)) + u".rst", ro);
      ASSERT_EQ(SetListAppend(context_, file.c_str(), names[i].c_str(), (u"about " + names[i]).c_str()), 1);
    }
  }
  // "Standard", "Name1" .. up to count entries.
  void NumberedPresets(int count, const std::vector<int> &readOnly = {}) {
    std::vector<std::u16string> names{u"Standard"};
    for (int i = 1; i < count; ++i) names.push_back(u"Name" + Number(i));
    Presets(names, readOnly);
  }
  static std::u16string Number(int n) {
    std::u16string s;
    do s.insert(s.begin(), char16_t(u'0' + n % 10)); while ((n /= 10) > 0);
    return s;
  }
  std::u16string Field(int n, int kind) {
    WCHAR key[LIST_KEY_CHARS], text[1025] = {};
    IniGetString(Section().c_str(), PresetFormatKey(key, n, kind), u"", text, 1025, Ini().c_str());
    return text;
  }
  // Renames entry n in the list behind the pages' backs: a choice made
  // again shows the new name.
  void RenameStored(int n, const std::u16string &name) {
    WCHAR key[LIST_KEY_CHARS];
    IniWriteString(Section().c_str(), PresetFormatKey(key, n, PRESET_KEY_NAME), name.c_str(), Ini().c_str());
  }
  static std::u16string ComboText(HWND combo, int i) {
    WCHAR text[1025] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (int i = 0; i < PresetGetCount(context_); ++i) out.push_back(Field(i, PRESET_KEY_NAME));
    return out;
  }
  std::u16string ItemText(WORD item) {
    WCHAR text[1025] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, item), text, 1025);
    return text;
  }
  void SetItemText(WORD item, const std::u16string &text) {
    ItemSetString(context_, ItemFindDescriptor(context_, item), text.c_str());
  }
  ULONG_PTR PresetOption() { return ItemGetOptionId(context_, kPresetNo); }

  // A model page as a modeless dialog run by the page procedure.
  HWND Open(WORD pageId, HWND parent = nullptr) {
    context_->activePageId = pageId;
    HWND w = CreateDialogParamW(ResLoadDll(context_), MAKEINTRESOURCEW(pageId), parent, PageDialogProc,
                                reinterpret_cast<LPARAM>(context_));
    plat::ui::ScriptPump();
    return w;
  }
  PageRecord *Page(WORD id) { return GroupFind(context_, id); }
  ItemControl *Control(WORD page, WORD id) {
    return const_cast<ItemControl *>(GroupFindOptionByKey(context_, Page(page), id));
  }
  LONG_PTR Hook(WORD page, ItemControl *control, UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return PresetModuleMessage(context_, Page(page), control, message, wParam, lParam, nullptr);
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> out;
    for (const auto &box : plat::ui::MessageBoxLog()) out.push_back(box.text);
    return out;
  }
  std::u16string Text(WORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1025, FALSE);
    return text;
  }

  WCHAR folder_[260] = {};
};

}  // namespace vorntest
