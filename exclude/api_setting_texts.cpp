// Texts of items read into and compared with the fixed ANSI fields of the
// application's structures.
#include <cstring>

#include "exclude/api_setting_handlers.h"
#include "data/item_descriptor.h"
#include "plat/codepage.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"

namespace {

// The item's text and its length within the item's own bytes.
const char *ItemText(DriverContext *context, WORD itemId, size_t *length) {
  *length = 0;
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  const BYTE *text = descriptor ? ItemCurrentAddress(context, descriptor) : nullptr;
  if (!text) return nullptr;
  *length = strnlen(reinterpret_cast<const char *>(text), ItemSize(*descriptor));
  return reinterpret_cast<const char *>(text);
}

}  // namespace

size_t ApiAnsiFit(const char *text, size_t length, size_t room) {
  if (length <= room) return length;
  // Never end on the first byte of a two-byte character: the field would
  // hold half a character that the next reader joins with the terminator.
  size_t fit = 0;
  while (fit < room) {
    const size_t step = IsDBCSLeadByte(BYTE(text[fit])) && fit + 1 < length ? 2 : 1;
    if (fit + step > room) break;
    fit += step;
  }
  return fit;
}

void ApiItemTextToField(DriverContext *context, WORD itemId, void *structure, DWORD offset, DWORD width) {
  if (!width) return;
  char *field = static_cast<char *>(structure) + offset;
  size_t length = 0;
  const char *text = ItemText(context, itemId, &length);
  const size_t fit = text ? ApiAnsiFit(text, length, width - 1) : 0;
  if (fit) std::memcpy(field, text, fit);
  std::memset(field + fit, 0, width - fit);
}

bool ApiItemTextIs(DriverContext *context, WORD itemId, const char *text) {
  size_t length = 0;
  const char *stored = ItemText(context, itemId, &length);
  if (!stored || !text) return false;
  return std::strlen(text) == length && std::memcmp(stored, text, length) == 0;
}
