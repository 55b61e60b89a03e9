// The compiled model description (`ModelImage`): one relocatable block, a
// 16280-byte header and packed records. Stored references are offsets from
// the first byte (plain: the offset; tagged: offset * 16 + 1 in the low 32
// bits); after relocation every reference is an address. The layout is also
// the cache file format shared by the three libraries. Records are packed
// without padding, so 64-bit fields may be unaligned: the record types below
// are packed and are read through their members only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plat/base.h"

struct DriverContext;

constexpr uint32_t kMdHeaderSize = 16280;
constexpr int kMdSlotsLow = 716;    // ids 1-716
constexpr int kMdSlotsDev = 434;    // ids 10001-10434
constexpr int kMdSlotsHigh = 868;   // ids 717-1584
// Tagged offsets keep the offset in the upper 28 of 32 bits.
constexpr uint64_t kMdImageLimit = uint64_t(1) << 28;

struct ModelImage {
  char16_t fileVersion[16];
  uint32_t length;
  uint32_t reserved;
  uint64_t keywords;
  uint64_t slots[kMdSlotsLow + kMdSlotsDev + kMdSlotsHigh];
  uint64_t uiResDllName;
  uint64_t excDepDllName;
  uint64_t groups[5];  // JobStart, JobEnd, DocReset, PageStart, PageEnd
  uint64_t deviceFonts;
  uint64_t fontCartridges;
  uint64_t exclusives;
  uint32_t deviceFontCount;
  uint32_t fontCartridgeCount;
};
static_assert(sizeof(ModelImage) == kMdHeaderSize);
static_assert(offsetof(ModelImage, length) == 32);
static_assert(offsetof(ModelImage, keywords) == 40);
static_assert(offsetof(ModelImage, slots) == 48);
static_assert(offsetof(ModelImage, slots) + 8 * kMdSlotsLow == 5776);
static_assert(offsetof(ModelImage, slots) + 8 * (kMdSlotsLow + kMdSlotsDev) == 9248);
static_assert(offsetof(ModelImage, uiResDllName) == 16192);
static_assert(offsetof(ModelImage, groups) == 16208);
static_assert(offsetof(ModelImage, deviceFonts) == 16248);
static_assert(offsetof(ModelImage, exclusives) == 16264);
static_assert(offsetof(ModelImage, deviceFontCount) == 16272);

#pragma pack(push, 1)

struct MdImKeyword {
  uint64_t next;
  uint64_t pair;
  uint64_t exclusive;
  uint64_t options;
  uint16_t symbol;
  uint16_t sharedFrom;
  uint16_t itemId;
  uint16_t type;
  uint16_t defaultValue;
  uint8_t zero[6];
};
static_assert(sizeof(MdImKeyword) == 48 && offsetof(MdImKeyword, symbol) == 32 &&
              offsetof(MdImKeyword, defaultValue) == 40);

struct MdImPair {
  uint64_t first;
  uint64_t second;
};
static_assert(sizeof(MdImPair) == 16);

struct MdImOption {  // PickOne and PickMany
  uint64_t next;
  uint64_t id;  // option id in the low 16 bits
  uint64_t command;
};
static_assert(sizeof(MdImOption) == 24);

struct MdImPageOption {
  MdImOption base;
  int32_t pageMM[2];
  uint64_t pageValues;
};
static_assert(sizeof(MdImPageOption) == 40 && offsetof(MdImPageOption, pageValues) == 32);

struct MdImPageValue {
  uint64_t next;
  uint16_t resolutionId;
  uint16_t orientationId;
  uint16_t condSymbol;
  uint16_t condValue;
  int32_t numbers[6];
};
static_assert(sizeof(MdImPageValue) == 40 && offsetof(MdImPageValue, numbers) == 16);

struct MdImSlotOption {
  MdImOption base;
  int32_t count;
  int32_t zero;
  uint64_t papers;  // count u16 option ids
};
static_assert(sizeof(MdImSlotOption) == 40 && offsetof(MdImSlotOption, papers) == 32);

