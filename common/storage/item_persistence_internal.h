// Shared pieces of the persistence passes: counted printer-data calls, the
// driver INI path of a pass, and the temporary key and type of a descriptor.
#pragma once

#include "data/item_descriptor.h"
#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct PersistCounters;

// The context's counters, or null.
PersistCounters *PersistCountersOf(DriverContext *context);

// GetPrinterDataW / SetPrinterDataW, counted; the spooler's error number.
DWORD PersistPrnRead(PersistCounters *counters, HANDLE printer, LPCWSTR name, DWORD *type, void *data, DWORD size,
                     DWORD *needed);
DWORD PersistPrnWrite(PersistCounters *counters, HANDLE printer, LPCWSTR name, DWORD type, const void *data,
                      DWORD size);
// Reads a value of at most size bytes into a zero-filled buffer; true when
// it was there and fitted.
BOOL PersistPrnReadFit(PersistCounters *counters, HANDLE printer, LPCWSTR name, void *data, DWORD size);

// The driver INI path, copied (a pass keeps one path from start to end).
void PersistDriverIniPath(DriverContext *context, LPWSTR destination260);
// True when an INI path is usable by the passes (second character ':').
BOOL PersistIniPathUsable(LPCWSTR path);
// A key of an INI file answered from the section the load pass holds, the
// section name cleaned as IniGetString cleans it; false when no pass is
// open (the caller then calls). `absent` as PersistSnapshotProfileString.
bool PersistPassProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR text, DWORD capacity,
                              LPCWSTR ini, DWORD &length, bool *absent = nullptr);

// ItemsLoadGroup; without `keep` the pass's copy is dropped at its end.
int ItemsLoadGroupWith(HANDLE printer, int group, DriverContext *context, bool keep);

// A descriptor's storage key, class and layout, put back by Restore.
struct DescriptorSwap {
  ItemRuntimeDescriptor *descriptor;
  const char16_t *storageKey;
  const char16_t *iniSection;
  ULONGLONG storageClass;
  ULONGLONG layout;
};
// Inline: the load and store passes take one for every row of the table.
inline DescriptorSwap DescriptorSwapBegin(ItemRuntimeDescriptor *d) {
  return DescriptorSwap{d, d->storageKey, d->iniSection, d->storageClass, d->layout};
}
inline void DescriptorSwapEnd(const DescriptorSwap &swap) {
  swap.descriptor->storageKey = swap.storageKey;
  swap.descriptor->iniSection = swap.iniSection;
  swap.descriptor->storageClass = swap.storageClass;
  swap.descriptor->layout = swap.layout;
}
// Gives the descriptor the packed key and value type (size and area stay).
void DescriptorSetPacked(ItemRuntimeDescriptor *descriptor, LPCWSTR key, DWORD type);
