// Two devmodes of any size and content, as two applications' device
// contexts hand them over, and a reset from the first device to the second
// in the middle of a document: the take-over reads and writes only the
// bytes each devmode's block holds, never leaves the new devmode claiming
// more than its block, and moves the document whatever the devmodes say.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device_reset.h"
#include "fuzz_device.h"
#include "settings/driver_context.h"

namespace {

HANDLE Printer() { return vornfuzz::ModelContext()->printer; }

GrPdev *Enable(std::vector<uint8_t> &devmode) {
  GDIINFO gdi;
  DEVINFO dev;
  return static_cast<GrPdev *>(DrvEnablePDEV(reinterpret_cast<DEVMODEW *>(devmode.data()), nullptr, 0, nullptr,
                                             sizeof gdi, reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                             nullptr, Printer()));
}

size_t Claimed(const void *devmode) {
  DEVMODEW head;
  std::memcpy(&head, devmode, offsetof(DEVMODEW, dmFields));
  return size_t(head.dmSize) + head.dmDriverExtra;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::RenderingSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  const size_t split = size_t(vornfuzz::TakeByte(data, size)) << 8 | vornfuzz::TakeByte(data, size);
  const size_t first = std::min(split, size);
  std::vector<uint8_t> oldBytes = vornfuzz::GrFuzzDevmode(data, first),
                       newBytes = vornfuzz::GrFuzzDevmode(data + first, size - first);
  GrPdev *from = Enable(oldBytes);
  GrPdev *to = from ? Enable(newBytes) : nullptr;
  if (to == nullptr) {
    if (from) DrvDisablePDEV(from);
    return 0;
  }
  // The block the new device keeps: the bytes handed over, at least the
  // header's size words.
  const size_t newBlock = std::max<size_t>(Claimed(newBytes.data()), offsetof(DEVMODEW, dmFields));
  from->Flags |= (selector & 1) ? GR_FLAG_DOC_STARTED : 0;
  from->TakeOver = (selector >> 1) & 1;
  to->ImagePrint = SHORT((selector >> 2) & 1);
  from->PageCount = selector >> 3;
  if (!DrvResetPDEV(from, to)) std::abort();
  if ((selector & 1) && to->PageCount != from->PageCount) std::abort();
  if (to->DevmodeCopy && Claimed(to->DevmodeCopy) > newBlock) std::abort();
  from->Flags &= ~GR_FLAG_DOC_STARTED;
  DrvDisablePDEV(from);
  DrvDisablePDEV(to);
  return 0;
}
