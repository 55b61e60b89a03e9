// The kept devmode merge (devmode_merge_kept.h).
#include "settings/devmode_merge_kept.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/template_context.h"
#include "model/hook_modules.h"
#include "model/model_image_cache.h"
#include "plat/change_stamps.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/context_pages.h"
#include "settings/context_snapshot.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_mark_replay.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"
#include "storage/settings_files.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr int kBuffers = 5;  // the three history levels, the base and the locked copy
BYTE *BufferOf(const WorkArea *w, int i) { return i < 3 ? w->history[i] : i == 3 ? w->baseCopy : w->lockedCopy; }

// How many of the caller's bytes the merge may read: the size word of a
// header too short to be taken, else no more than its two sizes claim.
size_t CallerSize(const BYTE *devmode) {
  if (!devmode) return 0;
  const auto *dm = reinterpret_cast<const DEVMODEW *>(devmode);
  constexpr WORD kSmallestHeader = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  return dm->dmSize < kSmallestHeader ? offsetof(DEVMODEW, dmSize) + sizeof(WORD)
                                      : size_t(dm->dmSize) + dm->dmDriverExtra;
}

// The items whose rows may differ between contexts beside their change
// marks (which no merge reads): those whose class a stamp transfer sets.
constexpr size_t kStampClassCount = kItemStampPatternLast - kItemStampPatternFirst + 2;
constexpr auto kStampClassItems = [] {
  std::array<WORD, kStampClassCount> ids{};
  for (size_t i = 0; i + 1 < kStampClassCount; ++i) ids[i] = WORD(kItemStampPatternFirst + i);
  ids[kStampClassCount - 1] = kItemStampTwoPlane;
  return ids;
}();

uint64_t ClassOf(const ItemRuntimeDescriptor *d) { return d ? d->flags & ~uint64_t(kClassChangeMarkMask) : ~0ull; }

#ifndef NDEBUG
// A row without its mark and its extension's address, and the extension.
void RowPlain(const ItemRuntimeDescriptor &d, Bytes &out) {
  ItemRuntimeDescriptor plain = d;
  plain.flags &= ~uint64_t(kClassChangeMarkMask);
  plain.extension = nullptr;
  const auto *p = reinterpret_cast<const BYTE *>(&plain);
  out.insert(out.end(), p, p + sizeof plain);
  if (d.extension) {
    const auto *e = reinterpret_cast<const BYTE *>(d.extension);
    out.insert(out.end(), e, e + sizeof(ItemExtension));
  }
}

void RowsPlain(const DriverContext *c, Bytes &out) {
  out.clear();
  for (int i = 0; i < c->items->count; ++i) RowPlain(c->items->rows[i], out);
}
#endif

// What a merge reads and writes of a context.
struct State {
  std::string printerKey, printer2Key;
  const DmMergeSteps *steps = nullptr;
  const SettingsVariants *variants = nullptr;
  DWORD flags = 0;
  bool hasDevmode = false;
  Bytes caller;
  const ModelImage *image = nullptr;
  uint64_t imageGeneration = 0;
  ContextPlainState plain;
  Bytes settings;
  Bytes buffers[kBuffers];
  int rowCount = 0;
  uint64_t stampClasses[kStampClassCount] = {};
  Bytes fontLists[kContextFontListSlots];  // empty: none
  // Whether the resource libraries were loaded (a merge loads one it needs).
  bool library = false, library2 = false;
};

// A font list's bytes (plain records read from the printer's data).
void FontListBytes(const ContextFontList &f, Bytes &out) {
  const auto *p = static_cast<const BYTE *>(f.list);
  if (p) out.assign(p, p + GlobalSize(f.list));
  else out.clear();
}

bool FontListIs(const ContextFontList &f, const Bytes &kept) {
  if (!f.list) return kept.empty();
  return GlobalSize(f.list) == kept.size() && std::memcmp(f.list, kept.data(), kept.size()) == 0;
}

// The context's part of the state (the call's part is set by the caller).
void Capture(const DriverContext *c, State &s) {
  s.image = c->image;
  s.imageGeneration = MdImageListGeneration();
  ContextPlainStateOf(c, s.plain);
  const DWORD bytes = ContextSettingsBytes(c);
  s.settings.assign(c->settings, c->settings + bytes);
  for (int i = 0; i < kBuffers; ++i) s.buffers[i].assign(BufferOf(c->work, i), BufferOf(c->work, i) + bytes);
  s.rowCount = c->items->count;
  for (size_t i = 0; i < kStampClassCount; ++i)
    s.stampClasses[i] = ClassOf(ItemFindDescriptor(const_cast<DriverContext *>(c), kStampClassItems[i]));
  for (int i = 0; i < kContextFontListSlots; ++i) FontListBytes(c->work->fontLists[i], s.fontLists[i]);
  s.library = c->resourceLibrary != nullptr;
  s.library2 = c->resourceLibrary2 != nullptr;
}

