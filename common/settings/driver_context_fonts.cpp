// The context's table of font lists behind the 32-bit font-list items.
#include "settings/driver_context_fonts.h"

#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

const FontListItems kFontListItems[3] = {
    {10006, 10007, 68},   // qdmDeviceFontNum, qdmDeviceFont
    {10008, 10009, 68},   // qdmOptionFontNum, qdmOptionFont
    {10004, 10005, 128},  // qdmFontTableNum, qdmFontTable
};

namespace {

ContextFontList *Find(DriverContext *context, DWORD ref) {
  if (!context || !context->work || ref == 0) return nullptr;
  for (ContextFontList &entry : context->work->fontLists) {
    if (entry.ref == ref) return &entry;
  }
  return nullptr;
}

}  // namespace

DWORD ContextFontListAdd(DriverContext *context, void *list) {
  if (!context || !context->work || !list) return 0;
  WorkArea &w = *context->work;
  for (ContextFontList &entry : w.fontLists) {
    if (entry.ref) continue;
    // References count up from a fixed tag so that they stay distinct for
    // the life of the context (a freed one is never handed out again soon).
    do {
      w.fontListSerial = (w.fontListSerial + 1) & 0x00FFFFFF;
    } while (w.fontListSerial == 0);
    entry.ref = 0x46000000u | w.fontListSerial;
    entry.list = list;
    return entry.ref;
  }
  return 0;
}

void *ContextFontListGet(DriverContext *context, DWORD ref) {
  ContextFontList *entry = Find(context, ref);
  return entry ? entry->list : nullptr;
}

SIZE_T ContextFontListBytes(DriverContext *context, DWORD ref) {
  ContextFontList *entry = Find(context, ref);
  return entry ? GlobalSize(entry->list) : 0;
}

void ContextFontListFree(DriverContext *context, DWORD ref) {
  ContextFontList *entry = Find(context, ref);
  if (!entry) return;
  GlobalFree(entry->list);
  entry->ref = 0;
  entry->list = nullptr;
}

void ContextFontListFreeAll(DriverContext *context) {
  if (!context || !context->work) return;
  for (ContextFontList &entry : context->work->fontLists) {
    if (entry.ref) GlobalFree(entry.list);
    entry.ref = 0;
    entry.list = nullptr;
  }
}
