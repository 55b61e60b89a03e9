// Building a context from the template, its base copy with its own font
// lists, and the clearing of passwords.
#include <cstring>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/template_context.h"
#include "driver_context_fixture.h"
#include "plat/memory.h"
#include "settings/context_pages.h"
#include "settings/context_rows.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"

namespace {

using vorntest::ContextTest;

class DriverContextTest : public ContextTest {};

// The first of the template's pages that has controls (count: none has).
int FirstPageWithControls(const PageTable *t) {
  int at = 0;
  while (at < t->count && (!t->rows[at].Controls || t->rows[at].ControlCount <= 0)) ++at;
  return at;
}

TEST_F(DriverContextTest, ContextIsADeepCopyOfTheTemplate) {
  const TemplateContext *t = CfgGetTemplateContext();
  DriverContext *c = Create(Handle(7), u"Office");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->printer, Handle(7));
  EXPECT_EQ(c->printer2, Handle(7));
  ASSERT_NE(c->items, nullptr);
  EXPECT_EQ(c->items->count, 2033);
  // Own rows, each with its own extension carrying map and key name.
  for (int row : {0, 6, 1598, 1599, 2032}) {
    const ItemDescriptor &s = t->itemTable->rows[row];
    const ItemRuntimeDescriptor &d = c->items->rows[row];
    EXPECT_EQ(d.id, s.id);
    EXPECT_EQ(d.layout, s.layout);
    EXPECT_EQ(d.offset, s.offset);
    EXPECT_EQ(d.storageKey, s.storageKey);
    // The default build marks what it writes.
    EXPECT_EQ(d.flags & ~uint64_t(3), s.classFlags);
    EXPECT_EQ(d.changeGroups, 0u);
    ASSERT_NE(d.extension, nullptr);
    EXPECT_EQ(d.extension->valueMap, s.valueMap);
    EXPECT_EQ(d.extension->keyName, s.keyName);
  }
  EXPECT_NE(c->items->rows[0].extension, c->items->rows[1].extension);
  ASSERT_NE(c->constants, nullptr);
  EXPECT_NE(c->constants, t->modelConstants);
  EXPECT_EQ(std::memcmp(c->constants, t->modelConstants, sizeof(ModelConstants)), 0);
  EXPECT_NE(c->pages, nullptr);
  EXPECT_NE(c->pages, t->pageTable);
  EXPECT_EQ(c->controls, t->namedControlTable);
  EXPECT_EQ(c->messages, t->messageTable);
  ASSERT_NE(c->settings, nullptr);
  EXPECT_NE(c->settings, t->settingsBuffer);
  EXPECT_NE(c->image, nullptr);

  const WorkArea &w = *c->work;
  for (BYTE *h : w.history) EXPECT_NE(h, nullptr);
  EXPECT_NE(w.baseCopy, nullptr);
  EXPECT_NE(w.lockedCopy, nullptr);
  EXPECT_EQ(std::u16string(w.printerName), u"Office");
  EXPECT_EQ(std::u16string(w.driverName), u"KESSO 6340 VORN");
  EXPECT_EQ(w.serverState, 2u);
  EXPECT_EQ(w.settingsLock, 1u);
  EXPECT_EQ(w.adminTest, 1u);
  EXPECT_EQ(w.dirty, 1u);  // the defaults were written item by item
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

// A context's pages are the template's, read through a header of the
// process, until a page is asked for to be written (GroupFind); the context
// then has a copy of its own, which every later lookup of it reads. A
// change there never reaches the template or another context, whatever its
// open mode; a deliverable that shares the template's table keeps it.
TEST_F(DriverContextTest, PagesAreCopiedWhenFirstAskedForToBeWritten) {
  const PageTable *t = CfgGetTemplateContext()->pageTable;
  ASSERT_NE(t, nullptr);
  const int at = FirstPageWithControls(t);
  ASSERT_LT(at, t->count);
  const PageRecord &source = t->rows[at];
  const ItemControl &control = source.Controls[0];
  const uint16_t before = control.CtlState;
  const auto inTemplate = [t](const void *p) {
    for (int i = 0; i < t->count; ++i) {
      const PageRecord &r = t->rows[i];
      if (p == &r || (r.Controls && p >= r.Controls && p < r.Controls + r.ControlCount)) return true;
    }
    return false;
  };
  for (WORD mode : {WORD(0), WORD(4)}) {
    SCOPED_TRACE(mode);
    DriverContext *a = Create(Handle(7), u"Office", mode);
    DriverContext *b = Create(Handle(8), u"Office", mode);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->pages, t);
    // Read: the template's own rows.
    EXPECT_TRUE(inTemplate(GroupFindOptionByKey(a, nullptr, control.ControlId)));
    PageRecord *page = GroupFind(a, source.PageId);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(inTemplate(page));
    ASSERT_NE(page->Controls, nullptr);
    EXPECT_FALSE(inTemplate(page->Controls));
    EXPECT_EQ(std::memcmp(page->Controls, source.Controls, sizeof(ItemControl) * source.ControlCount), 0);
    EXPECT_EQ(GroupFind(a, source.PageId), page);  // copied once
    page->Controls[0].CtlState = uint16_t(before ^ 0x3);
    const ItemControl *seen = GroupFindOptionByKey(a, nullptr, control.ControlId);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->CtlState, uint16_t(before ^ 0x3));
    EXPECT_EQ(control.CtlState, before);
    const PageRecord *other = GroupFind(b, source.PageId);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, page);
    EXPECT_EQ(other->Controls[0].CtlState, before);
    ContextDestroy(a, CONTEXT_DISPOSE_NOW);
    ContextDestroy(b, CONTEXT_DISPOSE_NOW);
  }
  // Shared for good: the template's rows, never copied or freed.
  ContextBuildSteps steps{};
  steps.sharePageTable = true;
  PRINTER_INFO_2W info = Info(u"Office");
  DriverContext *shared = ContextCreateWith(Handle(9), Handle(9), nullptr, 0, 0, 0, &info, &steps);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->pages, t);
  EXPECT_EQ(GroupFind(shared, source.PageId), &source);
  ContextDestroy(shared, CONTEXT_DISPOSE_NOW);
}

