// Fixed layout of the settings buffer: the devmode (item area 1) followed by
// item areas 2 and 3. Offsets are part of a byte format (devmodes, locked
// defaults, settings files), so they are constants checked at compile time.
#pragma once

#include <cstdint>

// Windows NT family.
constexpr uint16_t kDmPublicSize = 220;
constexpr uint16_t kDmPrivateSize = 1016;
constexpr uint16_t kDmTotalSize = 1236;       // item area 1
constexpr uint16_t kDmSection2Size = 5264;    // item area 2
constexpr uint16_t kDmSection3Size = 4184;    // item area 3
constexpr uint16_t kDmSettingsBufferSize = 10684;

// Windows 9x family (public 148 + private 1024).
constexpr uint16_t kDmPublicSize9x = 148;
constexpr uint16_t kDmPrivateSize9x = 1024;
constexpr uint16_t kDmTotalSize9x = 1172;
constexpr uint16_t kDmSettingsBufferSize9x = 10620;

// Area bases (byte offset of each area in the buffer).
constexpr uint16_t kArea1Base = 0;
constexpr uint16_t kArea2Base = kDmTotalSize;                    // 1236
constexpr uint16_t kArea3Base = kDmTotalSize + kDmSection2Size;  // 6500
constexpr uint16_t kArea2Base9x = kDmTotalSize9x;                // 1172
constexpr uint16_t kArea3Base9x = kDmTotalSize9x + kDmSection2Size;  // 6436

static_assert(kDmPublicSize + kDmPrivateSize == kDmTotalSize);
static_assert(kDmPublicSize9x + kDmPrivateSize9x == kDmTotalSize9x);
static_assert(kDmTotalSize + kDmSection2Size + kDmSection3Size == kDmSettingsBufferSize);
static_assert(kDmTotalSize9x + kDmSection2Size + kDmSection3Size == kDmSettingsBufferSize9x);
static_assert(kArea3Base == 6500);

// Private header fields, byte offsets from the start of the buffer.
constexpr uint16_t kPrivSignatureOffset = 220;   // "VORN", NUL at 224
constexpr uint16_t kPrivJobBinderOffset = 224;   // 32-bit word of qdmJobBinder
constexpr uint16_t kPrivModelIdOffset = 349;     // 32-bit model id
constexpr uint16_t kPrivSizeOffset = 353;        // 32-bit private-part size
constexpr uint16_t kPrivVersionOffset = 357;     // 32-bit settings version
constexpr uint16_t kArea1BaseWordOffset = 361;   // 16-bit base of area 1
constexpr uint16_t kArea2BaseWordOffset = 363;   // 16-bit base of area 2
constexpr uint16_t kArea3BaseWordOffset = 365;   // 16-bit base of area 3
constexpr uint16_t kPrivItemsOffset = 368;       // first private item
constexpr uint16_t kStateBytesOffset = 1218;     // items 725-742, one byte each

// Offset of the 16-bit base word of an item area (1-3); 0 for others.
constexpr uint16_t AreaBaseWordOffset(uint32_t area) {
  return area == 1 ? kArea1BaseWordOffset
         : area == 2 ? kArea2BaseWordOffset
         : area == 3 ? kArea3BaseWordOffset
                     : 0;
}

// Size of an item area (1-3) on the NT family; 0 for others.
constexpr uint16_t AreaSize(uint32_t area) {
  return area == 1 ? kDmTotalSize : area == 2 ? kDmSection2Size : area == 3 ? kDmSection3Size : 0;
}
