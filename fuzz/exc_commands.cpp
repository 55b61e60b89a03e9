// What an application hands the PJL command family: any text as a base
// block, as an update line or as a setting name. Results stay in the
// documented set, tokens within 271 characters, a refused base leaves a
// fresh handle, and the stored base and change list always parse back as
// blocks of lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "exclude/include/vornexc.h"
#include "fuzz_machine.h"

namespace {

using vornfuzz::Check;

ExcHandle *gHandle = nullptr;

const char kBase[] =
    "@PJL SET APLPAGESIZE = A4\r\n@PJL SET APLPAGELAYOUT = PORTRAIT\r\n@PJL SET PAPER = A4\r\n"
    "@PJL SET TRAY = TRAY1\r\n@PJL SET STAPLE = OFF\r\n@PJL SET FORCEFEED = ALL\r\n@PJL SET COPIES = 2\r\n";

// A stored block: lines of the grammar up to its NUL, which its length
// counts.
void CheckBlock(const char *block, int32_t length) {
  if (!block) return Check(length == 0);
  Check(length == int32_t(std::strlen(block)) + 1);
  char name[kExcTokenBytes], value[kExcTokenBytes];
  const char *p = block;
  for (int n; (n = CmdParsePjlSet(p, name, value)) > 0;) p += n;
  Check(*p == 0);
}

void CheckHandle() {
  ExcHandle *h = ExcLiveHandle(gHandle);
  Check(h != nullptr);
  CheckBlock(h->base, h->baseLength);
  CheckBlock(h->change, h->changeLength);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  vornfuzz::ApiSetUp();
  gHandle = ExcGetExclusive("Model Printer");
  Check(gHandle != nullptr);
  Check(ExcSetCommandBase(gHandle, kBase, nullptr) == 0);
  std::atexit([] { ExcFreeExclusive(gHandle); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  const std::string text(reinterpret_cast<const char *>(data), size);
  int32_t changeSize = -7, needed = -7;
  char buffer[512];
  switch (selector % 4) {
    case 0: {
      char name[kExcTokenBytes], value[kExcTokenBytes];
      const int n = CmdParsePjlSet(text.c_str(), name, value);
      Check(n >= -1 && n <= int(text.size()));
      if (n > 0) Check(std::strlen(name) < kExcTokenBytes && std::strlen(value) < kExcTokenBytes);
      return 0;
    }
    case 1: {
      const int32_t r = ExcSetCommandBase(gHandle, text.c_str(), &changeSize);
      Check(r >= -2 && r <= 1);
      ExcHandle *h = ExcLiveHandle(gHandle);
      if (r == -2) {
        for (int i = 0; i < kExcSlots; ++i) Check(h->setFlags[i] == 0);
        Check(!h->base && !h->change && changeSize == 0);
      }
      if (r >= 0) Check(changeSize == h->changeLength);
      CheckHandle();
      // Updates go on from a base that holds.
      if (r < 0) Check(ExcSetCommandBase(gHandle, kBase, nullptr) == 0);
      return 0;
    }
    case 2: {
      const int32_t r = ExcUpdateCommand(gHandle, text.c_str(), &changeSize);
      Check(r >= -1 && r <= 1);
      CheckHandle();
      if (r == 1) Check(changeSize > 0);
      const int32_t c = ExcGetCommandChange(gHandle, sizeof buffer, buffer, &needed);
      Check(c == 0 || (c == 1 && needed > int32_t(sizeof buffer)));
      return 0;
    }
    default: {
      const int which = (selector >> 2) % 4;
      int32_t r;
      if (which == 0) {
        r = ExcGetCommandValue(gHandle, text.c_str(), (selector >> 4) & 1, sizeof buffer, buffer, &needed);
      } else if (which == 1) {
        r = ExcGetPrinterOption(gHandle, text.c_str(), sizeof buffer, buffer, &needed);
      } else if (which == 2) {
        r = ExcGetPrinterValue(gHandle, text.c_str(), sizeof buffer, buffer, &needed);
      } else {
        r = ExcGetCommandBase(gHandle, int32_t(selector), buffer, &needed);
      }
      Check(r >= -1 && r <= 1 && needed >= 0);
      if (r == 0 && needed > 0) Check(buffer[needed - 1] == 0);
      CheckHandle();
      return 0;
    }
  }
}