struct MdImFontOption {
  MdImOption base;
  int32_t count;
  int32_t zero;
  uint64_t firstNames;   // count plain references to ANSI texts
  uint64_t secondNames;
};
static_assert(sizeof(MdImFontOption) == 48 && offsetof(MdImFontOption, secondNames) == 40);

struct MdImBoolean {
  int64_t current;
  uint64_t trueCommand;
  uint64_t falseCommand;
};
static_assert(sizeof(MdImBoolean) == 24);

struct MdImNumeric {
  int16_t unit, n1, n5, n6, n7, n8;
  int32_t current;
  int32_t minimum;
  int32_t maximum;
};
static_assert(sizeof(MdImNumeric) == 24 && offsetof(MdImNumeric, current) == 12);

struct MdImString {
  uint16_t defaultId;
  uint16_t length;
  uint16_t charClass;
  uint16_t flags;
};
static_assert(sizeof(MdImString) == 8);

struct MdImItemEntry {
  uint64_t next;       // tagged
  uint64_t judges[3];  // tagged
  uint16_t optionId;
  uint8_t zero[6];
};
static_assert(sizeof(MdImItemEntry) == 40 && offsetof(MdImItemEntry, optionId) == 32);

struct MdImActionEntry {
  uint64_t next;  // tagged
  uint16_t targetId;
  uint16_t targetKind;  // 1 page, else item
  int32_t value;
  uint8_t zero[8];
};
static_assert(sizeof(MdImActionEntry) == 24 && offsetof(MdImActionEntry, value) == 12);

struct MdImTransactEntry {
  uint64_t next;     // tagged
  uint64_t judge;    // tagged
  uint64_t actions;  // tagged: first ActionEntry
};
static_assert(sizeof(MdImTransactEntry) == 24);

struct MdImAlertEntry {
  uint64_t next;   // tagged
  uint64_t judge;  // tagged
  uint16_t messageId;
  uint16_t icon;
  uint16_t buttons;
  uint16_t timing;
  uint64_t alertActions;  // tagged: first AlertActionEntry
};
static_assert(sizeof(MdImAlertEntry) == 32 && offsetof(MdImAlertEntry, alertActions) == 24);

struct MdImAlertActionEntry {
  uint64_t next;  // tagged
  uint16_t symbol;
  uint16_t pageId;
  uint16_t controlId;
  uint16_t zero;
  uint64_t transacts;  // tagged: first TransactEntry
  uint8_t zero2[8];
};
static_assert(sizeof(MdImAlertActionEntry) == 32 && offsetof(MdImAlertActionEntry, transacts) == 16);

struct MdImExclusive {
  uint64_t next;   // plain
  uint64_t judge1;
  uint64_t judge2;
  uint64_t items;
  uint64_t alerts;
  uint64_t transact1;
  uint64_t transact2;
  uint64_t judge3;
  uint16_t symbol;
  // Zero in the file. Relocation fills it with the option look-up of the
  // record's entries (see MdImExclusiveOptionHint).
  uint8_t zero[6];
};
static_assert(sizeof(MdImExclusive) == 72 && offsetof(MdImExclusive, judge3) == 56 &&
              offsetof(MdImExclusive, symbol) == 64);

struct MdImCommandBlock {
  uint64_t condition;  // tagged Judge expression, 0 = unconditional
  uint64_t thenList;
  uint64_t elseList;
};
static_assert(sizeof(MdImCommandBlock) == 24);

struct MdImCommandEntry {
  uint64_t next;
  uint64_t kind;  // 1 group, 2 string, 3 nested, 4 font
  union {
    struct {
      int16_t symbol;
      int16_t number;
      uint8_t zero[4];
    } group;
    struct {
      uint64_t length;  // with the terminator
      uint64_t text;
    } string;
    uint64_t nested;
  };
};
static_assert(offsetof(MdImCommandEntry, group) == 16);

struct MdImFontEntry {
  int32_t id;
  int32_t zero;
  uint64_t name;
};
static_assert(sizeof(MdImFontEntry) == 16);

