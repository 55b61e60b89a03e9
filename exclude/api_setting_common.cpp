// Routines every setting handler shares: the caller's structure read at
// fixed offsets, the value test in front of every write, texts into and
// out of fixed fields, and the handlers of simple and switched settings.
#include <cstring>

#include "exclude/api_cap_dispatch.h"
#include "exclude/api_handles.h"
#include "exclude/api_shared.h"
#include "exclude/api_setting_handlers.h"
#include "data/item_descriptor.h"
#include "model/model_queries.h"
#include "model/model_image.h"
#include "model/rule_walker.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/names.h"
#include "settings/units.h"

namespace {

// dmFields bits that a simple setting raises in the devmode.
struct FieldsRow {
  DWORD id;
  DWORD bits;
};
// Settings without a row here leave dmFields as it is; an id needs a row only when its write has
// to announce a devmode field.
constexpr FieldsRow kFieldsBits[] = {{2, 0x200}, {5, 0x800}, {6, 0x1}, {9, 0x100}};

// Bits are only ORed in, never cleared. The cast relies on the settings buffer beginning with the
// DEVMODEW.
void RaiseFields(DriverContext *context, DWORD id) {
  for (const FieldsRow &row : kFieldsBits)
    if (row.id == id) reinterpret_cast<DEVMODEW *>(context->settings)->dmFields |= row.bits;
}

// Item 0 stands for an id that has no row in the setting table.
WORD FirstItem(DWORD id) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  return row ? WORD(row->items[0]) : 0;
}

}  // namespace

DWORD ApiLoadU32(const void *structure, DWORD offset) {
  DWORD value = 0;
  // Copying bytes instead of dereferencing a DWORD pointer keeps the read valid at any alignment.
  // The caller guarantees offset + 4 readable bytes.
  std::memcpy(&value, static_cast<const BYTE *>(structure) + offset, sizeof value);
  return value;
}

void ApiStoreU32(void *structure, DWORD offset, DWORD value) {
  std::memcpy(static_cast<BYTE *>(structure) + offset, &value, sizeof value);
}

SHORT ApiLoadI16(const void *structure, DWORD offset) {
  SHORT value = 0;
  std::memcpy(&value, static_cast<const BYTE *>(structure) + offset, sizeof value);
  return value;
}

const char *ApiFieldPtr(const void *structure, DWORD offset) {
  return reinterpret_cast<const char *>(structure) + offset;
}

void ApiStoreI16(void *structure, DWORD offset, SHORT value) {
  std::memcpy(static_cast<BYTE *>(structure) + offset, &value, sizeof value);
}

LONG ApiFieldText(const void *structure, DWORD offset, DWORD width) {
  // The search never leaves the field: with width 4, "abc" and its NUL give 3, while four
  // characters without a NUL give -1.
  const void *nul = std::memchr(ApiFieldPtr(structure, offset), 0, width);
  return nul ? LONG(static_cast<const char *>(nul) - ApiFieldPtr(structure, offset)) : -1;
}

LONG ApiItemTextLength(DriverContext *context, WORD itemId) {
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  const BYTE *text = descriptor ? ItemCurrentAddress(context, descriptor) : nullptr;
  if (!text) return 0;
  const void *nul = std::memchr(text, 0, ItemSize(*descriptor));
  // Unlike ApiFieldText, an item filled to its last byte without a NUL is no error here; its whole
  // size is the length.
  return nul ? LONG(static_cast<const BYTE *>(nul) - text) : LONG(ItemSize(*descriptor));
}

DWORD ApiPutItemText(DriverContext *context, WORD itemId, void *structure, DWORD offset, DWORD width,
                     DWORD limit) {
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  const BYTE *text = descriptor ? ItemCurrentAddress(context, descriptor) : nullptr;
  const LONG length = ApiItemTextLength(context, itemId);
  // Length equal to width is refused because the NUL needs a byte too: a field of 8 takes at most
  // 7 characters. On refusal the field keeps its old contents, so 0 does not mean it was cleared.
  if (!text || length < 1 || DWORD(length) > limit || DWORD(length) >= width) return 0;
  std::memcpy(static_cast<BYTE *>(structure) + offset, text, size_t(length));
  static_cast<BYTE *>(structure)[offset + DWORD(length)] = 0;
  return DWORD(length);
}

void ApiSetItemText(DriverContext *context, WORD itemId, const char *text) {
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, itemId);
  if (!descriptor) return;
  const DWORD size = ItemSize(*descriptor);
  // GPTR zero-fills the block, so everything behind the copied text is already zero. The extra
  // byte keeps a NUL behind the item's full size and makes the request non-zero even for an item
  // of size 0.
  auto *block = static_cast<BYTE *>(GlobalAlloc(GPTR, size + 1));
  if (!block) return;
  // One item never takes more than its own size: a long text ends at the
  // item's last byte, which stays the terminator.
  const size_t length = text ? strnlen(text, size ? size - 1 : 0) : 0;
  if (length) std::memcpy(block, text, length);
  // A text item takes the address of a buffer as its value, hence the cast; the block is wiped and
  // freed only after this call.
  ItemSetValue(context, itemId, reinterpret_cast<ULONG_PTR>(block));
  std::memset(block, 0, size + 1);
  GlobalFree(block);
}

// The field must have at least 1 byte, since its last byte is written unconditionally. A null text
// leaves the field all zero.
void ApiAnsiInto(void *structure, DWORD offset, DWORD bytes, const char16_t *text) {
  char *field = static_cast<char *>(structure) + offset;
  std::memset(field, 0, bytes);
  // A text longer than the field stops at the last whole character that
  // fits; the field's last byte stays its terminator.
  if (text && bytes > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, field, int(bytes - 1), nullptr, nullptr);
  field[bytes - 1] = 0;
}

