// The chapter module's hooks: insert media types, the chapter default trays
// from the device, loading the chapters once, the pass and settings-file
// events, and tray revalidation through the item's rules.
#include "chapter_fixture.h"
#include "constraint_fixture.h"
#include "constraint_image.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/bidi_tray_map.h"
#include "settings/checked_writes.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "storage/item_persistence.h"

namespace chaptertest {
namespace {

using List = std::vector<int>;

// The order matters: the test takes the source of each copy command by its distance from
// HOOK_CMD_COPY_COVER_MEDIA, so this array has to follow the order of the command codes.
constexpr WORD kMediaItems[] = {404, 405, 406, 407, 409};

TEST_F(ChapterTest, MediaCommandsCopyToTheOtherInserts) {
  for (WORD code = HOOK_CMD_COPY_COVER_MEDIA; code <= HOOK_CMD_COPY_REVERSE_COVER_MEDIA; ++code) {
    SCOPED_TRACE(code);
    const WORD source = kMediaItems[code - HOOK_CMD_COPY_COVER_MEDIA];
    for (WORD item : kMediaItems) Set(item, 0);
    // Each command copies a value of its own, and all items are cleared before it. A value left
    // over from the previous command can therefore not pass for a copy.
    Set(source, 260 + code);
    HookBroadcastCommand(context, code);
    for (WORD item : kMediaItems) EXPECT_EQ(Get(item), DWORD(260 + code)) << item;
  }
  // Each item now holds its own number, so the value found everywhere at the end names its source,
  // item 407. Commands 302 and 308 return 0, and had either copied another item over 407, that
  // last check would fail.
  for (WORD item : kMediaItems) Set(item, item);
  EXPECT_EQ(ChapterCmdHook(context, 308, nullptr), 0u);
  EXPECT_EQ(ChapterCmdHook(context, 302, nullptr), 0u);
  EXPECT_EQ(ChapterCmdHook(context, HOOK_CMD_COPY_CHAPTER_MEDIA, nullptr), 1u);
  for (WORD item : kMediaItems) EXPECT_EQ(Get(item), 407u);
}

TEST_F(ChapterTest, DefaultTrayBitTest) {
  // Kind 1 tests flag 0x20, kind 2 tests 0x40, and kinds 3 and 0 both test 0x80. Kind 4 gets 0
  // even with all three flags set. So 0xFF with kind 2 gives 1, and 0x20 with kind 3 gives 0.
  struct Case {
    DWORD flags, kind;
    WORD result;
  } cases[] = {{0x20, 1, 1}, {0x40, 1, 0}, {0x40, 2, 1}, {0x80, 3, 1}, {0x20, 3, 0}, {0x80, 0, 1},
               {0x1F, 0, 0}, {0xE0, 4, 0}, {0xFF, 2, 1}};
  for (const Case &c : cases) {
    // The result starts at 7, so a 0 must really have been written by the module.
    HookTrayTestEvent event{c.flags, c.kind, 7};
    HookBroadcastEvent(context, HOOK_EVT_TRAY_DEFAULT_TEST, &event);
    EXPECT_EQ(event.result, c.result) << c.flags << " kind " << c.kind;
  }
}

TEST_F(ChapterTest, DefaultTraysFromTheDevice) {
  // When several flags are set the lowest one wins and only one item changes: 0x60 holds 0x20 and
  // 0x40 but stores to 10278 alone. Flags under 0x20 store nothing.
  struct Case {
    DWORD flags;
    WORD item;  // 0: none
    BYTE bit;
  } cases[] = {{0x20, 10278, 0x04}, {0x60, 10278, 0x04}, {0x40, 10279, 0x08}, {0xC0, 10279, 0x08},
               {0x80, 10280, 0x10}, {0x1F, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    for (WORD item = 10278; item <= 10280; ++item) Set(item, 0);
    // The mask starts with a bit already set to show that the module adds to it: flag 0x20 turns
    // 0x01 into 0x05.
    BYTE mask = 0x01;
    HookTrayStoreEvent event{c.flags, 256, &mask};
    HookBroadcastEvent(context, HOOK_EVT_TRAY_DEFAULT_STORE, &event);
    EXPECT_EQ(mask, BYTE(0x01 | c.bit));
    for (WORD item = 10278; item <= 10280; ++item) EXPECT_EQ(Get(item), item == c.item ? 256u : 0u) << item;
  }
  // The answer about to be applied puts all three on the device's first tray.
  HookBroadcastEvent(context, HOOK_EVT_TRAY_ANSWER_BEGIN, nullptr);
  // The last case above left all three items at 0, so the 1 found here comes from the event just
  // sent.
  for (WORD item = 10278; item <= 10280; ++item) EXPECT_EQ(Get(item), 1u) << item;
}

TEST(BidiTrayMap, DeviceCodesToTrayValues) {
  struct Case {
    // Several device codes may share a tray, as 5 and 13 do with tray 2. A code without a mapping
    // gives 0.
    DWORD code, tray;
  } cases[] = {{3, 1}, {4, 3}, {5, 2}, {13, 2}, {6, 256}, {11, 11}, {1, 4}, {12, 0}, {0, 0}, {999, 0}};
  for (const Case &c : cases) EXPECT_EQ(BidiMapTrayCode(c.code), c.tray) << c.code;
  // A row of zeros ends a table, so this one has no entries and the fallback is picked in its
  // place. A null table maps any code to 0 without being read.
  const BidiItemCodeRow empty[] = {{0, 0}};
  const BidiItemCodeRow fallback[] = {{9, 1}, {0, 0}};
  EXPECT_EQ(BidiPickTable(empty, fallback), fallback);
  EXPECT_EQ(BidiMapCode(nullptr, 3), 0u);
}

using ChapterLoadTest = ChapterTest;

TEST_F(ChapterLoadTest, ChaptersAreLoadedOnce) {
  WriteStoredChapters();
  const DWORD copies = Get(12);
  // Asking for the flag is what loads the chapters: the items and the table are filled from the
  // INI as a side effect of this query.
  EXPECT_EQ(HookQueryFlag(context), 1u);
  EXPECT_EQ(context->work->chaptersLoaded, 1u);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);
  EXPECT_EQ(Get(1017), 3u);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_MAX), 3u);
  EXPECT_EQ(Get(ITEM_CHAPTER_MAX), 6u);
  // The INI holds 77 copies, but the chapter load must take the chapter items only.
  EXPECT_EQ(Get(12), copies);
  EXPECT_EQ(TablePages(), (List{4, 9}));
  EXPECT_EQ(Entry(1).print, 1);

