// User paper sizes: ten slots kept as sections of the driver INI, their
// records in the work area and the paper items of each slot.
#include <cstring>

#include "data/item_descriptor.h"
#include "plat/codepage.h"
#include "settings/change_masks.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

// The five items a free-size transfer moves: name, width, length, tray,
// orientation (the output size at 935, the source size at 940).
constexpr WORD kFreeSizeItems = 935;
constexpr WORD kSrcFreeSizeItems = 940;
// Slot n owns the paper items 1149 + 4n .. 1152 + 4n.
constexpr WORD kPaperItems = 1149;
constexpr DWORD kUserSizeString = 752;    // paper 256
constexpr DWORD kPrintSizeString = 753;   // paper 448

struct SlotPaper {
  int slot;
  DWORD paperId;
};
constexpr SlotPaper kSlotPapers[kFreeSizeRecordCount] = {
    {0, 384}, {1, 385}, {2, 386}, {3, 387}, {4, 388},  {5, 389},
    {6, 390}, {7, 391}, {8, 392}, {9, 393}, {10, 256}, {11, 448},
};

// The header's slot of a paper agrees with this table.
static_assert([] {
  for (const SlotPaper &p : kSlotPapers)
    if (FreeSizeSlotFromPaperId(p.paperId, nullptr) != p.slot) return false;
  return FreeSizeSlotFromPaperId(1, nullptr) == 0;
}());

FreeSizeRecord *Slot(DriverContext *context, int n) {
  if (!context || !context->work || n < 0 || n >= kFreeSizeRecordCount) return nullptr;
  return &context->work->freeSizes[n];
}

// Wide text to ANSI in a 64-byte field, at most 63 characters.
void ToAnsiField(char *field, LPCWSTR text) {
  std::memset(field, 0, 64);
  WideCharToMultiByte(CP_ACP, 0, text, -1, field, 63, nullptr, nullptr);
  field[63] = 0;
}

void ClearItems(DriverContext *context, WORD first) {
  for (WORD id = first; id < first + 5; ++id) ItemSetValue(context, id, 0);
}

// ownName: the item's name goes into all three name fields, and no display
// text is loaded from the resource strings.
void ItemsToRecord(DriverContext *context, int n, WORD first, bool ownName = false) {
  FreeSizeRecord *r = Slot(context, n);
  if (!r) return;
  r->width = LONG(ItemGetOptionId(context, WORD(first + 1)));
  r->length = LONG(ItemGetOptionId(context, WORD(first + 2)));
  r->tray = SHORT(ItemGetValue(context, WORD(first + 3)));
  r->orientation = SHORT(ItemGetValue(context, WORD(first + 4)));
  WCHAR text[260];
  text[0] = 0;
  ItemGetString(context, ItemFindDescriptor(context, first), text, 260);
  ToAnsiField(r->userName, text);
  if (!ownName) ResGetString(context, kFreeSizeSlotFirstString + DWORD(n), text, 260, TRUE);
  ToAnsiField(r->displayName, text);
  ToAnsiField(r->displayName2, text);
}

void RecordToItems(DriverContext *context, int n, WORD first) {
  const FreeSizeRecord *r = Slot(context, n);
  if (!r) return;
  WCHAR name[260];
  int chars = MultiByteToWideChar(CP_ACP, 0, r->userName, int(strnlen(r->userName, sizeof r->userName)), name, 259);
  name[chars > 0 ? chars : 0] = 0;
  ItemSetString(context, ItemFindDescriptor(context, first), name);
  ItemSetByOptionId(context, WORD(first + 1), DWORD(r->width));
  ItemSetByOptionId(context, WORD(first + 2), DWORD(r->length));
  ItemSetValue(context, WORD(first + 3), DWORD(LONG(r->tray)));
  ItemSetValue(context, WORD(first + 4), DWORD(LONG(r->orientation)));
}

