// What an application hands the application interface: a caller's devmode
// of any size and content for the merge mode, any mode word and level
// record, and ANSI texts for the name and path checks. The devmode is read
// only as far as its own size fields say; the answer is the devmode size or
// -1, and the devmode handed out keeps this driver's shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "exclude/api_handles.h"
#include "exclude/include/vornexc.h"
#include "fuzz_api_handle.h"
#include "fuzz_machine.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/text_checks.h"

namespace {

using vornfuzz::Check;

DrvApiHandle gHandle = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  gHandle = vornfuzz::EnableModelPrinterForTheRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  if (selector & 1) {
    // Texts of the checks, terminated where the input ends.
    const std::string text(reinterpret_cast<const char *>(data), size);
    DWORD length = 0;
    StrIsAsciiAlnum(text.c_str());
    StrIsQpoPath(text.c_str());
    StrHasChar(text.c_str(), '\\');
    LPCSTR extension = StrExtensionPart(text.c_str(), &length);
    Check(extension >= text.c_str() && extension + length <= text.c_str() + text.size());
    return 0;
  }
  DriverContext *context = ApiContextOf(gHandle);
  std::vector<BYTE> saved(context->settings, context->settings + DmSettingsBufferSize());
  if (selector & 2) {
    // A level record and a mode word of the caller's choice.
    int32_t words[2] = {};
    std::memcpy(words, data, std::min(size, sizeof words));
    VornApiLevelRecord record{sizeof record, words[0]};
    VORNDrvInit(gHandle, &record);
    const LONG r = (selector & 4) ? VORNDrvGetDevmodeEx(gHandle, words[1], nullptr, nullptr)
                                  : VORNDrvGetDevmode(gHandle, words[1], nullptr);
    Check(r == -1 || r == LONG(kDmTotalSize));
  } else if (size >= offsetof(DEVMODEW, dmFields)) {
    DEVMODEW head;
    std::memcpy(&head, data, offsetof(DEVMODEW, dmFields));
    if (size_t(head.dmSize) + head.dmDriverExtra > size) return 0;
    // Exactly the caller's bytes, so that a read past them is seen.
    std::vector<uint8_t> devmode(data, data + size);
    std::vector<BYTE> out(kDmTotalSize);
    const LONG r = VORNDrvGetDevmodeEx(gHandle, 8, out.data(), devmode.data());
    Check(r == LONG(kDmTotalSize));
    const auto *merged = reinterpret_cast<const DEVMODEW *>(out.data());
    Check(merged->dmSize == kDmPublicSize && merged->dmDriverExtra == kDmPrivateSize);
  }
  std::memcpy(context->settings, saved.data(), saved.size());
  return 0;
}
