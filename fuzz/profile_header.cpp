// A file offered as a colour profile: any bytes, of any length, are
// answered 0 or 1, and 1 only for a file that carries every field of the
// header this driver takes.
#include <cstdint>
#include <cstring>

#include "fuzz_machine.h"
#include "ui/pages/quality_module.h"

namespace {
constexpr char16_t kProfile[] = u"C:\\fuzz\\USER.qcm";

bool Carries(const uint8_t *data, size_t size, size_t at, const char *text) {
  return size >= at + 4 && std::memcmp(data + at, text, 4) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!vornfuzz::PutFile(kProfile, data, size)) return 0;
  const int answer = ProfileHeaderCheck(kProfile);
  const bool whole = Carries(data, size, 4, "KTMS") && Carries(data, size, 12, "prtr") &&
                     Carries(data, size, 20, "RGB ") && Carries(data, size, 36, "acsp") &&
                     Carries(data, size, 48, "TAVN");
  if (answer != (whole ? 1 : 0)) vornfuzz::Check(false);
  return 0;
}