bool SameBytes(const Bytes &kept, const BYTE *p, size_t size) {
  return kept.size() == size && std::memcmp(kept.data(), p, size) == 0;
}

// Whether the context and the call are in the state, the cheap parts first.
bool InState(const DriverContext *c, const BYTE *devmode, DWORD flags, const DmMergeSteps *steps, const State &s) {
  if (s.steps != steps || s.flags != flags || s.variants != &SettingsVariantsGet() || s.image != c->image ||
      s.imageGeneration != MdImageListGeneration() || s.hasDevmode != (devmode != nullptr) ||
      s.library != (c->resourceLibrary != nullptr) || s.library2 != (c->resourceLibrary2 != nullptr))
    return false;
  const size_t caller = CallerSize(devmode);
  if (caller != s.caller.size() || (caller && std::memcmp(devmode, s.caller.data(), caller) != 0)) return false;
  if (c->items->count != s.rowCount) return false;
  for (size_t i = 0; i < kStampClassCount; ++i)
    if (ClassOf(ItemFindDescriptor(const_cast<DriverContext *>(c), kStampClassItems[i])) != s.stampClasses[i])
      return false;
  const DWORD bytes = ContextSettingsBytes(c);
  if (!SameBytes(s.settings, c->settings, bytes)) return false;
  for (int i = 0; i < kBuffers; ++i)
    if (!SameBytes(s.buffers[i], BufferOf(c->work, i), bytes)) return false;
  for (int i = 0; i < kContextFontListSlots; ++i)
    if (!FontListIs(c->work->fontLists[i], s.fontLists[i])) return false;
  return ContextPlainStateMatches(c, s.plain) && s.printerKey == plat::PrinterHandleKey(c->printer) &&
         s.printer2Key == plat::PrinterHandleKey(c->printer2);
}

// The context's pages are the template's, which are constant: its own
// table still showing the template's rows, or the template's table itself.
bool PagesConstant(const DriverContext *c) {
  return c->pages == CfgGetTemplateContext()->pageTable || ContextPagesShowTemplate(c);
}

// A context whose merge a kept one may stand for: nothing of it lies
// outside what State holds but memory the merge must leave alone.
bool Keepable(const DriverContext *c) {
  const WorkArea *w = c->work;
  if (!w || !c->items || !c->items->rows || !c->settings || !c->constants || !c->image) return false;
  if (w->ui || w->apiState || w->chapterTable || w->jobControl.module || w->jobControl.connection) return false;
  for (int i = 0; i < kBuffers; ++i)
    if (!BufferOf(w, i)) return false;
  for (SavedSlot *s : w->savedSlots)
    if (s) return false;
  return PagesConstant(c);
}

// What else of the context a merge may change, to tell that it changed
// nothing more than State holds: the context's own fields, the rows with
// their extensions and the work area with its addresses.
struct Rest {
  DriverContext context{};
  Bytes rows, extensions, work, hookRows;
};

void CaptureRest(const DriverContext *c, Rest &r) {
  r.context = *c;
  const ItemRuntimeTable &t = *c->items;
  const auto *rows = reinterpret_cast<const BYTE *>(t.rows);
  r.rows.assign(rows, rows + size_t(t.count) * sizeof(ItemRuntimeDescriptor));
  r.extensions.clear();
  for (int i = 0; i < t.count; ++i) {
    const auto *e = reinterpret_cast<const BYTE *>(t.rows[i].extension);
    if (e) r.extensions.insert(r.extensions.end(), e, e + sizeof(ItemExtension));
  }
  const auto *work = reinterpret_cast<const BYTE *>(c->work);
  r.work.assign(work, work + sizeof(WorkArea));
  const auto *hooks = reinterpret_cast<const BYTE *>(c->work->hookModules);
  if (hooks) r.hookRows.assign(hooks, hooks + c->work->hookModuleCount * sizeof(HookModule));
  else r.hookRows.clear();
}

