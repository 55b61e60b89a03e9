// Kept load passes of new contexts (context_snapshot.h).
#include "settings/context_snapshot.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/model_image_cache.h"
#include "plat/change_stamps.h"
#include "plat/memory.h"
#include "settings/context_pages.h"
#include "settings/context_rows.h"
#include "settings/driver_context.h"
#include "settings/item_store_internal.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"

namespace {

using Bytes = std::vector<BYTE>;

// A copy of a context's item rows and extensions, in a block laid out as a
// context's own (context_rows.h): each part starts a cache line, as a large
// copy into a context runs at its full speed only between addresses aligned
// alike, and the block is of the size a context's table takes.
struct RowsCopy {
  struct Free {
    void operator()(ItemRuntimeTable *block) const { GlobalFree(block); }
  };
  std::unique_ptr<ItemRuntimeTable, Free> block;
};

// Fields of the work area that hold addresses (or a handle): they differ in
// every context, so they are left out of the comparison and kept as the
// new context has them.
struct Span {
  size_t offset;
  size_t size;
};
#define WORK_SPAN(field) Span{offsetof(WorkArea, field), sizeof(WorkArea::field)}
constexpr Span kWorkAddresses[] = {
    WORK_SPAN(history),     WORK_SPAN(baseCopy),       WORK_SPAN(lockedCopy),
    WORK_SPAN(fontLists),   WORK_SPAN(hookModules),    WORK_SPAN(savedSlots),
    WORK_SPAN(chapterTable), WORK_SPAN(condDescriptors), WORK_SPAN(evalStack),
    WORK_SPAN(driverDirectoryPrinter), WORK_SPAN(loadRowsTable), WORK_SPAN(apiState), WORK_SPAN(jobControl),
    WORK_SPAN(ui),          WORK_SPAN(memo),           WORK_SPAN(persistKept),
};
#undef WORK_SPAN
// The copies below walk the spans in field order.
static_assert([] {
  for (size_t i = 1; i < std::size(kWorkAddresses); ++i)
    if (kWorkAddresses[i].offset < kWorkAddresses[i - 1].offset + kWorkAddresses[i - 1].size) return false;
  return true;
}());

constexpr int kBuffers = 5;  // the three history levels, the base and the locked copy
BYTE *BufferOf(WorkArea *w, int i) { return i < 3 ? w->history[i] : i == 3 ? w->baseCopy : w->lockedCopy; }

bool AllZero(const BYTE *p, size_t size) { return size == 0 || (p[0] == 0 && std::memcmp(p, p + 1, size - 1) == 0); }

// A settings buffer as bytes; empty when it is all zero, as every buffer of
// a new context starts.
void BufferBytes(const BYTE *b, size_t size, Bytes &out) {
  if (AllZero(b, size)) out.clear();
  else out.assign(b, b + size);
}

// The work area as bytes, its addresses cleared.
void WorkPlain(const WorkArea *w, Bytes &out) {
  const auto *p = reinterpret_cast<const BYTE *>(w);
  out.assign(p, p + sizeof(WorkArea));
  for (const Span &s : kWorkAddresses) std::memset(out.data() + s.offset, 0, s.size);
  // The font-list references are plain numbers; only the lists are memory.
  for (int i = 0; i < kContextFontListSlots; ++i)
    std::memcpy(out.data() + offsetof(WorkArea, fontLists) + i * sizeof(ContextFontList), &w->fontLists[i].ref,
                sizeof(DWORD));
}

// WorkPlain(w) == plain, without building it.
bool WorkPlainMatches(const WorkArea *w, const Bytes &plain) {
  if (plain.size() != sizeof(WorkArea)) return false;
  const auto *p = reinterpret_cast<const BYTE *>(w);
  size_t at = 0;
  for (const Span &s : kWorkAddresses) {
    if (std::memcmp(p + at, plain.data() + at, s.offset - at) != 0) return false;
    at = s.offset + s.size;
  }
  if (std::memcmp(p + at, plain.data() + at, sizeof(WorkArea) - at) != 0) return false;
  for (int i = 0; i < kContextFontListSlots; ++i) {
    DWORD ref;
    std::memcpy(&ref, plain.data() + offsetof(WorkArea, fontLists) + i * sizeof(ContextFontList), sizeof ref);
    if (w->fontLists[i].ref != ref) return false;
  }
  return true;
}

bool WorkPlainEqual(const WorkArea *w, const Bytes &plain) {
  if (!WorkPlainMatches(w, plain)) return false;
  for (const ContextFontList &f : w->fontLists)
    if (f.list) return false;
  return true;
}

// Puts plain bytes of a work area (WorkPlain) into one, its addresses as
// they are.
void WorkPlainPut(WorkArea *w, const Bytes &plain) {
  auto *raw = reinterpret_cast<BYTE *>(w);
  size_t at = 0;
  for (const Span &s : kWorkAddresses) {
    std::memcpy(raw + at, plain.data() + at, s.offset - at);
    at = s.offset + s.size;
  }
  std::memcpy(raw + at, plain.data() + at, sizeof(WorkArea) - at);
  for (int i = 0; i < kContextFontListSlots; ++i)
    std::memcpy(&w->fontLists[i].ref, plain.data() + offsetof(WorkArea, fontLists) + i * sizeof(ContextFontList),
                sizeof(DWORD));
}

// Item rows and extensions as bytes, each copied once. The rows keep their
// extension addresses; `pointAt` gets where they point when row i points at
// its extension i there (else null). False without memory.
bool RowsBytes(const ItemRuntimeTable *t, RowsCopy &out, const ItemExtension *&pointAt) {
  const size_t n = size_t(t->count);
  out.block.reset(ContextRowsBlock(t->count));
  if (!out.block) return false;
  std::memcpy(ContextRowsBlockRows(out.block.get()), t->rows, n * sizeof(ItemRuntimeDescriptor));
  auto *to = reinterpret_cast<BYTE *>(ContextRowsBlockExtensions(out.block.get()));
  pointAt = n ? t->rows[0].extension : nullptr;
  for (size_t i = 0; pointAt && i < n; ++i)
    if (t->rows[i].extension != pointAt + i) pointAt = nullptr;
  if (pointAt) {
    std::memcpy(to, pointAt, n * sizeof(ItemExtension));
    return true;
  }
  for (size_t i = 0; i < n; ++i) std::memcpy(to + i * sizeof(ItemExtension), t->rows[i].extension, sizeof(ItemExtension));
  return true;
}

// The setting-hook rows (their state addresses cleared) and every state.
void HooksPlain(const WorkArea *w, Bytes &out) {
  out.clear();
  for (DWORD i = 0; i < w->hookModuleCount; ++i) {
    HookModule row = w->hookModules[i];
    const auto *state = static_cast<const BYTE *>(row.state);
    row.state = nullptr;
    const auto *p = reinterpret_cast<const BYTE *>(&row);
    out.insert(out.end(), p, p + sizeof row);
    if (state) out.insert(out.end(), state, state + row.stateSize);
  }
}

// HooksPlain(w) == plain, without building it.
bool HooksPlainEqual(const WorkArea *w, const Bytes &plain) {
  size_t at = 0;
  for (DWORD i = 0; i < w->hookModuleCount; ++i) {
    HookModule row = w->hookModules[i];
    const auto *state = static_cast<const BYTE *>(row.state);
    row.state = nullptr;
    if (plain.size() - at < sizeof row || std::memcmp(plain.data() + at, &row, sizeof row) != 0) return false;
    at += sizeof row;
    if (!state) continue;
    if (plain.size() - at < row.stateSize || std::memcmp(plain.data() + at, state, row.stateSize) != 0) return false;
    at += row.stateSize;
  }
  return at == plain.size();
}

// The context's own fields that no load may change, addresses cleared.
DriverContext ContextPlain(const DriverContext *c) {
  DriverContext plain = *c;
  plain.printer = plain.printer2 = nullptr;
  plain.items = nullptr;
  plain.pages = nullptr;
  plain.constants = nullptr;
  plain.settings = nullptr;
  plain.work = nullptr;
  plain.resourceLibrary = plain.resourceLibrary2 = nullptr;  // loaded when first asked for
  plain.image = nullptr;  // listed for the process; kept apart
  return plain;
}

struct Start {
  std::string printerKey, printer2Key;
  bool sameHandle = false;
  WORD creationMode = 0;
  const ContextBuildSteps *steps = nullptr;
  const SettingsVariants *variants = nullptr;
  DriverContext plain{};
  int rowCount = 0;
  Bytes constants, work, hooks;
  DWORD bufferBytes = 0;
  Bytes buffers[kBuffers];  // empty: all zero
  Bytes record;  // the deliverable's own record, when plain (empty: none)
};

struct Kept {
  Start start;
  plat::ChangeStamps *stamps = nullptr;
  // The model image the load took from the process list, listed while the
  // list's count stays.
  const ModelImage *image = nullptr;
  uint64_t imageGeneration = 0;
  // What the load left.
  Bytes settings, constants, work;
  RowsCopy rows;
  // Where the rows' extension addresses point (the extensions of the context
  // the load ran in), or null: a context whose own extensions are there
  // takes the addresses as they are.
  const ItemExtension *extensionsAt = nullptr;
  Bytes buffers[kBuffers];
  Bytes record;  // the deliverable's own record as the load left it
  Bytes fontLists[kContextFontListSlots];
  bool fontListHeld[kContextFontListSlots] = {};
  int condRows[std::size(WorkArea{}.condDescriptors)];  // -1: none
  int directoryPrinter = 0;  // 0 none, 1 the printer, 2 the second handle
  ~Kept() { plat::ChangeStampsFree(stamps); }
};

constexpr size_t kSlots = 4;
std::mutex g_lock;
std::shared_ptr<Kept> g_kept[kSlots];
size_t g_next = 0;
std::atomic<DWORD> g_hits{0};

// The deliverable's own record, as bytes, when it holds no address.
bool RecordPlain(const DriverContext *c, const ContextBuildSteps *steps) {
  return !c->work->ui || (steps && steps->ownRecordPlain && steps->ownRecordPlain(c));
}

void RecordBytes(const WorkArea *w, Bytes &out) {
  out.clear();
  if (!w->ui) return;
  const auto *p = reinterpret_cast<const BYTE *>(w->ui);
  out.assign(p, p + GlobalSize(w->ui));
}

bool RecordEqual(const WorkArea *w, const Bytes &record) {
  if (!w->ui) return record.empty();
  return GlobalSize(w->ui) == record.size() && std::memcmp(w->ui, record.data(), record.size()) == 0;
}

// A context whose state the kept loads cannot stand for.
bool Keepable(const DriverContext *c, const ContextBuildSteps *steps) {
  const WorkArea *w = c->work;
  if (!w || !c->items || !c->items->rows || !c->constants || c->settings || c->image || w->evalStack) return false;
  if (!RecordPlain(c, steps)) return false;
  if (w->apiState || w->chapterTable || w->jobControl.module || w->jobControl.connection) return false;
  for (SavedSlot *s : w->savedSlots)
    if (s) return false;
  for (const ContextFontList &f : w->fontLists)
    if (f.list) return false;
  for (int i = 0; i < kBuffers; ++i)
    if (!BufferOf(const_cast<WorkArea *>(w), i)) return false;
  return true;
}

void Capture(const DriverContext *c, WORD creationMode, const ContextBuildSteps *steps, Start &s) {
  s.printerKey = plat::PrinterHandleKey(c->printer);
  s.printer2Key = plat::PrinterHandleKey(c->printer2);
  s.sameHandle = c->printer == c->printer2;
  s.creationMode = creationMode;
  s.steps = steps;
  s.variants = &SettingsVariantsGet();
  s.plain = ContextPlain(c);
  s.rowCount = c->items->count;
  const auto *k = reinterpret_cast<const BYTE *>(c->constants);
  s.constants.assign(k, k + sizeof(ModelConstants));
  WorkPlain(c->work, s.work);
  HooksPlain(c->work, s.hooks);
  s.bufferBytes = c->work->settingsBytes;
  for (int i = 0; i < kBuffers; ++i) BufferBytes(BufferOf(c->work, i), s.bufferBytes, s.buffers[i]);
  RecordBytes(c->work, s.record);
}

bool Matches(const Start &s, const DriverContext *c, WORD creationMode, const ContextBuildSteps *steps) {
  if (s.creationMode != creationMode || s.steps != steps || s.variants != &SettingsVariantsGet() ||
      s.sameHandle != (c->printer == c->printer2))
    return false;
  const DriverContext plain = ContextPlain(c);
  if (std::memcmp(&plain, &s.plain, sizeof plain) != 0) return false;
  if (std::memcmp(c->constants, s.constants.data(), sizeof(ModelConstants)) != 0) return false;
  if (!WorkPlainEqual(c->work, s.work)) return false;
  // The item rows and the settings buffers need no comparing: nothing
  // writes them before the load (driver_context.cpp checks that in debug
  // builds), so every creation starts them as the kept one did.
  if (s.rowCount != c->items->count) return false;
  if (s.bufferBytes != c->work->settingsBytes) return false;
  if (!HooksPlainEqual(c->work, s.hooks)) return false;
  if (!RecordEqual(c->work, s.record)) return false;
  const std::string key = plat::PrinterHandleKey(c->printer);
  if (s.printerKey != key) return false;
  // One handle for both (sameHandle was compared): one key.
  return s.sameHandle ? s.printer2Key == key : s.printer2Key == plat::PrinterHandleKey(c->printer2);
}

// What the load left, when a later context can take it as bytes.
// `pagesBefore` holds the pages before the load, unless they showed the
// template's then (`pagesShowedTemplate`).
std::shared_ptr<Kept> Keep(Start &&start, const DriverContext *c, bool pagesShowedTemplate, Bytes &pagesBefore) {
  const WorkArea *w = c->work;
  if (!c->settings) return nullptr;
  auto kept = std::make_shared<Kept>();
  kept->start = std::move(start);
  const Start &s = kept->start;
  // The context's own fields, the hooks and the pages as they were.
  DriverContext plain = ContextPlain(c);
  if (std::memcmp(&plain, &s.plain, sizeof plain) != 0) return nullptr;
  Bytes hooks;
  HooksPlain(w, hooks);
  if (hooks != s.hooks) return nullptr;
  if (!pagesShowedTemplate || !ContextPagesShowTemplate(c)) {
    if (pagesShowedTemplate) ContextPagesTemplateBytes(pagesBefore);
    Bytes pages;
    ContextPagesBytes(c, pages);
    if (pages != pagesBefore) return nullptr;
  }
  // No memory of its own taken by the load (the addresses as they were);
  // the deliverable's record, made before the load, still plain.
  if (!RecordPlain(c, s.steps) || (w->ui != nullptr) != !s.record.empty()) return nullptr;
  if (w->apiState || w->chapterTable || w->jobControl.module || w->jobControl.connection) return nullptr;
  for (SavedSlot *slot : w->savedSlots)
    if (slot) return nullptr;
  // Font lists are plain records read from the printer's data.
  for (int i = 0; i < kContextFontListSlots; ++i) {
    const ContextFontList &f = w->fontLists[i];
    if (!f.list) continue;
    const auto *p = static_cast<const BYTE *>(f.list);
    kept->fontLists[i].assign(p, p + GlobalSize(f.list));
    kept->fontListHeld[i] = true;
  }
  for (size_t i = 0; i < std::size(w->condDescriptors); ++i) {
    const ItemRuntimeDescriptor *d = w->condDescriptors[i];
    kept->condRows[i] = -1;
    if (!d) continue;
    const uintptr_t at = uintptr_t(d), first = uintptr_t(c->items->rows);
    if (at < first || at >= first + size_t(c->items->count) * sizeof(ItemRuntimeDescriptor)) return nullptr;
    kept->condRows[i] = int((at - first) / sizeof(ItemRuntimeDescriptor));
  }
  if (w->driverDirectoryPrinter == nullptr) kept->directoryPrinter = 0;
  else if (w->driverDirectoryPrinter == c->printer) kept->directoryPrinter = 1;
  else if (w->driverDirectoryPrinter == c->printer2) kept->directoryPrinter = 2;
  else return nullptr;
  kept->settings.assign(c->settings, c->settings + ContextSettingsBytes(c));
  RecordBytes(w, kept->record);
  if (!RowsBytes(c->items, kept->rows, kept->extensionsAt)) return nullptr;
  const auto *k = reinterpret_cast<const BYTE *>(c->constants);
  kept->constants.assign(k, k + sizeof(ModelConstants));
  WorkPlain(w, kept->work);
  // What the load left as it found it is not copied again: an empty copy
  // stands for "as the context starts". The rows are always kept whole: a
  // new context fills its rows from them in place of the template's.
  if (kept->constants == s.constants) kept->constants.clear();
  for (int i = 0; i < kBuffers; ++i) {
    const BYTE *b = BufferOf(const_cast<WorkArea *>(w), i);
    const Bytes &before = s.buffers[i];
    const bool same = before.empty() ? AllZero(b, w->settingsBytes)
                                     : std::memcmp(b, before.data(), w->settingsBytes) == 0;
    if (!same) kept->buffers[i].assign(b, b + w->settingsBytes);
  }
  return kept;
}

// Puts what the kept load left into a context that starts as it did.
bool Apply(const Kept &kept, DriverContext *c) {
  WorkArea *w = c->work;
  auto *settings = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, kept.settings.size()));  // written whole below
  if (!settings) return false;
  std::memcpy(settings, kept.settings.data(), kept.settings.size());
  c->settings = settings;
  // The sizes were compared with the context's table (Matches).
  ContextRowsFill(c, ContextRowsBlockRows(kept.rows.block.get()), ContextRowsBlockExtensions(kept.rows.block.get()),
                  kept.extensionsAt);
  ItemRuntimeDescriptor *rows = c->items->rows;
  if (!kept.constants.empty()) std::memcpy(c->constants, kept.constants.data(), sizeof(ModelConstants));
  // The plain fields of the work area as the load left them, its addresses
  // as this context has them.
  WorkPlainPut(w, kept.work);
  for (size_t i = 0; i < std::size(w->condDescriptors); ++i)
    w->condDescriptors[i] = kept.condRows[i] < 0 ? nullptr : rows + kept.condRows[i];
  w->driverDirectoryPrinter = kept.directoryPrinter == 1 ? c->printer : kept.directoryPrinter == 2 ? c->printer2 : nullptr;
  for (int i = 0; i < kBuffers; ++i)
    if (!kept.buffers[i].empty()) std::memcpy(BufferOf(w, i), kept.buffers[i].data(), kept.buffers[i].size());
  // The record's start was compared whole, so it has the kept one's size.
  if (!kept.record.empty()) std::memcpy(w->ui, kept.record.data(), kept.record.size());
  for (int i = 0; i < kContextFontListSlots; ++i) {
    if (!kept.fontListHeld[i]) continue;
    void *list = GlobalAlloc(GPTR, kept.fontLists[i].size());
    if (!list) return false;  // the context is freed with what it holds
    std::memcpy(list, kept.fontLists[i].data(), kept.fontLists[i].size());
    w->fontLists[i].list = list;
  }
  return true;
}

