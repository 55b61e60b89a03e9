// Job notices: bit 0 of a flag word stands for job-completion notices, bit 1
// for job-error notices. Every printer supports both, and both are on for
// the user. Each entry answers 0 on success, 1 when it fails (the failure
// switches "capability" and "value" of component "XMPNInf", for tests).
#include <cstdint>

#include "plat/modules.h"

namespace {
constexpr uint32_t kJobCompleteNotice = 0x1;
constexpr uint32_t kJobErrorNotice = 0x2;
}  // namespace

extern "C" __attribute__((visibility("default"))) int XMGetPrintNotificationCapability(const char *printerName,
                                                                                        uint32_t *flags) {
  if (!printerName || !flags || plat::ComponentShouldFail("XMPNInf", "capability")) return 1;
  *flags = kJobCompleteNotice | kJobErrorNotice;
  return 0;
}

extern "C" __attribute__((visibility("default"))) int XMGetPrintNotificationValue(uint32_t *flags) {
  if (!flags || plat::ComponentShouldFail("XMPNInf", "value")) return 1;
  *flags = kJobCompleteNotice | kJobErrorNotice;
  return 0;
}