// A table that shows the template's rows is known to hold the template's
// pages without reading them; once copied (or when it is the template's
// table itself) only its bytes tell, and they are the template's until a
// control is written.
TEST_F(DriverContextTest, PagesShowTheTemplateUntilCopied) {
  const PageTable *t = CfgGetTemplateContext()->pageTable;
  ASSERT_NE(t, nullptr);
  const int at = FirstPageWithControls(t);
  ASSERT_LT(at, t->count);
  std::vector<BYTE> templateBytes;
  ContextPagesTemplateBytes(templateBytes);
  ASSERT_FALSE(templateBytes.empty());
  enum Step { kFresh, kCopied, kWritten, kShared };
  struct Case {
    Step step;
    WORD mode;
    bool showsTemplate;
    bool templateBytes;
  };
  const Case cases[] = {
      {kFresh, 0, true, true},   {kFresh, 4, true, true},   {kCopied, 0, false, true},
      {kCopied, 4, false, true}, {kWritten, 0, false, false}, {kShared, 0, false, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "step " << k.step << " mode " << k.mode);
    ContextBuildSteps steps{};
    steps.sharePageTable = k.step == kShared;
    PRINTER_INFO_2W info = Info(u"Office");
    DriverContext *c = ContextCreateWith(Handle(7), Handle(7), nullptr, k.mode, 0, 0, &info, &steps);
    ASSERT_NE(c, nullptr);
    if (k.step == kCopied || k.step == kWritten) { ASSERT_NE(GroupFind(c, t->rows[at].PageId), nullptr); }
    if (k.step == kWritten) {
      ItemControl &control = GroupFind(c, t->rows[at].PageId)->Controls[0];
      control.CtlState = uint16_t(control.CtlState ^ 0x3);
    }
    EXPECT_EQ(ContextPagesShowTemplate(c), k.showsTemplate);
    std::vector<BYTE> bytes;
    ContextPagesBytes(c, bytes);
    EXPECT_EQ(bytes == templateBytes, k.templateBytes);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
}

// Rows filled from a kept load point each at the context's own extension.
// The kept rows' addresses are taken as they are only when they are said to
// point, in order, at where this context's own extensions are (the kept
// load ran in a block since freed and taken again); else each is set.
TEST_F(DriverContextTest, FilledRowsPointAtTheirOwnExtensions) {
  DriverContext *loaded = Create(Handle(7), u"Office");
  ASSERT_NE(loaded, nullptr);
  const ItemRuntimeTable &source = *loaded->items;
  std::vector<ItemExtension> extensions(size_t(source.count));
  for (int i = 0; i < source.count; ++i) extensions[size_t(i)] = *source.rows[i].extension;
  const ItemTable *table = CfgGetTemplateContext()->itemTable;
  struct Case {
    const char *name;
    bool pointHere;  // the rows point at this context's own extensions
    bool said;       // and the fill is told so
  } cases[] = {
      {"pointing here, said so", true, true},
      {"pointing here, not said", true, false},
      {"pointing elsewhere, said elsewhere", false, true},
      {"pointing elsewhere, not said", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DriverContext context{};
    ASSERT_TRUE(ContextRowsCreate(&context, table, true));
    ASSERT_TRUE(ContextRowsShared(&context));
    const ItemExtension *own = ContextRowsOwnExtensions(&context);
    const ItemExtension *at = c.pointHere ? own : extensions.data();
    std::vector<ItemRuntimeDescriptor> rows(source.rows, source.rows + source.count);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].extension = const_cast<ItemExtension *>(at + i);
    ContextRowsFill(&context, rows.data(), extensions.data(), c.said ? at : nullptr);
    EXPECT_FALSE(ContextRowsShared(&context));
    int wrong = 0;
    for (int i = 0; i < source.count; ++i) {
      const ItemRuntimeDescriptor &d = context.items->rows[i];
      ItemRuntimeDescriptor plain = d, expected = source.rows[i];
      plain.extension = expected.extension = nullptr;
      if (d.extension != own + i || std::memcmp(&plain, &expected, sizeof plain) != 0 ||
          std::memcmp(d.extension, &extensions[size_t(i)], sizeof(ItemExtension)) != 0)
        ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    ContextRowsFree(&context);
  }
  ContextDestroy(loaded, CONTEXT_DISPOSE_NOW);
}

TEST_F(DriverContextTest, CreationModeAndKindAreRecorded) {
  struct Case {
    WORD mode;
    DWORD kind;
    WORD openMode;
    DWORD lock;
    DWORD admin;
    DWORD storedKind;
    bool hasSettings;
  } cases[] = {
      {0, 0x100000, 0, 1, 1, 0x100000, true},
      {0x0103, 0x200000, 3, 0, 1, 0x200000, true},
      {0x0201, 0x10000, 1, 1, 0, 0x20000000, true},  // 0x10000 is kept as 0x20000000
      {0x0004, 0, 4, 1, 1, 0, false},                 // open mode 4: no settings, no image
      {0x00FF, 0, 255, 1, 1, 0, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.mode);
    DriverContext *c = Create(Handle(1), u"P", k.mode, k.kind);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->work->openMode, k.openMode);
    EXPECT_EQ(c->work->settingsLock, k.lock);
    EXPECT_EQ(c->work->adminTest, k.admin);
    EXPECT_EQ(c->work->kind, k.storedKind);
    EXPECT_EQ(c->settings != nullptr, k.hasSettings);
    EXPECT_EQ(c->image != nullptr, k.hasSettings);
    // Without settings every read is 0 and every write is ignored.
    if (!k.hasSettings) {
      EXPECT_EQ(ItemSetValue(c, 7, 2), 0u);
      EXPECT_EQ(ItemGetValue(c, 7), 0u);
      EXPECT_EQ(ContextLoadBase(c), 0);
    }
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
}

TEST_F(DriverContextTest, DriverNamesMatchExactly) {
  DriverContext *c = Create(Handle(1), u"P");
  EXPECT_EQ(DriverNameCount(c), 24);
  const DriverNameRow *row = DriverNameFind(c, u"KESSO 6340b VORN");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row, DriverNameAt(c, 5));
  EXPECT_EQ(DriverNameFind(c, u"kesso 6340b vorn"), nullptr);
  EXPECT_EQ(DriverNameFind(c, u"KESSO 6340b"), nullptr);
  EXPECT_EQ(DriverNameAt(c, 24), nullptr);
  EXPECT_EQ(c->work->modelFlags, 0u);
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

TEST_F(DriverContextTest, BaseCopyTakesTheValuesAsLoaded) {
  DriverContext *c = Create(Handle(1), u"P");
  ItemSetValue(c, 7, 2);
  ItemSetValue(c, 10001, 9);
  EXPECT_EQ(ItemGetBaseValue(c, 7), 1u);  // the defaults, as loaded
  EXPECT_EQ(ContextLoadBase(c), 1);
  EXPECT_EQ(ItemGetBaseValue(c, 7), 2u);
  EXPECT_EQ(ItemGetBaseValue(c, 10001), 9u);
  // The same bytes, except that the font-list items of the base copy refer
  // to lists of its own.
  std::vector<BYTE> base(c->work->baseCopy, c->work->baseCopy + 10684), current(c->settings, c->settings + 10684);
  for (const FontListItems &f : kFontListItems) {
    ItemRuntimeDescriptor *d = ItemFindDescriptor(c, f.listItem);
    ASSERT_NE(d, nullptr);
    const size_t at = size_t(ItemCurrentAddress(c, d) - c->settings);
    ASSERT_LE(at + 4, current.size());
    std::memset(&base[at], 0, 4);
    std::memset(&current[at], 0, 4);
  }
  EXPECT_EQ(base, current);
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

class FontListTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    context = Create(Handle(1), u"P");
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);  // ASan reports any leak or double free
    ContextTest::TearDown();
  }
  // A device-font list of n 68-byte entries, entry i filled with byte i+1.
  DWORD AddDeviceFonts(DWORD entries, DWORD count) {
    auto *list = static_cast<BYTE *>(ZeroAlloc(entries * 68));
    for (DWORD i = 0; i < entries; ++i) std::memset(list + i * 68, int(i + 1), 68);
    DWORD ref = ContextFontListAdd(context, list);
    ItemSetValue(context, 10006, count);
    ItemSetValue(context, 10007, ref);
    return ref;
  }
  DriverContext *context = nullptr;
};

