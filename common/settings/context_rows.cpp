// The item rows of a driver context (context_rows.h).
#include "settings/context_rows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/item_descriptor.h"
#include "data/template_context.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

// A context's own row of an item, as every creation starts it.
void BuildRow(const ItemDescriptor &s, ItemRuntimeDescriptor &d, ItemExtension &extension) {
  d.id = s.id;
  d.controlSymbol = s.controlSymbol;
  d.layout = s.layout;
  d.offset = s.offset;
  d.storageClass = s.storageClass;
  d.iniSection = s.iniSection;
  d.storageKey = s.storageKey;
  d.unitKind = s.unitKind;
  d.flags = s.classFlags & 0x3FF;
  d.extension = &extension;
  extension.valueMap = s.valueMap;
  extension.keyName = s.keyName;
  d.changeGroups = 0;
}

// The template's rows as every creation starts them, built once per
// process: the template is constant. Each row points at its extension here.
struct SharedRows {
  const ItemTable *source = nullptr;
  std::vector<ItemRuntimeDescriptor> rows;
  std::vector<ItemExtension> extensions;
};

const SharedRows &TemplateRows() {
  static const SharedRows built = [] {
    SharedRows b;
    b.source = CfgGetTemplateContext()->itemTable;
    if (!b.source || !b.source->rows || b.source->count <= 0) return b;
    b.rows.resize(size_t(b.source->count));
    b.extensions.resize(size_t(b.source->count));
    for (int i = 0; i < b.source->count; ++i) BuildRow(b.source->rows[i], b.rows[size_t(i)], b.extensions[size_t(i)]);
    return b;
  }();
  return built;
}

// Neither record has padding, and every field of both is written by a fill,
// so the block is not cleared first.
static_assert(sizeof(ItemRuntimeDescriptor) == 11 * 8 && sizeof(ItemExtension) == 2 * 8);
static_assert(sizeof(ItemRuntimeTable) % alignof(ItemRuntimeDescriptor) == 0);

// The context's own rows and extensions, after the table header in its
// block, each starting a cache line: a large copy runs at its full speed
// only between addresses aligned alike (a kept load's rows and extensions
// are aligned so).
constexpr SIZE_T kLine = 64;
uintptr_t LineUp(const void *p) { return (reinterpret_cast<uintptr_t>(p) + kLine - 1) / kLine * kLine; }
ItemRuntimeDescriptor *OwnRows(ItemRuntimeTable *table) {
  return reinterpret_cast<ItemRuntimeDescriptor *>(LineUp(table + 1));
}
ItemExtension *OwnExtensions(ItemRuntimeTable *table) {
  return reinterpret_cast<ItemExtension *>(LineUp(OwnRows(table) + table->count));
}

}  // namespace

ItemRuntimeTable *ContextRowsBlock(int count) {
  const SIZE_T n = count > 0 ? SIZE_T(count) : 0;
  auto *table = static_cast<ItemRuntimeTable *>(GlobalAlloc(
      GMEM_FIXED, sizeof(ItemRuntimeTable) + 2 * kLine + n * (sizeof(ItemRuntimeDescriptor) + sizeof(ItemExtension))));
  if (!table) return nullptr;
  table->count = int16_t(count);
  table->marksClean = 0;
  table->marksAll = 0;
  table->rows = OwnRows(table);
  return table;
}

ItemRuntimeDescriptor *ContextRowsBlockRows(ItemRuntimeTable *block) { return OwnRows(block); }

ItemExtension *ContextRowsBlockExtensions(ItemRuntimeTable *block) { return OwnExtensions(block); }

bool ContextRowsCreate(DriverContext *context, const ItemTable *source, bool shareUntilLoad) {
  if (!source || !source->rows || source->count <= 0) return false;
  ItemRuntimeTable *table = ContextRowsBlock(source->count);
  if (!table) return false;
  context->items = table;
  const SharedRows &shared = TemplateRows();
  if (shared.source == source && shareUntilLoad) {
    table->rows = const_cast<ItemRuntimeDescriptor *>(shared.rows.data());
    return true;
  }
  if (shared.source == source) {
    table->rows = const_cast<ItemRuntimeDescriptor *>(shared.rows.data());
    ContextRowsFill(context, nullptr, nullptr);
    return true;
  }
  ItemExtension *extensions = OwnExtensions(table);
  for (int i = 0; i < source->count; ++i) BuildRow(source->rows[i], table->rows[i], extensions[i]);
  return true;
}

