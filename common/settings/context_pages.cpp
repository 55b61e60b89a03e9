// The page table of a driver context (context_pages.h).
#include "settings/context_pages.h"

#include <cstddef>
#include <cstring>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "plat/memory.h"
#include "settings/driver_context.h"

namespace {

const PageTable *Template() { return CfgGetTemplateContext()->pageTable; }

// True while a context's table header still shows the template's rows.
bool ShowsTemplate(const PageTable *table) {
  // Answers false for the template's own table, so a context that shares it is never given copied
  // rows through ContextPagesOwn.
  const PageTable *t = Template();
  return table != t && table->rows && table->rows == t->rows;
}

// Frees a copy's rows and its block of every page's controls (the first
// page with controls holds the block's address).
void FreeRows(PageTable *table) {
  auto *rows = const_cast<PageRecord *>(table->rows);
  if (!rows) return;
  for (int i = 0; i < table->count; ++i) {
    if (!rows[i].Controls) continue;
    GlobalFree(rows[i].Controls);
    break;
  }
  GlobalFree(rows);
  table->rows = nullptr;
}

// Puts a copy of the template's rows and controls into the table header.
bool CopyRows(PageTable *table) {
  // Both allocations are made before the header changes, so on failure the table still shows the
  // template's rows and stays usable.
  const PageTable *source = Template();
  auto *rows = static_cast<PageRecord *>(GlobalAlloc(GMEM_FIXED, sizeof(PageRecord) * source->count));
  if (!rows) return false;
  std::memcpy(rows, source->rows, sizeof(PageRecord) * source->count);
  SIZE_T total = 0;
  for (int i = 0; i < source->count; ++i)
    if (source->rows[i].Controls && source->rows[i].ControlCount > 0) total += SIZE_T(source->rows[i].ControlCount);
  auto *controls = total ? static_cast<ItemControl *>(GlobalAlloc(GMEM_FIXED, total * sizeof(ItemControl))) : nullptr;
  if (total && !controls) {
    GlobalFree(rows);
    return false;
  }
  for (int i = 0; i < source->count; ++i) {
    const PageRecord &s = source->rows[i];
    // The copied row still holds the template's pointer. Clearing it keeps a page without controls
    // from leading FreeRows to free memory of the template.
    rows[i].Controls = nullptr;
    if (!s.Controls || s.ControlCount <= 0) continue;
    std::memcpy(controls, s.Controls, sizeof(ItemControl) * s.ControlCount);
    rows[i].Controls = controls;
    controls += s.ControlCount;
  }
  table->rows = rows;
  return true;
}

}  // namespace

// A sharing context points at the process-wide table itself, so nothing may be written through it.
// Otherwise the context gets its own header, which borrows the template's rows until
// ContextPagesOwn copies them.
bool ContextPagesStart(DriverContext *context, bool shareTemplate) {
  const PageTable *t = Template();
  if (!t) return false;
  if (shareTemplate) {
    context->pages = const_cast<PageTable *>(t);
    return true;
  }
  auto *table = static_cast<PageTable *>(ZeroAlloc(sizeof(PageTable)));
  if (!table) return false;
  context->pages = table;
  if (t->rows && t->count > 0) *table = *t;  // the template's rows, until a copy is asked for
  return true;
}

// Call this before editing rows or controls, and read the row pointers again afterwards, since the
// copy has new addresses. Further calls return the same table without copying; null means there is
// no table or no memory for the copy.
PageTable *ContextPagesOwn(DriverContext *context) {
  PageTable *table = context ? context->pages : nullptr;
  if (!table || !ShowsTemplate(table)) return table;
  return CopyRows(table) ? table : nullptr;
}

void ContextPagesFree(DriverContext *context) {
  PageTable *table = context->pages;
  context->pages = nullptr;
  // The template's own table belongs to the process.
  if (!table || table == Template()) return;
  // Rows still borrowed from the template are left alone; only the context's header is freed then.
  if (!ShowsTemplate(table)) FreeRows(table);
  GlobalFree(table);
}

namespace {

// Lays out all page rows, then each page's controls in page order, as one flat run of bytes that
// can be compared or hashed. No table or no rows gives an empty result.
void TableBytes(const PageTable *table, std::vector<BYTE> &out) {
  out.clear();
  if (!table || !table->rows) return;
  const auto *rows = reinterpret_cast<const BYTE *>(table->rows);
  out.assign(rows, rows + sizeof(PageRecord) * size_t(table->count));
  // Control addresses differ between a copy and the template even when the contents are equal, so
  // they are zeroed in the output; the table itself is not changed.
  for (int i = 0; i < table->count; ++i)
    std::memset(out.data() + sizeof(PageRecord) * size_t(i) + offsetof(PageRecord, Controls), 0, sizeof(ItemControl *));
  for (int i = 0; i < table->count; ++i) {
    const PageRecord &row = table->rows[i];
    if (!row.Controls || row.ControlCount <= 0) continue;
    const auto *p = reinterpret_cast<const BYTE *>(row.Controls);
    out.insert(out.end(), p, p + sizeof(ItemControl) * size_t(row.ControlCount));
  }
}

}  // namespace

void ContextPagesBytes(const DriverContext *context, std::vector<BYTE> &out) { TableBytes(context->pages, out); }

bool ContextPagesShowTemplate(const DriverContext *context) {
  const PageTable *table = context->pages;
  // The count is compared too, because it sits in the context's own header and can differ while
  // the rows are still shared.
  return table && ShowsTemplate(table) && table->count == Template()->count;
}

// Uses the same layout as ContextPagesBytes, so the two results can be compared directly.
void ContextPagesTemplateBytes(std::vector<BYTE> &out) { TableBytes(Template(), out); }
