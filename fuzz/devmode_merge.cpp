// A caller's devmode of any size and content merged into a context, and its
// public part imported on its own: the merge reads the caller's bytes only
// as far as their own size fields say and leaves the context of this
// driver's shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "fuzz_machine.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  if (size < 4 + offsetof(DEVMODEW, dmFields)) return 0;
  // The first four bytes choose the merge flags; the rest is the devmode,
  // handed on only when it holds the bytes its header claims, as a caller's
  // record does.
  uint32_t flags;
  std::memcpy(&flags, data, 4);
  data += 4;
  size -= 4;
  DEVMODEW head;
  std::memcpy(&head, data, offsetof(DEVMODEW, dmFields));
  if (size_t(head.dmSize) + head.dmDriverExtra > size) return 0;
  std::vector<uint8_t> devmode(data, data + size);

  std::vector<BYTE> saved(context->settings, context->settings + kDmSettingsBufferSize);
  // Merges that would load stored items or reach the spooler are kept to
  // the ones every caller of this library uses.
  const DWORD kFlagSets[] = {0x10000008, 0x2220000A, 0x2260000A, flags & ~DWORD(0xC220004)};
  const DWORD chosen = kFlagSets[flags % 4] | MERGE_NO_LOAD;
  DmMerge(context, devmode.data(), chosen);
  // Whatever came in, the context's devmode keeps this driver's shape and
  // family (a newer settings version of the family is kept as it is).
  const auto *merged = reinterpret_cast<const DEVMODEW *>(context->settings);
  if (merged->dmSize != kDmPublicSize || merged->dmDriverExtra != kDmPrivateSize) std::abort();
  if (!DmIsSameFamily(context->settings, kDmTotalSize)) std::abort();
  std::memcpy(context->settings, saved.data(), saved.size());

  // The public-part import on a full-size copy of the input.
  std::vector<BYTE> source(context->settings, context->settings + kDmTotalSize);
  std::memcpy(source.data(), devmode.data(), std::min<size_t>(devmode.size(), kDmPublicSize));
  DmPublicToItems(context->settings, source.data(), context);
  std::memcpy(context->settings, saved.data(), saved.size());
  return 0;
}