std::shared_ptr<Kept> Find(const DriverContext *c, WORD creationMode, const ContextBuildSteps *steps) {
  std::shared_ptr<Kept> candidates[kSlots];
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < kSlots; ++i) candidates[i] = g_kept[i];
  }
  for (auto &k : candidates)
    if (k && Matches(k->start, c, creationMode, steps)) return k;
  return nullptr;
}

void Forget(const std::shared_ptr<Kept> &k) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto &slot : g_kept)
    if (slot == k) slot.reset();
}

void Store(std::shared_ptr<Kept> k) {
  std::lock_guard<std::mutex> hold(g_lock);
  // One kept load per starting state: a newer one replaces it.
  for (auto &slot : g_kept) {
    if (slot && slot->start.printerKey == k->start.printerKey && slot->start.creationMode == k->start.creationMode &&
        slot->start.steps == k->start.steps && slot->start.work == k->start.work) {
      slot = std::move(k);
      return;
    }
  }
  g_kept[g_next] = std::move(k);
  g_next = (g_next + 1) % kSlots;
}

}  // namespace

int ContextSnapshotTake(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps) {
  if (!Keepable(context, steps)) return 0;
  std::shared_ptr<Kept> k = Find(context, creationMode, steps);
  if (!k) return 0;
  if (k->imageGeneration != MdImageListGeneration() || !plat::ChangeStampsUnchanged(k->stamps)) {
    Forget(k);  // what it read has changed: it never holds again
    return 0;
  }
  // The data file the spooler names is as it was: its image is the listed
  // one. The evaluator stack is the context's own.
  context->image = k->image;
  if (MdEvalStackInit(context) != 0 || !Apply(*k, context)) return -1;
  g_hits.fetch_add(1, std::memory_order_relaxed);
  return 1;
}

