// Name lookups of the compiler in the template context's tables. Every
// identifier of a data file is looked up, most of them more than once, so
// the tables are indexed once per process; each index answers what the first
// matching row of the table answers. Controls and option values share one
// index: a condition's word is either, and one look-up answers both.
#include <initializer_list>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "model/md_compile.h"
#include "model/md_index.h"

namespace {

struct DatabaseIndex {
  MdNameIndex words{};     // controls (symbol, item id) and option values (value index)
  MdNameIndex messages{};  // message symbol
  MdNameIndex pages{};     // page id
  MdNumberIndex pageControls{};  // control symbol -> the control id of its first page control

  DatabaseIndex() {
    const TemplateContext *t = CfgGetTemplateContext();
    if (const NamedControlTable *table = t->namedControlTable; table && table->rows)
      for (int i = 0; i < table->count; ++i)
        MdWordIndexAdd(&words, table->rows[i].name, MD_WORD_CONTROL, uint16_t(table->rows[i].symbol),
                       uint16_t(table->rows[i].itemId));
    // The option number of a name is the row's value index (the number that
    // the value maps and the option-value lookup by item use); the row's
    // value is the device code that capability lists report.
    for (const OptionValueTable *table : {t->optionValueTable1, t->optionValueTable2})
      if (table && table->rows)
        for (int i = 0; i < table->count; ++i)
          MdWordIndexAdd(&words, table->rows[i].name, MD_WORD_VALUE, uint16_t(table->rows[i].valueIndex));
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
    for (MdNameIndex *index : {&words, &messages, &pages}) MdNameIndexFree(index);
    MdNumberIndexFree(&pageControls);
  }

  static const DatabaseIndex &Get() {
    static const DatabaseIndex index;
    return index;
  }
};

bool Control(const char *name, uint16_t *symbol, uint16_t *itemId) {
  return MdWordIndexFind(&DatabaseIndex::Get().words, name, MD_WORD_CONTROL, symbol, itemId) != 0;
}

bool OptionValue(const char *name, uint16_t *value) {
  return MdWordIndexFind(&DatabaseIndex::Get().words, name, MD_WORD_VALUE, value, nullptr) != 0;
}

int Word(const MdNameKey &name, uint16_t *first, uint16_t *second) {
  return MdWordIndexFind(&DatabaseIndex::Get().words, name, MD_WORD_CONTROL | MD_WORD_VALUE, first, second);
}

void PrefetchWord(const MdNameKey &name) { MdNameIndexPrefetch(&DatabaseIndex::Get().words, name); }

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
  uint16_t control = 0;
  uint64_t id = 0;
  if (MdWordIndexFind(&index.words, name, MD_WORD_CONTROL, &control, nullptr) == 0) return 0;
  return MdNumberIndexFind(&index.pageControls, control, &id) ? uint16_t(id) : 0;
}

const MdNameLookups kDatabase = {Control, OptionValue, Message, Page, PageControl, Word, PrefetchWord};

}  // namespace

const MdNameLookups *MdDatabaseLookups() { return &kDatabase; }
