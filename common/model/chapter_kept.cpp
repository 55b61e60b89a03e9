// The kept chapter load (chapter_kept.h).
#include "model/chapter_kept.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "model/chapter_table.h"
#include "model/model_image_cache.h"
#include "plat/change_stamps.h"
#include "plat/memory.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/work_area.h"

namespace {

using Bytes = std::vector<BYTE>;

// The items a chapter load may write: the limits and the pass's items.
constexpr WORD kFirstItem = ITEM_CHAPTER_MAX;
constexpr WORD kLastItem = 1029;
constexpr int kItems = kLastItem - kFirstItem + 1;

void BytesOf(const void *p, size_t size, Bytes &out) {
  const auto *b = static_cast<const BYTE *>(p);
  if (b) out.assign(b, b + size);
  else out.clear();
}

// What the load reads and writes of a context.
struct State {
  std::string printerKey;
  const ModelImage *image = nullptr;
  uint64_t imageGeneration = 0;
  ContextPlainState plain;
  Bytes settings;
  Bytes table;                // the chapter table's block; empty: none
  int rows[kItems] = {};      // row of each item, -1: the model has none
  uint64_t flags[kItems] = {};
  uint8_t marksClean = 0, marksAll = 0;
};

void Capture(DriverContext *c, State &s) {
  s.printerKey = plat::PrinterHandleKey(c->printer);
  s.image = c->image;
  s.imageGeneration = MdImageListGeneration();
  ContextPlainStateOf(c, s.plain);
  BytesOf(c->settings, ContextSettingsBytes(c), s.settings);
  void *table = c->work->chapterTable;
  BytesOf(table, table ? GlobalSize(table) : 0, s.table);
  for (int i = 0; i < kItems; ++i) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(c, WORD(kFirstItem + i));
    s.rows[i] = d ? int(d - c->items->rows) : -1;
    s.flags[i] = d ? d->flags : 0;
  }
  s.marksClean = c->items->marksClean;
  s.marksAll = c->items->marksAll;
}

bool SameBytes(const Bytes &kept, const void *p, size_t size) {
  return kept.size() == (p ? size : 0) && (kept.empty() || std::memcmp(kept.data(), p, size) == 0);
}

// Whether the context is in the state, compared where it stands.
bool InState(DriverContext *c, const State &s) {
  if (s.image != c->image || s.imageGeneration != MdImageListGeneration()) return false;
  if (c->items->marksClean != s.marksClean || c->items->marksAll != s.marksAll) return false;
  if (!SameBytes(s.settings, c->settings, ContextSettingsBytes(c))) return false;
  void *table = c->work->chapterTable;
  if (!SameBytes(s.table, table, table ? GlobalSize(table) : 0)) return false;
  for (int i = 0; i < kItems; ++i) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(c, WORD(kFirstItem + i));
    if ((d ? int(d - c->items->rows) : -1) != s.rows[i] || (d ? d->flags : 0) != s.flags[i]) return false;
  }
  return ContextPlainStateMatches(c, s.plain) && s.printerKey == plat::PrinterHandleKey(c->printer);
}

struct Kept {
  State before, after;
  int result = 0;
  plat::ChangeStamps *stamps = nullptr;
  ~Kept() { plat::ChangeStampsFree(stamps); }
};

std::mutex gLock;
std::shared_ptr<Kept> gKept;
std::atomic<DWORD> gHits{0};

bool Keepable(const DriverContext *c) {
  return c->work && c->items && c->items->rows && c->settings && c->constants && ChapterPassOthersClaimed(c);
}

// What else of the context a load may change, to tell that it changed
// nothing more than State holds: the rows beside the chapter items' marks,
// the addresses of the work area and the settings copies it points to.
struct Rest {
  Bytes rows, extensions, work, buffers[5];
};

const BYTE *BufferOf(const WorkArea *w, int i) { return i < 3 ? w->history[i] : i == 3 ? w->baseCopy : w->lockedCopy; }

void CaptureRest(const DriverContext *c, Rest &r) {
  const ItemRuntimeTable &t = *c->items;
  BytesOf(t.rows, size_t(t.count) * sizeof(ItemRuntimeDescriptor), r.rows);
  r.extensions.clear();
  for (int i = 0; i < t.count; ++i) {
    const auto *e = reinterpret_cast<const BYTE *>(t.rows[i].extension);
    if (e) r.extensions.insert(r.extensions.end(), e, e + sizeof(ItemExtension));
  }
  BytesOf(c->work, sizeof(WorkArea), r.work);
  for (int i = 0; i < 5; ++i) BytesOf(BufferOf(c->work, i), c->work->settingsBytes, r.buffers[i]);
}

