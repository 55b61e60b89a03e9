// Item descriptors: the record of one setting of the model, where its value
// lives in the settings buffer, how it is typed, named and persisted, and how
// its stored values map onto option numbers of the driver's data file.
#pragma once

#include <cstddef>
#include <cstdint>

// Value types (bits 24-29 of the layout word).
enum : uint32_t {
  kItemTypeI8 = 1,
  kItemTypeI16 = 2,
  kItemTypeI32 = 3,
  kItemTypeU8 = 4,
  kItemTypeU16 = 5,
  kItemTypeU32 = 6,
  kItemTypeAnsiPassword = 7,  // ANSI text (only the job password uses it)
  kItemTypeWide8 = 8,         // wide text
  kItemTypeBytes9 = 9,        // byte block
  kItemTypeAnsi = 10,         // ANSI text
  kItemTypeWide = 11,         // wide text
  kItemTypeBytes = 12,        // byte block
  kItemTypeText13 = 13,       // 13-15: further text kinds, unused by the table
  kItemTypeText14 = 14,
  kItemTypeText15 = 15,
  kItemTypeBit0 = 16,   // 16+k: bit k of the little-endian 32-bit word
  kItemTypeBit31 = 47,
};

constexpr bool ItemTypeIsInteger(uint32_t type) { return type >= 1 && type <= 6; }
constexpr bool ItemTypeIsAnsi(uint32_t type) { return type == 7 || type == 10; }
constexpr bool ItemTypeIsWide(uint32_t type) { return type == 8 || type == 11; }
constexpr bool ItemTypeIsBlock(uint32_t type) { return type == 9 || type == 12; }
constexpr bool ItemTypeIsBit(uint32_t type) { return type >= 16 && type <= 47; }
constexpr uint32_t ItemTypeBitIndex(uint32_t type) { return type - 16; }

// Storage areas of the settings buffer (bits 30-31 of the layout word).
enum : uint32_t {
  kItemAreaDevmode = 1,
  kItemAreaDevice = 2,
  kItemAreaWork = 3,
};

// Storage classes (how the store pass persists an item by itself).
enum : uint64_t {
  kStorageNone = 0,         // not persisted by itself
  kStoragePrinterData = 1,  // the area's normal store; printer data for area 2
  kStorageIni = 2,          // INI text in the driver's INI file
};

// Class flags: five 2-bit groups.
enum : uint64_t {
  kClassChangeMarkMask = 0x3,  // run-time change mark, 0 in the static table
  kClassPresetMask = 0xC,
  kClassPreset = 0x4,
  kClassQualityMask = 0x30,
  kClassQuality = 0x10,
  kClassStampMask = 0xC0,
  kClassStamp = 0x40,
};

// Unit kinds: how the command interface treats the value; 0 for nearly all.
enum : uint64_t {
  kUnitNone = 0,
  kUnitTime = 1,               // qdmTime
  kUnitDestinationDots = 2,    // qdmMarginOdd, qdmMarginEven
  kUnitDeviceName = 3,         // dmDeviceName
  kUnitIniFileName = 5,        // qdmIniFileName
  kUnitLogFileName = 6,        // wdmLogFileName
  kUnitDriverFileName = 7,     // wdmDriverFileName
  kUnitShiftMarginX = 9,       // qdmShiftMarginX
  kUnitShiftMarginY = 10,      // qdmShiftMarginY
  kUnitFuncSelectChapter = 11, // qdmFuncSelectChapter
  kUnitSupportFileName = 12,   // wdmDitherFileName, wdmDependsFileName
  kUnitHFPageForm = 13,        // qdmHFPageForm
};

// One entry of a value map: a stored value and the option number it stands
// for. Option 0 ends a run; 0xFFFF marks a value without an option.
struct ValueMapEntry {
  int32_t value;
  uint16_t optionId;
  uint16_t zero;
};
static_assert(sizeof(ValueMapEntry) == 8);

constexpr uint16_t kOptionNone = 0xFFFF;

// Layout word: bits 0-15 size, 24-29 value type, 30-31 storage area.
constexpr uint64_t ItemLayout(uint32_t size, uint32_t type, uint32_t area) {
  return uint64_t(size & 0xFFFF) | (uint64_t(type & 0x3F) << 24) | (uint64_t(area & 0x3) << 30);
}
constexpr uint32_t LayoutSize(uint64_t layout) { return uint32_t(layout & 0xFFFF); }
constexpr uint32_t LayoutType(uint64_t layout) { return uint32_t((layout >> 24) & 0x3F); }
constexpr uint32_t LayoutArea(uint64_t layout) { return uint32_t((layout >> 30) & 0x3); }