TEST_F(FontListTest, BaseCopyGetsItsOwnLists) {
  DWORD ref = AddDeviceFonts(3, 3);
  ASSERT_NE(ref, 0u);
  ContextLoadBase(context);
  DWORD baseRef = DWORD(ItemGetBaseValue(context, 10007));
  EXPECT_NE(baseRef, 0u);
  EXPECT_NE(baseRef, ref);
  EXPECT_EQ(ItemGetBaseValue(context, 10006), 3u);
  auto *copy = static_cast<BYTE *>(ContextFontListGet(context, baseRef));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, ContextFontListGet(context, ref));
  EXPECT_EQ(std::memcmp(copy, ContextFontListGet(context, ref), 3 * 68), 0);
  // Freeing the base lists leaves the current ones alone.
  EXPECT_EQ(ContextFreeBaseFonts(context), 1);
  EXPECT_EQ(ContextFontListGet(context, baseRef), nullptr);
  EXPECT_NE(ContextFontListGet(context, ref), nullptr);
  EXPECT_EQ(ItemGetBaseValue(context, 10007), 0u);
}

TEST_F(FontListTest, StoredCountNeverReadsPastTheList) {
  AddDeviceFonts(2, 500);  // the count item says more than the list holds
  ContextLoadBase(context);
  EXPECT_EQ(ItemGetBaseValue(context, 10006), 2u);
  auto *copy = static_cast<BYTE *>(ContextFontListGet(context, DWORD(ItemGetBaseValue(context, 10007))));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[68], 2);
}

