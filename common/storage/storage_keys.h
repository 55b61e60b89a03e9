// Where device-wide items persist: the printer-data values and driver-INI
// keys of the model, the packed groups of bit items that are kept as one
// integer, and the item ranges that the load and store passes treat apart.
#pragma once

#include <cstddef>

#include "plat/base.h"

// One storage key of the model: the value name (printer data) or key
// (driver INI), the item, its class (1 printer data, 2 INI) and the INI
// section (null: the printer's own section).
struct StorageKeyRow {
  LPCWSTR key;
  WORD item;
  WORD storageClass;
  LPCWSTR section;
};
constexpr size_t STORAGE_KEY_ROWS = 133;
extern const StorageKeyRow kStorageKeyRows[STORAGE_KEY_ROWS];

// A group of bit items kept under one packed key. The first member's
// descriptor carries the packed key and type for the one read or write.
enum PackedSource : int {
  PACKED_FROM_PRINTER_DATA = 0,
  PACKED_FROM_INI = 1,
};
struct PackedGroup {
  WORD firstId;
  WORD lastId;
  DWORD packedType;  // item value type of the packed integer
  LPCWSTR packedKey;
  int source;
};
constexpr size_t PACKED_GROUP_COUNT = 4;
extern const PackedGroup kPackedGroups[PACKED_GROUP_COUNT];
constexpr int PACKED_ACTION = 0;  // the action bits 211-226, kept in the INI
// The lock group whose range holds the id (lock information, flags 000 and
// 001), or null.
const PackedGroup *PackedLockGroupOf(WORD itemId);

// Items the passes handle apart.
constexpr WORD ITEM_FIRST_PASS_ITEM = 35;     // the public devmode fields come before
constexpr WORD ITEM_STATE_FIRST = 717;        // environment and state items
constexpr WORD ITEM_STATE_LAST = 742;
constexpr WORD ITEM_SPECIAL_FIRST = 1200;     // wdmSpecial1 .. wdmSpecial16
constexpr WORD ITEM_SPECIAL_LAST = 1215;
constexpr WORD ITEM_SPECIAL_FUNC_FIRST = 1216;  // wdmSpecial1Func0 .. wdmSpecial2Func7
constexpr WORD ITEM_SPECIAL_FUNC_LAST = 1231;
constexpr WORD ITEM_LOCK_INFO_FIRST = 1232;   // wdmLock000Info .. wdmLock015Info
constexpr WORD ITEM_LOCK_INFO_LAST = 1247;
constexpr WORD ITEM_CUSTOM_FUNC_FIRST = 1503;  // wdmCustomFunc0 .. wdmCustomFunc31
constexpr WORD ITEM_CUSTOM_FUNC_LAST = 1534;
constexpr WORD ITEM_CUSTOM_MEDIA_FIRST = 1536;  // wdmCustomMediaDataNum ...
constexpr WORD ITEM_CUSTOM_MEDIA_LAST = 1584;
constexpr WORD ITEM_SERVER_LOG_CODE = 10001;  // qdmServerLogCode
constexpr WORD ITEM_LOG_CODE_USE = 10002;     // qdmLogCodeUse
constexpr WORD ITEM_LOG_CODE = 10003;         // qdmLogCode
constexpr WORD ITEM_LOGGING = 10275;          // qdmLogging, kept as REG_DWORD
constexpr WORD ITEM_LOCK_DEFAULT_FLAG = 10418;  // qdmLock000InfoBitDefault

// Printer-level items: 10001-10434 outside indexed list 5.
BOOL ItemIsPrinterLevel(WORD itemId);
// The custom-media items 1536-1584.
BOOL ItemIsCustomMedia(WORD itemId);
// The font-list items 10004-10009 (indexed list 2), moved only by the font
// routines.
BOOL ItemIsFontListItem(WORD itemId);
// Passwords, stored-job passwords, authentication passwords and the network
// key: never written to or read from INI text.
BOOL ItemIsSecret(WORD itemId);
// Device-configuration items that a bidirectional answer writes (installed
// options, memory, trays, versions, device text, cover and chapter trays):
// the only items taken over from the per-printer bidi INI copy.
BOOL ItemIsBidiDeviceItem(WORD itemId);

// The custom-media feature (switch 5, build feature 12, driver flag 1).
BOOL CustomMediaFeatureOn(struct DriverContext *context);