  // The stored count is changed behind the loaded state. The item stays at 2 because the loaded
  // mark keeps the second query from reading again.
  WriteKey(u"wdmChapterNum", u"1");
  EXPECT_EQ(HookQueryFlag(context), 1u);  // already loaded: nothing is read
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);
}

TEST_F(ChapterLoadTest, PublicDevmodeLoadsOnlyWhenChaptersAreOn) {
  WriteStoredChapters();
  Set(ITEM_FUNC_SELECT_CHAPTER, 0);
  HookBroadcastEvent(context, HOOK_EVT_PUBLIC_APPLIED, nullptr);
  // A skipped load must also leave the mark at 0. Otherwise the second event, sent once chapters
  // are switched on, would find them marked as loaded and read nothing.
  EXPECT_EQ(context->work->chaptersLoaded, 0u);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 0u);
  Set(ITEM_FUNC_SELECT_CHAPTER, 1);
  HookBroadcastEvent(context, HOOK_EVT_PUBLIC_APPLIED, nullptr);
  EXPECT_EQ(context->work->chaptersLoaded, 1u);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);
}

TEST_F(ChapterLoadTest, PassEndsMoveTheTableOnlyForTheChapterPass) {
  NewChapter(CHAPTER_KIND_COPY, 2, CHAPTER_PRINT_ON);
  ASSERT_EQ(Add({6}), 0);
  struct Case {
    // Both values have to match: area 3 with mode 0 and area 2 with mode 2 save nothing, only area
    // 3 with mode 2 does. The saving case comes last because its key stays in the INI and would
    // spoil the checks of the others.
    DWORD area, mode;
    bool saved;
  } cases[] = {{3, 0, false}, {2, 2, false}, {3, 2, true}};
  for (const Case &c : cases) {
    HookPassEndEvent end{c.area, c.mode};
    HookBroadcastEvent(context, HOOK_EVT_STORE_PASS_END, &end);
    EXPECT_EQ(IniText(u"wdmChapterPage1"), c.saved ? u"6" : u"<none>") << c.area << "/" << c.mode;
  }
  // A whole store pass of the work settings ends with the chapter pass.
  NewChapter(CHAPTER_KIND_COPY, 2, CHAPTER_PRINT_ON);
  // The table now holds pages 6 and 8, so the new page is expected under the second key and the
  // stored count is 2.
  ASSERT_EQ(Add({8}), 0);
  EXPECT_EQ(ItemsStoreAll(context->printer, context, 3, 0), 1);
  EXPECT_EQ(IniText(u"wdmChapterPage2"), u"8");
  EXPECT_EQ(IniText(u"wdmChapterNum"), u"2");

  ChapterClearAll(context);
  // The test sets the count itself before it sends the event. The two pages then come back from
  // the keys saved above.
  Set(ITEM_CHAPTER_NUM, 2);
  HookPassEndEvent load{3, 2};
  HookBroadcastEvent(context, HOOK_EVT_LOAD_PASS_END, &load);
  EXPECT_EQ(TablePages(), (List{6, 8}));
}

