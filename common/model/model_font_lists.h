// The model's own font lists from the compiled data file: device fonts,
// cartridge fonts (68-byte records) and the substitution table (128-byte
// records). Each call hands out a new allocation (MemFreeIfSet) or null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/base.h"

struct DriverContext;

struct ModelFontEntry {
  int32_t id;
  char16_t name[32];  // at most 31 characters and a terminator
};
static_assert(sizeof(ModelFontEntry) == 68 && offsetof(ModelFontEntry, name) == 4);

struct ModelFontTableRow {
  char16_t first[32];  // the application's font
  char16_t second[32];  // the device font that stands in for it
};
static_assert(sizeof(ModelFontTableRow) == 128 && offsetof(ModelFontTableRow, second) == 64);

// No image: null, count untouched. An empty list or no memory: null and
// count 0. Otherwise the list, its length in count.
void *MdDeviceFontList(DriverContext *context, DWORD *count);
void *MdFontCartridgeList(DriverContext *context, DWORD *count);
// The first FontTbl keyword's first non-empty option; null (count
// untouched) when there is none, null and count 0 without memory.
void *MdFontTable(DriverContext *context, DWORD *count);

// Frees a block of these and other allocating operations; ignores null.
void MemFreeIfSet(void *memory);