// True when the load changed nothing but what `after` holds.
bool OnlyStateChanged(const DriverContext *c, const Rest &before, const State &stateBefore, const State &after) {
  Rest now;
  CaptureRest(c, now);
  if (now.extensions != before.extensions) return false;
  for (int i = 0; i < 5; ++i)
    if (now.buffers[i] != before.buffers[i]) return false;
  // The rows as they were, the chapter items' marks as the load left them.
  Bytes rows = before.rows;
  auto *r = reinterpret_cast<ItemRuntimeDescriptor *>(rows.data());
  for (int i = 0; i < kItems; ++i)
    if (after.rows[i] >= 0) r[after.rows[i]].flags = after.flags[i];
  if (rows != now.rows) return false;
  // The work area as it was with the load's plain bytes: its addresses are
  // as they were but for the chapter table's and the kept pass's.
  if (after.plain.context != stateBefore.plain.context || after.plain.hooks != stateBefore.plain.hooks ||
      after.plain.constants != stateBefore.plain.constants)
    return false;
  auto expected = std::make_unique<WorkArea>();
  std::memcpy(expected.get(), before.work.data(), sizeof(WorkArea));
  ContextPlainWorkPut(expected.get(), after.plain.work);
  expected->chapterTable = c->work->chapterTable;
  expected->persistKept = c->work->persistKept;
  return std::memcmp(expected.get(), now.work.data(), sizeof(WorkArea)) == 0;
}

// Puts what the kept load left into a context that starts as it did.
bool Apply(const State &after, DriverContext *c) {
  WorkArea *w = c->work;
  if (after.table.size() != (w->chapterTable ? GlobalSize(w->chapterTable) : 0)) {
    // The table grew with the limits, as its first access after them grows it.
    void *grown = after.table.empty() ? nullptr : GlobalAlloc(GPTR, after.table.size());
    if (!after.table.empty() && !grown) return false;
    if (w->chapterTable) GlobalFree(w->chapterTable);
    w->chapterTable = grown;
  }
  if (!after.table.empty()) std::memcpy(w->chapterTable, after.table.data(), after.table.size());
  std::memcpy(c->settings, after.settings.data(), after.settings.size());
  ContextPlainWorkPut(w, after.plain.work);
  for (int i = 0; i < kItems; ++i)
    if (after.rows[i] >= 0) c->items->rows[after.rows[i]].flags = after.flags[i];
  c->items->marksClean = after.marksClean;
  c->items->marksAll = after.marksAll;
  return true;
}

}  // namespace

int ChapterLoadKept(DriverContext *context, int (*load)(DriverContext *context)) {
  if (!context || !Keepable(context)) return load(context);
  std::shared_ptr<Kept> kept;
  {
    std::lock_guard<std::mutex> hold(gLock);
    kept = gKept;
  }
  if (kept && InState(context, kept->before) && plat::ChangeStampsReuse(kept->stamps) &&
      Apply(kept->after, context)) {
    gHits.fetch_add(1, std::memory_order_relaxed);
    return kept->result;
  }

  State start;
  Capture(context, start);
  Rest rest;
  CaptureRest(context, rest);
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  const int result = load(context);
  plat::ChangeStampsStop(stamps);
  auto made = std::make_shared<Kept>();
  made->stamps = stamps;
  made->result = result;
  Capture(context, made->after);
  // A load that wrote, or that touched more than State holds, stands for no other.
  if (!stamps || !plat::ChangeStampsUnchanged(stamps) || made->after.image != start.image ||
      MdImageListGeneration() != start.imageGeneration || !OnlyStateChanged(context, rest, start, made->after))
    return result;
  made->before = std::move(start);
  std::lock_guard<std::mutex> hold(gLock);
  gKept = std::move(made);
  return result;
}

DWORD ChapterLoadsKept() { return gHits.load(std::memory_order_relaxed); }

void ChapterLoadForget() {
  std::lock_guard<std::mutex> hold(gLock);
  gKept.reset();
}
