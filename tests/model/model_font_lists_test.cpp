// The device font, cartridge and substitution lists of the data file as
// wide-text records.
#include <gtest/gtest.h>

#include <string>

#include "constraint_fixture.h"
#include "constraint_image.h"
#include "model/md_compile.h"
#include "model/model_font_lists.h"

namespace vorntest {
namespace {

// Checks the three queries that turn a compiled model's font lists into arrays of UTF-16 records
// with a count. A test first puts an image into ctx->image, from its own text or the shipped
// model, then queries it and releases each returned array with MemFreeIfSet. A null result comes
// with two different counts: untouched when there is no image or no substitution table, zero when
// the image merely has no fonts or cartridges.
class ModelFontListsTest : public ConstraintTest {
 protected:
  void Use(const std::string &text) {
    image_.Build(text, MdDatabaseLookups());
    ASSERT_NE(image_.image, nullptr);
    // The context gets the same pointer that image_ holds, not a copy, so image_ must stay as it
    // is while queries run.
    ctx->image = image_.image;
  }
  TestImage image_;
};

TEST_F(ModelFontListsTest, ShippedLists) {
  image_.BuildShipped();
  ASSERT_NE(image_.image, nullptr);
  ctx->image = image_.image;
  DWORD count = 99;
  auto *fonts = static_cast<ModelFontEntry *>(MdDeviceFontList(ctx, &count));
  ASSERT_NE(fonts, nullptr);
  // Has to stop the test on a mismatch, since the lines below index up to entry 4.
  ASSERT_EQ(count, 6u);
  EXPECT_EQ(fonts[0].id, 1);
  EXPECT_EQ(std::u16string(fonts[0].name), u"Courier");
  EXPECT_EQ(fonts[4].id, 5);
  EXPECT_EQ(std::u16string(fonts[4].name), u"Letter Gothic");
  MemFreeIfSet(fonts);

  auto *cartridges = static_cast<ModelFontEntry *>(MdFontCartridgeList(ctx, &count));
  ASSERT_NE(cartridges, nullptr);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(cartridges[1].id, 102);
  EXPECT_EQ(std::u16string(cartridges[1].name), u"OCR");
  MemFreeIfSet(cartridges);

  auto *table = static_cast<ModelFontTableRow *>(MdFontTable(ctx, &count));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(std::u16string(table[0].first), u"Arial");
  EXPECT_EQ(std::u16string(table[0].second), u"Helvetica");
  EXPECT_EQ(std::u16string(table[1].first), u"Times New Roman");
  EXPECT_EQ(std::u16string(table[3].second), u"Symbol");
  MemFreeIfSet(table);
  // Null is accepted, so a query's result can be released without a check.
  MemFreeIfSet(nullptr);
}

TEST_F(ModelFontListsTest, NoImageLeavesTheCountAlone) {
  DWORD count = 7;
  EXPECT_EQ(MdDeviceFontList(ctx, &count), nullptr);
  EXPECT_EQ(MdFontCartridgeList(ctx, &count), nullptr);
  EXPECT_EQ(MdFontTable(ctx, &count), nullptr);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(MdDeviceFontList(nullptr, &count), nullptr);
}

TEST_F(ModelFontListsTest, EachListReportsItsOwnCount) {
  const std::string longName(40, 'N');
  // The lists differ in length, 3 and 5, so a query reporting the other list's count would fail.
  Use("*DeviceFonts: IDList {{\"A\" 1} {\"B\" 2} {\"" + longName + "\" 3}}\n"
      "*FontCartridge: IDList {{\"C1\" 11} {\"C2\" 12} {\"C3\" 13} {\"C4\" 14} {\"C5\" 15}}\n");
  DWORD count = 0;
  auto *fonts = static_cast<ModelFontEntry *>(MdDeviceFontList(ctx, &count));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::u16string(fonts[2].name), std::u16string(31, u'N'));  // cut to 31 and terminated
  EXPECT_EQ(fonts[2].name[31], 0);
  MemFreeIfSet(fonts);
  void *cartridges = MdFontCartridgeList(ctx, &count);
  ASSERT_NE(cartridges, nullptr);
  EXPECT_EQ(count, 5u);
  MemFreeIfSet(cartridges);
  // No substitution table in this model.
  count = 9;
  EXPECT_EQ(MdFontTable(ctx, &count), nullptr);
  EXPECT_EQ(count, 9u);
}

TEST_F(ModelFontListsTest, EmptyListsGiveCountZero) {
  Use("*OpenUI *QMD_dmPaperSize: PickPage\n*QMD_dmPaperSize QDMPAPERSIZE_A4: \"A4\"\n*CloseUI: *QMD_dmPaperSize\n");
  DWORD count = 5;
  EXPECT_EQ(MdDeviceFontList(ctx, &count), nullptr);
  EXPECT_EQ(count, 0u);
  // Set again because the first query left 0 here, and the next check would then pass even if
  // nothing were written.
  count = 5;
  EXPECT_EQ(MdFontCartridgeList(ctx, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

// BITMAP has no pairs and is passed over, DOWNLOAD supplies its two rows, and SUBDEV's single row
// is not added: the count is 2, not 3.
TEST_F(ModelFontListsTest, FontTableTakesTheFirstOptionWithPairs) {
  Use("*OpenUI *QMD_dmTTOption: FontTbl\n"
      "*QMD_dmTTOption QDMTTOPTION_BITMAP: \"\"\n"
      "*QMD_dmTTOption QDMTTOPTION_DOWNLOAD: \"\"\n"
      "*QMD_dmTTOption QDMTTOPTION_SUBDEV: \"\"\n"
      "*TTFS QMD_dmTTOption QDMTTOPTION_DOWNLOAD: IDList {{\"Arial\" \"Helv\"} {\"Wingdings\" \"Dingbats\"}}\n"
      "*TTFS QMD_dmTTOption QDMTTOPTION_SUBDEV: IDList {{\"X\" \"Y\"}}\n"
      "*CloseUI: *QMD_dmTTOption\n");
  DWORD count = 0;
  auto *table = static_cast<ModelFontTableRow *>(MdFontTable(ctx, &count));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(table[1].first), u"Wingdings");
  EXPECT_EQ(std::u16string(table[1].second), u"Dingbats");
  MemFreeIfSet(table);
}

}  // namespace
}  // namespace vorntest
