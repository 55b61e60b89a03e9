// The user-code settings a queue's printer data may carry.
#include "ui/setup/user_code.h"

#include <cstring>

#include "model/md_text.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/spooler_query.h"
#include "storage/printer_data.h"
#include "storage/user_codes.h"

namespace {

constexpr WORD kItemLogCodeUse = 10002;  // qdmLogCodeUse
constexpr WORD kItemLogCode = 10003;     // qdmLogCode
constexpr DWORD kCodeBytes = 9;

BYTE ReadByte(HANDLE printer, LPCWSTR name) {
  BYTE value = 0;
  if (!PrnDataGet(printer, &value, sizeof value, name)) return 0;
  return value;
}

}  // namespace

int UserCodeFromServer(DriverContext *context) {
  if (!context) return 0;
  if (PrnIsOnServer(context)) return 0;
  HANDLE printer = context->printer;
  if (ReadByte(printer, u"ServerUse") == 0) return UserCodeLoad(context);
  ItemSetValue(context, kItemLogCodeUse, ReadByte(printer, u"UserCodeUse"));
  char code[kCodeBytes + 1] = {};
  if (!PrnDataGet(printer, code, kCodeBytes, u"UserCode")) std::memset(code, 0, sizeof code);
  // Eight characters and the terminator fill the item; a ninth is dropped.
  code[kCodeBytes - 1] = 0;
  char16_t wide[kCodeBytes] = {};
  StrAnsiToWide(wide, code, int(kCodeBytes));
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemLogCode)) ItemSetString(context, d, wide);
  return 1;
}

// The user-code provider layer (CfgSwitchOff) is not built in: both entry
// points do nothing.
int UserCodeInit(DriverContext *) { return 0; }
int UserCodeReload(DriverContext *) { return 0; }