bool ContextSnapshotLoad(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps,
                         bool (*prepare)(DriverContext *context),
                         bool (*load)(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps)) {
  const bool keepable = Keepable(context, steps);
  const uint64_t imageGeneration = MdImageListGeneration();
  Start start;
  Bytes pagesBefore;
  bool pagesShowedTemplate = false;
  if (keepable) {
    Capture(context, creationMode, steps, start);
    pagesShowedTemplate = ContextPagesShowTemplate(context);
    if (!pagesShowedTemplate) ContextPagesBytes(context, pagesBefore);
  }
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  const bool loaded = prepare(context) && load(context, creationMode, steps);
  plat::ChangeStampsStop(stamps);
  std::shared_ptr<Kept> kept;
  if (loaded && keepable && stamps && MdImageListGeneration() == imageGeneration)
    kept = Keep(std::move(start), context, pagesShowedTemplate, pagesBefore);
  // Kept whatever its recording says: one that vouches for nothing fails
  // its first check and is dropped then, at no cost to this creation.
  if (kept) {
    kept->stamps = stamps;
    kept->image = context->image;
    kept->imageGeneration = imageGeneration;
    Store(std::move(kept));
  } else {
    plat::ChangeStampsFree(stamps);
  }
  return loaded;
}

void ContextSnapshotForgetAll() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto &slot : g_kept) slot.reset();
}