TEST_F(FontListTest, ValuesFromOutsideAreNeverFollowedOrFreed) {
  // The model's own lists were adopted at creation; dropped, their
  // references are never handed out again.
  ContextFontListFreeAll(context);
  // A list slot filled from a devmode, printer data or a settings file.
  for (DWORD foreign : {0x12345678u, 0x46000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(foreign);
    ItemSetValue(context, 10006, 4);
    ItemSetValue(context, 10007, foreign);
    ItemSetValue(context, 10008, 4);
    ItemSetValue(context, 10009, foreign);
    EXPECT_EQ(ContextFontListGet(context, foreign), nullptr);
    ContextLoadBase(context);
    EXPECT_EQ(ItemGetBaseValue(context, 10006), 0u);
    EXPECT_EQ(ItemGetBaseValue(context, 10007), 0u);
    ContextFontListFree(context, foreign);  // does nothing
    ContextFreeBaseFonts(context);
  }
}

TEST_F(DriverContextTest, PasswordsAreClearedInEveryBuffer) {
  DriverContext *c = Create(Handle(1), u"P");
  ItemRuntimeDescriptor *jobPassword = ItemFindDescriptor(c, 1145);
  ItemRuntimeDescriptor *stored = ItemFindDescriptor(c, 208);
  ItemSetString(c, jobPassword, u"secret");
  ItemSetString(c, stored, u"1234");
  ItemSetValue(c, 7, 2);
  ContextLoadBase(c);
  std::memcpy(c->work->history[0], c->settings, 10684);
  std::memcpy(c->work->lockedCopy, c->settings, 10684);
  ContextClearSecrets(c);
  for (BYTE *buffer : {c->settings, c->work->baseCopy, c->work->lockedCopy, c->work->history[0]}) {
    EXPECT_EQ(buffer[6500 + 3110], 0);
    EXPECT_EQ(buffer[723], 0);
    EXPECT_EQ(buffer[76], 2);  // other settings stay
  }
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

}  // namespace
