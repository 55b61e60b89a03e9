// Small look-ups of the job header: keywords by control symbol, the basic
// type of an item's keyword, and the printer's log file name.
#include <algorithm>
#include <iterator>

#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "rendering_lookups.h"
#include "settings/driver_context.h"

namespace {

constexpr WORD kTypeIdentity = 0x1000;
constexpr WORD kBasicTypeMask = 0xFF;
constexpr char16_t kLogFileValue[] = u"LogFileName";

}  // namespace

const MdImKeyword *GrFindUiKeyword(WORD controlSymbol, WORD subId, DriverContext *context) {
  if (context == nullptr || context->image == nullptr) return nullptr;
  for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
    if (k->symbol == controlSymbol && (k->sharedFrom == subId || (k->type & kTypeIdentity))) return k;
  }
  return nullptr;
}

WORD GrMdKeywordType(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  return k ? WORD(k->type & kBasicTypeMask) : 0;
}

int GrPrnGetLogFileName(LPWSTR buffer, DWORD bufferBytes, DriverContext *context) {
  if (buffer == nullptr || bufferBytes == 0 || context == nullptr) return 0;
  DWORD type = 0, needed = 0;
  WCHAR name[std::size(kLogFileValue)];
  std::copy(std::begin(kLogFileValue), std::end(kLogFileValue), name);
  if (GetPrinterDataW(context->printer, name, &type, reinterpret_cast<LPBYTE>(buffer), bufferBytes, &needed) !=
      ERROR_SUCCESS)
    return 0;
  // A value that fills the buffer to its end still reads as a string.
  const DWORD chars = bufferBytes / sizeof(WCHAR);
  if (chars == 0) return 0;
  if (std::find(buffer, buffer + chars, u'\0') == buffer + chars) buffer[chars - 1] = 0;
  return 1;
}