#pragma pack(pop)

// Stored size of a command entry of a kind.
inline uint32_t MdCommandEntrySize(uint64_t kind) {
  return kind == 2 ? 32 : kind == 4 || kind == 0 ? 16 : 24;
}
// Stored size of a text with its terminator, padded to 8 bytes.
inline uint64_t MdAnsiStoredSize(uint64_t characters) { return (characters + 8) / 8 * 8; }
inline uint64_t MdWideStoredSize(uint64_t characters) { return (2 * characters + 9) / 8 * 8; }

// A relocated reference as a pointer.
template <class T>
inline T *MdPtr(uint64_t reference) {
  return reinterpret_cast<T *>(static_cast<uintptr_t>(reference));
}

// The option look-up relocation keeps in an Exclusive record's padding:
// when the record's option entries lie back to back with strictly rising
// option ids, their count and the lowest and highest id; a count of 0 means
// the chain has to be walked.
struct MdImOptionHint {
  uint16_t count;
  uint16_t low;
  uint16_t high;
};
static_assert(sizeof(MdImOptionHint) == sizeof(MdImExclusive::zero));

inline MdImOptionHint MdImExclusiveOptionHint(const MdImExclusive *record) {
  MdImOptionHint hint;
  static_assert(sizeof hint == 6);
  std::memcpy(&hint, record->zero, sizeof hint);
  return hint;
}

// The entry of the option in a relocated record, or null. Back-to-back
// entries with rising ids are searched by halves (an even run at once), any
// other chain walked from its head; both give the first entry of the id.
inline const MdImItemEntry *MdImExclusiveFindOption(const MdImExclusive *record, uint16_t optionId) {
  const MdImOptionHint hint = MdImExclusiveOptionHint(record);
  const auto *first = MdPtr<const MdImItemEntry>(record->items);
  if (hint.count == 0) {
    for (const MdImItemEntry *e = first; e; e = MdPtr<const MdImItemEntry>(e->next))
      if (e->optionId == optionId) return e;
    return nullptr;
  }
  if (optionId < hint.low || optionId > hint.high) return nullptr;
  if (uint32_t(hint.high - hint.low) + 1 == hint.count) return first + (optionId - hint.low);
  uint32_t lo = 0, hi = hint.count;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    uint16_t id = first[mid].optionId;
    if (id == optionId) return first + mid;
    if (id < optionId) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

// The keyword slot of an item id, or null for ids without a slot.
uint64_t *MdImageSlot(ModelImage *image, uint32_t itemId);

struct MdCompileState;

// Compiles the data file and returns the relocated image (null on failure);
// writes the cache file when asked and the image's FileVersion equals the
// context's driver version (any version without a context).
ModelImage *MdImageCompile(DriverContext *context, LPCWSTR dataFile, int writeCache);
// The block size the state's records need, and the block filled from them.
uint64_t MdImageSize(const MdCompileState *state);
ModelImage *MdImageBuild(MdCompileState *state);
bool MdImageSerialise(void *block, uint64_t size, MdCompileState *state);
// Checks every reference of an unrelocated block of `size` bytes and turns
// it into an address; false (block unusable) when any reference, text,
// array, expression or chain is out of place.
bool MdImageRelocate(ModelImage *image, uint64_t size);
void MdImageFree(ModelImage *image);

// The keywords of item ids without a header slot, by item id: built by a
// successful relocation from those keywords in list order (which it has
// walked), dropped by MdImageFree. Find answers false when the
// image has no look-up (the caller walks the keyword list), else the first
// keyword of the list with the id, or null. Each keyword comes with its
// item id, which the relocation has read already.
struct MdImUnslotted {
  const MdImKeyword *keyword;
  uint16_t itemId;
};
void MdImageItemIndexBuild(const ModelImage *image, const MdImUnslotted *unslotted, size_t count);
void MdImageItemIndexDrop(const ModelImage *image);
bool MdImageItemIndexFind(const ModelImage *image, uint16_t itemId, const MdImKeyword **keyword);
