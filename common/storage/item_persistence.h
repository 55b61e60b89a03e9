// Item persistence by storage class: device-wide items of area 2 in the
// printer's data on the spooler, INI-class items in the driver INI, and the
// three font lists in printer data. Every pass goes through the item store
// by descriptor.
#pragma once

#include <cstdint>

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct IniSectionBuffer;
struct MgmtApiTable;

// Areas of a load pass (-1: all).
constexpr int ITEMS_ALL_AREAS = -1;

// Load modes.
constexpr DWORD ITEMS_LOAD_ORDINARY = 0;
constexpr DWORD ITEMS_PASS_CHAPTER = 2;     // chapter items under their key names
constexpr DWORD ITEMS_LOAD_REMOTE = 0x10;   // printer data of the server's printer

// Store flags.
constexpr DWORD ITEMS_STORE_PRINTER_LEVEL = 0x1;  // printer-level and custom-media items
constexpr DWORD ITEMS_STORE_CHAPTER = 0x2;        // exactly 2: chapter pass
constexpr DWORD ITEMS_STORE_CUSTOM_FUNC = 0x4;    // only wdmCustomFunc0 .. 31
constexpr DWORD ITEMS_STORE_FORCE = 0x80000000;   // also values equal to the base copy

// Load pass over one area (or all); 1.
int ItemsLoadAll(HANDLE printer, DriverContext *context, int area, DWORD mode);
int ItemsLoadAllEx(HANDLE printer, DriverContext *context, int area, DWORD mode, MgmtApiTable *remote);
// Group -1: all areas, then the font lists; 1: areas 3 and 1; 2: area 2,
// then the font lists. 1.
int ItemsLoadGroup(HANDLE printer, int group, DriverContext *context);
// Loads every stored item value, then takes over the per-printer bidi INI
// copy into printer data where this user may write it. 1.
int ItemsLoadWithBidiIni(DriverContext *context);
// Without migrate the bidi INI copy is imported but never moved into
// printer data nor deleted.
int ItemsLoadWithBidiIniWith(DriverContext *context, bool migrate);

// Store pass over one area (1-3). 1 when every item that the pass wrote was
// written, 0 when any write failed (the pass still writes the others).
int ItemsStoreAll(HANDLE printer, DriverContext *context, int area, DWORD flags);
// Area 3, then area 1, flags 0; 0 when either failed.
int ItemsStoreAreas3And1(HANDLE printer, DriverContext *context);

// One item. Results: 1 (true) read or written, or nothing to do; 0 failed.
int ItemLoadFromPrinterData(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor, DWORD mode,
                            MgmtApiTable *remote);
// With an in-memory INI section (body and its running offset) the value comes
// from that text; otherwise from the file.
BOOL ItemLoadFromIni(DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR iniPath,
                     const char *body, uint32_t *offset);
// iniPath null: the driver INI path.
int ItemStoreToTarget(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR iniPath);
int ItemStoreToPrinterData(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor);
// With a section buffer the key line is appended at its running offset;
// otherwise it goes to the file.
BOOL ItemStoreToIni(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR iniPath,
                    IniSectionBuffer *buffer, uint32_t *offset);

// Packed groups (source 1 or 3: INI, other: printer data). 1, 0 without a
// descriptor; the store form returns the write's result.
int ItemsLoadPackedGroup(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *first, int source,
                         DWORD packedType, LPCWSTR packedKey, WORD firstId, WORD lastId);
int ItemsStorePackedGroup(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *first, DWORD packedType,
                          LPCWSTR packedKey);

// --- Font lists ------------------------------------------------------------

// Store flags.
constexpr DWORD FONTS_MODEL_DEFAULT = 0x1;   // write the model's default list
constexpr DWORD FONTS_IF_CHANGED = 0x2;      // only when it differs from the base copy
constexpr DWORD FONTS_DEFAULT_SET = 0x100;   // the table's default set

constexpr DWORD FONT_LIST_RECORD = 68;    // 32-bit font id, 32 UTF-16 characters
constexpr DWORD FONT_TABLE_RECORD = 128;  // TrueType name, device name (32 each)
constexpr DWORD FONT_TABLE_HALF = 64;

BOOL FontsLoadAll(HANDLE printer, DriverContext *context);
int FontsLoadDeviceList(HANDLE printer, DriverContext *context);
int FontsLoadOptionList(HANDLE printer, DriverContext *context);
int FontsLoadTable(HANDLE printer, DriverContext *context);
int FontsStoreDeviceList(HANDLE printer, DriverContext *context, DWORD flags);
int FontsStoreOptionList(HANDLE printer, DriverContext *context, DWORD flags);
int FontsStoreTable(HANDLE printer, DriverContext *context, DWORD flags);
int FontsWriteTableEntries(HANDLE printer, const BYTE *records, DWORD count, DWORD flags);
DWORD FontsReadTableEntries(HANDLE printer, BYTE *records, DWORD count, DWORD flags);
void FontsSplitTable(const BYTE *records, BYTE *trueTypeNames, BYTE *deviceNames, DWORD count);
void FontsJoinTable(BYTE *records, const BYTE *trueTypeNames, const BYTE *deviceNames, DWORD count);
// Frees the font lists of the current settings and sets their items to 0.
int FontsFreeLists(DriverContext *context);
