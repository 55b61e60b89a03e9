// The merge of a device's enable kept per process: a merge that
// starts as the kept one did leaves exactly what a full merge leaves, and
// anything it started from that differs (the caller's bytes, the flags, the
// context's settings, work area or stamp classes, a file the merge read)
// makes it merge in full; the item marks it found are no input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_sizes.h"
#include "device_enable.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "printer_fixture.h"
#include "rendering_context.h"
#include "rendering_variants.h"
#include "settings/change_masks.h"
#include "settings/context_cache.h"
#include "settings/context_snapshot.h"
#include "settings/devmode_merge_kept.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr DWORD kEnableMerge = 0x10008;
constexpr WORD kCopiesAt = offsetof(DEVMODEW, dmCopies);

DEVMODEW *Dm(BYTE *bytes) { return reinterpret_cast<DEVMODEW *>(bytes); }

// What a merge may leave in a context, addresses left out.
struct Merged {
  Bytes settings, buffers[5];
  std::vector<uint64_t> flags;
  uint8_t marksClean = 0, marksAll = 0;
  ContextPlainState plain;
  int result = 0;
  bool operator==(const Merged &) const = default;
};

Merged MergedOf(DriverContext *c, int result) {
  Merged m;
  const DWORD bytes = ContextSettingsBytes(c);
  m.settings.assign(c->settings, c->settings + bytes);
  const WorkArea *w = c->work;
  const BYTE *buffers[] = {w->history[0], w->history[1], w->history[2], w->baseCopy, w->lockedCopy};
  for (int i = 0; i < 5; ++i) m.buffers[i].assign(buffers[i], buffers[i] + bytes);
  for (int i = 0; i < c->items->count; ++i) m.flags.push_back(c->items->rows[i].flags);
  m.marksClean = c->items->marksClean;
  m.marksAll = c->items->marksAll;
  ContextPlainStateOf(c, m.plain);
  m.result = result;
  return m;
}

void ExpectSame(const Merged &kept, const Merged &full) {
  EXPECT_EQ(kept.result, 1);
  EXPECT_TRUE(kept.settings == full.settings);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(kept.buffers[i] == full.buffers[i]) << i;
  EXPECT_TRUE(kept.flags == full.flags);
  EXPECT_EQ(kept.marksClean, full.marksClean);
  EXPECT_EQ(kept.marksAll, full.marksAll);
  EXPECT_TRUE(kept.plain == full.plain);
}

// Marks rows as a sheet's changes would, and clears others.
void MarkSome(DriverContext *c) {
  for (int row = 0; row < c->items->count; row += 7) c->items->rows[row].flags |= 1;
  for (int row = 3; row < c->items->count; row += 11) c->items->rows[row].flags &= ~uint64_t(3);
  c->items->marksClean = 0;
  c->items->marksAll = 0;
}

class MergeKeptTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    GrVariantsInstall();
    GrSetModuleHandle(reinterpret_cast<HMODULE>(this));
    printer_ = InstallPrinter(u"Kept Merge Printer");
    DmMergeForget();
  }
  void TearDown() override {
    DmMergeForget();
    ContextCachePurge(TRUE);
    GrSetModuleHandle(nullptr);
    PrinterTest::TearDown();
    GrVariantsRemove();
  }

  // The job's devmode: a rendering context's own settings.
  Bytes JobDevmode() {
    DriverContext *c = ContextCreate(printer_, printer_, nullptr, 0x10000);
    EXPECT_NE(c, nullptr);
    if (!c) return Bytes(DmTotalSize());
    Bytes job(c->settings, c->settings + DmTotalSize());
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    return job;
  }

  // A new rendering context, changed by `prepare`, merged with the
  // devmode: what it holds after, and whether the kept merge served it.
  bool Merge(Merged &out, const Bytes *devmode, DWORD flags = kEnableMerge,
             const std::function<void(DriverContext *)> &prepare = nullptr) {
    DriverContext *c = ContextCreate(printer_, printer_, nullptr, 0x10000);
    EXPECT_NE(c, nullptr);
    if (!c) return false;
    if (prepare) prepare(c);
    const DWORD hits = DmMergesKept();
    const int result = GrDmMergeForDevice(c, devmode ? devmode->data() : nullptr, flags);
    out = MergedOf(c, result);
    const bool served = DmMergesKept() != hits;
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    return served;
  }

  // The first enable writes what a new printer lacks; the platform vouches
  // for a file only once it has not changed for a while.
  void Settle() {
    Bytes job = JobDevmode();
    Merged first;
    Merge(first, &job);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }

  HANDLE printer_ = nullptr;
};