bool ContextRowsShared(const DriverContext *context) {
  const ItemRuntimeTable *table = context ? context->items : nullptr;
  return table && table->rows == TemplateRows().rows.data();
}

void ContextRowsFill(DriverContext *context, const ItemRuntimeDescriptor *rows, const ItemExtension *extensions,
                     const ItemExtension *rowsPointAt) {
  if (!ContextRowsShared(context)) return;
  ItemRuntimeTable *table = context->items;
  const SharedRows &shared = TemplateRows();
  if (!rows) rows = shared.rows.data();
  if (!extensions) extensions = shared.extensions.data();
  ItemRuntimeDescriptor *own = OwnRows(table);
  ItemExtension *ownExtensions = OwnExtensions(table);
  std::memcpy(own, rows, SIZE_T(table->count) * sizeof(ItemRuntimeDescriptor));
  // A second walk over every row, needed only when they point elsewhere.
  if (rowsPointAt != ownExtensions)
    for (int i = 0; i < table->count; ++i) own[i].extension = ownExtensions + i;
  std::memcpy(ownExtensions, extensions, SIZE_T(table->count) * sizeof(ItemExtension));
  table->rows = own;
  table->marksClean = 0;  // a kept load's rows may carry marks
}

const ItemExtension *ContextRowsOwnExtensions(const DriverContext *context) {
  return OwnExtensions(context->items);
}

void ContextRowsFree(DriverContext *context) {
  GlobalFree(context->items);  // the rows and extensions are in its block
  context->items = nullptr;
}

#ifndef NDEBUG
namespace {

// True when a word-aligned word of the bytes holds an address in [from, to).
bool HoldsAddressIn(const void *bytes, size_t size, uintptr_t from, uintptr_t to) {
  const auto *p = static_cast<const BYTE *>(bytes);
  for (size_t at = 0; bytes && at + sizeof(uintptr_t) <= size; at += alignof(uintptr_t)) {
    uintptr_t word;
    std::memcpy(&word, p + at, sizeof word);
    if (word >= from && word < to) return true;
  }
  return false;
}

[[noreturn]] void Stop(const char *what) {
  std::fprintf(stderr, "driver context: %s before the load\n", what);
  std::abort();
}

}  // namespace

void ContextRowsCheckUntouched(const DriverContext *context) {
  if (!ContextRowsShared(context)) return;
  const SharedRows &shared = TemplateRows();
  for (size_t i = 0; i < shared.rows.size(); ++i) {
    ItemRuntimeDescriptor row;
    ItemExtension extension;
    BuildRow(shared.source->rows[i], row, extension);
    row.extension = const_cast<ItemExtension *>(&shared.extensions[i]);
    if (std::memcmp(&row, &shared.rows[i], sizeof row) != 0 ||
        std::memcmp(&extension, &shared.extensions[i], sizeof extension) != 0)
      Stop("an item row or a settings buffer was written");
  }
  // No address inside the image may outlive the time the table shows it.
  const auto ranges = {
      std::pair{uintptr_t(shared.rows.data()), uintptr_t(shared.rows.data() + shared.rows.size())},
      std::pair{uintptr_t(shared.extensions.data()), uintptr_t(shared.extensions.data() + shared.extensions.size())}};
  for (const auto &[from, to] : ranges) {
    bool kept = HoldsAddressIn(context, sizeof *context, from, to);
    if (const WorkArea *w = context->work) {
      kept = kept || HoldsAddressIn(w, sizeof *w, from, to) ||
             (w->ui && HoldsAddressIn(w->ui, GlobalSize(w->ui), from, to));
      for (DWORD i = 0; !kept && w->hookModules && i < w->hookModuleCount; ++i)
        kept = HoldsAddressIn(w->hookModules[i].state, size_t(w->hookModules[i].stateSize), from, to);
    }
    if (kept) Stop("the address of an item row was kept");
  }
}
#endif
