// The pages' help tips and the printer picture's hot spots as the model
// ships them: every item control of the document and device tabs explains
// itself, and the printer picture stands beside the combos its trays
// choose in, large enough to hold every tray's rectangle.
#include <gtest/gtest.h>

#include <string>

#include "ui_data_fixture.h"

namespace {

using namespace uitest;

constexpr uint32_t kTabFlags = 0x3;  // document tab, device tab

const uigen::PageSpec *PageSpecOf(uint16_t id) {
  for (const uigen::PageSpec &p : Source().pages)
    if (p.id == id) return &p;
  return nullptr;
}

const uigen::ControlSpec *ControlSpecOf(const uigen::PageSpec &page, int id) {
  for (const uigen::ControlSpec &c : page.controls)
    if (c.isItem && c.id == id) return &c;
  return nullptr;
}

TEST(UiTipsAndSpotsTest, EveryItemControlOfTheTabsHasATipThatExists) {
  int tabs = 0, tips = 0;
  for (const uigen::PageSpec &page : Source().pages) {
    if (!(page.flags & kTabFlags)) continue;
    ++tabs;
    for (const uigen::ControlSpec &c : page.controls) {
      if (!c.isItem) continue;
      SCOPED_TRACE(page.file + ":" + std::to_string(c.line));
      // The preset list and the pictured combos explain each entry, and
      // the printer picture the tray under the pointer: no tip of their own.
      if (c.type == 50 || c.type == 48 || c.id == 2067 || c.id == 3203) {
        EXPECT_EQ(c.tipId, 0);
        continue;
      }
      ASSERT_NE(c.tipId, 0) << "no tip";
      ++tips;
      auto s = Source().strings.find(c.tipId);
      ASSERT_NE(s, Source().strings.end()) << "tip string " << c.tipId;
      EXPECT_FALSE(s->second.empty());
    }
  }
  EXPECT_EQ(tabs, 13);
  EXPECT_GT(tips, 200);
}

TEST(UiTipsAndSpotsTest, ThePrinterPictureHoldsEveryHotSpotBesideItsCombos) {
  const uigen::PageSpec *basic = PageSpecOf(1002);
  ASSERT_NE(basic, nullptr);
  const uigen::ControlSpec *control = ControlSpecOf(*basic, 2067);
  ASSERT_NE(control, nullptr) << "the printer picture is on the Basic tab";
  EXPECT_EQ(control->type, 2);
  EXPECT_NE(ControlSpecOf(*basic, 2007), nullptr) << "the paper-source combo beside it";
  EXPECT_NE(ControlSpecOf(*basic, 2066), nullptr) << "the output-tray combo beside it";

  // Its keyword of its own has one option, whose picture is the printer.
  const vorntest::ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  const vorntest::ModelKeyword *keyword = vorntest::FindKeyword(file, control->symbolName);
  ASSERT_NE(keyword, nullptr) << control->symbolName;
  EXPECT_EQ(keyword->type, "PickOne");
  ASSERT_EQ(keyword->options.size(), 1u);
  for (const uigen::PageSpec &page : Source().pages) {
    for (const uigen::ControlSpec &c : page.controls) {
      if (&c == control) continue;
      EXPECT_NE(c.symbolName, control->symbolName) << page.file << ":" << c.line;
    }
  }
  const OptionValueRow *option = OptionValueFindByName(keyword->options[0].name.c_str());
  ASSERT_NE(option, nullptr);
  const uint16_t pictureId = uint16_t(option->valueIndex);
  EXPECT_EQ(uigen::PictureLibraryOf(pictureId), 1) << "the picture library holds it";
  EXPECT_TRUE(Source().art.count(pictureId)) << "artwork of " << pictureId;
  const uigen::PictureSpec *picture = nullptr;
  for (const uigen::PictureSpec &p : Source().pictures)
    if (p.id == pictureId) picture = &p;
  ASSERT_NE(picture, nullptr) << "placement of " << pictureId;
  EXPECT_LE(picture->x + picture->width, control->cx);
  EXPECT_LE(picture->y + picture->height, control->cy);

  // Every tray's rectangle lies on the drawn printer.
  for (const auto *list : {&Source().paperSourceSpots, &Source().outputTraySpots}) {
    ASSERT_FALSE(list->empty());
    for (const uigen::HotSpotSpec &s : *list) {
      SCOPED_TRACE(testing::Message() << s.left << "," << s.top << "," << s.right << "," << s.bottom);
      EXPECT_TRUE(s.left >= picture->x && s.left < s.right && s.right <= picture->x + picture->width);
      EXPECT_TRUE(s.top >= picture->y && s.top < s.bottom && s.bottom <= picture->y + picture->height);
    }
  }
  // The extension's picture (measured from its right edge) is on no tab of
  // this model: it has no extension unit page.
  for (const uigen::PageSpec &page : Source().pages) EXPECT_EQ(ControlSpecOf(page, 3203), nullptr) << page.file;
}

}  // namespace
