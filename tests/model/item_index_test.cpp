// The look-up of keywords by item id that relocation builds for items
// without a header slot: it answers as a walk of the keyword list from its
// head does, the first keyword of an id included.
#include <gtest/gtest.h>

#include <set>

#include "../../bench/scale_model.h"
#include "md_fixture.h"
#include "model/model_image.h"

namespace {

const MdImKeyword *Walk(const ModelImage *image, uint16_t itemId) {
  for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    if (k->itemId == itemId) return k;
  return nullptr;
}

// Every item id of the image without a slot, and ids next to them that no
// keyword has, are answered by the look-up, as the walk answers.
void ExpectSameAsWalk(const ModelImage *image) {
  std::set<uint16_t> ids;
  for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    if (MdSlotIndex(k->itemId) < 0) ids.insert({k->itemId, uint16_t(k->itemId + 1)});
  ASSERT_FALSE(ids.empty());
  for (uint16_t id : ids) {
    const MdImKeyword *found = nullptr;
    ASSERT_TRUE(MdImageItemIndexFind(image, id, &found)) << id;
    EXPECT_EQ(found, Walk(image, id)) << id;
  }
}

TEST(ItemIndexTest, TwoKeywordsOfOneItemAnswerWithTheFirst) {
  std::string text = mdtest::kRichModel;
  text += "*OpenUI *QMD_D 2: PickOne\n*QMD_D V2: \"near\"\n*CloseUI\n";
  mdtest::Compiled c(text);
  ASSERT_NE(c.state, nullptr);
  ModelImage *image = MdImageBuild(c.state);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(MdImageRelocate(image, image->length));
  int keywordsOfD = 0;
  for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    keywordsOfD += k->itemId == 1600;
  EXPECT_EQ(keywordsOfD, 2);
  ExpectSameAsWalk(image);
  MdImageFree(image);
}

TEST(ItemIndexTest, AGeneratedModelAnswersAsTheWalk) {
  scale::Model m;
  scale::Generate(m, 300, 600, 2);
  ModelImage *image = scale::Compile(m, scale::DataFile(m));
  ASSERT_NE(image, nullptr);
  ExpectSameAsWalk(image);
  MdImageFree(image);
}

}  // namespace
