// A context whose load pass is taken from the last one for the same printer
// holds exactly what a full load gives, and never once anything the load
// read has changed: an INI file rewritten in place with its times put back,
// INI text, printer data or the registry changed by another process, or the
// printer removed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/template_context.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "file_rewrite.h"
#include "printer_fixture.h"
#include "settings/context_pages.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "model/hook_modules.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"

namespace {

using Bytes = std::vector<BYTE>;
using vorntest::RunInChild;

constexpr char16_t kPrinter[] = u"Snapshot printer";
constexpr WORD kIniItem = 209;     // PrnMethod, a key of the driver INI
constexpr WORD kDataItem = 10175;  // Tray1Paper, a printer-data value

// Everything a context holds that its load sets, as bytes; the addresses
// (which differ in every context) left out.
struct Facts {
  Bytes settings, base, locked, history, rows, extensions, constants, work, fonts, pages;
  bool operator==(const Facts &) const = default;
};

void Append(Bytes &to, const void *from, size_t n) {
  const auto *p = static_cast<const BYTE *>(from);
  to.insert(to.end(), p, p + n);
}

Facts FactsOf(DriverContext *c) {
  Facts f;
  const WorkArea *w = c->work;
  const size_t n = w->settingsBytes;
  Append(f.settings, c->settings, n);
  Append(f.base, w->baseCopy, n);
  Append(f.locked, w->lockedCopy, n);
  for (BYTE *h : w->history) Append(f.history, h, n);
  for (int i = 0; i < c->items->count; ++i) {
    ItemRuntimeDescriptor row = c->items->rows[i];
    Append(f.extensions, row.extension, sizeof(ItemExtension));
    row.extension = nullptr;
    Append(f.rows, &row, sizeof row);
  }
  Append(f.constants, c->constants, sizeof(ModelConstants));
  WorkArea plain;
  std::memcpy(&plain, w, sizeof plain);
  std::memset(plain.history, 0, sizeof plain.history);
  plain.baseCopy = plain.lockedCopy = nullptr;
  plain.hookModules = nullptr;
  plain.evalStack = nullptr;
  plain.driverDirectoryPrinter = nullptr;
  plain.loadRowsTable = nullptr;  // an address: the item table of this context
  for (size_t i = 0; i < std::size(plain.condDescriptors); ++i) {
    // Kept as the row each one names.
    ptrdiff_t row = plain.condDescriptors[i] ? plain.condDescriptors[i] - c->items->rows : -1;
    std::memcpy(&plain.condDescriptors[i], &row, sizeof row);
  }
  for (ContextFontList &list : plain.fontLists) {
    if (list.list) Append(f.fonts, list.list, ContextFontListBytes(c, list.ref));
    list.list = nullptr;
  }
  Append(f.work, &plain, sizeof plain);
  ContextPagesBytes(c, f.pages);
  return f;
}

// Replaces one text of a host file by another of the same length, in place
// and with its times put back.
int ReplaceInPlaceKeepingTimes(const std::string &path, const std::string &from, const std::string &to) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  size_t at = text.find(from);
  if (at == std::string::npos || from.size() != to.size()) return 1;
  text.replace(at, from.size(), to);
  return vorntest::RewriteInPlaceKeepingTimes(path, text);
}

class ContextSnapshotTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));  // the driver INI's folder
    printer_ = InstallPrinter(kPrinter);
    ASSERT_NE(printer_, nullptr);
    ContextSnapshotForgetAll();
  }
  void TearDown() override {
    ContextSnapshotForgetAll();
    PrinterTest::TearDown();
  }
  DriverContext *Create(HANDLE printer = nullptr) {
    HANDLE h = printer ? printer : printer_;
    return ContextCreateEx(h, h, nullptr, 0, 0, 0, nullptr);
  }
  // Facts of a context built now (null facts when none is built), and
  // whether it was served from a kept load.
  bool Build(Facts &facts, DWORD *value = nullptr, WORD item = 0, HANDLE printer = nullptr) {
    DWORD hits = ContextSnapshotHits();
    DriverContext *c = Create(printer);
    facts = c ? FactsOf(c) : Facts{};
    if (c && value) *value = DWORD(ItemGetValue(c, item));
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    return ContextSnapshotHits() != hits;
  }
  // Facts of a full load, nothing kept.
  Facts Full(DWORD *value = nullptr, WORD item = 0) {
    ContextSnapshotForgetAll();
    Facts f;
    EXPECT_FALSE(Build(f, value, item));
    return f;
  }
  // Stores the items the cases change.
  void Store(DWORD iniValue, DWORD dataValue) {
    DriverContext *c = Create();
    ASSERT_NE(c, nullptr);
    ItemSetValue(c, kIniItem, iniValue);
    ItemSetValue(c, kDataItem, dataValue);
    ASSERT_EQ(ItemsStoreAll(printer_, c, 2, ITEMS_STORE_FORCE), 1);
    ASSERT_EQ(ItemsStoreAreas3And1(printer_, c), 1);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  // Lets the files settle and makes the load that the next creation may
  // take: the platform vouches for a file only once it has not changed for
  // a while.
  void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Facts f;
    Build(f);
  }
  std::string DriverIniHost(WString &win) {
    DriverContext *c = Create();
    std::string host;
    EXPECT_TRUE(c && plat::ToHostPath(GetDriverIniPath(c), host));
    if (c) win = GetDriverIniPath(c);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    return host;
  }
  HANDLE printer_ = nullptr;
};

TEST_F(ContextSnapshotTest, AKeptLoadGivesWhatAFullLoadGives) {
  Store(3, 9);
  Settle();
  Facts kept, other, full;
  DWORD ini = 0, data = 0;
  ASSERT_TRUE(Build(kept, &ini, kIniItem));
  EXPECT_EQ(ini, 3u);
  // Another handle of the printer, opened with the same rights.
  HANDLE second = nullptr;
  WString name = kPrinter;
  ASSERT_TRUE(OpenPrinterW(name.data(), &second, nullptr));
  ASSERT_TRUE(Build(other, &data, kDataItem, second));
  EXPECT_EQ(data, 9u);
  ClosePrinter(second);
  full = Full();
  EXPECT_TRUE(kept.settings == full.settings);
  EXPECT_TRUE(kept.base == full.base);
  EXPECT_TRUE(kept.locked == full.locked);
  EXPECT_TRUE(kept.history == full.history);
  EXPECT_TRUE(kept.rows == full.rows);
  EXPECT_TRUE(kept.extensions == full.extensions);
  EXPECT_TRUE(kept.constants == full.constants);
  EXPECT_TRUE(kept.work == full.work);
  EXPECT_TRUE(kept.fonts == full.fonts);
  EXPECT_TRUE(other == full);
}

TEST_F(ContextSnapshotTest, NothingChangedSinceIsEverTakenFromAKeptLoad) {
  WString iniWin;
  const std::string ini = DriverIniHost(iniWin);
  struct Case {
    const char *name;
    std::function<int()> change;  // in another process
    WORD item;                    // 0: the printer is gone
    DWORD expected;
  } cases[] = {
      {"driver INI rewritten in place, times put back",
       [&] { return ReplaceInPlaceKeepingTimes(ini, "PrnMethod=3", "PrnMethod=2"); }, kIniItem, 2},
      {"driver INI written",
       [&] { return WritePrivateProfileStringW(kPrinter, u"PrnMethod", u"1", iniWin.c_str()) ? 0 : 1; },
       kIniItem, 1},
      {"printer data set",
       [] {
         HANDLE h = nullptr;
         WString n = kPrinter;
         if (!OpenPrinterW(n.data(), &h, nullptr)) return 1;
         BYTE value[2] = {5, 0};
         int rc = int(SetPrinterDataW(h, const_cast<LPWSTR>(u"Tray1Paper"), REG_BINARY, value, 2));
         ClosePrinter(h);
         return rc;
       },
       kDataItem, 5},
      {"driver registry key made",
       [] {
         HKEY key = nullptr;
         if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr) != ERROR_SUCCESS)
           return 1;
         const char16_t text[] = u"x";
         int rc = int(RegSetValueExW(key, u"Unrelated", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text));
         RegCloseKey(key);
         return rc;
       },
       kIniItem, 1},
      {"printer removed", [] { return int(plat::SpoolerRemovePrinter(kPrinter)); }, 0, 0},
  };
  // Each case starts where the one before left the stored settings.
  Store(3, 9);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Settle();
    Facts before, after;
    ASSERT_TRUE(Build(before));  // taken from the kept load
    ASSERT_EQ(RunInChild(c.change), 0);
    DWORD value = 0;
    EXPECT_FALSE(Build(after, &value, c.item));
    if (c.item == 0) {
      EXPECT_EQ(Create(), nullptr);
      continue;
    }
    EXPECT_EQ(value, c.expected);
    EXPECT_TRUE(after == Full());
  }
}

