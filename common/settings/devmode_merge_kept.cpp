// The kept devmode merge (devmode_merge_kept.h).
#include "settings/devmode_merge_kept.h"

#include <atomic>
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
#include "settings/item_store_internal.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr int kBuffers = 5;  // the three history levels, the base and the locked copy
BYTE *BufferOf(const WorkArea *w, int i) { return i < 3 ? w->history[i] : i == 3 ? w->baseCopy : w->lockedCopy; }

// The caller's bytes the merge may read: the size word of a header too
// short to be taken, else no more than its two sizes claim.
void CallerBytes(const BYTE *devmode, Bytes &out) {
  out.clear();
  if (!devmode) return;
  const auto *dm = reinterpret_cast<const DEVMODEW *>(devmode);
  constexpr WORD kSmallestHeader = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  const size_t n = dm->dmSize < kSmallestHeader ? offsetof(DEVMODEW, dmSize) + sizeof(WORD)
                                                 : size_t(dm->dmSize) + dm->dmDriverExtra;
  out.assign(devmode, devmode + n);
}

// What of an item row may differ between contexts of one model: its flags
// (the change marks among them) and what the settings library's loads
// change of where the item is kept. The rest is written only when the
// rows are filled, from the template's.
struct RowState {
  uint64_t flags, layout, storageClass;
  const char16_t *storageKey;
  bool operator==(const RowState &) const = default;
};

RowState RowStateOf(const ItemRuntimeDescriptor &d) { return {d.flags, d.layout, d.storageClass, d.storageKey}; }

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
  std::vector<RowState> rows;
  uint8_t marksClean = 0, marksAll = 0;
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
  const ItemRuntimeTable &t = *c->items;
  s.rows.resize(size_t(t.count));
  for (int i = 0; i < t.count; ++i) s.rows[i] = RowStateOf(t.rows[i]);
  s.marksClean = t.marksClean;
  s.marksAll = t.marksAll;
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
  if (devmode) {
    Bytes caller;
    CallerBytes(devmode, caller);
    if (caller != s.caller) return false;
  }
  const ItemRuntimeTable &t = *c->items;
  if (size_t(t.count) != s.rows.size() || t.marksClean != s.marksClean || t.marksAll != s.marksAll) return false;
  const DWORD bytes = ContextSettingsBytes(c);
  if (!SameBytes(s.settings, c->settings, bytes)) return false;
  for (int i = 0; i < kBuffers; ++i)
    if (!SameBytes(s.buffers[i], BufferOf(c->work, i), bytes)) return false;
  for (int i = 0; i < t.count; ++i)
    if (!(RowStateOf(t.rows[i]) == s.rows[i])) return false;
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
  if (after.rows.size() != stateBefore.rows.size() || !PagesConstant(c)) return false;
  // The font lists where they were, as they were.
  for (int i = 0; i < kContextFontListSlots; ++i)
    if (after.fontLists[i] != stateBefore.fontLists[i]) return false;
  // The rows as they were but for their flags.
  Bytes rows = before.rows;
  auto *r = reinterpret_cast<ItemRuntimeDescriptor *>(rows.data());
  for (size_t i = 0; i < after.rows.size(); ++i) r[i].flags = after.rows[i].flags;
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

// The rows whose flags a merge changed, with their flags after it.
struct RowFlags {
  int row;
  uint64_t flags;
};

// Puts what the kept merge left into a context that starts as it did.
void Apply(const State &before, const State &after, const std::vector<RowFlags> &changed, DriverContext *c) {
  WorkArea *w = c->work;
  std::memcpy(c->settings, after.settings.data(), after.settings.size());
  for (int i = 0; i < kBuffers; ++i)
    if (after.buffers[i] != before.buffers[i])
      std::memcpy(BufferOf(w, i), after.buffers[i].data(), after.buffers[i].size());
  ContextPlainWorkPut(w, after.plain.work);
  if (after.plain.constants != before.plain.constants)
    std::memcpy(c->constants, after.plain.constants.data(), after.plain.constants.size());
  ItemRuntimeTable &t = *c->items;
  for (const RowFlags &r : changed) t.rows[r.row].flags = r.flags;
  t.marksClean = after.marksClean;
  t.marksAll = after.marksAll;
}

struct Kept {
  State before, after;
  std::vector<RowFlags> changedRows;
  int result = 0;
  plat::ChangeStamps *stamps = nullptr;
  ~Kept() { plat::ChangeStampsFree(stamps); }
};

constexpr size_t kSlots = 4;
std::mutex gLock;
std::shared_ptr<Kept> gKept[kSlots];
size_t gNext = 0;
std::atomic<DWORD> gHits{0};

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
      Apply(kept->before, kept->after, kept->changedRows, context);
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
  CallerBytes(devmode, start.caller);
  Capture(context, start);
  Rest rest;
  CaptureRest(context, rest);
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  const int result = DmMergeWith(steps, context, devmode, flags);
  plat::ChangeStampsStop(stamps);
  made->stamps = stamps;
  made->result = result;
  // A merge that failed, that wrote, or that touched more than State
  // holds, stands for no other.
  if (result != 1 || !stamps || !plat::ChangeStampsUnchanged(stamps) || MdImageListGeneration() != start.imageGeneration ||
      context->image != start.image)
    return result;
  Capture(context, made->after);
  if (!OnlyStateChanged(context, rest, start, made->after)) return result;
  for (size_t i = 0; i < start.rows.size(); ++i)
    if (made->after.rows[i].flags != start.rows[i].flags) made->changedRows.push_back({int(i), made->after.rows[i].flags});
  Store(std::move(made));
  return result;
}

DWORD DmMergesKept() { return gHits.load(std::memory_order_relaxed); }

void DmMergeForget() {
  std::lock_guard<std::mutex> hold(gLock);
  for (auto &slot : gKept) slot.reset();
}
