// The page table of a driver context (context_pages.h).
#include "settings/context_pages.h"

#include <cstddef>
#include <cstring>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "plat/memory.h"
#include "settings/driver_context.h"

namespace {

// The header through which a context shows the template's pages until it
// needs a copy: its address tells such a context from one that shares the
// template's table for good, and from one with a copy of its own.
const PageTable *TemplateView() {
  static const PageTable view = [] {
    const PageTable *t = CfgGetTemplateContext()->pageTable;
    return t ? *t : PageTable{};
  }();
  return &view;
}

bool Borrowed(const PageTable *table) {
  return table == TemplateView() || table == CfgGetTemplateContext()->pageTable;
}

void FreeTable(PageTable *table) {
  if (!table || Borrowed(table)) return;
  if (table->rows) {
    auto *rows = const_cast<PageRecord *>(table->rows);
    for (int i = 0; i < table->count; ++i) {
      if (!rows[i].Controls) continue;
      GlobalFree(rows[i].Controls);  // the block of every page's controls
      break;
    }
    GlobalFree(rows);
  }
  GlobalFree(table);
}

// A copy of `source` with rows and controls of its own, or null.
PageTable *CopyTable(const PageTable *source) {
  auto *table = static_cast<PageTable *>(ZeroAlloc(sizeof(PageTable)));
  if (!table) return nullptr;
  if (!source->rows || source->count <= 0) return table;
  auto *rows = static_cast<PageRecord *>(GlobalAlloc(GMEM_FIXED, sizeof(PageRecord) * source->count));
  if (!rows) {
    GlobalFree(table);
    return nullptr;
  }
  std::memcpy(rows, source->rows, sizeof(PageRecord) * source->count);
  table->rows = rows;
  table->count = source->count;
  // Every page's controls in one block, in page order; the first page with
  // controls holds the block's address.
  SIZE_T total = 0;
  for (int i = 0; i < source->count; ++i)
    if (source->rows[i].Controls && source->rows[i].ControlCount > 0) total += SIZE_T(source->rows[i].ControlCount);
  auto *controls = total ? static_cast<ItemControl *>(GlobalAlloc(GMEM_FIXED, total * sizeof(ItemControl))) : nullptr;
  for (int i = 0; i < source->count; ++i) {
    const PageRecord &s = source->rows[i];
    rows[i].Controls = nullptr;
    if (!s.Controls || s.ControlCount <= 0 || !controls) continue;
    std::memcpy(controls, s.Controls, sizeof(ItemControl) * s.ControlCount);
    rows[i].Controls = controls;
    controls += s.ControlCount;
  }
  if (total != 0 && !controls) {
    FreeTable(table);
    return nullptr;
  }
  return table;
}

}  // namespace

bool ContextPagesStart(DriverContext *context, bool shareTemplate) {
  const PageTable *t = CfgGetTemplateContext()->pageTable;
  if (!t) return false;
  context->pages = const_cast<PageTable *>(shareTemplate ? t : TemplateView());
  return true;
}

PageTable *ContextPagesOwn(DriverContext *context) {
  if (!context || context->pages != TemplateView()) return context ? context->pages : nullptr;
  PageTable *copy = CopyTable(CfgGetTemplateContext()->pageTable);
  if (copy) context->pages = copy;
  return copy;
}

void ContextPagesFree(DriverContext *context) {
  FreeTable(context->pages);
  context->pages = nullptr;
}

void ContextPagesBytes(const DriverContext *context, std::vector<BYTE> &out) {
  out.clear();
  const PageTable *table = context->pages;
  if (!table || !table->rows) return;
  const auto *rows = reinterpret_cast<const BYTE *>(table->rows);
  out.assign(rows, rows + sizeof(PageRecord) * size_t(table->count));
  for (int i = 0; i < table->count; ++i)
    std::memset(out.data() + sizeof(PageRecord) * size_t(i) + offsetof(PageRecord, Controls), 0, sizeof(ItemControl *));
  for (int i = 0; i < table->count; ++i) {
    const PageRecord &row = table->rows[i];
    if (!row.Controls || row.ControlCount <= 0) continue;
    const auto *p = reinterpret_cast<const BYTE *>(row.Controls);
    out.insert(out.end(), p, p + sizeof(ItemControl) * size_t(row.ControlCount));
  }
}