DWORD ContextSnapshotHits() { return g_hits.load(std::memory_order_relaxed); }

void ContextPlainStateOf(const DriverContext *context, ContextPlainState &out) {
  const DriverContext plain = ContextPlain(context);
  const auto *p = reinterpret_cast<const BYTE *>(&plain);
  out.context.assign(p, p + sizeof plain);
  WorkPlain(context->work, out.work);
  HooksPlain(context->work, out.hooks);
  const auto *k = reinterpret_cast<const BYTE *>(context->constants);
  if (k) out.constants.assign(k, k + sizeof(ModelConstants));
  else out.constants.clear();
}

void ContextPlainWorkPut(WorkArea *work, const std::vector<BYTE> &plain) { WorkPlainPut(work, plain); }

bool ContextPlainStateMatches(const DriverContext *context, const ContextPlainState &state) {
  const DriverContext plain = ContextPlain(context);
  if (state.context.size() != sizeof plain || std::memcmp(&plain, state.context.data(), sizeof plain) != 0) return false;
  if (!WorkPlainMatches(context->work, state.work) || !HooksPlainEqual(context->work, state.hooks)) return false;
  if (!context->constants) return state.constants.empty();
  return state.constants.size() == sizeof(ModelConstants) &&
         std::memcmp(context->constants, state.constants.data(), sizeof(ModelConstants)) == 0;
}
