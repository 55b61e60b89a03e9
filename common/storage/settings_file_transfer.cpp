// The transfer core of settings files: one section of the file read from a
// single in-memory load, or built in memory and spliced into the file in
// one write, with the filters that select each kind of transfer's items.
#include <cstdio>

#include "data/item_descriptor.h"
#include "model/hook_modules.h"
#include "plat/profile_ini.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/ini_text.h"
#include "storage/item_persistence.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"

namespace {

constexpr WORD kItemPresetNo = 37;  // qdmPresetNo
constexpr int kOrdinaryRows = 1290;
constexpr int kPublicRows = 34;  // the public devmode fields, items 1-34

// The library's header check, which reports nothing.
int LibraryHeader(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL, DriverContext *context, const char *body,
                  IniSectionBuffer *buffer, uint32_t *offset, BOOL majorOnly) {
  return RstCheckHeader(path, section, flags, context, body, buffer, offset, majorOnly);
}

constexpr RstTransferSteps kLibrarySteps = {LibraryHeader, RstLockedItemsMatch, true, false};

LPCWSTR DecimalKey(WORD id, WCHAR (&text)[8]) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%u", unsigned(id));
  int i = 0;
  for (; digits[i]; ++i) text[i] = WCHAR(digits[i]);
  text[i] = 0;
  return text;
}

bool Preset(const ItemRuntimeDescriptor &d) { return (d.flags & kClassPresetMask) != 0; }

// The filters of one walk, in the order they are applied; false skips.
bool Selected(DriverContext *context, ItemRuntimeDescriptor *&d, int row, DWORD flags, const RstTransferSteps &steps,
              bool *endWalk) {
  const bool reading = flags & RST_READ, writing = flags & RST_WRITE;
  const bool plainImport = flags == RST_READ, plainExport = flags == RST_WRITE;
  WORD id = ItemId(*d);
  if (flags & RST_PRESET) {
    const bool presetOnly = reading || (writing && (flags & RST_DRIVER_SECTION)) || (flags & RST_NO_HEADER_CHECK);
    if (presetOnly && !Preset(*d)) return false;
  }
  if ((flags & RST_QUALITY) && !(d->flags & kClassQualityMask)) return false;
  if (flags & RST_STAMP) {
    const bool pattern = id >= kItemStampPatternFirst && id <= kItemStampPatternLast;
    if (steps.stampPatternItems) {
      // The watermark's line items travel with the stamp from now on, and so
      // does the choice of the second colour, which a stamp defines for itself.
      if (RstStampClassItem(id)) d->flags = (d->flags & ~kClassStampMask) | kClassStamp;
    } else if (pattern) {
      return false;
    }
    if (!(d->flags & kClassStampMask)) return false;
  } else if (writing && id >= kItemStampPatternFirst && id <= kItemStampPatternLast) {
    return false;
  }
  if ((flags & RST_PRINTER_VARIANT) && !RstItemNotInList3(id)) return false;
  if (flags & (RST_FREE_SIZE_SRC | RST_FREE_SIZE)) {
    if (row >= 5) {
      *endWalk = true;
      return false;
    }
    d = ItemFindDescriptor(context, WORD(((flags & RST_FREE_SIZE_SRC) ? 940 : 935) + row));
    if (!d) return false;
    id = ItemId(*d);
  }
  HookSectionItemEvent event{d, 0};
  HookBroadcastEvent(context, HOOK_EVT_SECTION_ITEM, &event);
  if (event.skip == 1) return false;
  if ((flags & RST_AREA3) && ItemArea(*d) != kItemAreaWork) return false;
  if ((flags & RST_PRINTER_ITEMS) && !RstItemIsPrinterLevel(id) && !ItemIsCustomMedia(id)) return false;
  if (plainImport && (!RstItemIsExportable(id) || !RstItemNotJobNotifySupport(id))) return false;
  if ((flags & RST_RESIDENT) && !Preset(*d)) return false;
  if (!RstItemNotAuthSecret(id)) return false;
  if ((flags & RST_PRINTER_VARIANT) && !RstItemNotJobNotify(id)) return false;
  if (!RstItemNotLockInfo(id)) return false;
  if (plainExport && !RstItemNotPassword(id)) return false;
  // Secrets stay out of every file, whatever the flags ask.
  return !ItemIsSecret(id);
}