// Static form: the rows of the model database, eleven 64-bit words.
struct ItemDescriptor {
  uint64_t id;                      // only the low 16 bits are significant
  uint64_t controlSymbol;           // NamedControlTable symbol of the main control
  uint64_t layout;                  // see ItemLayout
  uint64_t offset;                  // byte offset inside the storage area
  uint64_t storageClass;            // kStorage*
  const char16_t *iniSection;       // null = the default section
  const char16_t *storageKey;       // value name in printer data / INI
  const ValueMapEntry *valueMap;    // null = none
  uint64_t unitKind;                // kUnit*
  uint64_t classFlags;              // kClass*
  const char16_t *keyName;          // name in settings files; null if unnamed
};
static_assert(sizeof(ItemDescriptor) == 88);
static_assert(offsetof(ItemDescriptor, layout) == 16);
static_assert(offsetof(ItemDescriptor, iniSection) == 40);
static_assert(offsetof(ItemDescriptor, valueMap) == 56);
static_assert(offsetof(ItemDescriptor, keyName) == 80);

inline uint16_t ItemId(const ItemDescriptor &d) { return uint16_t(d.id); }
inline uint32_t ItemSize(const ItemDescriptor &d) { return LayoutSize(d.layout); }
inline uint32_t ItemType(const ItemDescriptor &d) { return LayoutType(d.layout); }
inline uint32_t ItemArea(const ItemDescriptor &d) { return LayoutArea(d.layout); }

// Per-row extension of a context's own descriptor.
struct ItemExtension {
  const ValueMapEntry *valueMap;
  const char16_t *keyName;
};
static_assert(sizeof(ItemExtension) == 16);

// Run-time form: the rows of a context's own item table.
struct ItemRuntimeDescriptor {
  uint64_t id;
  uint64_t controlSymbol;
  uint64_t layout;
  uint64_t offset;
  uint64_t storageClass;
  const char16_t *iniSection;
  const char16_t *storageKey;
  uint64_t unitKind;
  uint64_t flags;             // bits 0-9 of the class flags; 0-1 change mark
  ItemExtension *extension;
  uint64_t changeGroups;      // bits 16-20 and 24: change groups a write raises
};
static_assert(sizeof(ItemRuntimeDescriptor) == 88);
static_assert(offsetof(ItemRuntimeDescriptor, unitKind) == 56);
static_assert(offsetof(ItemRuntimeDescriptor, extension) == 72);

inline uint16_t ItemId(const ItemRuntimeDescriptor &d) { return uint16_t(d.id); }
inline uint32_t ItemSize(const ItemRuntimeDescriptor &d) { return LayoutSize(d.layout); }
inline uint32_t ItemType(const ItemRuntimeDescriptor &d) { return LayoutType(d.layout); }
inline uint32_t ItemArea(const ItemRuntimeDescriptor &d) { return LayoutArea(d.layout); }

// Table header: {16-bit row count, rows sorted by ascending id}.
struct ItemTable {
  int16_t count;
  const ItemDescriptor *rows;
};
static_assert(sizeof(ItemTable) == 16);

struct ItemRuntimeTable {
  int16_t count;
  // A summary of the rows' change marks, so that the common questions (is
  // anything marked? clear them all; mark them all) need not walk 2,000
  // rows. `marksClean` 1: no row carries a mark (every writer of a mark
  // sets it to 0; zero, the state of a fresh header, only means "look").
  // `marksAll` 1: every row reads as just changed (1), whatever its bits.
  uint8_t marksClean;
  uint8_t marksAll;
  ItemRuntimeDescriptor *rows;
};
static_assert(sizeof(ItemRuntimeTable) == 16);

// Item ids: 1-1599 are rows 0-1598, 10001-10434 rows 1599-2032.
constexpr int kItemCount = 2033;
constexpr uint16_t kItemFirstLowId = 1;
constexpr uint16_t kItemLastLowId = 1599;
constexpr uint16_t kItemFirstHighId = 10001;
constexpr uint16_t kItemLastHighId = 10434;
constexpr uint16_t kItemFirstComputed = 743;
constexpr uint16_t kItemLastComputed = 934;

// Row of an item id in the model's table, or -1 for an unknown id.
constexpr int ItemRowOfId(uint32_t id) {
  if (id >= kItemFirstLowId && id <= kItemLastLowId) return int(id) - 1;
  if (id >= kItemFirstHighId && id <= kItemLastHighId) return int(id - kItemFirstHighId) + 1599;
  return -1;
}

// The static item table of the model database (2033 rows).
extern const ItemTable kItemTable;
extern const ItemDescriptor kItemRows[kItemCount];

// True for the two string items the INI loader reads with a default of
// asterisks, so that a missing key leaves them unchanged (524, 1141).
bool ItemHasSentinelDefault(uint16_t id);
