// User authentication through the application interface: the user name and
// password (setting 59) and the authentication mode with its network key
// (setting 60). The secrets go into their items and to the job-control
// plug-in only; no get ever reports them.
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_devmode.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_setting_handlers.h"
#include "plat/codepage.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/text_rules.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemMode = 10354, kItemSecure = 10355;
constexpr WORD kItemUserName = 1141, kItemPassword = 1142, kItemNetworkKey = 1143;
constexpr DWORD kJcUserName = 2048, kJcPassword = 4096, kJcNetworkKey = 8192;
constexpr DWORD kCapModes = 82, kCapCurrentMode = 89, kCapNameLimit = 90, kCapPasswordLimit = 91;
constexpr DWORD kNameOffset = 8, kNameBytes = 257, kPasswordOffset = 265, kPasswordBytes = 259;
constexpr DWORD kKeyOffset = 8, kKeyBytes = 33, kKeyChars = 32;
constexpr LONG kNameSize = 524, kModeSize = 44;
// The one level at which secure mode needs a password.
constexpr LONG kPasswordRequiredLevel = 12;

DWORD Mode(DriverContext *context) { return ApiThreeState(context, kItemMode, kItemSecure); }

// The length of a name or password field, or -1 when it is longer than the
// limit (a field without its terminator counts as too long) or holds a byte
// that may not stand in it (error 11).
LONG CheckedText(DriverContext *context, const void *structure, DWORD offset, DWORD bytes, LONG limit, DWORD kind) {
  const LONG length = ApiFieldText(structure, offset, bytes);
  if (length < 0 || length > limit) return -1;
  const auto *text = reinterpret_cast<const BYTE *>(ApiFieldPtr(structure, offset));
  for (LONG i = 0; i < length; ++i)
    if (IsDBCSLeadByte(text[i]) || !TextCharAllowed(text[i], kind)) {
      ApiStoreError(context, VORN_API_TEXT);
      return -1;
    }
  return length;
}

// The network key: at most 32 printable ASCII bytes.
bool CheckedKey(DriverContext *context, const void *structure) {
  const auto *key = reinterpret_cast<const BYTE *>(ApiFieldPtr(structure, kKeyOffset));
  for (DWORD i = 0; i < kKeyBytes; ++i) {
    if (key[i] == 0) return true;
    if (i == kKeyChars) return false;
    if (IsDBCSLeadByte(key[i]) || key[i] < 32 || key[i] == 127) {
      ApiStoreError(context, VORN_API_TEXT);
      return false;
    }
  }
  return false;
}

bool StoreToPrinterData(DriverContext *context, WORD item) {
  ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, item);
  return descriptor && ItemStoreToPrinterData(context->printer, context, descriptor) == 1;
}

}  // namespace

LONG ApiSetAuthUser(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  if (!ApiCapabilityOn(context, kCapCurrentMode)) return 0;
  const LONG nameLimit = ApiAskCapability(context, kCapNameLimit, nullptr);
  const LONG passwordLimit = ApiAskCapability(context, kCapPasswordLimit, nullptr);
  if (nameLimit == -1 || nameLimit == 0 || passwordLimit == -1 || passwordLimit == 0) return 0;
  if (CheckedText(context, structure, kNameOffset, kNameBytes, nameLimit, 1) < 1) return 0;
  const bool noPassword = ApiFieldText(structure, kPasswordOffset, kPasswordBytes) == 0;
  if (ApiGetLevel() == kPasswordRequiredLevel && Mode(context) == 2 && noPassword) return 0;
  if (CheckedText(context, structure, kPasswordOffset, kPasswordBytes, passwordLimit, 2) < 0) return 0;
  // Each item keeps no more than its own size, terminated.
  ApiSetItemText(context, kItemUserName, ApiFieldPtr(structure, kNameOffset));
  ApiSetItemText(context, kItemPassword, ApiFieldPtr(structure, kPasswordOffset));
  JobControlStoreValue(context, kJcUserName);
  JobControlStoreValue(context, kJcPassword);
  return 1;
}

LONG ApiGetAuthUser(DriverContext *context, DWORD, void *structure, DWORD) {
  if (structure) ApiStoreU32(structure, 4, Mode(context));
  return kNameSize;
}

LONG ApiSetAuthMode(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const LONG modes = ApiAskCapability(context, kCapModes, nullptr);
  if (modes == -1 || modes == 0) return 0;
  if (!OsIsWin9x() && !OsIsAdministrator()) {
    ApiStoreError(context, VORN_API_ADMIN);
    return 0;
  }
  const DWORD mode = ApiLoadU32(structure, 4);
  if (mode > 2 || (mode == 2 && modes != 2)) return 0;
  if (mode == 2 && !CheckedKey(context, structure)) return 0;
  const ULONG_PTR oldMode = ItemGetValue(context, kItemMode), oldSecure = ItemGetValue(context, kItemSecure);
  ItemSetValue(context, kItemMode, mode != 0 ? 1 : 0);
  ItemSetValue(context, kItemSecure, mode == 2 ? 1 : 0);
  const bool first = StoreToPrinterData(context, kItemMode);
  const bool second = first && StoreToPrinterData(context, kItemSecure);
  if (!second) {
    ItemSetValue(context, kItemMode, oldMode);
    ItemSetValue(context, kItemSecure, oldSecure);
    // The first store went through: the printer's data gets its old mode back.
    if (first) StoreToPrinterData(context, kItemMode);
    return 0;
  }
  if (mode == 2) {
    ApiSetItemText(context, kItemNetworkKey, ApiFieldPtr(structure, kKeyOffset));
    JobControlStoreValue(context, kJcNetworkKey);
  }
  return 1;
}

LONG ApiVerifyAuthMode(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  return ApiVerifyThreeState(context, ApiLoadU32(structure, 4), kItemMode, kItemSecure);
}

LONG ApiGetAuthMode(DriverContext *context, DWORD, void *structure, DWORD) {
  if (structure) ApiStoreU32(structure, 4, Mode(context));
  return kModeSize;
}
