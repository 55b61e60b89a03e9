// The preset list's operations on the settings INI: names found and
// compared exactly, duplicates, rows swapped and deleted, fields read, and
// the last file path kept per context.
#include <gtest/gtest.h>

#include "preset_fixture.h"
#include "ui/framework/export_services.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/file_dialog_services.h"

namespace vorntest {
namespace {

TEST_F(PresetPagesTest, FindByNameComparesExactlyAndPrefersTheGivenEntry) {
  Presets({u"Standard", u"Same", u"same", u"Same", u""});
  struct Case {
    const char16_t *name;
    int preferred;
    int found;
  };
  // By index the list is 0 Standard, 1 Same, 2 same, 3 Same and 4 the empty name. The preferred
  // entry wins only if its own name is equal: "Same" with 3 gives 3, but with 2 it gives 1, since
  // entry 2 is "same". An empty name is matched like any other.
  const Case cases[] = {
      {u"Same", -1, 1},      {u"Same", 3, 3},  {u"Same", 2, 1},   {u"same", -1, 2}, {u"SAME", -1, -1},
      {u"Standard", 0, 0},   {u"Sam", -1, -1}, {u"Same ", -1, -1}, {u"", -1, 4},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(PresetFindByName(context_, cases[i].name, cases[i].preferred), cases[i].found) << "case " << i;
  // 0 is a valid entry, so a missing name or context has to give -1.
  EXPECT_EQ(PresetFindByName(context_, nullptr, 0), -1);
  EXPECT_EQ(PresetFindByName(nullptr, u"Same", 0), -1);
}

TEST_F(PresetPagesTest, FindByNameLooksOnlyAtTheCountedEntries) {
  Presets({u"Standard", u"Kept", u"Gone"});
  // Just Count is lowered here. The keys of entry 2 stay in the INI, and the search must still
  // stop before them.
  IniWriteInt(Ini().c_str(), Section().c_str(), 2, u"Count");
  EXPECT_EQ(PresetFindByName(context_, u"Gone", -1), -1) << "past Count";
  EXPECT_EQ(PresetFindByName(context_, u"Kept", -1), 1);
  // Names compare in their first 259 characters, as they are read.
  const std::u16string longName(300, u'x');
  WCHAR key[LIST_KEY_CHARS];
  // The stored name has 300 characters and the searched one 260. They first differ at the 260th, x
  // against y, so they are equal only when both are cut at 259.
  IniWriteString(Section().c_str(), PresetFormatKey(key, 1, PRESET_KEY_NAME), longName.c_str(), Ini().c_str());
  EXPECT_EQ(PresetFindByName(context_, (longName.substr(0, 259) + u"y").c_str(), -1), 1);
}

TEST_F(PresetPagesTest, DuplicatesAreTheLaterOfTheFirstEqualPair) {
  struct Case {
    std::vector<std::u16string> names;
    int later;
  };
  // The earlier entry of a pair decides which pair comes first. In Standard, B, A, A, B the B at 1
  // meets its equal at 4 before the A at 2 is tried, so the answer is 4 and not 3.
  const Case cases[] = {
      {{u"Standard", u"A", u"B"}, -1},
      {{u"Standard", u"A", u"B", u"A"}, 3},
      {{u"Standard", u"B", u"A", u"A", u"B"}, 4},
      {{u"Standard", u"Standard"}, 1},
      {{u"Standard", u"a", u"A"}, -1},
  };
  HWND page = Open(1007);
  ASSERT_NE(page, nullptr);
  for (const Case &c : cases) {
    Presets(c.names);
    EXPECT_EQ(PresetFindDuplicate(context_, page, -1), c.later);
    MSG posted{};
    EXPECT_EQ(PresetCheckDuplicate(context_, page, -1), c.later);
    // The message is taken out of the queue, so that a following case without duplicates does not
    // find it.
    const bool any = PeekMessageW(&posted, page, kMsgPresetDuplicate, kMsgPresetDuplicate, PM_REMOVE);
    EXPECT_EQ(any, c.later >= 0) << "the dialog is told";
    if (any) {
      EXPECT_EQ(int(posted.wParam), c.later);
    }
  }
}

TEST_F(PresetPagesTest, SwappedRowsCarryPathNameAndComment) {
  Presets({u"Standard", u"One", u"Two"});
  // Each entry has a file of its own, so the paths tell the rows apart. They are read before the
  // swap and expected crossed after it.
  const std::u16string path1 = Field(1, PRESET_KEY_PATH), path2 = Field(2, PRESET_KEY_PATH);
  PresetListSwapRows(context_, nullptr, 1, 2);
  EXPECT_EQ(Field(1, PRESET_KEY_PATH), path2);
  EXPECT_EQ(Field(2, PRESET_KEY_PATH), path1);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Two", u"One"}));
  EXPECT_EQ(Field(1, PRESET_KEY_COMMENT), u"about Two");
  EXPECT_EQ(Field(2, PRESET_KEY_COMMENT), u"about One");
  // A value of the full 1024 characters survives a swap.
  const std::u16string full(1024, u'c');
  // 1024 characters and the terminator just fill the 1025 that Field reads. Row 1 is renamed as
  // well, to be recognised at row 2 after the swap.
  PresetSetNameComment(context_, nullptr, 1, u"Renamed", full.c_str());
  PresetListSwapRows(context_, nullptr, 1, 2);
  EXPECT_EQ(Field(2, PRESET_KEY_COMMENT), full);
  EXPECT_EQ(Field(2, PRESET_KEY_NAME), u"Renamed");
}

TEST_F(PresetPagesTest, ADeletedRowLeavesNoKeysAndLowersTheCount) {
  Presets({u"Standard", u"One", u"Two"});
  PresetDeleteRow(context_, nullptr, 2);
  EXPECT_EQ(PresetGetCount(context_), 2);
  // The lowered count alone would hide the row, so its three keys are read by index.
  for (int kind : {PRESET_KEY_PATH, PRESET_KEY_NAME, PRESET_KEY_COMMENT}) EXPECT_EQ(Field(2, kind), u"") << kind;
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"One"}));
}

