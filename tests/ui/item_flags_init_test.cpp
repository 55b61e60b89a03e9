// What the page set's set-up fills into the context's own tables: change
// masks, control flags, shared symbols and storage, and the related-item
// lists each context resolves for itself.
#include <gtest/gtest.h>

#include <cstring>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "plat/files.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "ui/framework/export_services.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/item_flags_init.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_work_area.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

// These tests check what ItemFlagsInit leaves in a driver context's own tables: item descriptors,
// control flags, symbols and related-item lists. The fixture runs it on the inherited context
// after the base set-up, and the tests then look controls up by page and id and compare the result
// with fixed values. One test opens a second context to prove that the lists are not shared. A
// second fixture at the end leaves ItemFlagsInit out and follows preset names from the driver INI
// into the context's byte buffers.
class ItemFlagsInitTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    // Must run first: context_ comes from the base fixture, and ItemFlagsInit writes into it.
    UiPrinterTest::SetUp();
    ItemFlagsInit(context_);
  }
  // Takes the context as a parameter so that one test can compare the same control in two
  // contexts. The result is null when the page has no such control.
  const ItemControl *Control(DriverContext *context, WORD page, WORD id) {
    return GroupFindOptionByKey(context, GroupFind(context, page), id);
  }
};

TEST_F(ItemFlagsInitTest, ChangeMasksSayWhichListsAWriteRebuilds) {
  const std::pair<WORD, uint64_t> cases[] = {
      {7, 0x1030000},      {8, 0x1030000},      {10062, 0x1130000}, {10070, 0x1130000}, {10150, 0x1030000},
      {96, 0x80000000},    {708, 0x80000000},   {707, 0},           {12, 0},            {10207, 0},
  };
  for (auto [id, mask] : cases) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, id);
    ASSERT_NE(d, nullptr) << id;
    // Compares the whole mask, so an extra bit fails as well as a missing one: 10062 differs from
    // 7 only by 0x100000.
    EXPECT_EQ(d->changeGroups, mask) << "item " << id;
  }
}

TEST_F(ItemFlagsInitTest, ControlFlagsByControl) {
  struct Case {
    WORD page, control;
    DWORD set, clear;
  };
  const Case cases[] = {
      {1002, 2041, 0x100000, 0x2000000},  // replaced
      {1004, 2100, 0x10000 | 0x8000000, 0x100000},
      {1002, 2038, 0x2000000, 0},
      {1002, 2419, 0x200000, 0},
      {1023, 2341, 0x400000, 0},
      {1002, 2036, 0x4000000, 0},
  };
  for (const Case &c : cases) {
    const ItemControl *control = Control(context_, c.page, c.control);
    if (!control) continue;  // the model's pages decide which exist
    SCOPED_TRACE(c.control);
    // Every bit of the set mask must be on: for control 2100 that is 0x8010000, both bits
    // together. Flags named in neither mask are ignored.
    EXPECT_EQ(control->CtlFlags & c.set, c.set);
    EXPECT_EQ(control->CtlFlags & c.clear, 0u);
  }
}

TEST_F(ItemFlagsInitTest, PresetNameChoicesOfEveryTabShowOneItem) {
  const ItemControl *source = Control(context_, 1002, 2036);
  ASSERT_NE(source, nullptr);
  for (auto [page, id] : {std::pair<WORD, WORD>{1003, 2078}, {1004, 2095}, {1005, 2109}, {1042, 2713}})
    if (const ItemControl *c = Control(context_, page, id)) {
      EXPECT_EQ(c->Symbol, source->Symbol) << id;
    }
}

TEST_F(ItemFlagsInitTest, EachContextResolvesItsOwnRelatedItemLists) {
  DriverContext *other = UiContextOpen(printer_, printer_, nullptr, 0, UI_KIND_SHEET);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, context_);
  // SetUp prepared only context_, so the second context needs its own call before its lists can be
  // read.
  ItemFlagsInit(other);
  for (DriverContext *c : {context_, other}) {
    const ItemControl *preview = Control(c, 1002, 2039);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->TypeData, nullptr);
    // Compares addresses, not contents: the control must point into the work area of the very
    // context it was looked up in.
    EXPECT_EQ(preview->TypeData, UiWork(c)->kind8List) << "the context's own copy";
    EXPECT_EQ(preview->TypeData[0], 8);
    EXPECT_EQ(preview->TypeData[2], 965);
    EXPECT_EQ(preview->TypeData[1], 949) << "wdmWmChar by its symbol";
    if (const ItemControl *icons = Control(c, 1001, 2001)) {
      EXPECT_EQ(icons->TypeData, preview->TypeData);
    }
  }
  EXPECT_NE(Control(context_, 1002, 2039)->TypeData, Control(other, 1002, 2039)->TypeData);
  // Closed before the last check on purpose: a list that belonged to the second context would be
  // gone by then.
  UiContextClose(other, UI_RELEASE_NOW);
  // The first context's list is still whole after the other went.
  EXPECT_EQ(Control(context_, 1002, 2039)->TypeData[2], 965);
}

TEST_F(ItemFlagsInitTest, MirroredItemsShareTheirWorkItemsStorage) {
  for (auto [from, to] : {std::pair<WORD, WORD>{92, 974}, {94, 975}, {343, 1195}, {939, 1199}}) {
    const ItemRuntimeDescriptor *a = ItemFindDescriptor(context_, from), *b = ItemFindDescriptor(context_, to);
    ASSERT_TRUE(a && b);
    // Equal offset and layout mean both items read and write the same bytes, so setting 92 also
    // changes 974.
    EXPECT_EQ(a->offset, b->offset) << to;
    EXPECT_EQ(a->layout, b->layout) << to;
  }
  EXPECT_EQ(ItemFindDescriptor(context_, 37)->extension->valueMap[0].optionId, 118);
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

class PresetNamesTest : public UiPrinterTest {};

TEST_F(PresetNamesTest, TheSelectedPresetsNameIsCutAtACharacterBoundary) {
  // Under code page 932 the kana below takes two bytes, which the expected length relies on. It is
  // set before PagePropertyList fills the buffers.
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  // The single-byte first letter puts every kana at an odd offset. The whole name is 1 + 20 * 2 =
  // 41 bytes, too long to be kept.
  std::u16string name = u"a";
  for (int i = 0; i < 20; ++i) name += u'\u3042';  // two bytes each
  const std::u16string ini = GetDriverIniPath(context_), section = GetIniSectionName(context_);
  // The driver INI's folder, as the printer's set-up makes it.
  const std::u16string folder = ini.substr(0, ini.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  ASSERT_TRUE(IniWriteString(section.c_str(), u"PresetList0Name", name.c_str(), ini.c_str()));
  ASSERT_TRUE(IniWriteString(section.c_str(), u"PresetList0Comment", u"kept whole", ini.c_str()));
  ItemSetByOptionId(context_, 37, 119);
  PagePropertyList(context_, nullptr);
  // 1 + 17 * 2 = 35; the next character would end at 37. A cut at 36 would leave half a character
  // at the end.
  EXPECT_EQ(std::strlen(PresetNameBuffer(context_)), 35u) << "one byte and seventeen whole characters";
  EXPECT_EQ(std::string(PresetCommentBuffer(context_)), "kept whole");
}

}  // namespace
}  // namespace vorntest
