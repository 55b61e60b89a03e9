// Name lookups of the compiler in the template context's tables. Every
// identifier of a data file is looked up, most of them more than once (a
// condition's words are tried as controls first), so the tables are indexed
// once per process; each index answers what the first matching row of the
// table answers.
#include <initializer_list>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "model/md_compile.h"
#include "model/md_index.h"

namespace {

struct DatabaseIndex {
  MdNameIndex controls{};  // symbol | item id << 16
  MdNameIndex values{};    // value index
  MdNameIndex messages{};  // message symbol
  MdNameIndex pages{};     // page id
  MdNumberIndex pageControls{};  // control symbol -> the control id of its first page control

  DatabaseIndex() {
    const TemplateContext *t = CfgGetTemplateContext();
    if (const NamedControlTable *table = t->namedControlTable; table && table->rows)
      for (int i = 0; i < table->count; ++i)
        MdNameIndexAdd(&controls, table->rows[i].name, table->rows[i].symbol | uint64_t(table->rows[i].itemId) << 16);
    // The option number of a name is the row's value index (the number that
    // the value maps and the option-value lookup by item use); the row's
    // value is the device code that capability lists report.
    for (const OptionValueTable *table : {t->optionValueTable1, t->optionValueTable2})
      if (table && table->rows)
        for (int i = 0; i < table->count; ++i)
          MdNameIndexAdd(&values, table->rows[i].name, uint16_t(table->rows[i].valueIndex));
    if (const MessageTable *table = t->messageTable; table && table->rows)
      for (int i = 0; i < table->count; ++i) MdNameIndexAdd(&messages, table->rows[i].name, table->rows[i].symbol);
    if (const PageTable *table = t->pageTable; table && table->rows) {
      for (int p = 0; p < table->count; ++p) {
        const PageRecord &page = table->rows[p];
        MdNameIndexAdd(&pages, page.PageName, page.PageId);
        if (page.Controls == nullptr) continue;
        for (int c = 0; c < page.ControlCount; ++c)
          MdNumberIndexAdd(&pageControls, uint16_t(page.Controls[c].Symbol), page.Controls[c].ControlId);
      }
    }
  }

  // Freed with the library that holds them (an unloaded printer-interface
  // library leaves nothing behind); a late look-up then finds nothing.
  ~DatabaseIndex() {
    for (MdNameIndex *index : {&controls, &values, &messages, &pages}) MdNameIndexFree(index);
    MdNumberIndexFree(&pageControls);
  }

  static const DatabaseIndex &Get() {
    static const DatabaseIndex index;
    return index;
  }
};

bool Control(const char *name, uint16_t *symbol, uint16_t *itemId) {
  uint64_t v = 0;
  if (!MdNameIndexFind(&DatabaseIndex::Get().controls, name, &v)) return false;
  *symbol = uint16_t(v);
  *itemId = uint16_t(v >> 16);
  return true;
}

bool OptionValue(const char *name, uint16_t *value) {
  uint64_t v = 0;
  if (!MdNameIndexFind(&DatabaseIndex::Get().values, name, &v)) return false;
  *value = uint16_t(v);
  return true;
}

uint16_t Message(const char *name) {
  uint64_t v = 0;
  return MdNameIndexFind(&DatabaseIndex::Get().messages, name, &v) ? uint16_t(v) : 0;
}

uint16_t Page(const char *name) {
  uint64_t v = 0;
  return MdNameIndexFind(&DatabaseIndex::Get().pages, name, &v) ? uint16_t(v) : 0;
}

uint16_t PageControl(const char *name) {
  const DatabaseIndex &index = DatabaseIndex::Get();
  uint64_t control = 0, id = 0;
  if (!MdNameIndexFind(&index.controls, name, &control)) return 0;
  return MdNumberIndexFind(&index.pageControls, uint16_t(control), &id) ? uint16_t(id) : 0;
}

const MdNameLookups kDatabase = {Control, OptionValue, Message, Page, PageControl};

}  // namespace

const MdNameLookups *MdDatabaseLookups() { return &kDatabase; }
