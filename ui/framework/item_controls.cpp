/*
 * Reads and writes driver items through the page controls that show them, and answers a few
 * questions about single items. A control leads to its item's run-time descriptor, and the get and
 * set calls work on that descriptor; a control without an item yields zero or null. The work area
 * also remembers which numeric item may currently take a negative number, from UiNumericItemMark
 * until UiNumericItemClear.
 */
#include "ui/framework/item_controls.h"

#include <string.h>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/option_values.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kNegativeItems[] = {701, 702, 708};  // qdmAjstPosVer, qdmAjstPosHor, qdmCutPosAdjst

constexpr WORD kItemAuthMode = 10354;        // qdmPrnFuncAuthenticationMode
constexpr WORD kItemAuthSecureMode = 10355;  // qdmPrnFuncAuthenticationSecureMode
constexpr WORD kItemAuthUser = 1141;         // wdmAuthenticationUserName
constexpr WORD kItemAuthPassword = 1142;     // wdmAuthenticationPassword
constexpr WORD kItemAuthKey = 1143;          // wdmAuthenticationNetworkKey
constexpr WORD kItemLockInfo = 10386;        // qdmLockInfoLockInfo

ItemRuntimeDescriptor *ItemOfControlId(DriverContext *context, WORD controlId) {
  return ControlItem(context, GroupFindOptionByKey(context, nullptr, controlId));
}

// Whether a credential item holds text. Its text passes through a buffer of
// its own that is wiped before it is given back: the credentials must not
// linger in freed memory.
bool HoldsText(DriverContext *context, WORD itemId, DWORD bytes) {
  // GPTR zeroes the block, so the text reads as empty if nothing is written to it. The size is in
  // bytes: 258 gives room for 129 characters, terminator included.
  auto *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, bytes));
  // Running out of memory reads as no text held.
  if (!text) return false;
  ItemGetString(context, ItemFindDescriptor(context, itemId), text, bytes / sizeof(WCHAR));
  const bool held = text[0] != 0;
  // Unlike a plain memset just before the free, explicit_bzero is not optimised away.
  explicit_bzero(text, bytes);
  GlobalFree(text);
  return held;
}

}  // namespace

ItemRuntimeDescriptor *ControlItem(DriverContext *context, const ItemControl *control) {
  return control && control->Item ? ItemFindDescriptor(context, ItemId(*control->Item)) : nullptr;
}

ULONG_PTR ItemGetOptionIdByControlId(DriverContext *context, WORD symbol, ItemRuntimeDescriptor **descriptor) {
  ItemRuntimeDescriptor *d = context ? ItemFindByControlId(context, symbol) : nullptr;
  // Written even when no item is found, so a caller can tell a missing item (null) from an option
  // id of 0.
  if (descriptor) *descriptor = d;
  return d ? ItemReadOptionId(context, d) : 0;
}

DWORD ItemSetByControl(DriverContext *context, const ItemControl *control, ULONG_PTR optionId) {
  ItemRuntimeDescriptor *d = ControlItem(context, control);
  return d ? ItemWriteByOptionId(context, d, optionId) : 0;
}

LPVOID ItemGetTextByControlId(DriverContext *context, WORD controlId, LPWSTR buffer, DWORD capacity) {
  ItemRuntimeDescriptor *d = context ? ItemOfControlId(context, controlId) : nullptr;
  return d ? ItemGetString(context, d, buffer, capacity) : nullptr;
}

LPVOID ItemSetTextByControlId(DriverContext *context, WORD controlId, LPCWSTR text) {
  ItemRuntimeDescriptor *d = context ? ItemOfControlId(context, controlId) : nullptr;
  return d ? ItemSetString(context, d, text) : nullptr;
}

// Stores the item's id itself as the mark. An item that is not listed leaves an earlier mark
// standing, so only UiNumericItemClear takes it back.
void UiNumericItemMark(DriverContext *context, const ItemControl *control) {
  if (!context || !context->work || !control || !control->Item) return;
  const WORD id = ItemId(*control->Item);
  for (WORD listed : kNegativeItems)
    if (id == listed) context->work->allowNegative = SHORT(id);
}

void UiNumericItemClear(DriverContext *context) {
  if (context && context->work) context->work->allowNegative = 0;
}

WORD UiNegativeNumberItem(DriverContext *context) {
  return context && context->work ? WORD(context->work->allowNegative) : 0;
}

// Answers with those of the requested bits whose credential is present. Authentication mode 0
// means none, whatever texts are stored.
DWORD ItemHasIdentity(DriverContext *context, DWORD request) {
  if (!context || ItemGetValue(context, kItemAuthMode) == 0) return 0;
  DWORD result = 0;
  if ((request & UI_IDENTITY_USER) && HoldsText(context, kItemAuthUser, 258)) result |= UI_IDENTITY_USER;
  if ((request & UI_IDENTITY_PASSWORD) && HoldsText(context, kItemAuthPassword, 386)) result |= UI_IDENTITY_PASSWORD;
  // The key needs the secure mode on as well as a text; the user name and password do not depend
  // on that mode.
  if ((request & UI_IDENTITY_KEY) && ItemGetValue(context, kItemAuthSecureMode) != 0 &&
      HoldsText(context, kItemAuthKey, 66))
    result |= UI_IDENTITY_KEY;
  return result;
}

ULONG_PTR ItemLockInfoOn(DriverContext *context) { return context ? ItemGetValue(context, kItemLockInfo) : 0; }

BOOL OptValueIsOne(DriverContext *context, WORD itemId) {
  DWORD count = 0;
  // The answer rests on the value OptValueList returns; the count it is handed is not looked at.
  return OptValueList(context, itemId, 0, nullptr, &count, TRUE) == 1 ? TRUE : FALSE;
}