// True when the merge changed nothing but what `after` holds.
bool OnlyStateChanged(const DriverContext *c, const Rest &before, const State &stateBefore, const State &after) {
  Rest now;
  CaptureRest(c, now);
  if (std::memcmp(&now.context, &before.context, sizeof(DriverContext)) != 0) return false;
  if (now.extensions != before.extensions || now.hookRows != before.hookRows) return false;
  if (after.plain.context != stateBefore.plain.context || after.plain.hooks != stateBefore.plain.hooks) return false;
  if (after.rowCount != stateBefore.rowCount || !PagesConstant(c)) return false;
  // The font lists where they were, as they were.
  for (int i = 0; i < kContextFontListSlots; ++i)
    if (after.fontLists[i] != stateBefore.fontLists[i]) return false;
  // The rows as they were but for their marks.
  if (now.rows.size() != before.rows.size()) return false;
  Bytes rows = before.rows;
  auto *r = reinterpret_cast<ItemRuntimeDescriptor *>(rows.data());
  const auto *n = reinterpret_cast<const ItemRuntimeDescriptor *>(now.rows.data());
  for (int i = 0; i < after.rowCount; ++i)
    r[i].flags = (r[i].flags & ~uint64_t(kClassChangeMarkMask)) | (n[i].flags & kClassChangeMarkMask);
  if (rows != now.rows) return false;
  // The work area as it was with the merge's plain bytes: its addresses
  // are as they were but for the kept answers (context_memo.h), which a
  // context makes again when it needs them.
  auto expected = std::make_unique<WorkArea>();
  std::memcpy(expected.get(), before.work.data(), sizeof(WorkArea));
  ContextPlainWorkPut(expected.get(), after.plain.work);
  expected->memo = c->work->memo;
  expected->persistKept = c->work->persistKept;
  return std::memcmp(expected.get(), now.work.data(), sizeof(WorkArea)) == 0;
}

// The bytes a merge changed in one block: runs of (offset, new bytes).
struct Changes {
  struct Run {
    uint32_t offset;
    Bytes bytes;
  };
  std::vector<Run> runs;
  void Of(const Bytes &before, const Bytes &after) {
    runs.clear();
    for (size_t i = 0; i < after.size();) {
      if (before[i] == after[i]) {
        ++i;
        continue;
      }
      // Only the bytes that differ: the plain bytes of a work area are zero
      // where its addresses lie, which a run must never cover.
      size_t end = i + 1;
      while (end < after.size() && before[end] != after[end]) ++end;
      runs.push_back({uint32_t(i), Bytes(after.begin() + ptrdiff_t(i), after.begin() + ptrdiff_t(end))});
      i = end;
    }
  }
  void Put(BYTE *to) const {
    for (const Run &r : runs) std::memcpy(to + r.offset, r.bytes.data(), r.bytes.size());
  }
};

// What a kept merge changed of its start (every block as long before as after).
struct Left {
  Changes settings, buffers[kBuffers], work, constants;
  ItemMarksLeft marks;
};

void LeftOf(const State &before, const State &after, Left &left) {
  left.settings.Of(before.settings, after.settings);
  for (int i = 0; i < kBuffers; ++i) left.buffers[i].Of(before.buffers[i], after.buffers[i]);
  // The plain bytes of the work area lie where they lie in it.
  left.work.Of(before.plain.work, after.plain.work);
  left.constants.Of(before.plain.constants, after.plain.constants);
}

// Puts what the kept merge left into a context that starts as it did.
void Apply(const Left &left, DriverContext *c) {
  WorkArea *w = c->work;
  left.settings.Put(c->settings);
  for (int i = 0; i < kBuffers; ++i) left.buffers[i].Put(BufferOf(w, i));
  left.work.Put(reinterpret_cast<BYTE *>(w));
  left.constants.Put(reinterpret_cast<BYTE *>(c->constants));
  ItemMarksReplay(c, left.marks);
}

#ifndef NDEBUG
// Stops the process when a context's rows differ from the kept merge's
// start beyond the marks and the stamp classes State compares: something
// changed rows that only their making writes.
void CheckRows(const DriverContext *c, const Bytes &kept) {
  Bytes rows;
  RowsPlain(c, rows);
  if (rows == kept) return;
  std::fprintf(stderr, "kept merge: the rows differ from the kept start\n");
  std::abort();
}
#endif

struct Kept {
  State before;
  Left left;
#ifndef NDEBUG
  Bytes rowsPlain;  // every row as the kept merge found it, but for its mark
#endif
  int result = 0;
  plat::ChangeStamps *stamps = nullptr;
  ~Kept() { plat::ChangeStampsFree(stamps); }
};

constexpr size_t kSlots = 4;
std::mutex gLock;
std::shared_ptr<Kept> gKept[kSlots];
size_t gNext = 0;
std::atomic<DWORD> gHits{0};

