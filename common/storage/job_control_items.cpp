// Transfer of one job-control value between its item and the plug-in over
// the context's open connection. Values pass through zero-filled scratch
// buffers that are wiped before they are freed: several kinds are passwords
// and keys.
#include <cstdio>
#include <cstring>
#include <string.h>

#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/work_area.h"
#include "storage/job_control_internal.h"

namespace {

constexpr DWORD kNumberTextBytes = 32;     // kinds 7, 256 and 257
// Must not exceed kNumberTextBytes / 2: the buffer for kind 257 holds 32 / 2 = 16 wide characters,
// and the hooks are told they may fill this many.
constexpr DWORD kDriverVersionChars = 16;  // what the hook modules may fill
constexpr WORD kItemTelLine = 232;         // qdmTelLine

bool IsTextKind(DWORD kind) { return kind >= 1 && kind <= 11 && kind != kJcKindTelLine; }

// Leading blanks, an optional sign, then digits up to the first other
// character; 0 without digits. Wraps like a 32-bit signed number.
LONG DecimalValue(LPCWSTR text) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = false;
  if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
  DWORD value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + DWORD(*text - u'0');
  // For "-12" value is 12 and 0u - 12 is 0xFFFFFFF4, which reads as -12; "4294967295" comes out as
  // -1.
  return LONG(negative ? 0u - value : value);
}

// The longest number, "-2147483648", takes 11 characters and a NUL, so it fits the local array; a
// shorter target cuts it. The target needs room for at least the NUL.
void DecimalText(LONG value, LPWSTR buffer, DWORD chars) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%d", int(value));
  DWORD i = 0;
  for (; n > 0 && i + 1 < chars && text[i]; ++i) buffer[i] = WCHAR(text[i]);
  buffer[i] = 0;
}

// Windows language id of the driver language: sublanguage << 10 | primary.
DWORD WindowsLanguage(DriverContext *context) {
  WORD sub = 0;
  WORD primary = LanguageToWindowsLangId(DWORD(ItemGetValue(context, 169)), &sub);
  if (primary == 0) return 0;
  // Primary 9 with sublanguage 1 gives 1 << 10 | 9 = 0x409.
  return DWORD(sub) << 10 | primary;
}

DWORD TextBytes(const ItemRuntimeDescriptor *item, DWORD kind) {
  // Tested before the item is touched, because kind 256 arrives with a null item.
  if (kind == kJcKindTelLine || kind == kJcKindProduct || kind == kJcKindDriverVersion) return kNumberTextBytes;
  return 2 * ItemSize(*item);
}

}  // namespace

void JcWipe(void *memory, SIZE_T bytes) {
  if (memory && bytes) explicit_bzero(memory, bytes);
}

void JcWipeAndFree(void *memory, SIZE_T bytes) {
  if (memory == nullptr) return;
  JcWipe(memory, bytes);
  GlobalFree(memory);
}

