// A chapter pass asks the hook modules about every item only when a module
// ahead of the chapter module might answer: with the library's modules it
// goes to the chapter items alone, and what the modules after it see, the
// items loaded and the keys stored are the same either way.
#include <vector>

#include "chapter_fixture.h"
#include "model/hook_modules.h"
#include "plat/profile_ini.h"
#include "settings/hook_dispatch.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"

namespace chaptertest {
namespace {

using Ids = std::vector<WORD>;
using List = std::vector<int>;

// What reaches a module, as (event, item) in order.
struct Seen {
  Ids loads, stores;
  int total = 0;
};
Seen gAfter, gAhead;

void Record(Seen &seen, DWORD code, void *record) {
  if (code != HOOK_EVT_LOAD_ITEM && code != HOOK_EVT_STORE_ITEM) return;
  const auto *event = static_cast<const HookPassItemEvent *>(record);
  const WORD id = event && event->item ? ItemId(*event->item) : 0;
  (code == HOOK_EVT_LOAD_ITEM ? seen.loads : seen.stores).push_back(id);
  ++seen.total;
}
DWORD AfterSpy(DriverContext *, DWORD code, void *record, void *) {
  Record(gAfter, code, record);
  return 0;
}
// Looks at every item and answers nothing: not one of the library's hooks.
DWORD AheadSpy(DriverContext *, DWORD code, void *record, void *) {
  Record(gAhead, code, record);
  return 0;
}
// A chapter row of another library, handing everything to this one.
DWORD WrappedChapter(DriverContext *context, DWORD code, void *record, void *state) {
  return ChapterEventHook(context, code, record, state);
}

class ChapterPassTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    gAfter = {};
    gAhead = {};
    ASSERT_GT(context->work->hookModuleCount, DWORD(HOOK_ROW_OPTION_TRAYS));
    Row(HOOK_ROW_OPTION_TRAYS).event = AfterSpy;
  }
  HookModule &Row(DWORD row) { return context->work->hookModules[row]; }
  // Loads the chapters anew and gives the values of the chapter items.
  std::vector<DWORD> Load() {
    context->work->chaptersLoaded = 0;
    EXPECT_EQ(HookQueryFlag(context), 1u);
    std::vector<DWORD> values;
    for (WORD id = 1016; id <= 1029; ++id) values.push_back(Get(id));
    return values;
  }
  std::u16string StoredSection() {
    ItemsStoreAll(context->printer, context, kItemAreaWork, ITEMS_STORE_CHAPTER);
    std::u16string section(32768, u'\0');
    const DWORD n = GetPrivateProfileSectionW(GetIniSectionName(context), section.data(), DWORD(section.size()),
                                              GetDriverIniPath(context));
    section.resize(n);
    return section;
  }
};

TEST_F(ChapterPassTest, ShortcutOnlyWithTheLibraryModulesAhead) {
  EXPECT_TRUE(ChapterPassOthersClaimed(context));  // a module after it does not matter
  const HookEventFn kept = Row(HOOK_ROW_CMM).event;
  Row(HOOK_ROW_CMM).event = nullptr;  // a module without events
  EXPECT_TRUE(ChapterPassOthersClaimed(context));
  Row(HOOK_ROW_CMM).event = AheadSpy;
  EXPECT_FALSE(ChapterPassOthersClaimed(context));
  Row(HOOK_ROW_CMM).event = kept;
  Row(HOOK_ROW_CHAPTER).event = WrappedChapter;
  EXPECT_FALSE(ChapterPassOthersClaimed(context));
  Row(HOOK_ROW_CHAPTER).event = ChapterEventHook;
  EXPECT_FALSE(ChapterPassOthersClaimed(nullptr));
  for (WORD id : {1015, 1030, 12}) EXPECT_FALSE(ChapterPassItem(id)) << id;
  for (WORD id : {1016, 1029}) EXPECT_TRUE(ChapterPassItem(id)) << id;
}

TEST_F(ChapterPassTest, SameItemsEventsAndKeysWithAndWithoutTheShortcut) {
  WriteStoredChapters();

  ASSERT_TRUE(ChapterPassOthersClaimed(context));
  const DWORD copies = Get(12);
  const std::vector<DWORD> quick = Load();
  const Seen quickSeen = gAfter;
  EXPECT_EQ(Get(12), copies);
  EXPECT_EQ(TablePages(), (List{4, 9}));
  EXPECT_EQ(quick[0], 2u);  // wdmChapterNum
  EXPECT_EQ(quick[1], 3u);  // wdmChapterUseTray1
  EXPECT_EQ(Entry(1).print, 1);
  ASSERT_FALSE(quickSeen.loads.empty());
  for (WORD id : quickSeen.loads) EXPECT_TRUE(ChapterPassItem(id)) << id;
  const std::u16string quickKeys = StoredSection();
  const Ids quickStores = gAfter.stores;
  ASSERT_FALSE(quickStores.empty());
  EXPECT_EQ(gAhead.total, 0);

  // A module ahead that looks at every item: the full walk.
  for (WORD id = 1016; id <= 1029; ++id) Set(id, 0);
  gAfter = {};
  Row(HOOK_ROW_STAMPS).event = AheadSpy;
  ASSERT_FALSE(ChapterPassOthersClaimed(context));
  EXPECT_EQ(Load(), quick);
  EXPECT_EQ(gAfter.loads, quickSeen.loads);
  EXPECT_GT(gAhead.loads.size(), 10 * quickSeen.loads.size());  // every item was asked about
  EXPECT_EQ(StoredSection(), quickKeys);
  EXPECT_EQ(gAfter.stores, quickStores);
  EXPECT_EQ(Get(12), copies);
}

}  // namespace
}  // namespace chaptertest