// The display name of a user paper size: its string completed with the
// size. The text is made from the library's strings, the two lengths, the
// display unit and the decimal comma alone, so the context keeps the last
// one made with what it was made from.
void SizeDisplayName(DriverContext *context, DWORD stringId, FreeSizeRecord &r) {
  ContextMemo *memo = ContextMemoOf(context);
  HMODULE library = memo ? ResLoadDll(context) : nullptr;
  SizeTextMemo *kept = memo ? &memo->sizeTexts[stringId == kUserSizeString ? 0 : 1] : nullptr;
  // Only the library's own value text is known to read nothing else.
  const bool keepable = library && SettingsVariantsGet().appendValueText == &ResAppendValueText;
  const BOOL millimetre = keepable ? IsDisplayUnitMillimetre(context) : FALSE;
  const BOOL comma = keepable ? LanguageIdInList(context) : FALSE;
  if (keepable && kept->stringId == stringId && kept->library == library &&
      kept->libraryLoads == context->work->resourceLoads && kept->width == r.width && kept->length == r.length &&
      kept->millimetre == millimetre && kept->decimalComma == comma) {
    std::memcpy(r.displayName, kept->displayName, sizeof r.displayName);
    return;
  }
  // The display name holds wide text here; 31 characters keep it terminated
  // inside its 64 bytes.
  WCHAR text[260];
  ResGetString(context, stringId, text, 260, TRUE);
  std::memset(r.displayName, 0, sizeof r.displayName);
  for (int i = 0; i < 31 && text[i]; ++i) std::memcpy(r.displayName + 2 * i, &text[i], 2);
  if (!keepable) return;
  *kept = SizeTextMemo{stringId, library, context->work->resourceLoads, r.width, r.length, millimetre, comma, {}};
  std::memcpy(kept->displayName, r.displayName, sizeof r.displayName);
}