TEST_F(PresetPagesTest, ReadFieldGivesPathNameOrCommentAndNothingElse) {
  Presets({u"Standard", u"One"});
  WCHAR text[1025];
  const std::pair<int, std::u16string> fields[] = {
      {0, Field(1, PRESET_KEY_PATH)}, {1, u"One"}, {2, u"about One"}, {3, u""}, {-1, u""}};
  for (const auto &[field, expected] : fields) {
    // The mark shows whether the call writes at all: for fields 3 and -1 the empty text can come
    // only from a terminator it stored.
    text[0] = u'#';
    PresetReadField(context_, nullptr, 1, field, text);
    EXPECT_EQ(std::u16string(text), expected) << field;
  }
  text[0] = u'#';
  PresetReadField(context_, nullptr, -1, 1, text);
  EXPECT_EQ(text[0], 0);
}

TEST_F(PresetPagesTest, TheLastFilePathBelongsToItsContext) {
  LPWSTR mine = UiLastFilePath(context_);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine, UiLastFilePath(context_));
  EXPECT_EQ(UiLastFilePath(nullptr), nullptr);
  // The second context is opened on the same printer, so a different buffer must be due to the
  // context itself.
  DriverContext *other = UiContextOpen(printer_, printer_, nullptr, 0, UI_KIND_SHEET);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(UiLastFilePath(other), mine);
  UiContextClose(other, UI_RELEASE_NOW);
  // Unlike the path, this offset is set and read without a context.
  UiSetFileNameOffset(12);
  EXPECT_EQ(UiGetFileNameOffset(), 12u);
}

}  // namespace
}  // namespace vorntest