TEST_F(ChapterTest, SettingsFileTransfersCarryTheTable) {
  const char16_t file[] = u"C:\\_vorn\\saved.ini";
  NewChapter(CHAPTER_KIND_COPY, 2, CHAPTER_PRINT_ON);
  ASSERT_EQ(Add({6, 7}), 0);
  struct Case {
    // Value 2 saves, 3 does not, and 6 further down saves again: an added 1 stops the save, an
    // added 4 does not. The saving case is last because the file keeps its key.
    DWORD flags;
    bool saves;
  } writes[] = {{3, false}, {4, false}, {2, true}};
  for (const Case &c : writes) {
    HookSectionEndEvent end{c.flags, file};
    HookBroadcastEvent(context, HOOK_EVT_SECTION_END, &end);
    EXPECT_EQ(IniText(u"wdmChapterPage2", file), c.saves ? u"7" : u"<none>") << c.flags;
  }
  EXPECT_EQ(IniText(u"wdmChapterPage1"), u"<none>");  // the driver INI stays as it was

  ChapterClearAll(context);
  Set(ITEM_CHAPTER_NUM, 2);
  HookSectionEndEvent read{5, file};  // a preset item: read with flag 4
  HookBroadcastEvent(context, HOOK_EVT_SECTION_END, &read);
  EXPECT_EQ(TablePages(), (List{6, 7}));

  NewChapter(CHAPTER_KIND_COPY, 2, CHAPTER_PRINT_ON);
  // The table was just read back as 6 and 7, so page 9 becomes the third chapter and goes to the
  // third key.
  ASSERT_EQ(Add({9}), 0);
  HookSectionEndEvent write{6, file};
  HookBroadcastEvent(context, HOOK_EVT_SECTION_END, &write);
  EXPECT_EQ(IniText(u"wdmChapterPage3", file), u"9");
}

// Tray revalidation on a model whose rule moves chapters off tray 2.
const char kTrayRuleModel[] =
    "*FileVersion: 7.66\n"
    "*OpenUI *QMD_wdmChapterTray: PickOne\n"
    "*QMD_wdmChapterTray QDMCHAPTERTRAY_TRAY1: \"TRAY1\"\n"
    "*QMD_wdmChapterTray QDMCHAPTERTRAY_TRAY2: \"TRAY2\"\n"
    "*DefaultQMD_wdmChapterTray: QDMCHAPTERTRAY_TRAY1\n"
    "*CloseUI: *QMD_wdmChapterTray\n"
    "*Judge 1=OnTray2: QMD_wdmChapterTray == QDMCHAPTERTRAY_TRAY2\n"
    "*Action 1=ToTray1: { QMD_wdmChapterTray QDMCHAPTERTRAY_TRAY1 }\n"
    "*Transact 1=TrayRules: { OnTray2 ToTray1 }\n"
    "*Exclusive: { QMD_wdmChapterTray NULL NULL NULL NULL TrayRules NULL NULL }\n";

class ChapterRulesTest : public vorntest::ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    // The rules are conditions that have to be evaluated, so the evaluation stack is prepared
    // along with the image before a test runs any.
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
    image_.Build(kTrayRuleModel, MdDatabaseLookups());
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  void TearDown() override {
    // The table is created on demand by ChapterTableGet and released here. The pointer is cleared
    // at once so that the base teardown does not meet a freed block.
    if (ctx->work->chapterTable) GlobalFree(ctx->work->chapterTable);
    ctx->work->chapterTable = nullptr;
    ConstraintTest::TearDown();
  }
  // The context holds a bare pointer into this image, so the image is a member and lives as long
  // as the fixture.
  vorntest::TestImage image_;
};

TEST_F(ChapterRulesTest, ItemRulesRunForOneItem) {
  Set(ITEM_CHAPTER_TRAY, 3);  // TRAY2
  // Value 3 is TRAY2, so OnTray2 holds and ToTray1 sets the item to 1. The return value does not
  // tell whether a rule applied: it is also 0 for an item without a keyword and for an unknown
  // one.
  EXPECT_EQ(ItemRunRules(ctx, ITEM_CHAPTER_TRAY), 0u);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY), 1u);
  EXPECT_EQ(ItemRunRules(ctx, ITEM_CHAPTER_PRINT), 0u);  // no keyword
  EXPECT_EQ(ItemRunRules(ctx, 5000), 0u);                // no item
}