// Visits each item of the walk of a transfer with these flags (all rows
// with 0x100, else the first 1290; never ids 717-934), under the section
// and its key name for the call; the walk's result is 0 when a visit fails.
template <class Visit>
int WalkItems(DriverContext *context, DWORD flags, LPCWSTR section, const RstTransferSteps &steps, Visit visit) {
  int result = 1;
  const int rows = (flags & RST_PRINTER_ITEMS) ? context->items->count : kOrdinaryRows;
  for (int row = 0; row < rows && row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    const WORD rowId = ItemId(*d);
    if (rowId >= 717 && rowId <= 934) continue;
    bool endWalk = false;
    if (!Selected(context, d, row, flags, steps, &endWalk)) {
      if (endWalk) break;
      continue;
    }
    LPCWSTR key = ItemGetKeyName(context, ItemId(*d));
    WCHAR number[8];
    if ((!key || !key[0]) && steps.numericPublicKeys && row < kPublicRows) key = DecimalKey(ItemId(*d), number);
    if (!key || !key[0]) continue;
    RstDescriptorSwap swap(d, section, key);
    if (!visit(d, key)) result = 0;
  }
  return result;
}

int Transfer(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context, bool withPrinterItems,
             const RstTransferSteps &steps) {
  if (!context || !context->items || !context->work) return 0;
  LastImportStatusSet(context, RST_STATUS_DONE);
  if (!RstPathUsable(path)) return 0;
  const bool reading = flags & RST_READ, writing = flags & RST_WRITE;

  WCHAR section[260];
  RstChooseSection(context, flags, section);

  RstText text;
  uint32_t offset = 0;
  IniSectionBuffer buffer;
  const char *body = nullptr;
  if (reading) {
    text.data = IniTextLoadFile(path, FALSE);
    if (!text.data) {
      LastImportStatusSet(context, RST_STATUS_LOAD);
      return 0;
    }
    body = IniTextFindSection(section, text.data);
  } else if (writing) {
    if (!IniTextAppendSection(&offset, section, &buffer)) return 0;
  }

  const BOOL show = (flags & RST_COMPLETE) ? FALSE : TRUE;
  if (!steps.checkHeader(path, section, flags, show, context, body, writing ? &buffer : nullptr, &offset, TRUE)) {
    LastImportStatusSet(context, RST_STATUS_HEADER);
    IniSectionBufferFree(&buffer);
    return 1;
  }
  if (flags == RST_READ && AnyLockActive(context) && !steps.lockedItemsMatch(context, path, section, flags)) {
    LastImportStatusSet(context, RST_STATUS_LOCKED);
    return 0;
  }

  int result = WalkItems(context, flags, section, steps, [&](ItemRuntimeDescriptor *d, LPCWSTR) {
    if (reading) {
      if (!ItemLoadFromIni(context, d, path, body, &offset)) return false;
      d->flags = (d->flags & ~kClassChangeMarkMask) | 1;
      context->items->marksClean = 0;
      context->work->dirty = 1;
      if (flags == RST_READ && ItemId(*d) == kItemPresetNo) ItemWriteValue(context, d, 255);
      return true;
    }
    return !writing || ItemStoreToIni(printer, context, d, path, &buffer, &offset) != FALSE;
  });

  if (writing) {
    if (flags == RST_WRITE) RstWritePrinterItems(path, RST_PRINTER_VARIANT, context);
    // The printer-level lines follow the items in the same text, so that
    // the file is written once: a reader (or a crash) never meets a file
    // with only some of them.
    const BOOL printerItems =
        !withPrinterItems || RstTransferPrinterItems(path, flags, context, 10001, 10434, &buffer, &offset);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    // A section that could not be built completely is not written: the
    // file keeps what it held.
    const BOOL written = result && IniTextWriteFile(context, path, section, buffer.data, offset);
    result = withPrinterItems ? (printerItems && written ? 1 : 0) : (written ? 1 : 0);
    IniSectionBufferFree(&buffer);
  }

  HookSectionEndEvent end{flags, path};
  HookBroadcastEvent(context, HOOK_EVT_SECTION_END, &end);
  return result;
}

}  // namespace

int RstTransferSection(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return Transfer(printer, path, flags, context, false, kLibrarySteps);
}

int RstTransferSectionWith(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context,
                           const RstTransferSteps *steps) {
  if (!steps || !steps->checkHeader || !steps->lockedItemsMatch) return 0;
  return Transfer(printer, path, flags, context, false, *steps);
}

int RstWriteSectionWithPrinterItems(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return Transfer(printer, path, flags | RST_WRITE, context, true, kLibrarySteps);
}

std::vector<std::u16string> RstPlainExportItemKeys(DriverContext *context) {
  std::vector<std::u16string> keys;
  if (!context || !context->items || !context->work) return keys;
  WCHAR section[260];
  RstChooseSection(context, RST_WRITE, section);
  WalkItems(context, RST_WRITE, section, kLibrarySteps, [&](ItemRuntimeDescriptor *, LPCWSTR key) {
    keys.emplace_back(key);
    return true;
  });
  RstPrinterItemKeys(context, RST_WRITE, 10001, 10434, &keys);
  return keys;
}
