// The devmode's fixed binary layout: the public DEVMODEW (220 bytes) and this
// driver's private part (1016 bytes) behind it. The devmode crosses the
// spooler, applications and settings files, so every offset below is part of
// a file format. Also the header that marks a private part as ours, the
// tests that decide whether a devmode from outside is ours, and the refresh
// of the environment state bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/settings_layout.h"
#include "plat/base.h"
#include "plat/spooler.h"

struct DriverContext;

// The public part is the platform's DEVMODEW; its fields are items 1-34 at
// these offsets (dmReserved1 and dmReserved2 carry the ICC manufacturer and
// model items).
static_assert(sizeof(DEVMODEW) == kDmPublicSize);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64 && offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78 && offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82 && offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86 && offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90 && offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96 && offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100 && offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176 && offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192 && offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200 && offsetof(DEVMODEW, dmReserved1) == 204);
static_assert(offsetof(DEVMODEW, dmReserved2) == 208 && offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

#pragma pack(push, 1)
// The private part starts with this header (buffer bytes 220-367).
struct DmPrivateHeader {
  char signature[4];           // "VORN", no terminator inside the field
  uint32_t jobBinder;          // qdmJobBinder
  // The maker-common block (bytes 228-348), shared with the maker's other
  // drivers.
  char iniFileName[16];        // qdmIniFileName, ANSI, zero-padded
  char cdcVersion[16];         // qdmiCDCVerStr
  char qpjlVersion[16];        // qdmiQPJLVerStr
  char qcomMark[8];            // qdmQcomMark
  uint8_t qcomVersion;         // qdmQcomVersion
  uint8_t qcomMember[32];      // qdmQcomMember
  uint8_t qcomCaps[32];        // qdmQcomCaps
  uint32_t modelId;            // "priv" read as a little-endian number
  uint32_t privateSize;
  uint32_t settingsVersion;    // major * 100 + minor
  uint16_t areaOffset[3];      // byte offsets of item areas 1-3
  uint8_t reserved;
};

// The whole private part (buffer bytes 220-1235).
struct DmPrivatePart {
  DmPrivateHeader header;
  uint8_t items[843];          // items 35-716 at their descriptors' offsets
  uint8_t reserved[7];
  uint8_t state[18];           // items 725-742, one byte each
};
#pragma pack(pop)

// Buffer offset of a header field.
#define VORN_DM_PRIVATE_OFFSET(field) (kDmPublicSize + offsetof(DmPrivateHeader, field))

static_assert(sizeof(DmPrivateHeader) == 148);
static_assert(sizeof(DmPrivatePart) == kDmPrivateSize);
static_assert(VORN_DM_PRIVATE_OFFSET(signature) == kPrivSignatureOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(jobBinder) == kPrivJobBinderOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(iniFileName) == 228);
static_assert(VORN_DM_PRIVATE_OFFSET(cdcVersion) == 244);
static_assert(VORN_DM_PRIVATE_OFFSET(qpjlVersion) == 260);
static_assert(VORN_DM_PRIVATE_OFFSET(qcomMark) == 276);
static_assert(VORN_DM_PRIVATE_OFFSET(qcomVersion) == 284);
static_assert(VORN_DM_PRIVATE_OFFSET(qcomMember) == 285);
static_assert(VORN_DM_PRIVATE_OFFSET(qcomCaps) == 317);
static_assert(VORN_DM_PRIVATE_OFFSET(modelId) == kPrivModelIdOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(privateSize) == kPrivSizeOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(settingsVersion) == kPrivVersionOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(areaOffset) == kArea1BaseWordOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(areaOffset) + 2 == kArea2BaseWordOffset);
static_assert(VORN_DM_PRIVATE_OFFSET(areaOffset) + 4 == kArea3BaseWordOffset);
static_assert(kDmPublicSize + sizeof(DmPrivateHeader) == kPrivItemsOffset);
static_assert(kDmPublicSize + offsetof(DmPrivatePart, state) == kStateBytesOffset);

// Stamps the header: signature, a zero job-binder word, the context's model
// id, the private size, the context's settings version and the area offsets.
void DmWritePrivateHeader(void *devmode, DriverContext *context);
// Writes the three area offsets (0, devmode size, devmode + area-2 size);
// called whenever a whole private part has been copied into a buffer.
void DmWriteAreaOffsets(void *devmode);

// Tests of a devmode in a buffer of bufferSize bytes, against the constants
// of the model database. The devmode may come from outside: it must have
// this driver's public size (its private part then sits at byte 220), a
// private part that holds every byte the tests read, and its sizes must fit
// the buffer; false otherwise and for a null devmode.
// Ours and of the current settings version.
BOOL DmIsOwnDevmode(const void *devmode, size_t bufferSize);
// Ours, of any settings version and any private size.
BOOL DmIsSameFamily(const void *devmode, size_t bufferSize);
// Ours, of any settings version.
BOOL DmIsOwnDevmodeNoVersion(const void *devmode, size_t bufferSize);
// The driver-type rule: a model of type 0 or 1 takes only its own type, any
// other model value accepts every byte.
BOOL DmDriverTypeMatches(uint64_t modelDriverType, DWORD devmodeDriverType);

// The maker-common block of the context's devmode at defaults.
void DmResetCommonBlock(DriverContext *context);
// Rewrites the environment state bytes of the context's devmode.
void DmEnvRefresh(DriverContext *context);
// The three state bytes that follow the printer and the sheet: interface
// mode, bidi support and server-client mode.
void DmRefreshStateBytes(DriverContext *context);
