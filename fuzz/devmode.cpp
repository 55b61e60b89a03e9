// Devmodes from outside, of any size and content: the tests that tell ours
// from foreign ones (given the input's true size), the conversions into
// this driver's buffer, and the public-part validation of the result.
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "fuzz_machine.h"
#include "plat/spooler.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_fields.h"
#include "settings/driver_context.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  DmIsOwnDevmode(data, size);
  DmIsSameFamily(data, size);
  DmIsOwnDevmodeNoVersion(data, size);

  // The conversions read the source as far as its own size fields say, as a
  // caller's devmode is: only inputs that hold those bytes are handed on.
  if (size < offsetof(DEVMODEW, dmFields)) return 0;
  DEVMODEW head;
  std::memcpy(&head, data, offsetof(DEVMODEW, dmFields));
  if (size_t(head.dmSize) + head.dmDriverExtra > size) return 0;
  std::vector<uint8_t> source(data, data + size);  // aligned, as a caller's record

  std::vector<BYTE> saved(context->settings, context->settings + kDmSettingsBufferSize);
  auto *target = reinterpret_cast<DEVMODEW *>(context->settings);
  for (int pass = 0; pass < 2; ++pass) {
    const auto *dm = reinterpret_cast<const DEVMODEW *>(source.data());
    DmSpecVersionFromSize(dm);
    int copied = pass == 0 ? DevmodeConvertVersion(dm, target) : DevmodeCopyChecked(dm, target);
    (void)copied;
    DmIsOwnDevmode(target, kDmSettingsBufferSize);
    DmIsSameFamily(target, kDmSettingsBufferSize);
    DmPublicValidate(context);
    std::memcpy(context->settings, saved.data(), saved.size());
  }
  return 0;
}
