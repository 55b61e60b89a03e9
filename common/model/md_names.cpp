// Name lookups of the compiler in the template context's tables.
#include "data/model_tables.h"
#include "model/md_compile.h"
#include "settings/item_store.h"

namespace {

bool Control(const char *name, uint16_t *symbol, uint16_t *itemId) {
  const NamedControlRow *row = ControlFindByName(name);
  if (row == nullptr) return false;
  *symbol = row->symbol;
  *itemId = row->itemId;
  return true;
}

bool OptionValue(const char *name, uint16_t *value) {
  const OptionValueRow *row = OptionValueFindByName(name);
  if (row == nullptr) return false;
  // The option number of a name is the row's value index (the number that the
  // value maps and the option-value lookup by item use); the row's value is
  // the device code that capability lists report.
  *value = uint16_t(row->valueIndex);
  return true;
}

uint16_t Message(const char *name) {
  const MessageRow *row = MessageFindByName(nullptr, name);
  return row ? row->symbol : 0;
}

uint16_t Page(const char *name) {
  const PageRecord *page = GroupFindByName(nullptr, name);
  return page ? page->PageId : 0;
}

uint16_t PageControl(const char *name) {
  const ItemControl *control = GroupFindOptionByName(nullptr, nullptr, name);
  return control ? control->ControlId : 0;
}

const MdNameLookups kDatabase = {Control, OptionValue, Message, Page, PageControl};

}  // namespace

const MdNameLookups *MdDatabaseLookups() { return &kDatabase; }
