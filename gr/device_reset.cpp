#include "device_reset.h"

#include <cstring>

#include "colour_transform.h"
#include "data/item_descriptor.h"
#include "data/settings_sizes.h"
#include "device_enable.h"
#include "glyph_cache.h"
#include "plat/memory.h"
#include "record_buffer.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemDmSize = 4;
constexpr WORD kItemDmDriverExtra = 5;
constexpr WORD kItemPrintQuality = 14;  // dmPrintQuality
constexpr WORD kItemColor = 15;         // dmColor
constexpr WORD kItemOutPaperSize = 46;  // qdmOutPaperSize
constexpr WORD kItemSelectDuplex = 58;  // qdmFuncSelectDuplex
constexpr DWORD kOutPaperAsDocument = 1024;

// How a setting moves: its whole unit (byte, 16-bit or 32-bit as the item
// table sizes it), or only its bit.
enum CarryKind : BYTE { kWhole, kBit };

struct CarryUnit {
  WORD item;
  CarryKind kind;
  // Carried only when the new output paper size is the document's own.
  bool withOwnOutPaper;
};

// The settings a reset takes from the new devmode into the carried one.
constexpr CarryUnit kCarried[] = {
    // Paper, orientation, copies and scaling.
    {173, kWhole, false}, {7, kWhole, false}, {8, kWhole, false}, {12, kWhole, false},
    {89, kWhole, false}, {90, kWhole, false},
    // The output paper with its source and media.
    {46, kWhole, true}, {13, kWhole, true}, {29, kWhole, true}, {54, kWhole, true}, {53, kWhole, true},
    // Image printing, colour process, spooling.
    {174, kWhole, false}, {175, kWhole, false}, {193, kBit, false},
    // Colour matching and adjustment; 135, 144 and 153 stand for the byte
    // or word of bits they lie in.
    {130, kWhole, false}, {133, kWhole, false}, {131, kWhole, false}, {132, kWhole, false},
    {128, kWhole, false}, {129, kWhole, false}, {134, kWhole, false}, {135, kWhole, false},
    {136, kWhole, false}, {137, kWhole, false}, {138, kWhole, false}, {139, kWhole, false},
    {140, kWhole, false}, {141, kWhole, false}, {142, kWhole, false}, {143, kWhole, false},
    {144, kWhole, false}, {152, kWhole, false}, {153, kWhole, false},
    // Macros, fonts and smoothing; 176 stands for its byte of bits.
    {176, kWhole, false}, {177, kWhole, false}, {178, kWhole, false}, {179, kWhole, false},
    {180, kWhole, false}, {181, kWhole, false}, {182, kWhole, false},
    // Printer side, cosmetic lines and toner saving.
    {196, kBit, false}, {199, kWhole, false}, {68, kBit, false}, {200, kWhole, false},
    {603, kWhole, false}, {604, kWhole, false}, {605, kWhole, false}, {606, kWhole, false},
};

// The user identity a reset device keeps, in the order it is written.
constexpr WORD kIdentityItems[] = {203, 204, 1145, 202, 206, 231, 232, 1146, 1141, 1143, 1142};

const ItemDescriptor &Row(WORD item) { return kItemRows[ItemRowOfId(item)]; }

DWORD LoadLittle(const BYTE *p, uint32_t bytes) {
  DWORD v = 0;
  for (uint32_t i = 0; i < bytes && i < 4; ++i) v |= DWORD(p[i]) << (8 * i);
  return v;
}

DWORD FieldOf(const void *devmode, WORD item) {
  const ItemDescriptor &d = Row(item);
  return LoadLittle(static_cast<const BYTE *>(devmode) + d.offset, ItemSize(d));
}

// The bytes the devmode says it holds: its public and private parts.
size_t HeldBytes(const void *devmode) {
  return size_t(FieldOf(devmode, kItemDmSize)) + FieldOf(devmode, kItemDmDriverExtra);
}

// Where the bit of a bit item lies: its byte and mask.
size_t BitByte(const ItemDescriptor &d) { return size_t(d.offset) + ItemTypeBitIndex(ItemType(d)) / 8; }
BYTE BitMask(const ItemDescriptor &d) { return BYTE(1u << (ItemTypeBitIndex(ItemType(d)) % 8)); }

void CarryUnitInto(BYTE *carried, size_t held, const BYTE *settings, const CarryUnit &unit) {
  const ItemDescriptor &d = Row(unit.item);
  if (unit.kind == kBit) {
    const size_t at = BitByte(d);
    const BYTE mask = BitMask(d);
    if (at >= held || ((carried[at] ^ settings[at]) & mask) == 0) return;
    carried[at] = BYTE((carried[at] & ~mask) | (settings[at] & mask));
    return;
  }
  const size_t at = size_t(d.offset), size = ItemSize(d);
  if (at + size > held || std::memcmp(carried + at, settings + at, size) == 0) return;
  std::memcpy(carried + at, settings + at, size);
}

void MoveOutputBinding(GrPdev *from, GrPdev *to) {
  to->Records.Library = from->Records.Library;
  to->Records.SpoolHandle = from->Records.SpoolHandle;
  to->Records.Write = from->Records.Write;
  to->FiltersOn = from->FiltersOn;
  to->Filter = from->Filter;
  to->FilterGetInterface = from->FilterGetInterface;
  to->FilterDisposeInterface = from->FilterDisposeInterface;
}