TEST_F(ChapterRulesTest, RevalidationFollowsTheRules) {
  Set(ITEM_CHAPTER_MAX, 4);
  // The count is 2 although three entries are filled in below. The third one shows where the
  // revalidation has to stop.
  Set(ITEM_CHAPTER_NUM, 2);
  ChapterEntry *table = ChapterTableGet(ctx);
  ASSERT_NE(table, nullptr);
  table[0] = ChapterEntry{2, 3, CHAPTER_KIND_COPY, CHAPTER_PRINT_ON, {}};
  table[1] = ChapterEntry{5, 1, CHAPTER_KIND_COPY, CHAPTER_PRINT_DUPLEX, {}};
  table[2] = ChapterEntry{7, 3, CHAPTER_KIND_COPY, 0, {}};  // beyond the count
  Set(1017, 1);
  Set(1018, 3);
  Set(ITEM_CHAPTER_TRAY, 3);
  Set(ITEM_CHAPTER_PRINT, 1);

  // The rule moves tray 3 to tray 1 in the first entry, the second is on tray 1 already, and the
  // third keeps tray 3. The print values of the first two entries stay as they were.
  ChapterRevalidateTrays(ctx);
  EXPECT_EQ(table[0].tray, 1);
  EXPECT_EQ(table[1].tray, 1);
  EXPECT_EQ(table[2].tray, 3);
  EXPECT_EQ(table[0].print, CHAPTER_PRINT_ON);
  EXPECT_EQ(table[1].print, CHAPTER_PRINT_DUPLEX);
  EXPECT_EQ(Get(1017), 1u);
  EXPECT_EQ(Get(1018), 1u);  // the use-tray item that held tray 2
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY), 3u);  // the new-chapter values are kept
  EXPECT_EQ(Get(ITEM_CHAPTER_PRINT), 1u);
}

}  // namespace
}  // namespace chaptertest

namespace chaptertest {
namespace {

// Set when the last row sees the watched code (the chapter module sends
// events of its own while it answers some).
DWORD g_watched = 0;
// The hook is a plain function without a place for test data, so the watched code and the outcome
// go through globals.
bool g_seen = false;
DWORD WatchingEventHook(DriverContext *, DWORD code, void *, void *) {
  if (code == g_watched) g_seen = true;
  // Returning 0 leaves the event unanswered, so watching does not alter the result of the
  // broadcast.
  return 0;
}

// The pass and transfer ends reach every later module; the events the
// chapter module answers stop at it.
TEST_F(ChapterTest, WhichEventsPassTheModule) {
  // The watcher takes the last row of the module table, behind the chapter module, so it sees only
  // what the modules before it let through.
  HookModule &last = context->work->hookModules[HOOK_ROW_LIMIT];
  const HookEventFn own = last.event;
  last.event = WatchingEventHook;
  const char16_t file[] = u"C:\\_vorn\\passing.ini";
  HookPassEndEvent pass{3, 2};
  HookSectionEndEvent section{2, file};
  HookTrayTestEvent test{0, 0, 0};
  // The store event carries a pointer to its mask, so it needs a real byte behind it.
  BYTE mask = 0;
  HookTrayStoreEvent store{0, 0, &mask};
  HookWordEvent word{1};
  struct Case {
    // Records travel as untyped pointers, so each code must be paired with the record its handler
    // expects. A wrong pairing would compile and be misread.
    DWORD code;
    void *record;
    bool passes;
  } cases[] = {{HOOK_EVT_LOAD_PASS_END, &pass, true},    {HOOK_EVT_STORE_PASS_END, &pass, true},
               {HOOK_EVT_SECTION_END, &section, true},    {HOOK_EVT_TRAY_DEFAULT_TEST, &test, false},
               {HOOK_EVT_TRAY_DEFAULT_STORE, &store, false}, {HOOK_EVT_TRAY_ANSWER_BEGIN, nullptr, false},
               {HOOK_EVT_SETTINGS_APPLIED, nullptr, false}, {HOOK_EVT_CHAPTERS_NEEDED, &word, false},
               {HOOK_EVT_PUBLIC_APPLIED, nullptr, false}};
  for (const Case &c : cases) {
    g_watched = c.code;
    // Without this reset, one event that passed would make the later ones look as if they had
    // passed too.
    g_seen = false;
    HookBroadcastEvent(context, c.code, c.record);
    EXPECT_EQ(g_seen, c.passes) << c.code;
  }
  // The row gets its own function back, so teardown does not run with the watcher in place.
  last.event = own;
}

}  // namespace
}  // namespace chaptertest
