// Printer data is written by whoever may administer the queue and read by
// every user's driver: the values the set-up reads (font table counts and
// entries, the user-code settings, the packed lock bits, the client work
// directory, the job-control items) are filled with the input's bytes and
// the readers run over them. Input: records of {value index, length, bytes}.
#include <cstdint>
#include <cstring>

#include "fuzz_machine.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/lock_printer_data.h"
#include "ui/setup/user_code.h"
#include "ui/setup/work_dir.h"

namespace {

char16_t kNames[][32] = {u"DefFontTableNum",   u"TTFontDefTable1",   u"DevFontDefTable1", u"TTFontDefTable2",
                         u"DevFontDefTable2",  u"LastFontTableNum",  u"ServerUse",        u"UserCodeUse",
                         u"UserCode",          u"qdmLock000InfoBit", u"qdmLock001InfoBit", u"_VORNDirectoryClient",
                         u"qdmUserCode",       u"qdmOwnerName",      u"wdmAuthenticationNetworkKey"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr DWORD kTypes[] = {REG_BINARY, REG_SZ, REG_DWORD};

size_t TextLength(DriverContext *context, WORD id, size_t capacity) {
  char16_t text[600] = {};
  ItemGetString(context, ItemFindDescriptor(context, id), text, DWORD(capacity));
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  HANDLE printer = context->printer;
  for (char16_t *name : kNames) DeletePrinterDataW(printer, name);
  while (size >= 2) {
    const uint8_t which = vornfuzz::TakeByte(data, size);
    size_t length = vornfuzz::TakeByte(data, size);
    if (length > size) length = size;
    SetPrinterDataW(printer, kNames[which % kNameCount], kTypes[(which / kNameCount) % 3], const_cast<uint8_t *>(data),
                    DWORD(length));
    data += length;
    size -= length;
  }

  UiFontsLoadDefaultTable(printer, context);
  const LONG count = LONG(ItemGetValue(context, 10004));
  vornfuzz::Check(count >= 0 && count <= 4096);
  UiFontsDeleteLastTable(printer);

  UserCodeFromServer(context);
  vornfuzz::Check(TextLength(context, 10003, 512) <= 8);

  BYTE bits = 0;
  LockReadInfoBits(printer, &bits, 10418);
  LockReadInfoBits(printer, &bits, 10426);

  WCHAR folder[260];
  std::memset(folder, 0xFF, sizeof folder);
  char16_t server[] = u"\\\\srv";
  PRINTER_INFO_2W info{};
  info.pServerName = server;
  const UINT n = GetWorkDirectoryForPrinterInfo(folder, 260, printer, &info);
  vornfuzz::Check(n < 260 && (n == 0 || folder[n] == 0));

  JobCtlLoadKindItems(context, 0x389F);
  return 0;
}