bool SameSection(LPCWSTR a, LPCWSTR b) {
  for (; *a && *b; ++a, ++b) {
    WCHAR x = *a >= u'A' && *a <= u'Z' ? WCHAR(*a + 32) : *a;
    WCHAR y = *b >= u'A' && *b <= u'Z' ? WCHAR(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

int FreeSizeSlotCount(DriverContext *) { return FREE_SIZE_SLOTS; }
int FreeSizePaperTableCount(DriverContext *context) { return FreeSizeSlotCount(context) + 2; }

LPWSTR FreeSizeFormatSection(LPWSTR buffer, int n, DriverContext *context) {
  const char *digits = "0123456789";
  int i = 0;
  for (const char *p = "FreeSize"; *p; ++p) buffer[i++] = WCHAR(*p);
  if (n < 0 || n > 99) n = 0;
  if (n >= 10) buffer[i++] = WCHAR(digits[n / 10]);
  buffer[i++] = WCHAR(digits[n % 10]);
  for (LPCWSTR code = SettingsLangSection(context); code && *code && i + 1 < int(LIST_KEY_CHARS); ++code) {
    buffer[i++] = *code;
  }
  buffer[i] = 0;
  return buffer;
}

void FreeSizeSectionToPaperItems(DriverContext *context, LPCWSTR section) {
  if (!context || !section) return;
  WCHAR name[LIST_KEY_CHARS];
  for (int n = 0; n < FREE_SIZE_SLOTS; ++n) {
    if (!SameSection(FreeSizeFormatSection(name, n, context), section)) continue;
    for (WORD k = 0; k < 4; ++k) {
      ItemSetValue(context, WORD(kPaperItems + 4 * n + k), ItemGetValue(context, WORD(kFreeSizeItems + 1 + k)));
    }
    return;
  }
}

int FreeSizeImportSection(DriverContext *context, LPCWSTR section) {
  if (!context) return 0;
  ClearItems(context, kFreeSizeItems);
  int result = ListSectionImport(context, section, LIST_CLASS_FREE_SIZE);
  FreeSizeSectionToPaperItems(context, section);
  return result;
}

int FreeSizeImportSrcSection(DriverContext *context, LPCWSTR section) {
  if (!context) return 0;
  ClearItems(context, kSrcFreeSizeItems);
  return ListSectionImport(context, section, LIST_CLASS_FREE_SIZE_SRC);
}

int FreeSizeExportSection(DriverContext *context, LPCWSTR section) {
  int result = ListSectionExport(context, section, LIST_CLASS_FREE_SIZE);
  FreeSizeSectionToPaperItems(context, section);
  return result;
}

int FreeSizeLoad(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  return FreeSizeImportSection(context, FreeSizeFormatSection(section, n, context));
}

int FreeSizeLoadSrc(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  return FreeSizeImportSrcSection(context, FreeSizeFormatSection(section, n, context));
}

int FreeSizeSave(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  return FreeSizeExportSection(context, FreeSizeFormatSection(section, n, context));
}

void FreeSizeItemsToSlot(DriverContext *context, int n) { ItemsToRecord(context, n, kFreeSizeItems); }
void FreeSizeSrcItemsToSlot(DriverContext *context, int n) { ItemsToRecord(context, n, kSrcFreeSizeItems); }
void FreeSizeItemsToSlotOwnName(DriverContext *context, int n) { ItemsToRecord(context, n, kFreeSizeItems, true); }
void FreeSizeSrcItemsToSlotOwnName(DriverContext *context, int n) {
  ItemsToRecord(context, n, kSrcFreeSizeItems, true);
}
void FreeSizeSlotToItems(DriverContext *context, int n) { RecordToItems(context, n, kFreeSizeItems); }
void FreeSizeSlotToSrcItems(DriverContext *context, int n) { RecordToItems(context, n, kSrcFreeSizeItems); }

void FreeSizeSlotToPaperItems(DriverContext *context, int n) {
  const FreeSizeRecord *r = Slot(context, n);
  if (!r || n >= FREE_SIZE_SLOTS) return;
  const WORD first = WORD(kPaperItems + 4 * n);
  ItemSetValue(context, first, DWORD(r->width));
  ItemSetValue(context, WORD(first + 1), DWORD(r->length));
  ItemSetValue(context, WORD(first + 2), DWORD(LONG(r->tray)));
  ItemSetValue(context, WORD(first + 3), DWORD(LONG(r->orientation)));
}

void FreeSizeLoadAll(DriverContext *context) {
  if (!context || !context->work) return;
  if (ChangeMaskGet(context) & CHANGE_MASK_FREE_SIZES_LOADED) return;
  // Loading goes through the items; the history puts them back so that
  // only the slot records keep what was read.
  HistoryPush(context);
  for (int n = 0; n < FREE_SIZE_SLOTS; ++n) {
    FreeSizeLoad(context, n);
    FreeSizeItemsToSlot(context, n);
  }
  HistoryPop(context, TRUE);
  for (int n = 0; n < FREE_SIZE_SLOTS; ++n) FreeSizeSlotToPaperItems(context, n);
  ChangeMaskSet(context, CHANGE_MASK_FREE_SIZES_LOADED);
}

DWORD FreeSizePaperIdFromSlot(int slot, int count, DriverContext *) {
  if (slot > count) return 0;
  for (int i = 0; i < count && i < kFreeSizeRecordCount; ++i) {
    if (kSlotPapers[i].slot == slot) return kSlotPapers[i].paperId;
  }
  return 0;
}


void FreeSizeCaptureCustom(DriverContext *context, DWORD paperId, int slot) {
  FreeSizeRecord *r = Slot(context, slot);
  if (!r) return;
  DWORD stringId;
  WORD first;
  if (paperId == 256) {
    stringId = kUserSizeString;
    first = 340;  // qdmPaperFreeSizeWidth, Length, Tray, Orient
  } else if (paperId == 448) {
    stringId = kPrintSizeString;
    first = 344;  // qdmPrintFreeSizeWidth, Length, Tray, Orient
  } else {
    return;
  }
  r->width = LONG(ItemGetOptionId(context, first));
  r->length = LONG(ItemGetOptionId(context, WORD(first + 1)));
  r->tray = SHORT(ItemGetValue(context, WORD(first + 2)));
  r->orientation = SHORT(ItemGetValue(context, WORD(first + 3)));
  SizeDisplayName(context, stringId, *r);
}
