// Value texts of the settings-status text, one form per keyword type.
#include "ui/framework/item_format_value.h"

#include <cstdio>

#include "data/item_descriptor.h"
#include "data/option_text.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/wstr.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/units.h"
#include "ui/framework/item_controls.h"

namespace {

constexpr WORD kItemWmKind = 117;  // qdmWmKind
constexpr WORD kItemWmId = 118;    // qdmWmID
constexpr WORD kStringNone = 96;
constexpr WORD kStringOn = 370;
constexpr WORD kStringOff = 371;
// The names of the character stamp, image stamp and overlay in use.
constexpr WORD kWmNameControls[] = {2310, 2339, 2584};
// The kinds' own texts: character stamp, image stamp, overlay.
constexpr const char16_t *kWmKindTexts[] = {
    u"\u6587\u5B57\uFF7D\uFF80\uFF9D\uFF8C\uFF9F",
    u"\uFF72\uFF92\uFF70\uFF7C\uFF9E\uFF7D\uFF80\uFF9D\uFF8C\uFF9F",
    u"\u5408\u6210",
};

void PutText(LPWSTR buffer, DWORD length, LPCWSTR text) { lstrcpynW(buffer, text, int(length)); }

// An ASCII text of at most 63 characters (numbers, the missing-string note).
void PutAscii(LPWSTR buffer, DWORD length, const char *text) {
  WCHAR wide[64];
  int n = 0;
  for (; text[n] && n < 63; ++n) wide[n] = WCHAR(text[n]);
  wide[n] = 0;
  PutText(buffer, length, wide);
}

void PutNumber(LPWSTR buffer, DWORD length, ULONG_PTR value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(DWORD(value)));
  PutAscii(buffer, length, text);
}

// The option's string, through the option-text map.
void FormatOption(DriverContext *context, ULONG_PTR value, LPWSTR buffer, DWORD length) {
  DWORD id = DWORD(value);
  const WORD mapped = value <= 0xFFFF ? OptionTextStringOf(WORD(value)) : 0;
  if (mapped) id = mapped;
  if (ResGetString(context, id, buffer, length, TRUE) > 0) return;
  char text[48];
  std::snprintf(text, sizeof text, "%d is not string-ID", int(id));
  PutAscii(buffer, length, text);
}

// A length in display units with its decimals (a minus sign kept), or the
// plain number, then the keyword's unit in the room left.
void FormatNumber(DriverContext *context, const MdImKeyword *keyword, const ItemRuntimeDescriptor *descriptor,
                  ULONG_PTR value, LPWSTR buffer, DWORD length) {
  if (descriptor && (descriptor->changeGroups & kItemLengthMark)) {
    LONG shown = ItemGetDisplayLength(context, 0, LONG(DWORD(value)));
    WCHAR text[kFixedPointChars + 1] = {};
    int sign = 0;
    if (shown < 0) {
      text[sign++] = u'-';
      shown = shown == LONG(0x80000000) ? 0x7FFFFFFF : -shown;
    }
    FormatFixedPoint(text + sign, IsDisplayUnitMillimetre(context) ? 10 : 100, shown, context);
    PutText(buffer, length, text);
  } else {
    PutNumber(buffer, length, value);
  }
  const MdImNumeric *numeric = MdNumericOfNode(keyword);
  const DWORD used = DWORD(lstrlenW(buffer));
  if (numeric && used + 1 < length) ResGetString(context, WORD(numeric->unit), buffer + used, length - used, TRUE);
}

// Types the keyword forms leave out: the watermark's kind and name.
void FormatOther(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value, LPWSTR buffer,
                 DWORD length) {
  const WORD id = descriptor ? ItemId(*descriptor) : 0;
  if (id == kItemWmKind) {
    if (value >= 1 && value <= 3) PutText(buffer, length, kWmKindTexts[value - 1]);
    else ResGetString(context, kStringNone, buffer, length, TRUE);
  } else if (id == kItemWmId) {
    const ULONG_PTR kind = ItemGetOptionId(context, kItemWmKind);
    if (kind >= 1 && kind <= 3) ItemGetTextByControlId(context, kWmNameControls[kind - 1], buffer, length);
    else ResGetString(context, kStringNone, buffer, length, TRUE);
  } else {
    PutNumber(buffer, length, value);
  }
}

}  // namespace

void ItemFormatValue(DriverContext *context, WORD symbol, LPWSTR buffer, DWORD length) {
  if (!buffer || length == 0) return;
  buffer[0] = 0;
  if (!context) return;
  const MdImKeyword *keyword = MdFindKeywordBySymbol(context, symbol);
  ItemRuntimeDescriptor *descriptor = nullptr;
  const ULONG_PTR value = ItemGetOptionIdByControlId(context, symbol, &descriptor);
  switch (keyword ? keyword->type & 0xFF : 0) {
    case MD_TYPE_PICKONE:
    case MD_TYPE_PICKMANY:
      FormatOption(context, value, buffer, length);
      break;
    case MD_TYPE_BOOLEAN:
      ResGetString(context, value ? kStringOn : kStringOff, buffer, length, TRUE);
      break;
    case MD_TYPE_NUMERIC:
      FormatNumber(context, keyword, descriptor, value, buffer, length);
      break;
    case MD_TYPE_STRING:
      if (descriptor) ItemGetString(context, descriptor, buffer, length);
      break;
    default:
      FormatOther(context, descriptor, value, buffer, length);
      break;
  }
  buffer[length - 1] = 0;
}
