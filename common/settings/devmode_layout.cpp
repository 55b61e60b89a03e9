// The private header of the devmode and the tests that tell our devmodes
// from foreign ones.
#include "settings/devmode_layout.h"

#include <cstring>

#include "data/model_constants.h"
#include "data/settings_sizes.h"
#include "data/template_context.h"
#include "model/md_text.h"
#include "settings/driver_context.h"
#include "settings/state_flags.h"

namespace {

// The header words are not aligned: store them byte-wise, little endian.
void Put32(void *devmode, size_t offset, uint32_t value) {
  // A plain assignment through a cast pointer would be misaligned: the model id, for example,
  // starts at the odd byte 349.
  std::memcpy(static_cast<BYTE *>(devmode) + offset, &value, sizeof value);
}
void Put16(void *devmode, size_t offset, uint16_t value) {
  std::memcpy(static_cast<BYTE *>(devmode) + offset, &value, sizeof value);
}

// Which comparisons an own-devmode test makes beyond model, machine and
// driver type.
enum : unsigned { kCheckPrivateSize = 1, kCheckVersion = 2 };

// The devmode's own sizes place a private part at byte 220 that reaches the
// last byte the tests read (the driver type), inside the buffer.
bool SizesHoldHeader(const void *devmode, size_t bufferSize) {
  // Both size words are read below, so the buffer must reach the end of dmDriverExtra, byte 72,
  // before either is touched.
  if (!devmode || bufferSize < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) return false;
  WORD size = 0, extra = 0;
  std::memcpy(&size, static_cast<const BYTE *>(devmode) + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, static_cast<const BYTE *>(devmode) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  // The sums are made in size_t, so two large WORDs cannot wrap to a small total. With a public
  // size of 220 and an extra of 1016 the claim is 1236 bytes; an extra of 2000 claims 2220 and
  // fails in a 1236-byte buffer.
  return size == kDmPublicSize && size_t(size) + extra <= bufferSize && size_t(size) + extra > DM_OFS_DRIVER_TYPE;
}

// The size test must come first, because the getters after it read fixed offsets without knowing
// the buffer's length. The expected values come from the template context, so a caller needs no
// DriverContext.
BOOL MatchesModel(const void *devmode, size_t bufferSize, unsigned checks) {
  if (!SizesHoldHeader(devmode, bufferSize)) return FALSE;
  const ModelConstants &model = *CfgGetTemplateContext()->modelConstants;
  if (DevmodeGetModelId(devmode) != uint32_t(model.slot[kMcModelId].value)) return FALSE;
  if ((checks & kCheckPrivateSize) && DevmodeGetPrivateSize(devmode) != DmPrivateSize()) return FALSE;
  if ((checks & kCheckVersion) && DevmodeGetSettingsVersion(devmode) != uint32_t(model.slot[kMcSettingsVersion].value))
    return FALSE;
  // Only the low byte of the model number takes part: a number of 0x123 would be compared as 0x23.
  if (DevmodeGetMachineId(devmode) != uint8_t(model.slot[kMcModelNumber].value)) return FALSE;
  return DmDriverTypeMatches(model.slot[kMcDriverType].value, DevmodeGetDriverType(devmode));
}

// A model text into a zero-filled ANSI field; a text that fills the field
// keeps no terminator.
void PutAnsiField(char *field, size_t width, const char16_t *text) {
  if (text) {
    StrWideToAnsi(field, text, int(width));
  } else {
    std::memset(field, 0, width);
  }
}

}  // namespace

// The offsets count from the start of the devmode, so area 2 begins right behind it, at 1236 for a
// 220 + 1016 byte devmode. Each is stored in 16 bits, so the devmode and area 2 together must stay
// below 65536 bytes.
void DmWriteAreaOffsets(void *devmode) {
  if (!devmode) return;
  Put16(devmode, kArea1BaseWordOffset, 0);
  Put16(devmode, kArea2BaseWordOffset, DmTotalSize());
  Put16(devmode, kArea3BaseWordOffset, uint16_t(DmTotalSize() + DmSection2Size()));
}

// Stamping alone does not make a devmode pass DmIsOwnDevmode: the machine id and driver type it
// also compares are not written here.
void DmWritePrivateHeader(void *devmode, DriverContext *context) {
  if (!devmode || !context || !context->constants) return;
  const ModelConstants &model = *context->constants;
  // Exactly four bytes are copied; a terminator would fall on the job-binder word behind the
  // signature.
  std::memcpy(static_cast<BYTE *>(devmode) + kPrivSignatureOffset, "VORN", 4);
  Put32(devmode, kPrivJobBinderOffset, 0);
  Put32(devmode, kPrivModelIdOffset, uint32_t(model.slot[kMcModelId].value));
  Put32(devmode, kPrivSizeOffset, DmPrivateSize());
  Put32(devmode, kPrivVersionOffset, uint32_t(model.slot[kMcSettingsVersion].value));
  DmWriteAreaOffsets(devmode);
}

BOOL DmDriverTypeMatches(uint64_t modelDriverType, DWORD devmodeDriverType) {
  // A model of type 1 refuses a devmode of type 0, while a model of type 2 accepts both.
  if (modelDriverType == 0 || modelDriverType == 1) return devmodeDriverType == modelDriverType;
  return TRUE;
}

BOOL DmIsOwnDevmode(const void *devmode, size_t bufferSize) {
  return MatchesModel(devmode, bufferSize, kCheckPrivateSize | kCheckVersion);
}
// The loosest of the three tests, yet machine and driver type must still match. It lets Classify
// recognise a devmode whose version or private size differs and consider it for an upgrade.
BOOL DmIsSameFamily(const void *devmode, size_t bufferSize) { return MatchesModel(devmode, bufferSize, 0); }
BOOL DmIsOwnDevmodeNoVersion(const void *devmode, size_t bufferSize) {
  return MatchesModel(devmode, bufferSize, kCheckPrivateSize);
}

// Covers just bytes 228 to 348. The signature and job binder before them and the model id, sizes
// and offsets after them stay as they are.
void DmResetCommonBlock(DriverContext *context) {
  if (!context || !context->settings || !context->constants) return;
  const ModelConstants &model = *context->constants;
  auto *header = reinterpret_cast<DmPrivateHeader *>(context->settings + kDmPublicSize);
  PutAnsiField(header->iniFileName, sizeof header->iniFileName, model.slot[kMcSettingsIni].text);
  PutAnsiField(header->cdcVersion, sizeof header->cdcVersion, model.slot[kMcCdcVersion].text);
  PutAnsiField(header->qpjlVersion, sizeof header->qpjlVersion, model.slot[kMcQpjlVersion].text);
  std::memset(header->qcomMark, 0, sizeof header->qcomMark);
  header->qcomVersion = 0;
  std::memset(header->qcomMember, 0, sizeof header->qcomMember);
  std::memset(header->qcomCaps, 0, sizeof header->qcomCaps);
}
