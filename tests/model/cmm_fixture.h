// A context on a printer of the model with the colour-matching dialogs
// bound the way the user interface binds them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../settings/core_context_fixture.h"
#include "data/model_tables.h"
#include "plat/files.h"
#include "settings/ini_access.h"
#include "settings/names.h"

namespace cmmtest {

// Items the dialog controls are bound to in these tests: two ANSI text
// items stand in for the profile name and path, item 133 for the selection.
constexpr WORD kNameItem = 946;
constexpr WORD kPathItem = 950;
constexpr WORD kMode = 133, kText = 981, kLine = 982, kImage = 983;
constexpr WORD kAdjustMode = 128, kAdjustObject = 129;
constexpr WORD kUseUserMacro = 176, kUserPrintMacro = 179;

class CmmTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ini = GetDriverIniPath(context);
    // The settings directory that holds the driver INI.
    std::u16string folder = ini.substr(0, ini.rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
    language = GetLanguageCodeCached(context);
    ASSERT_FALSE(language.empty());
    ownPages = context->pages;
  }
  void TearDown() override {
    context->pages = ownPages;
    ContextTest::TearDown();
  }

  // The quality dialog (4010) with its selection and the add-profile
  // dialog (4011) with its name and path edits, as the user interface binds
  // them. nested: the dialogs run as a nested sheet.
  void InstallDialogs(bool withPathControl = true) {
    selection[0].ControlId = 2256;
    selection[0].Item = &selectionItem;
    edits[0].ControlId = 2823;
    edits[0].Item = &nameItem;
    edits[1].ControlId = 2825;
    edits[1].Item = &pathItem;
    rows[0] = PageRecord{4010, 1, 0x20, "QMD_IDD_DIALOG_USER_ICMMODE", 0, selection, 0, 1, nullptr, 0};
    rows[1] = PageRecord{4011, 2, 0x4, "QMD_IDD_CMMADDPROFILE", 0, edits, 0, short(withPathControl ? 2 : 1),
                         nullptr, 0};
    table = PageTable{2, rows};
    context->pages = &table;
  }
  // The items found by lookup: their main control is the dialog's control.
  void BindByControlSymbol() {
    ItemFindDescriptor(context, kNameItem)->controlSymbol = 2823;
    ItemFindDescriptor(context, kPathItem)->controlSymbol = 2825;
  }

  std::u16string Section(int n) { return u"ColorMatching" + std::u16string(1, char16_t(u'0' + n)) + language; }
  void Write(const std::u16string &section, LPCWSTR key, LPCWSTR value) {
    ASSERT_TRUE(IniWriteString(section.c_str(), key, value, ini.c_str()));
  }
  void WriteEntry(int n, LPCWSTR name, LPCWSTR path) {
    Write(Section(n), u"qdmColorMatchingMode", name);
    Write(Section(n), u"wdmColorProfilePath", path);
  }
  void WriteCount(LPCWSTR key, LPCWSTR value) { Write(language, key, value); }
  std::u16string Read(const std::u16string &section, LPCWSTR key) {
    char16_t text[300] = {};
    IniGetString(section.c_str(), key, u"<none>", text, 300, ini.c_str());
    return text;
  }
  std::u16string EntryName(int n) { return Read(Section(n), u"qdmColorMatchingMode"); }
  std::u16string EntryPath(int n) { return Read(Section(n), u"wdmColorProfilePath"); }
  void SetText(WORD id, LPCWSTR text) { ItemSetString(context, ItemFindDescriptor(context, id), text); }
  std::u16string Text(WORD id) {
    char16_t text[300] = {};
    ItemGetString(context, ItemFindDescriptor(context, id), text, 300);
    return text;
  }
  void ThreeEntries() {
    WriteCount(u"CmmCount", u"3");
    WriteEntry(0, u"Vivid", u"C:\\p\\vivid.icm");
    WriteEntry(1, u"Soft", u"C:\\p\\soft.icm");
    WriteEntry(2, u"Proof", u"C:\\p\\proof.icm");
  }

  std::u16string ini, language;
  PageTable *ownPages = nullptr;
  ItemDescriptor selectionItem{kMode}, nameItem{kNameItem}, pathItem{kPathItem};
  ItemControl selection[1] = {}, edits[2] = {};
  PageRecord rows[2] = {};
  PageTable table{};
};

}  // namespace cmmtest
