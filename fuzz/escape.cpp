// Escapes as applications send them, inside a page of a job-binder device:
// a run of calls, each an escape number, an input of any size and bytes,
// and an output buffer of any size. Buffers are exactly as large as their
// sizes, so that a read or write beyond them is caught. The copy count
// stays within 1-999, the settings-INI path stays terminated, and the
// page-form rows keep their ids.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "doc_flow.h"
#include "escapes.h"
#include "fuzz_device.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "rendering_variants.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

GrPdev *g_device;
DWORD g_job;
constexpr WORD kPageFormIds[][2] = {{731, 15000}, {733, 15001}, {735, 15002}, {0, 0}};

uint16_t Take16(const uint8_t *&data, size_t &size) {
  uint16_t v = 0;
  if (size >= 2) {
    std::memcpy(&v, data, 2);
    data += 2;
    size -= 2;
  }
  return v;
}

void Check() {
  if (g_device->Copies < 1 || g_device->Copies > 999) std::abort();
  const WCHAR *path = g_device->Context->work->driverIniPath;
  size_t n = 0;
  while (n < 260 && path[n]) ++n;
  if (n == 260) std::abort();
  const GraphicsStringRow *rows = GrPageFormTextTable();
  for (int i = 0; i < 4; ++i) {
    if (rows[i].OptionId != kPageFormIds[i][0] || rows[i].StringId != kPageFormIds[i][1]) std::abort();
    if (rows[i].Text[260] != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_device = vornfuzz::RenderingDevice(&g_job);
  g_device->JobBinder = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  SURFOBJ surface{};
  surface.dhpdev = g_device;
  if (!DrvStartDoc(&surface, const_cast<LPWSTR>(u"Fuzz"), g_job)) std::abort();
  if (!DrvStartPage(&surface)) std::abort();
  for (int calls = 0; size >= 6 && calls < 16; ++calls) {
    const ULONG escape = Take16(data, size) % 160;
    const size_t inSize = Take16(data, size) % 2048;
    const size_t outSize = Take16(data, size) % 64;
    const size_t taken = inSize < size ? inSize : size;
    std::vector<uint8_t> in(data, data + taken), out(outSize);
    data += taken;
    size -= taken;
    DrvEscape(&surface, escape, ULONG(in.size()), in.empty() ? nullptr : in.data(), ULONG(out.size()),
              out.empty() ? nullptr : out.data());
    Check();
  }
  DrvSendPage(&surface);
  DrvEndDoc(&surface, 0);
  return 0;
}
