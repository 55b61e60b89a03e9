/*
 * Rebuilds the driver's items for a job without losing the identity already entered for it. The
 * texts are copied aside, the stored settings are loaded and the devmode merged over them, and the
 * copies are then written back. The plug-in runs after that, so its values win over the restored
 * ones.
 */
#include "job_identity.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "rendering_context.h"
#include "settings/item_store.h"
#include "special_pages.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemTelLine = 232;
constexpr WORD kItemPreviewFlag = 561;

// The identity texts a job keeps, with the longest text each may hold.
struct KeptText {
  WORD item;
  DWORD longest;
};
constexpr KeptText kKept[] = {
    {202, 8},     // qdmUserID
    {203, 8},     // qdmUserCode
    {204, 16},    // qdmOwnerName
    {206, 16},    // qdmDocumentName
    {1145, 227},  // wdmJOBPassword
    {1146, 227},  // wdmStoredPassword
    {231, 64},    // qdmTelNo
};
constexpr size_t kKeptCount = sizeof kKept / sizeof kKept[0];
constexpr DWORD kLargestItem = 229;

}  // namespace

int GrSetJobUserIdentity(DriverContext *context, const BYTE *devmode, DWORD mergeFlags, HANDLE printer, DWORD jobId) {
  // Texts as the job had them: an empty slot is not put back.
  BYTE saved[kKeptCount][kLargestItem + 1] = {};
  for (size_t i = 0; i < kKeptCount; ++i) {
    ItemRuntimeDescriptor *d = nullptr;
    const auto *text = reinterpret_cast<const char *>(ItemGetValue(context, kKept[i].item, &d));
    if (text == nullptr || d == nullptr) continue;
    const DWORD size = ItemSize(*d) < kLargestItem ? ItemSize(*d) : kLargestItem;
    const size_t length = strnlen(text, size);
    // A text that is too long or lacks a terminator within the item is not saved, so the reloaded
    // value stands: a user ID of 9 characters exceeds its 8 and is dropped.
    if (length <= kKept[i].longest && length < size) std::memcpy(saved[i], text, length);
  }
  const ULONG_PTR telLine = ItemGetValue(context, kItemTelLine);

  ItemsLoadAll(printer, context, -1, 0);
  ItemsLoadAll(printer, context, 3, 2);
  if (BidiIniFlagOn(context)) BidiIniImport(context);
  GrDmMerge(context, devmode, mergeFlags);
  GrApplySpecialPageItems(context);
  GrBidiResultFromStoredFlag(context);

  for (size_t i = 0; i < kKeptCount; ++i) {
    if (saved[i][0]) ItemSetValue(context, kKept[i].item, reinterpret_cast<ULONG_PTR>(saved[i]));
  }
  // Put back unconditionally, zero included, unlike the texts.
  ItemSetValue(context, kItemTelLine, telLine);
  // Must follow the restore, which would otherwise overwrite the plug-in's values.
  GrCallJobControlPlugin(context, printer, jobId);
  ItemSetValue(context, kItemPreviewFlag, 1);
  return 1;
}