TEST_F(MergeKeptTest, AKeptMergeLeavesWhatAFullMergeLeaves) {
  Settle();
  struct Case {
    const char *what;
    std::function<void(Bytes &)> change;  // null: no devmode at all
  } cases[] = {
      {"the job's own devmode", [](Bytes &) {}},
      {"another copy count and paper",
       [](Bytes &b) {
         Dm(b.data())->dmCopies = 3;
         Dm(b.data())->dmPaperSize = 11;
       }},
      {"landscape", [](Bytes &b) { Dm(b.data())->dmOrientation = 2; }},
      {"another driver's private part", [](Bytes &b) { std::memset(b.data() + 220, 0x5A, 148); }},
      {"a header too short to take", [](Bytes &b) { Dm(b.data())->dmSize = 40; }},
      {"no devmode", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DmMergeForget();
    Bytes job = JobDevmode();
    if (c.change) c.change(job);
    const Bytes *devmode = c.change ? &job : nullptr;
    // A call is kept from its second time on.
    Merged full, kept;
    EXPECT_FALSE(Merge(full, devmode));
    EXPECT_FALSE(Merge(full, devmode));
    ASSERT_TRUE(Merge(kept, devmode));
    ExpectSame(kept, full);
    // Marks are no input of a merge: a context marked otherwise takes the
    // kept merge and ends marked as a full merge leaves it.
    Merged keptMarked, fullMarked;
    ASSERT_TRUE(Merge(keptMarked, devmode, kEnableMerge, MarkSome));
    DmMergeForget();
    EXPECT_FALSE(Merge(fullMarked, devmode, kEnableMerge, MarkSome));
    ExpectSame(keptMarked, fullMarked);
    EXPECT_FALSE(keptMarked.flags == kept.flags);
  }
}

TEST_F(MergeKeptTest, AMergeFromAnotherStartMergesInFull) {
  Settle();
  const Bytes job = JobDevmode();
  struct Case {
    const char *what;
    std::function<void(Bytes &)> devmode;
    DWORD flags;
    std::function<void(DriverContext *)> prepare;
  } cases[] = {
      {"one byte of the caller's devmode", [](Bytes &b) { b[kCopiesAt] ^= 1; }, kEnableMerge, nullptr},
      {"a byte past the public part", [](Bytes &b) { b[DmTotalSize() - 1] ^= 1; }, kEnableMerge, nullptr},
      {"the flags", nullptr, kEnableMerge | 0x20000, nullptr},
      {"an item of the context", nullptr, kEnableMerge, [](DriverContext *c) { ItemSetValue(c, 174, 1); }},
      {"a byte of the base copy", nullptr, kEnableMerge, [](DriverContext *c) { c->work->baseCopy[4000] ^= 1; }},
      {"a stamp item's class", nullptr, kEnableMerge,
       [](DriverContext *c) { ItemFindDescriptor(c, kItemStampPatternFirst)->flags ^= kClassStamp; }},
      {"the work area", nullptr, kEnableMerge, [](DriverContext *c) { c->work->fitMark ^= 1; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DmMergeForget();
    Merged kept, other, full;
    EXPECT_FALSE(Merge(kept, &job));
    EXPECT_FALSE(Merge(kept, &job));
    Bytes changed = job;
    if (c.devmode) c.devmode(changed);
    EXPECT_FALSE(Merge(other, &changed, c.flags, c.prepare));
    // The kept merge still stands for its own start, and the other start,
    // merged in full again, gives what it gave.
    Merged again;
    EXPECT_TRUE(Merge(again, &job));
    EXPECT_TRUE(again == kept);
    DmMergeForget();
    EXPECT_FALSE(Merge(full, &changed, c.flags, c.prepare));
    EXPECT_TRUE(full == other);
  }
}

TEST_F(MergeKeptTest, AChangedFreeSizeIsReadAgain) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  // Slot 1 holds a paper of `width` x 9600 (1/1200 inch).
  auto saveSlot = [this](DWORD width) {
    DriverContext *c = MakeContext(printer_);
    ASSERT_NE(c, nullptr);
    ItemSetString(c, ItemFindDescriptor(c, 935), u"Tall");
    ItemSetValue(c, 936, width);
    ItemSetValue(c, 937, 9600);
    ItemSetValue(c, 939, 1);
    ASSERT_EQ(FreeSizeSave(c, 1), 1);
  };
  saveSlot(4800);
  Bytes job = JobDevmode();
  DEVMODEW *dm = Dm(job.data());
  dm->dmFields = (dm->dmFields & ~0xFu) | 0x3;
  dm->dmPaperSize = 385;
  dm->dmOrientation = 1;
  Settle();
  // The size's name comes from the language library: a merge that loads it
  // is not kept, one of a context that has it is.
  auto withLibrary = [](DriverContext *c) { ASSERT_NE(ResLoadDll(c), nullptr); };
  Merged first, kept, changed;
  EXPECT_FALSE(Merge(first, &job, kEnableMerge, withLibrary));
  EXPECT_FALSE(Merge(first, &job, kEnableMerge, withLibrary));
  ASSERT_TRUE(Merge(kept, &job, kEnableMerge, withLibrary));
  EXPECT_TRUE(kept == first);
  // The free sizes are loaded through the items, whose marks the history
  // then clears: a context marked otherwise ends as a full merge leaves it.
  auto marked = [&](DriverContext *c) {
    withLibrary(c);
    MarkSome(c);
  };
  Merged keptMarked, fullMarked;
  ASSERT_TRUE(Merge(keptMarked, &job, kEnableMerge, marked));
  DmMergeForget();
  EXPECT_FALSE(Merge(fullMarked, &job, kEnableMerge, marked));
  ExpectSame(keptMarked, fullMarked);
  EXPECT_EQ(Dm(kept.settings.data())->dmPaperWidth, 1016);  // 4800 in tenths of a millimetre, rounded up
  saveSlot(6000);
  EXPECT_FALSE(Merge(changed, &job, kEnableMerge, withLibrary));
  EXPECT_EQ(Dm(changed.settings.data())->dmPaperWidth, 1270);
}

}  // namespace