// The language code of the printer's help file is read with the load, so
// a kept load stands for it only while the printer's data is as it was.
TEST_F(ContextSnapshotTest, AKeptLoadKeepsTheHelpFileLanguageOnlyWhileItHolds) {
  auto language = [&](bool &kept) {
    const DWORD hits = ContextSnapshotHits();
    DriverContext *c = Create();
    WString code = c ? WString(c->work->languageCode) : WString();
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    kept = ContextSnapshotHits() != hits;
    return code;
  };
  bool kept = false;
  Store(3, 9);  // what a new printer lacks
  Settle();
  EXPECT_EQ(language(kept), u"us");
  EXPECT_TRUE(kept);
  ASSERT_EQ(RunInChild([] {
              HANDLE h = nullptr;
              WString n = kPrinter;
              if (!OpenPrinterW(n.data(), &h, nullptr)) return 1;
              WString help = u"VORNgm.chm";
              int rc = int(SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                                           reinterpret_cast<LPBYTE>(help.data()), DWORD((help.size() + 1) * 2)));
              ClosePrinter(h);
              return rc;
            }),
            0);
  EXPECT_EQ(language(kept), u"gm");
  EXPECT_FALSE(kept);
  Settle();
  EXPECT_EQ(language(kept), u"gm");
  EXPECT_TRUE(kept);
}

// Every context gets rows of its own, whether they are filled from a kept
// load or from the template, and whatever its open mode, and a copy of the
// pages once it asks for one to write: a write to one context's rows or
// pages never shows in another, nor in what a later context's setting hooks
// see at start-up (always the template's rows).
WORD g_startFlags = 0xFFFF;
DWORD NoteRowAtStart(DriverContext *context, DWORD code, void *, void *) {
  if (code != HOOK_EVT_INIT) return 0;
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kIniItem);
  g_startFlags = d ? WORD(d->flags) : 0xFFFF;
  return 0;
}

