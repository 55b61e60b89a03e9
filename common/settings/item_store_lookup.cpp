// Lookups of items, controls, option values, messages and pages by number
// and by name in the model database and the context's own tables.
#include <cstring>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "settings/context_memo.h"
#include "settings/context_pages.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// A context without a message table of its own falls back to the template's as well.
const MessageTable *Messages(DriverContext *context) {
  if (context && context->messages) return context->messages;
  return CfgGetTemplateContext()->messageTable;
}

// Unlike Messages, a context whose page table is null gets null here, not the template's pages.
const PageTable *Pages(DriverContext *context) {
  return context ? context->pages : CfgGetTemplateContext()->pageTable;
}

// A missing name matches nothing, not even another missing name. The comparison is exact,
// including case.
bool SameName(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

const OptionValueRow *FindOption(const OptionValueTable *table, WORD itemId, WORD valueIndex) {
  if (!table || !table->rows || table->count <= 0) return nullptr;
  // The index holds 1-based row numbers, so 0 can mean that no row uses the option: an entry of 12
  // leads to rows[11]. If that row belongs to another item, the scan below looks for the right
  // pair.
  if (table->byOption && valueIndex < table->byOptionCount) {
    // The first row of the option number; only when another item also uses
    // the number is the plain search needed.
    const uint16_t first = table->byOption[valueIndex];
    if (first == 0) return nullptr;
    if (table->rows[first - 1].itemId == itemId) return &table->rows[first - 1];
  } else if (table->byOption) {
    // With an index present, a number beyond its end has no row, so the scan is spared. Adding
    // option rows therefore means extending the index too.
    return nullptr;
  }
  for (int i = 0; i < table->count; ++i) {
    const OptionValueRow &row = table->rows[i];
    if (row.itemId == itemId && uint16_t(row.valueIndex) == valueIndex) return &row;
  }
  return nullptr;
}

const OptionValueRow *FindOptionByName(const OptionValueTable *table, LPCSTR name) {
  if (!table || !table->rows) return nullptr;
  for (int i = 0; i < table->count; ++i) {
    if (SameName(table->rows[i].name, name)) return &table->rows[i];
  }
  return nullptr;
}

// Returns the first control that the predicate accepts. Without a page it calls itself once for
// each page in table order, so a control found on several pages is answered from the earliest one.
// The inner calls have a page, so the recursion stops at one level.
template <typename Match>
const ItemControl *FindControl(DriverContext *context, const PageRecord *page, Match match) {
  if (page) {
    if (!page->Controls) return nullptr;
    for (int i = 0; i < page->ControlCount; ++i) {
      if (match(page->Controls[i])) return &page->Controls[i];
    }
    return nullptr;
  }
  const PageTable *pages = Pages(context);
  if (!pages || !pages->rows) return nullptr;
  for (int p = 0; p < pages->count; ++p) {
    if (const ItemControl *found = FindControl(context, &pages->rows[p], match)) return found;
  }
  return nullptr;
}

// The memo's finds when they were made from the context's table as it
// stands, else emptied and keyed to it.
ControlFindMemo *ControlFinds(DriverContext *context) {
  const PageTable *pages = context->pages;
  if (!pages || !pages->rows) return nullptr;
  ContextMemo *memo = ContextMemoOf(context);
  if (!memo) return nullptr;
  ControlFindMemo &m = memo->controlFinds;
  // The key is the table's address, its rows' address and the page count. Another table drops all
  // remembered pointers, which would otherwise lead into the old rows; a change made inside the
  // same rows is not noticed.
  if (m.table == pages && m.rows == pages->rows && m.pageCount == pages->count) return &m;
  // Zeroing resets the fill count and the replacement counter together with the entries.
  std::memset(&m, 0, sizeof m);
  m.table = pages;
  m.rows = pages->rows;
  m.pageCount = pages->count;
  return &m;
}

}  // namespace

// The items' own control symbols are searched first. Only if none matches does the named control
// table supply an item id, where 0 means the control has no item.
ItemRuntimeDescriptor *ItemFindByControlId(DriverContext *context, WORD controlSymbol) {
  // Symbol 0 stands for "no control" and names none.
  if (!context || !context->items || !context->items->rows || controlSymbol == 0) return nullptr;
  for (int i = 0; i < context->items->count; ++i) {
    if (uint16_t(context->items->rows[i].controlSymbol) == controlSymbol) return &context->items->rows[i];
  }
  const NamedControlRow *row = ControlFindById(controlSymbol);
  return row && row->itemId ? ItemFindDescriptor(context, row->itemId) : nullptr;
}

const NamedControlRow *ControlFindById(WORD symbol) {
  const NamedControlTable *table = CfgGetTemplateContext()->namedControlTable;
  if (!table || !table->rows) return nullptr;
  for (int i = 0; i < table->count; ++i) {
    if (table->rows[i].symbol == symbol) return &table->rows[i];
  }
  return nullptr;
}

