// The preset options' strings of the language library are the list keys
// the settings library writes, so that a preset choice finds "<key>Name";
// and the preset pages' own texts and menu are there.
#include <gtest/gtest.h>

#include <string>

#include "model_printer.h"
#include "plat/resource_file.h"
#include "storage/saved_lists.h"
#include "ui_data_fixture.h"
#include "ui_source.h"

namespace {

const plat::ResourceTable &Library() {
  static const plat::ResourceTable table = [] {
    plat::ResourceTable t;
    std::string error;
    const std::string text = uitest::ReadText(vorntest::ModelBuiltFile(uigen::kLanguageLibraryName));
    EXPECT_TRUE(plat::ResourceFileParse(text, uigen::kLanguageLibraryName, t, &error)) << error;
    return t;
  }();
  return table;
}

TEST(PresetListKeys, EachPresetOptionsStringIsItsEntrysListKey) {
  for (int n = 0; n < PRESET_APPLY_SLOTS; ++n) {
    WCHAR key[LIST_KEY_CHARS];
    PresetFormatKey(key, n, PRESET_KEY_PATH);
    auto it = Library().strings.find(UINT(119 + n));
    ASSERT_NE(it, Library().strings.end()) << 119 + n;
    EXPECT_EQ(it->second, std::u16string(key)) << 119 + n;
  }
}

TEST(PresetListKeys, ThePresetPagesTextsAndMenuAreInTheLibrary) {
  for (UINT id : {372u, 373u, 564u, 10024u, 10031u, 10032u, 10049u, 10052u})
    EXPECT_FALSE(Library().strings.count(id) == 0 || Library().strings.at(id).empty()) << id;
  auto menu = Library().menus.find(20001);
  ASSERT_NE(menu, Library().menus.end());
  ASSERT_EQ(menu->second.size(), 1u);
  ASSERT_TRUE(menu->second[0].isPopup);
  // First the manage command, then the details: the list greys them by
  // position after the MAINTENANCE and CHANGE buttons.
  const auto &items = menu->second[0].popup;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 20003u);
  EXPECT_EQ(items[1].id, 20002u);
}

}  // namespace