DWORD JcFetchValue(const JcInterface *iface, HANDLE connection, DWORD kind, DWORD format, void *buffer,
                   DWORD bytes, DWORD needed) {
  DWORD more = 0;
  DWORD rc;
  // With bytes 36 and needed 50, a 50-byte block is filled, its first 36 bytes are copied back and
  // character 17 becomes the NUL, leaving 17 characters of text.
  if (needed > bytes) {
    void *large = ZeroAlloc(needed);
    if (large == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    rc = iface->get(connection, kind, format, large, needed, &more);
    std::memcpy(buffer, large, bytes);
    JcWipeAndFree(large, needed);
    if (bytes >= sizeof(WCHAR)) static_cast<WCHAR *>(buffer)[bytes / sizeof(WCHAR) - 1] = 0;
  } else {
    // The terminator below is for text only: in a 4-byte number it would overwrite the last two
    // bytes.
    rc = iface->get(connection, kind, format, buffer, bytes, &more);
    // A plug-in that fills the buffer to the end leaves no terminator.
    if (format == kJcFormatText && bytes >= sizeof(WCHAR)) static_cast<WCHAR *>(buffer)[bytes / sizeof(WCHAR) - 1] = 0;
  }
  return rc;
}

// Asks in three steps: whether the kind can be fetched, how many bytes it needs, then the value
// itself. Without an open connection it returns 0 and the item stays.
DWORD JcGetItem(DriverContext *context, DWORD kind) {
  const JcInterface *iface = JcOpenInterface(context);
  if (iface == nullptr) return 0;
  // Kinds 256 to 258 are only ever sent, not fetched.
  if (kind < 1 || kind > 11) return kJcNotTransferable;
  const JcGroup *group = JcFindGroup(kind);
  ItemRuntimeDescriptor *item = group ? ItemFindDescriptor(context, group->itemId) : nullptr;
  if (item == nullptr || !iface->capability || !iface->get) return kJcNotTransferable;
  HANDLE connection = JcPluginOf(context)->connection;

  const DWORD bytes = TextBytes(item, kind);
  auto *text = static_cast<LPWSTR>(ZeroAlloc(bytes));
  if (text == nullptr) return ERROR_NOT_ENOUGH_MEMORY;

  DWORD flags = 0;
  DWORD rc = iface->capability(connection, kind, &flags);
  // With bit 0 clear the item stays unchanged and the result is still 0.
  if (rc == 0 && (flags & 1)) {
    DWORD needed = 0;
    rc = iface->get(connection, kind, kJcFormatText, nullptr, 0, &needed);
    // On this size query kJcNotTransferable means "more data", so it counts as an answer as long
    // as a size came back.
    if ((rc == 0 || rc == kJcNotTransferable) && needed != 0) {
      rc = JcFetchValue(iface, connection, kind, kJcFormatText, text, bytes, needed);
      // An empty text leaves the item's present value in place.
      if (text[0] != 0) {
        // The DWORD step prevents sign extension: -1 is stored as 0xFFFFFFFF, not as a 64-bit
        // value of all ones.
        if (kind == kJcKindTelLine)
          ItemWriteValue(context, item, ULONG_PTR(DWORD(DecimalValue(text))));
        else
          ItemSetString(context, item, text);
      }
    }
  }
  JcWipeAndFree(text, bytes);
  return rc;
}

DWORD JcSetItem(DriverContext *context, DWORD kind, DWORD operation) {
  const JcInterface *iface = JcOpenInterface(context);
  if (iface == nullptr) return 0;
  const JcGroup *group = JcFindGroup(kind);
  if (group == nullptr) return kJcNotTransferable;
  ItemRuntimeDescriptor *item = group->itemId ? ItemFindDescriptor(context, group->itemId) : nullptr;
  // A null item is accepted for kind 256 alone, whose row has item id 0.
  if ((group->itemId && item == nullptr) || !iface->set) return kJcNotTransferable;
  HANDLE connection = JcPluginOf(context)->connection;

  // The reset changes the item itself, and the new value is then sent like any other. Kinds from
  // 256 up are not reset.
  if (operation == kJcOpResetAndSet) {
    if (kind == kJcKindTelLine)
      ItemWriteValue(context, item, ULONG_PTR(DWORD(MdKeywordValue(kItemTelLine, context))));
    else if (IsTextKind(kind))
      ItemSetString(context, item, u"");
  }

  // The one kind sent as a number; WindowsLanguage reads item 169 itself, so no text buffer is
  // needed.
  if (kind == kJcKindLanguage) {
    DWORD language = WindowsLanguage(context);
    return iface->set(connection, kind, kJcFormatNumber, &language, sizeof language);
  }

  const DWORD bytes = TextBytes(item, kind);
  auto *text = static_cast<LPWSTR>(ZeroAlloc(bytes));
  if (text == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const DWORD chars = bytes / sizeof(WCHAR);
  if (kind == kJcKindTelLine) {
    DecimalText(LONG(ItemReadValue(context, item)), text, chars);
  } else if (kind == kJcKindProduct) {
    std::memcpy(text, u"VORN", sizeof u"VORN");
  } else if (kind == kJcKindDriverVersion) {
    ItemGetString(context, item, text, chars);
    // The item's own text is already in the buffer, so it is what goes out when no hook changes
    // it.
    HookValueTextEvent event{0, text, kDriverVersionChars};
    HookBroadcastEvent(context, HOOK_EVT_JOB_CONTROL_ITEM, &event);
    // Hooks may fill all 16 characters; the last is given up for the NUL, which leaves 15.
    text[chars - 1] = 0;
  } else {
    ItemGetString(context, item, text, chars);
  }
  // Passes the size of the whole buffer, not the text's length; the zero fill keeps stale heap
  // bytes out of the rest.
  DWORD rc = iface->set(connection, kind, kJcFormatText, text, bytes);
  JcWipeAndFree(text, bytes);
  return rc;
}

// Changes items only, so it needs neither a loaded plug-in nor a connection.
DWORD JobCtlClearKindItem(DriverContext *context, DWORD kind) {
  // Kinds 9-11 (authentication) have items only where the first feature is on.
  const bool authentication = CfgIsFeatureOn(0) != FALSE;
  // Up to two items for a kind; 0 marks an unused slot, which the loop skips.
  WORD items[2] = {};
  switch (kind) {
    case 1: items[0] = 203; break;
    case 2: items[0] = 204; break;
    case 3: items[0] = 207; if (BuildFeatureEnabled(14)) items[1] = 1145; break;
    case 4: items[0] = 202; break;
    case 5: items[0] = 206; break;
    case 6: items[0] = 231; break;
    case 8: items[0] = 208; if (BuildFeatureEnabled(14)) items[1] = 1146; break;
    case kJcKindTelLine: ItemWriteValue(context, ItemFindDescriptor(context, kItemTelLine), 0); return 0;
    case 9: case 10: case 11:
      // Kinds 9, 10 and 11 give 1141, 1142 and 1143, as in the group table. With the feature off
      // nothing is cleared and the result is 0.
      if (authentication) items[0] = WORD(1141 + (kind - 9));
      break;
    default: return kJcNotTransferable;
  }
  for (WORD id : items) {
    ItemRuntimeDescriptor *item = id ? ItemFindDescriptor(context, id) : nullptr;
    if (item == nullptr) continue;
    // The empty text spans the whole item and a NUL: for size 16 that is 32 + 2 = 34 zero bytes.
    const DWORD bytes = 2 * ItemSize(*item);
    auto *empty = static_cast<LPWSTR>(ZeroAlloc(bytes + sizeof(WCHAR)));
    if (empty == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    ItemSetString(context, item, empty);
    GlobalFree(empty);
  }
  return 0;
}
