/*
 * Bounds what may be read of a devmode whose size words come from elsewhere. The copy and the
 * version check both start from the extent, where 0 stands for an absent devmode and ends the work
 * early. The copy then shrinks its own size words to that extent and drops the field bits that no
 * longer fit, so later readers can go by the copy's header alone. Nothing here writes to the
 * caller's devmode.
 */
#include "settings/devmode_outside.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "data/settings_sizes.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_merge.h"
#include "settings/state_flags.h"

namespace {

struct FieldEnd {
  DWORD bit;
  WORD end;  // first byte after the field
};

// Ends are exclusive offsets from the start of the structure. A bit without a row here passes
// DmFieldsWithinSize unchanged, whatever the size.
constexpr FieldEnd kFieldEnds[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation) + 2},
    {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize) + 2},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength) + 2},
    {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth) + 2},
    {DM_SCALE, offsetof(DEVMODEW, dmScale) + 2},
    {0x20, offsetof(DEVMODEW, dmOrientation) + 8},  // DM_POSITION overlays the paper fields
    {0x40, offsetof(DEVMODEW, dmNup) + 4},          // DM_NUP
    {DM_COPIES, offsetof(DEVMODEW, dmCopies) + 2},
    {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource) + 2},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality) + 2},
    {DM_COLOR, offsetof(DEVMODEW, dmColor) + 2},
    {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex) + 2},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution) + 2},
    {DM_TTOPTION, offsetof(DEVMODEW, dmTTOption) + 2},
    {DM_COLLATE, offsetof(DEVMODEW, dmCollate) + 2},
    {DM_FORMNAME, offsetof(DEVMODEW, dmFormName) + 64},
    {0x20000, offsetof(DEVMODEW, dmLogPixels) + 2},
    {0x40000, offsetof(DEVMODEW, dmBitsPerPel) + 4},
    {0x80000, offsetof(DEVMODEW, dmPelsWidth) + 4},
    {0x100000, offsetof(DEVMODEW, dmPelsHeight) + 4},
    {0x200000, offsetof(DEVMODEW, dmDisplayFlags) + 4},
    {0x400000, offsetof(DEVMODEW, dmDisplayFrequency) + 4},
    {DM_ICMMETHOD, offsetof(DEVMODEW, dmICMMethod) + 4},
    {DM_ICMINTENT, offsetof(DEVMODEW, dmICMIntent) + 4},
    {DM_MEDIATYPE, offsetof(DEVMODEW, dmMediaType) + 4},
    {DM_DITHERTYPE, offsetof(DEVMODEW, dmDitherType) + 4},
    {0x8000000, offsetof(DEVMODEW, dmPanningWidth) + 4},
    {0x10000000, offsetof(DEVMODEW, dmPanningHeight) + 4},
};

constexpr size_t kVersionEnd = DM_OFS_SETTINGS_VERSION + 4;

}  // namespace

DWORD DmOutsideExtent(const DEVMODEW *devmode, DWORD limit) {
  if (!devmode) return 0;
  // The size words themselves must lie inside the caller's buffer.
  if (limit != 0 && limit < kDmSmallestHeader) return 0;
  WORD size = 0, extra = 0;
  std::memcpy(&size, reinterpret_cast<const BYTE *>(devmode) + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, reinterpret_cast<const BYTE *>(devmode) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  if (size < kDmSmallestHeader) return 0;
  // Widened before adding, since two WORDs can sum to 131070, more than a WORD holds.
  DWORD extent = DWORD(size) + extra;
  return limit != 0 ? std::min(extent, limit) : extent;
}

DWORD DmFieldsWithinSize(DWORD fields, WORD publicSize) {
  for (const FieldEnd &f : kFieldEnds)
    if ((fields & f.bit) && f.end > publicSize) fields &= ~f.bit;
  return fields;
}

DEVMODEW *DmOutsideCopy(const DEVMODEW *devmode, DWORD limit) {
  const DWORD extent = DmOutsideExtent(devmode, limit);
  if (extent == 0) return nullptr;
  // At least the driver's full size, so a short devmode still yields a block with room for the
  // private part; GPTR zeroes what the copy does not fill.
  const DWORD size = std::max<DWORD>(extent, DmTotalSize());
  auto *copy = static_cast<DEVMODEW *>(GlobalAlloc(GPTR, size));
  if (!copy) return nullptr;
  std::memcpy(copy, devmode, extent);
  // A public size beyond the readable extent is cut to it, so that nothing
  // later reads past what was copied.
  if (copy->dmSize > extent) copy->dmSize = WORD(extent);
  // Must follow the cut of dmSize. With sizes 220 and 1000 and a limit of 500, dmSize stays 220
  // and the extra becomes 280; with a limit of 100 they become 100 and 0, and the field filter
  // below then drops DM_COLLATE, which ends at 102.
  if (DWORD(copy->dmSize) + copy->dmDriverExtra > extent) copy->dmDriverExtra = WORD(extent - copy->dmSize);
  copy->dmFields = DmFieldsWithinSize(copy->dmFields, copy->dmSize);
  return copy;
}

int DmOutsideVersionCheck(const DEVMODEW *devmode, DWORD limit) {
  // DmVersionCheck gets no length, so the version's last byte must be known to lie inside the
  // extent before the call.
  if (DmOutsideExtent(devmode, limit) < kVersionEnd) return -1;
  return DmVersionCheck(reinterpret_cast<const BYTE *>(devmode));
}