// The calls seen lately (a recorded merge costs many times a merge, as its
// reads bypass what the platform keeps): a merge is recorded only when its
// call comes a second time.
struct Seen {
  std::string printerKey;
  const DmMergeSteps *steps = nullptr;
  DWORD flags = 0;
  bool hasDevmode = false;
  Bytes caller;
  bool operator==(const Seen &) const = default;
};
Seen gSeen[kSlots];
size_t gSeenNext = 0;

// Whether the call was seen lately; remembered either way.
bool SeenBefore(Seen &&call) {
  std::lock_guard<std::mutex> hold(gLock);
  for (const Seen &s : gSeen)
    if (s == call) return true;
  gSeen[gSeenNext] = std::move(call);
  gSeenNext = (gSeenNext + 1) % kSlots;
  return false;
}

std::shared_ptr<Kept> Find(const DriverContext *c, const BYTE *devmode, DWORD flags, const DmMergeSteps *steps) {
  std::shared_ptr<Kept> candidates[kSlots];
  {
    std::lock_guard<std::mutex> hold(gLock);
    for (size_t i = 0; i < kSlots; ++i) candidates[i] = gKept[i];
  }
  for (auto &k : candidates)
    if (k && InState(c, devmode, flags, steps, k->before)) return k;
  return nullptr;
}

void Forget(const std::shared_ptr<Kept> &k) {
  std::lock_guard<std::mutex> hold(gLock);
  for (auto &slot : gKept)
    if (slot == k) slot.reset();
}

void Store(std::shared_ptr<Kept> k) {
  std::lock_guard<std::mutex> hold(gLock);
  gKept[gNext] = std::move(k);
  gNext = (gNext + 1) % kSlots;
}

}  // namespace

int DmMergeKept(const DmMergeSteps *steps, DriverContext *context, const BYTE *devmode, DWORD flags) {
  // A call without a merge bit or a whole context does nothing worth keeping.
  if (!(flags & (MERGE_DO | MERGE_DO_API)) || !steps || !context || !Keepable(context))
    return DmMergeWith(steps, context, devmode, flags);
  if (std::shared_ptr<Kept> kept = Find(context, devmode, flags, steps)) {
    if (plat::ChangeStampsReuse(kept->stamps)) {
#ifndef NDEBUG
      CheckRows(context, kept->rowsPlain);
#endif
      Apply(kept->left, context);
      gHits.fetch_add(1, std::memory_order_relaxed);
      return kept->result;
    }
    Forget(kept);  // what it read has changed: it never holds again
  }

  auto made = std::make_shared<Kept>();
  State &start = made->before;
  start.printerKey = plat::PrinterHandleKey(context->printer);
  start.printer2Key = plat::PrinterHandleKey(context->printer2);
  start.steps = steps;
  start.variants = &SettingsVariantsGet();
  start.flags = flags;
  start.hasDevmode = devmode != nullptr;
  if (devmode) start.caller.assign(devmode, devmode + CallerSize(devmode));
  if (!SeenBefore({start.printerKey, steps, flags, start.hasDevmode, start.caller}))
    return DmMergeWith(steps, context, devmode, flags);
  Capture(context, start);
  Rest rest;
  CaptureRest(context, rest);
  // No merge reads the marks: hidden, they show which rows it marked.
  ItemMarksFound found;
  ItemMarksHide(context, found);
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  const int result = DmMergeWith(steps, context, devmode, flags);
  plat::ChangeStampsStop(stamps);
  ItemMarksShow(context, found, made->left.marks);
  made->stamps = stamps;
  made->result = result;
  // A merge that failed, that wrote, or that touched more than State
  // holds, stands for no other.
  if (result != 1 || !stamps || !plat::ChangeStampsUnchanged(stamps) || MdImageListGeneration() != start.imageGeneration ||
      context->image != start.image)
    return result;
  State after;
  Capture(context, after);
  if (!OnlyStateChanged(context, rest, start, after) || after.settings.size() != start.settings.size() ||
      after.plain.work.size() != start.plain.work.size() || after.plain.constants.size() != start.plain.constants.size())
    return result;
  LeftOf(start, after, made->left);
#ifndef NDEBUG
  RowsPlain(context, made->rowsPlain);
#endif
  Store(std::move(made));
  return result;
}

DWORD DmMergesKept() { return gHits.load(std::memory_order_relaxed); }

void DmMergeForget() {
  std::lock_guard<std::mutex> hold(gLock);
  for (auto &slot : gKept) slot.reset();
  for (Seen &s : gSeen) s = Seen{};
}
