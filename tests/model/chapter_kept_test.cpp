// The chapter load kept per process: a context that starts the load as the
// kept one did ends exactly as a full load leaves it, and an INI changed
// since (by this process, or in place by another with its times put back)
// is read again.
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "chapter_fixture.h"
#include "file_rewrite.h"
#include "model/chapter_kept.h"
#include "plat/memory.h"
#include "settings/context_snapshot.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store_internal.h"

namespace chaptertest {
namespace {

using Bytes = std::vector<BYTE>;

// What a chapter load may leave in a context, addresses left out.
struct Loaded {
  Bytes settings, table;
  std::vector<uint64_t> flags;
  uint8_t marksClean = 0, marksAll = 0;
  ContextPlainState plain;
  bool operator==(const Loaded &) const = default;
};

Loaded LoadedOf(DriverContext *c) {
  Loaded l;
  l.settings.assign(c->settings, c->settings + ContextSettingsBytes(c));
  const auto *table = static_cast<const BYTE *>(c->work->chapterTable);
  if (table) l.table.assign(table, table + GlobalSize(c->work->chapterTable));
  for (int i = 0; i < c->items->count; ++i) l.flags.push_back(c->items->rows[i].flags);
  l.marksClean = c->items->marksClean;
  l.marksAll = c->items->marksAll;
  ContextPlainStateOf(c, l.plain);
  return l;
}

class ChapterKeptTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    ChapterLoadForget();
  }
  void TearDown() override {
    ChapterLoadForget();
    ChapterTest::TearDown();
  }
  // A new context of the printer set up as the fixture's, its chapters
  // loaded: what it holds, its first chapter's page, and whether the kept
  // load served it.
  bool Load(Loaded &out, int *firstPage = nullptr) {
    DriverContext *c = ContextCreateEx(context->printer, context->printer, nullptr, 0, 0, 0, nullptr);
    EXPECT_NE(c, nullptr);
    if (!c) return false;
    c->work->dirty = 0;
    for (int row = 0; row < c->items->count; ++row) c->items->rows[row].flags &= ~uint64_t(3);
    ItemFindDescriptor(c, ITEM_CHAPTER_TRAY)->extension->valueMap = kTrayMap;
    ItemSetValue(c, ITEM_CHAPTER_MAX, 8);
    ItemSetValue(c, ITEM_CHAPTER_TRAY_MAX, 8);
    ItemSetValue(c, ITEM_CHAPTER_NUM, 0);
    const DWORD hits = ChapterLoadsKept();
    EXPECT_EQ(HookQueryFlag(c), 1u);
    out = LoadedOf(c);
    if (firstPage) {
      const ChapterEntry *e = ChapterEntryAt(c, 0);
      *firstPage = e ? e->page : -1;
    }
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    return ChapterLoadsKept() != hits;
  }
  // The first creation writes what a new printer lacks; the platform
  // vouches for a file only once it has not changed for a while.
  void Settle() {
    Loaded first;
    Load(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
};

TEST_F(ChapterKeptTest, AKeptLoadLeavesWhatAFullLoadLeaves) {
  WriteStoredChapters();
  Settle();
  Loaded full, kept;
  int page = 0;
  EXPECT_FALSE(Load(full, &page));
  EXPECT_EQ(page, 4);
  ASSERT_TRUE(Load(kept, &page));
  EXPECT_EQ(page, 4);
  EXPECT_TRUE(kept.settings == full.settings);
  EXPECT_TRUE(kept.table == full.table);
  EXPECT_TRUE(kept.flags == full.flags);
  EXPECT_EQ(kept.marksClean, full.marksClean);
  EXPECT_EQ(kept.marksAll, full.marksAll);
  EXPECT_TRUE(kept.plain == full.plain);
}

TEST_F(ChapterKeptTest, AChangedIniIsReadAgain) {
  struct Case {
    const char *what;
    bool inPlace;  // rewritten by another writer in place, its times put back
  } cases[] = {{"written by this process", false}, {"rewritten in place", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ChapterLoadForget();
    WriteStoredChapters();
    WriteKey(u"wdmChapterPage1", u"4");
    Settle();
    Loaded first, second, changed;
    int page = 0;
    EXPECT_FALSE(Load(first));
    ASSERT_TRUE(Load(second, &page));
    EXPECT_EQ(page, 4);
    if (c.inPlace) {
      std::string host;
      ASSERT_TRUE(plat::ToHostPath(GetDriverIniPath(context), host));
      std::ifstream in(host, std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      std::string text = all.str();
      const std::string from = "wdmChapterPage1=4";
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, from.size(), "wdmChapterPage1=7");
      ASSERT_EQ(vorntest::RewriteInPlaceKeepingTimes(host, text), 0);
    } else {
      WriteKey(u"wdmChapterPage1", u"7");
    }
    EXPECT_FALSE(Load(changed, &page));
    EXPECT_EQ(page, 7);
  }
}

}  // namespace
}  // namespace chaptertest
