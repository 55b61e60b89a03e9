/*
 * Copies text between settings items, dialog fields and strings through buffers sized by the
 * caller's limit, and clears a refused field.
 */
#include "ui/pages/dialog_fields.h"

#include <vector>

#include "data/model_tables.h"
#include "settings/item_store.h"

std::u16string ItemText(DriverContext *context, WORD itemId, DWORD maxChars) {
  // The extra character holds the terminator, and the zero fill yields an empty string if nothing
  // is written.
  std::vector<WCHAR> text(maxChars + 1, 0);
  ItemGetString(context, ItemFindDescriptor(context, itemId), text.data(), maxChars + 1);
  return text.data();
}

void ItemTextSet(DriverContext *context, WORD itemId, LPCWSTR text) {
  ItemSetString(context, ItemFindDescriptor(context, itemId), text);
}

std::u16string FieldText(HWND dialog, int controlId, DWORD maxChars) {
  std::vector<WCHAR> text(maxChars + 1, 0);
  GetDlgItemTextW(dialog, controlId, text.data(), int(maxChars + 1));
  return text.data();
}

void FieldRefuse(DriverContext *context, HWND dialog, int controlId, WORD itemId) {
  SetDlgItemTextW(dialog, controlId, u"");
  // An itemId of 0 means that only the dialog field is cleared.
  if (itemId) ItemTextSet(context, itemId, u"");
  if (HWND field = GetDlgItem(dialog, controlId)) SetFocus(field);
}

HWND PageWindowOf(const PageRecord *page) { return page ? static_cast<HWND>(page->PageWindow) : nullptr; }
