// Font lists of the compiled data file, handed out as wide-text records.
#include "model/model_font_lists.h"

#include <cstring>

#include "model/md_text.h"
#include "model/model_image.h"
#include "plat/memory.h"
#include "settings/driver_context.h"

namespace {

constexpr uint16_t kTypeFontTable = 0x401;
// Must equal the array lengths in ModelFontEntry and ModelFontTableRow, since StrAnsiToWide writes
// its terminator at this count less one.
constexpr int kNameUnits = 32;

// Entry i of an array of references, which need not be aligned.
uint64_t ReferenceAt(uint64_t array, DWORD i) {
  uint64_t reference = 0;
  if (array) std::memcpy(&reference, MdPtr<const BYTE>(array) + SIZE_T(i) * sizeof reference, sizeof reference);
  return reference;
}

// A null reference becomes an empty text, because StrAnsiToWide measures its source without a null
// check.
const char *TextAt(uint64_t array, DWORD i) {
  const char *text = MdPtr<const char>(ReferenceAt(array, i));
  return text ? text : "";
}

void *FontList(DriverContext *context, DWORD *count, uint64_t entries, uint32_t n) {
  if (!context || !context->image) return nullptr;
  // An empty list skips the allocation and so shares the exit of a failed one. GPTR clears the
  // block, which the loop below relies on.
  auto *list = n ? static_cast<ModelFontEntry *>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(ModelFontEntry))) : nullptr;
  if (!list) {
    if (count) *count = 0;
    return nullptr;
  }
  // The header holds an array of references to {id, name} records.
  for (uint32_t i = 0; i < n; ++i) {
    const MdImFontEntry *source = MdPtr<const MdImFontEntry>(ReferenceAt(entries, i));
    // A skipped entry keeps its place as id 0 with an empty name, so positions still match the
    // source array and count stays n.
    if (!source) continue;
    list[i].id = source->id;
    const char *name = MdPtr<const char>(source->name);
    StrAnsiToWide(list[i].name, name ? name : "", kNameUnits);
  }
  if (count) *count = n;
  return list;
}

}  // namespace

void *MdDeviceFontList(DriverContext *context, DWORD *count) {
  const ModelImage *image = context ? context->image : nullptr;
  return image ? FontList(context, count, image->deviceFonts, image->deviceFontCount) : nullptr;
}

void *MdFontCartridgeList(DriverContext *context, DWORD *count) {
  const ModelImage *image = context ? context->image : nullptr;
  return image ? FontList(context, count, image->fontCartridges, image->fontCartridgeCount) : nullptr;
}

void *MdFontTable(DriverContext *context, DWORD *count) {
  if (!context || !context->image) return nullptr;
  const MdImKeyword *k = MdPtr<const MdImKeyword>(context->image->keywords);
  while (k && k->type != kTypeFontTable) k = MdPtr<const MdImKeyword>(k->next);
  if (!k) return nullptr;
  const MdImFontOption *option = MdPtr<const MdImFontOption>(k->options);
  while (option && option->count <= 0) option = MdPtr<const MdImFontOption>(option->base.next);
  if (!option) return nullptr;
  const DWORD n = DWORD(option->count);
  auto *rows = static_cast<ModelFontTableRow *>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(ModelFontTableRow)));
  if (!rows) {
    if (count) *count = 0;
    return nullptr;
  }
  for (DWORD i = 0; i < n; ++i) {
    // Both name arrays are read at the same index, so row i pairs the two names; one that is
    // absent gives an empty text and does not shift the rows.
    StrAnsiToWide(rows[i].first, TextAt(option->firstNames, i), kNameUnits);
    StrAnsiToWide(rows[i].second, TextAt(option->secondNames, i), kNameUnits);
  }
  if (count) *count = n;
  return rows;
}

// GPTR memory is fixed, so its pointer is also its handle and can go to GlobalFree directly.
// Blocks from malloc or calloc, such as those of MdCopyText, must not come here.
void MemFreeIfSet(void *memory) {
  if (memory) GlobalFree(memory);
}