// The new device's own copy of the job name, from its own heap.
void CopyJobName(const GrPdev *from, GrPdev *to) {
  if (from->JobNameLength == 0 || from->JobName == nullptr) return;
  const size_t bytes = size_t(from->JobNameLength);
  auto *copy = static_cast<char *>(GrHeapAlloc(to->Heap, bytes + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, from->JobName, bytes);
  copy[bytes] = 0;
  if (to->JobName) GrHeapFree(to->Heap, to->JobName);
  to->JobName = copy;
  to->JobNameLength = from->JobNameLength;
}

}  // namespace

int GrSameColourAndQuality(const void *devmode, const void *other) {
  if (devmode == nullptr || other == nullptr) return 0;
  const ItemDescriptor &duplex = Row(kItemSelectDuplex);
  const size_t needed = BitByte(duplex) + 1;
  if (HeldBytes(devmode) < needed || HeldBytes(other) < needed) return 0;
  const auto *a = static_cast<const BYTE *>(devmode);
  const auto *b = static_cast<const BYTE *>(other);
  return FieldOf(a, kItemColor) == FieldOf(b, kItemColor) &&
                 FieldOf(a, kItemPrintQuality) == FieldOf(b, kItemPrintQuality) &&
                 ((a[BitByte(duplex)] ^ b[BitByte(duplex)]) & BitMask(duplex)) == 0
             ? 1
             : 0;
}

int GrCarryDevmodeChanges(void *carried, const void *settings) {
  if (carried == nullptr || settings == nullptr) return 1;
  auto *out = static_cast<BYTE *>(carried);
  const auto *in = static_cast<const BYTE *>(settings);
  const size_t held = HeldBytes(carried);
  const bool ownOutPaper = FieldOf(in, kItemOutPaperSize) == kOutPaperAsDocument;
  for (const CarryUnit &unit : kCarried)
    if (!unit.withOwnOutPaper || ownOutPaper) CarryUnitInto(out, held, in, unit);
  return 1;
}

int GrCarryDevmode(const void *oldDevmode, void *newDevmode) {
  if (oldDevmode == nullptr || newDevmode == nullptr) return 0;
  const size_t oldBytes = HeldBytes(oldDevmode), newBytes = HeldBytes(newDevmode);
  const size_t blockBytes = oldBytes > DmTotalSize() ? oldBytes : DmTotalSize();
  auto *block = static_cast<BYTE *>(GlobalAlloc(GPTR, blockBytes));
  if (block == nullptr) return 0;
  int taken = 0;
  if (GrSameColourAndQuality(oldDevmode, newDevmode)) {
    // The new devmode's block was made for its own size: a longer old
    // devmode is cut to it and keeps the new size words, so that the
    // header never claims bytes the block lacks.
    const size_t copied = oldBytes < newBytes ? oldBytes : newBytes;
    std::memcpy(block, newDevmode, copied);
    auto *out = static_cast<BYTE *>(newDevmode);
    BYTE sizeWords[4];
    const size_t sizeAt = size_t(Row(kItemDmSize).offset);
    std::memcpy(sizeWords, out + sizeAt, sizeof sizeWords);
    std::memcpy(out, oldDevmode, copied);
    if (copied < oldBytes) std::memcpy(out + sizeAt, sizeWords, sizeof sizeWords);
    GrCarryDevmodeChanges(out, block);
    taken = 1;
  }
  GlobalFree(block);
  return taken;
}

void GrCopyUserIdentity(DriverContext *newContext, DriverContext *oldContext) {
  if (newContext == nullptr || oldContext == nullptr) return;
  for (WORD item : kIdentityItems) {
    ItemRuntimeDescriptor *from = nullptr;
    const ULONG_PTR value = ItemGetValue(oldContext, item, &from);
    ItemRuntimeDescriptor *to = ItemFindDescriptor(newContext, item);
    if (from && to && ItemCurrentAddress(oldContext, from)) ItemWriteValue(newContext, to, value);
  }
}

BOOL DrvResetPDEV(DHPDEV oldHandle, DHPDEV newHandle) {
  auto *from = static_cast<GrPdev *>(oldHandle);
  auto *to = static_cast<GrPdev *>(newHandle);
  if (!GrIsValidPdev(from) || !GrIsValidPdev(to)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((from->Flags & GR_FLAG_DOC_STARTED) == 0) return TRUE;
  to->PageCount = from->PageCount;
  from->Flags |= GR_FLAG_AFTER_RESET;
  to->Flags |= GR_FLAG_AFTER_RESET | GR_FLAG_DOC_STARTED;
  to->JobId = from->JobId;
  if (!GrFlushRecordBuffer(&from->Records)) return FALSE;
  MoveOutputBinding(from, to);
  CopyJobName(from, to);
  // The transform moves: the old device is disabled next and must not
  // release what the new one now holds.
  GrReleaseColourTransform(to);
  to->ColorTransform = from->ColorTransform;
  to->ColorProfile = from->ColorProfile;
  from->ColorTransform = from->ColorProfile = nullptr;
  if (to->ImagePrint) GrCopyUserIdentity(to->Context, from->Context);
  GrGlyphCacheReset(from);
  to->GlyphGeneration = from->GlyphGeneration;
  to->TakeOver = from->TakeOver;
  if (to->TakeOver && GrCarryDevmode(from->DevmodeCopy, to->DevmodeCopy) == 1) {
    to->JobBinder = from->JobBinder;
    to->PrnMethod = from->PrnMethod;
  }
  return TRUE;
}
