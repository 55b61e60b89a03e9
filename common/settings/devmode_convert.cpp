// Devmode conversion between public sizes and private parts.
#include "settings/devmode_convert.h"

#include <algorithm>
#include <cstring>

#include "data/settings_sizes.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"

namespace {

constexpr WORD kSpecVersion320 = 0x320;

BYTE *Bytes(DEVMODEW *devmode) { return reinterpret_cast<BYTE *>(devmode); }
const BYTE *Bytes(const DEVMODEW *devmode) { return reinterpret_cast<const BYTE *>(devmode); }

// Copies the smaller public part over the target; the target keeps its own
// size-implied spec version, driver version, size and extra size, so its
// shape stays this driver's. Returns the bytes copied.
int CopyPublicPart(const DEVMODEW *source, DEVMODEW *target) {
  const WORD specVersion = DmSpecVersionFromSize(target);
  const WORD driverVersion = target->dmDriverVersion;
  const WORD size = target->dmSize;
  const WORD extra = target->dmDriverExtra;
  const WORD count = std::min(source->dmSize, size);
  std::memmove(target, source, count);
  target->dmSpecVersion = specVersion;
  target->dmDriverVersion = driverVersion;
  target->dmSize = size;
  target->dmDriverExtra = extra;
  return count;
}

// Copies the smaller private part from behind the source's public part to
// behind the target's. A target of this driver's shape gets this buffer's
// area offsets whatever was copied: a source's private part, whole or
// short, may hold other words there (an older one other items), and every
// item address is taken from these words. Behind a shorter public part
// their place holds other items.
int CopyPrivatePart(const DEVMODEW *source, WORD sourceSize, WORD sourceExtra, DEVMODEW *target) {
  const WORD count = std::min(target->dmDriverExtra, sourceExtra);
  std::memmove(Bytes(target) + target->dmSize, Bytes(source) + sourceSize, count);
  if (target->dmSize == DmPublicSize() && target->dmDriverExtra == DmPrivateSize()) DmWriteAreaOffsets(target);
  return count;
}

}  // namespace

WORD DmSpecVersionFromSize(const DEVMODEW *devmode) {
  if (!devmode) return 0;
  switch (devmode->dmSize) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return devmode->dmSpecVersion;
  }
}

int DevmodeConvertVersion(const DEVMODEW *source, DEVMODEW *target) {
  if (!source || !target) return -1;
  const WORD sourceVersion = DmSpecVersionFromSize(source);
  if (DmSpecVersionFromSize(target) == 0 || sourceVersion == 0) return -1;
  if (source->dmSize != DmPublicSize() && sourceVersion != kSpecVersion320) return -1;
  // The source's shape is read before the copy, which may overlap it.
  const WORD sourceSize = source->dmSize;
  const WORD sourceExtra = source->dmDriverExtra;
  const int publicCount = CopyPublicPart(source, target);
  return publicCount + CopyPrivatePart(source, sourceSize, sourceExtra, target);
}

int DevmodeCopyChecked(const DEVMODEW *source, DEVMODEW *target) {
  if (!source || !target) return -1;
  if (DmSpecVersionFromSize(source) == kSpecVersion320) return DevmodeConvertVersion(source, target);
  const WORD sourceSize = source->dmSize;
  const WORD sourceExtra = source->dmDriverExtra;
  const WORD sourceDriverVersion = source->dmDriverVersion;
  const int publicCount = CopyPublicPart(source, target);
  // A private part of another size or driver version is not ours to read;
  // the public part stays copied and the caller keeps the target's own.
  if (sourceExtra != DmPrivateSize() || sourceDriverVersion != target->dmDriverVersion) return -1;
  return publicCount + CopyPrivatePart(source, sourceSize, sourceExtra, target);
}
