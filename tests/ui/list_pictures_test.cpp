// The pictures beside the entries of owner-drawn combo boxes: the rows the
// framework keeps, the disabled twin while the control is greyed, and each
// row naming a control, an option and pictures the model really has.
#include <gtest/gtest.h>

#include <set>

#include "data/model_tables.h"
#include "data/model_vocabulary.h"
#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "settings/item_store.h"
#include "ui/framework/list_pictures.h"

namespace {

ItemControl Combo(uint16_t id, uint16_t state) {
  ItemControl c{};
  c.ControlId = id;
  c.CtlState = state;
  return c;
}

TEST(ListPicturesTest, CopyGuardPositionEntriesShowTheirPictures) {
  const struct {
    uint16_t entry, picture, disabled, tip;
  } rows[] = {{13137, 7447, 7451, 16901}, {13138, 7446, 7450, 16902}, {13139, 7445, 7449, 16903},
              {13140, 7448, 7452, 16904}};
  const ItemControl enabled = Combo(2937, 0);
  for (const auto &r : rows) {
    SCOPED_TRACE(r.entry);
    EXPECT_EQ(ListPictureFor(&enabled, r.entry), r.picture);
    // Either disable bit greys the picture; the hide bits do not.
    for (uint16_t state : {0x4, 0x8, 0xC, 0x5}) {
      const ItemControl grey = Combo(2937, state);
      EXPECT_EQ(ListPictureFor(&grey, r.entry), r.disabled) << state;
    }
    const ItemControl hidden = Combo(2937, 0x3);
    EXPECT_EQ(ListPictureFor(&hidden, r.entry), r.picture);
    EXPECT_EQ(ListTipFor(&enabled, r.entry), r.tip);
  }
  // Another control, an entry without a row, the end marker and no control.
  const ItemControl other = Combo(2941, 0);
  EXPECT_EQ(ListPictureFor(&other, 13137), 0);
  EXPECT_EQ(ListPictureFor(&enabled, 13141), 0);
  EXPECT_EQ(ListPictureFor(&enabled, 0), 0);
  EXPECT_EQ(ListPictureFor(nullptr, 13137), 0);
  EXPECT_EQ(ListTipFor(nullptr, 13137), 0);
  int count = 0;
  for (const ListPictureRow *r = kListPictureTable; r->listStringId; ++r) ++count;
  EXPECT_EQ(count, 4);
}

TEST(ListPicturesTest, RowsNameAControlOptionAndPicturesOfTheModel) {
  std::set<uint16_t> pictures;
  for (int i = 0; i < kPictureCount; ++i) pictures.insert(kPictureTable[i].id);
  for (const ListPictureRow *r = kListPictureTable; r->listStringId; ++r) {
    SCOPED_TRACE(r->listStringId);
    // The control is a drawn combo box of a page.
    const ItemControl *control = nullptr;
    for (int p = 0; p < kPageTable.count && !control; ++p)
      for (int i = 0; i < kPageTable.rows[p].ControlCount; ++i)
        if (kPageTable.rows[p].Controls[i].ControlId == r->controlId) control = &kPageTable.rows[p].Controls[i];
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Type, 48);
    // The entry is an option of the control's keyword, whose display string
    // id is its option number.
    const uint16_t option = VocabularyBoundOption(kBindListPicture, r->listStringId);
    ASSERT_EQ(option, r->listStringId);
    const NamedControlRow *keyword = ControlFindById(uint16_t(control->Symbol));
    ASSERT_NE(keyword, nullptr);
    const OptionValueRow *row = OptionValueFind(keyword->itemId, option);
    ASSERT_NE(row, nullptr);
    for (uint16_t id : {r->pictureId, r->disabledPictureId})
      if (id) { EXPECT_TRUE(pictures.count(id)) << id; }
  }
}

}  // namespace