TEST_F(ContextSnapshotTest, AWriteToOneContextsRowsNeverShowsInAnother) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  HookModule hooks[HOOK_MODULE_COUNT];
  for (LONG i = 0; i < LONG(HOOK_MODULE_COUNT); ++i) hooks[i] = library[i];
  hooks[HOOK_ROW_PRESETS].event = NoteRowAtStart;
  SettingsVariants variants{};
  variants.hookModules = hooks;
  SettingsVariantsInstall(&variants);
  Store(3, 9);
  const Facts full = Full();
  Settle();
  const ItemTable *source = CfgGetTemplateContext()->itemTable;
  WORD templateFlags = 0xFFFF;
  for (int i = 0; i < source->count; ++i)
    if (uint16_t(source->rows[i].id) == kIniItem) templateFlags = WORD(source->rows[i].classFlags & 0x3FF);
  const WORD kOpenModes[] = {0, 4};  // loads its settings; does not
  for (WORD mode : kOpenModes) {
    SCOPED_TRACE(mode);
    const DWORD hits = ContextSnapshotHits();
    DriverContext *a = ContextCreateEx(printer_, printer_, nullptr, mode, 0, 0, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g_startFlags, templateFlags);
    EXPECT_EQ(ContextSnapshotHits() != hits, mode == 0);
    ItemRuntimeDescriptor *row = ItemFindDescriptor(a, kIniItem);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row >= a->items->rows && row < a->items->rows + a->items->count);
    // Marks, a swapped storage key and a changed extension, as the store
    // passes and callers write them.
    row->flags |= 0x3FF;
    row->storageKey = u"Elsewhere";
    row->extension->keyName = u"Elsewhere";
    // And a control of a page, written where a caller may write it.
    const PageTable *pages = CfgGetTemplateContext()->pageTable;
    int at = 0;
    while (at < pages->count && pages->rows[at].ControlCount <= 0) ++at;
    ASSERT_LT(at, pages->count);
    PageRecord *page = GroupFind(a, pages->rows[at].PageId);
    ASSERT_NE(page, nullptr);
    page->Controls[0].CtlState ^= 0x3;
    page->Controls[0].MarkBits ^= 0x1;
    g_startFlags = 0xFFFF;
    Facts b;
    EXPECT_TRUE(Build(b));  // still served: nothing it read has changed
    EXPECT_EQ(g_startFlags, templateFlags);
    EXPECT_TRUE(b == full);
    ContextDestroy(a, CONTEXT_DISPOSE_NOW);
  }
  SettingsVariantsInstall(nullptr);
}

#ifndef NDEBUG
// A kept load takes the item rows and the settings buffers as a creation
// builds them, so nothing that runs before the load (here a setting hook's
// start-up event) may write them. A hook that only reads them is fine; one
// that writes stops a debug build at once instead of being served a load
// kept from other rows.
DWORD ReadRowsAtStart(DriverContext *context, DWORD code, void *, void *) {
  if (code == HOOK_EVT_INIT && !ItemFindDescriptor(context, kIniItem)) return 1;
  return 0;
}
DWORD MarkRowAtStart(DriverContext *context, DWORD code, void *, void *) {
  if (code != HOOK_EVT_INIT) return 0;
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kIniItem)) d->flags |= 1;
  return 0;
}
DWORD FillBufferAtStart(DriverContext *context, DWORD code, void *, void *) {
  if (code == HOOK_EVT_INIT) context->work->lockedCopy[0] = 1;
  return 0;
}
// The rows shown before the load are not the context's own: an address of
// one kept past the load would read and write other rows.
DWORD KeepRowAtStart(DriverContext *context, DWORD code, void *, void *) {
  if (code == HOOK_EVT_INIT) context->work->condDescriptors[0] = ItemFindDescriptor(context, kIniItem);
  return 0;
}

TEST_F(ContextSnapshotTest, NothingBeforeTheLoadMayWriteTheRowsOrBuffers) {
  struct Case {
    const char *name;
    HookEventFn event;
    bool stops;
    const char *message = "written before the load";
  } cases[] = {
      {"reads a row", ReadRowsAtStart, false},
      {"marks a row", MarkRowAtStart, true},
      {"writes the locked copy", FillBufferAtStart, true},
      {"keeps a row's address", KeepRowAtStart, true, "address of an item row was kept before the load"},
  };
  Store(3, 9);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LONG count = 0;
    const HookModule *library = HookGetModuleTable(&count);
    HookModule rows[HOOK_MODULE_COUNT];
    for (LONG i = 0; i < LONG(HOOK_MODULE_COUNT); ++i) rows[i] = library[i];
    rows[HOOK_ROW_PRESETS].event = c.event;
    SettingsVariants variants{};
    variants.hookModules = rows;
    SettingsVariantsInstall(&variants);
    if (c.stops) {
      EXPECT_DEATH(ContextDestroy(Create(), CONTEXT_DISPOSE_NOW), c.message);
    } else {
      Settle();
      Facts f;
      EXPECT_TRUE(Build(f));
      DWORD value = 0;
      EXPECT_TRUE(Build(f, &value, kIniItem));
      EXPECT_EQ(value, 3u);
    }
    SettingsVariantsInstall(nullptr);
  }
}
#endif

}  // namespace