void ApiIniTextInto(DriverContext *context, const char16_t *iniPath, const char16_t *key, void *structure,
                    DWORD offset, DWORD bytes) {
  char16_t text[1025] = {};
  // The size counts characters, terminator included, and is capped at the local buffer: a field of
  // 32 bytes reads at most 31 characters, a field of 2000 at most 1024.
  GetPrivateProfileStringW(GetIniSectionName(context), key, u"", text, bytes < 1025 ? bytes : 1025, iniPath);
  ApiAnsiInto(structure, offset, bytes, text);
}

void ApiCommentLineBreaks(char *text, DWORD bytes) {
  // Testing i + 1 against bytes keeps the look-ahead inside the field. Two characters replace two,
  // so the length and the terminator's place do not change.
  for (DWORD i = 0; i + 1 < bytes && text[i]; ++i)
    if (text[i] == '\\' && text[i + 1] == 'n') text[i] = '\r', text[i + 1] = '\n';
}

// The caller owns the copy and hands it to ApiRestoreSettings, which frees it. Null means no
// context, no settings or no memory.
BYTE *ApiSaveSettings(DriverContext *context) {
  if (!context || !context->settings) return nullptr;
  const DWORD bytes = ContextSettingsBytes(context);
  auto *copy = static_cast<BYTE *>(GlobalAlloc(GPTR, bytes));
  if (copy) std::memcpy(copy, context->settings, bytes);
  return copy;
}

// With restore false the copy is only discarded. A null copy returns before the context is
// touched, so the result of a failed save can be passed in.
void ApiRestoreSettings(DriverContext *context, BYTE *copy, bool restore) {
  if (!copy) return;
  // The size is computed again rather than stored with the copy, so it must still equal the size
  // at the time of the save.
  const DWORD bytes = ContextSettingsBytes(context);
  if (restore) std::memcpy(context->settings, copy, bytes);
  std::memset(copy, 0, bytes);
  GlobalFree(copy);
}

bool ApiAllowed(DriverContext *context, WORD itemId, ULONG_PTR value) {
  const int answer = ItemValueAllowed(itemId, value, context);
  // Only the three refusals are named, so any other answer counts as allowed.
  return answer != ITEM_CHECK_REJECTED && answer != ITEM_CHECK_INTERNAL && answer != ITEM_CHECK_NO_KEYWORD;
}

void ApiRunItemRules(DriverContext *context, WORD itemId) {
  const ModelImage *image = context ? context->image : nullptr;
  if (!image || !itemId) return;
  // The walk goes on after a match because several nodes may carry the same item.
  for (const MdImKeyword *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    if (k->itemId == itemId) MdRunRules(k, context);
}

bool ApiCapabilityOn(DriverContext *context, DWORD capability) {
  const LONG answer = ApiAskCapability(context, capability, nullptr);
  return answer != -1 && answer != 0;
}

int ApiCapabilityListHas(DriverContext *context, DWORD capability, LONG value) {
  // Asked without a buffer, the capability answers the number of values, which sizes the list for
  // the second call.
  const LONG count = ApiAskCapability(context, capability, nullptr);
  if (count <= 0) return 0;
  ApiTemp list(SIZE_T(count) * sizeof(LONG));
  if (!list) return -1;
  const LONG filled = ApiAskCapability(context, capability, list.As<LONG>());
  // Both bounds matter: count is what the list has room for, filled is what the second call
  // reported. A negative filled skips the loop and ends in 0.
  for (LONG i = 0; i < filled && i < count; ++i)
    if (list.As<LONG>()[i] == value) return 1;
  return 0;
}

// The interface speaks tenths of a millimetre whatever unit the user shows.
LONG ApiTenthsToInternal(LONG tenths) {
  // Negative lengths become 0 before the cast, which would turn -1 into 4294967295. For example,
  // 254 tenths are one inch, or 1200 internal units.
  return tenths < 0 ? 0 : LONG(LengthFromDisplayUnits(UNIT_TENTH_MM, DWORD(tenths), LENGTH_DOTS_PER_INCH));
}

LONG ApiInternalToTenths(LONG internal) {
  return internal < 0 ? 0 : LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(internal), LENGTH_DOTS_PER_INCH));
}

LONG ApiSetSimple(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const WORD item = FirstItem(id);
  const DWORD value = ApiLoadU32(structure, 4);
  // The test comes before both writes, so a refused value answers 0 with the item and dmFields
  // unchanged.
  if (!ApiAllowed(context, item, value)) return 0;
  ItemSetValue(context, item, value);
  RaiseFields(context, id);
  return 1;
}

LONG ApiVerifySimple(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  // Compares the stored item with the value at offset 4, the same place ApiSetSimple reads; a
  // mismatch answers -1, not 0.
  return DWORD(ItemGetValue(context, FirstItem(id))) == ApiLoadU32(structure, 4) ? 1 : -1;
}

LONG ApiGetSimple(DriverContext *context, DWORD id, void *structure, DWORD) {
  // Without a structure nothing is stored and the answer is just the size, so a caller can ask for
  // it first.
  if (structure) ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, FirstItem(id))));
  return 32;
}

LONG ApiVerifyAlways(DriverContext *, DWORD, void *, BYTE *, DWORD) { return 1; }

LONG ApiVerifyFunctionSwitch(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const WORD item = WORD(ApiFunctionSwitchFind(id, nullptr));
  if (!item) return -1;
  // The conditional covers the whole "or": a zero at offset 28 passes whatever the item holds,
  // while a non-zero one needs the switch item on. With 1 there and the item at 0 the answer is
  // -1.
  return ApiLoadU32(structure, 28) == 0 || ItemGetValue(context, item) != 0 ? 1 : -1;
}
