// The device-wide settings of a queue in its printer data: storage-class-2
// items, the font lists and the font substitution tables, from the
// printer-interface library's side.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

int UiStoreDeviceSettings(HANDLE printer, DriverContext *context);
int UiStoreDefaultDeviceSettings(HANDLE printer, DriverContext *context);
int UiStoreFontLists(HANDLE printer, DriverContext *context);
int UiStoreDefaultFontLists(HANDLE printer, DriverContext *context);
// Writes the model's default table when "DefFontTableNum" is not there.
int UiStoreDefaultFontTable(HANDLE printer, DriverContext *context);
// Reloads the class-2 items and the three font lists; true when both did.
BOOL UiReloadDeviceSettings(HANDLE printer, DriverContext *context);
// One item value to printer data; true on success.
BOOL PrnWriteItem(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor);

// The default substitution table into items 10004 and 10005; 1 on success.
int UiFontsLoadDefaultTable(HANDLE printer, DriverContext *context);
// A table's entries and count (flags as FontsWriteTableEntries; the
// last-used set first loses its previous entries); 1 when every write did.
int UiFontsWriteTableEntries(HANDLE printer, const BYTE *records, DWORD count, DWORD flags);
// Deletes the last-used table's entries; 1.
int UiFontsDeleteLastTable(HANDLE printer);

// An item loaded from / stored to printer data under its key name instead
// of its storage name; 0 without a descriptor or key name.
int ItemLoadFromPrinterDataAlt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor);
int ItemStoreToPrinterDataAlt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor);