const NamedControlRow *ControlFindByName(LPCSTR name) {
  const NamedControlTable *table = CfgGetTemplateContext()->namedControlTable;
  if (!name || !table || !table->rows) return nullptr;
  for (int i = 0; i < table->count; ++i) {
    if (SameName(table->rows[i].name, name)) return &table->rows[i];
  }
  return nullptr;
}

const OptionValueRow *OptionValueFind(WORD itemId, WORD valueIndex) {
  const TemplateContext *t = CfgGetTemplateContext();
  // The first table wins when both hold the same pair of item and option.
  if (const OptionValueRow *row = FindOption(t->optionValueTable1, itemId, valueIndex)) return row;
  return FindOption(t->optionValueTable2, itemId, valueIndex);
}

const OptionValueRow *OptionValueFindByName(LPCSTR name) {
  if (!name) return nullptr;
  const TemplateContext *t = CfgGetTemplateContext();
  if (const OptionValueRow *row = FindOptionByName(t->optionValueTable1, name)) return row;
  return FindOptionByName(t->optionValueTable2, name);
}

// A table without rows counts as empty, so a loop up to this count agrees with what MessageAt
// accepts.
int MessageCount(DriverContext *context) {
  const MessageTable *table = Messages(context);
  return table && table->rows ? table->count : 0;
}

const MessageRow *MessageAt(DriverContext *context, int index) {
  const MessageTable *table = Messages(context);
  if (!table || !table->rows || index < 0 || index >= table->count) return nullptr;
  return &table->rows[index];
}

const MessageRow *MessageFindById(DriverContext *context, WORD symbol) {
  const MessageTable *table = Messages(context);
  if (!table || !table->rows) return nullptr;
  for (int i = 0; i < table->count; ++i) {
    if (table->rows[i].symbol == symbol) return &table->rows[i];
  }
  return nullptr;
}

const MessageRow *MessageFindByName(DriverContext *context, LPCSTR name) {
  const MessageTable *table = Messages(context);
  if (!name || !table || !table->rows) return nullptr;
  for (int i = 0; i < table->count; ++i) {
    if (SameName(table->rows[i].name, name)) return &table->rows[i];
  }
  return nullptr;
}

// Tests the context's table before asking for the own copy, then tests the copy again because that
// call may yield nothing. Use GroupFindByName for reading only: it returns a const page and asks
// for no copy.
PageRecord *GroupFind(DriverContext *context, WORD pageId) {
  if (!context || !context->pages || !context->pages->rows) return nullptr;
  // The page is handed out to be changed: from the context's own copy.
  const PageTable *pages = ContextPagesOwn(context);
  if (!pages || !pages->rows) return nullptr;
  // The cast is acceptable only because these rows are the context's own; shared rows must not be
  // handed out for writing.
  PageRecord *rows = const_cast<PageRecord *>(pages->rows);
  for (int i = 0; i < pages->count; ++i) {
    if (rows[i].PageId == pageId) return &rows[i];
  }
  return nullptr;
}

const PageRecord *GroupFindByName(DriverContext *context, LPCSTR name) {
  const PageTable *pages = Pages(context);
  if (!name || !pages || !pages->rows) return nullptr;
  for (int i = 0; i < pages->count; ++i) {
    if (SameName(pages->rows[i].PageName, name)) return &pages->rows[i];
  }
  return nullptr;
}

const ItemControl *GroupOptionAt(const PageRecord *page, int index) {
  if (!page || !page->Controls || index < 0 || index >= page->ControlCount) return nullptr;
  return &page->Controls[index];
}

// Remembers results per context, but only for searches over all pages. A search on a given page,
// or with no context, runs directly.
const ItemControl *GroupFindOptionByKey(DriverContext *context, const PageRecord *page, WORD controlId) {
  auto find = [&] {
    return FindControl(context, page, [controlId](const ItemControl &c) { return c.ControlId == controlId; });
  };
  ControlFindMemo *m = page || !context ? nullptr : ControlFinds(context);
  if (!m) return find();
  // Failed searches are remembered as well: a stored null is returned as the answer without
  // searching again.
  for (int i = 0; i < m->finds; ++i)
    if (m->ids[i] == controlId) return static_cast<const ItemControl *>(m->found[i]);
  const ItemControl *found = find();
  // Free slots are filled first. Once all are taken, finds stays at its limit and next walks round
  // the slots, replacing slot 0, then slot 1 and so on, back to 0 after the last.
  const int slot = m->finds < kMemoControlFinds ? m->finds++ : m->next++ % kMemoControlFinds;
  m->ids[slot] = controlId;
  m->found[slot] = found;
  return found;
}

const ItemControl *GroupFindOptionById(DriverContext *context, const PageRecord *page, WORD symbol) {
  return FindControl(context, page, [symbol](const ItemControl &c) { return uint16_t(c.Symbol) == symbol; });
}

// Goes by way of the symbol: the named control table turns the name into a symbol, then the pages
// are searched for that. A name the table lacks gives null even if some page shows such a control.
const ItemControl *GroupFindOptionByName(DriverContext *context, const PageRecord *page, LPCSTR name) {
  const NamedControlRow *row = ControlFindByName(name);
  return row ? GroupFindOptionById(context, page, row->symbol) : nullptr;
}
