// The font lists and the font substitution table of the settings, as the
// pages show and change them.
#include <cstring>

#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/page_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kItemFontTableNum = 10004;
constexpr WORD kItemFontTable = 10005;
constexpr WORD kItemDeviceFontNum = 10006;
constexpr WORD kItemDeviceFont = 10007;
constexpr WORD kItemOptionFontNum = 10008;
constexpr WORD kItemOptionFont = 10009;

constexpr DWORD kFaceChars = 32;
constexpr DWORD kFontRecordBytes = 68;
constexpr DWORD kFaceOffset = 4;
constexpr DWORD kPairBytes = 128;

struct FontList {
  const BYTE *rows;
  DWORD count;
};

// The list and the number of its entries that really lie in it: counts are
// read from the settings and may claim more than the list holds.
FontList ListOf(DriverContext *context, WORD countItem, WORD listItem, DWORD entryBytes) {
  const DWORD ref = DWORD(ItemGetValue(context, listItem));
  const auto *rows = static_cast<const BYTE *>(ContextFontListGet(context, ref));
  if (!rows) return {nullptr, 0};
  const DWORD held = DWORD(ContextFontListBytes(context, ref) / entryBytes);
  const DWORD count = WORD(ItemGetValue(context, countItem));
  return {rows, count < held ? count : held};
}

DWORD ListCount(DriverContext *context, WORD countItem) { return WORD(ItemGetValue(context, countItem)); }

bool SameName(const char16_t *face, LPCWSTR name) {
  for (DWORD i = 0; i < kFaceChars; ++i) {
    if (face[i] != name[i]) return false;
    if (!name[i]) return true;
  }
  return name[kFaceChars] == 0;
}

// Faces are stored in fixed fields; one that fills its field has no
// terminator of its own, so it is handed out through a copy.
LPCWSTR FaceText(DriverContext *context, const BYTE *field) {
  WCHAR *text = context->work->textBuffer;
  std::memcpy(text, field, kFaceChars * sizeof(WCHAR));
  text[kFaceChars] = 0;
  return text;
}

}  // namespace

DWORD FontListCount(DriverContext *context) {
  if (!context) return 0;
  return ListCount(context, kItemDeviceFontNum) + ListCount(context, kItemOptionFontNum);
}

LPCWSTR FontListNameAt(DriverContext *context, DWORD index) {
  if (!context || !context->work) return u"";
  const FontList device = ListOf(context, kItemDeviceFontNum, kItemDeviceFont, kFontRecordBytes);
  const FontList option = ListOf(context, kItemOptionFontNum, kItemOptionFont, kFontRecordBytes);
  const FontList *list = index < device.count ? &device : &option;
  const DWORD at = index < device.count ? index : index - device.count;
  if (at >= list->count) return u"";
  return FaceText(context, list->rows + at * kFontRecordBytes + kFaceOffset);
}

BOOL FontSubstSetTable(DriverContext *context, DWORD count, void *table) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return FALSE;
  WorkArea &w = *context->work;
  // The new table is taken before the current one goes, so that a table
  // that cannot be taken leaves the current one in place.
  const DWORD ref = table ? ContextFontListAdd(context, table) : 0;
  if (table && !ref) return FALSE;
  const DWORD current = DWORD(ItemGetValue(context, kItemFontTable));
  if (!ui->fontTableSaved) {
    ui->fontTableSaved = 1;
    w.priorFontTable = current;
    ItemSetValue(context, kItemFontTable, 0);
  } else if (current != 0 && current != w.priorFontTable) {
    ContextFontListFree(context, current);
    ItemSetValue(context, kItemFontTable, 0);
  }
  if (!table) {
    UiFontsLoadDefaultTable(context->printer, context);
    return TRUE;
  }
  ItemSetValue(context, kItemFontTableNum, count);
  ItemSetValue(context, kItemFontTable, ref);
  return TRUE;
}

LPCWSTR FontSubstLookup(DriverContext *context, LPCWSTR trueTypeName) {
  if (!context || !context->work) return u"";
  if (trueTypeName) {
    const FontList pairs = ListOf(context, kItemFontTableNum, kItemFontTable, kPairBytes);
    for (DWORD i = 0; i < pairs.count; ++i) {
      const BYTE *pair = pairs.rows + i * kPairBytes;
      char16_t face[kFaceChars];
      std::memcpy(face, pair, sizeof face);
      if (SameName(face, trueTypeName)) return FaceText(context, pair + kFaceChars * sizeof(WCHAR));
    }
  }
  return FontListNameAt(context, 0);
}
