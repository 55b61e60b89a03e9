// Value texts: strings of the language resource library that are completed
// or replaced with the current value of a setting (tray labels with the
// user's tray names, user paper sizes with their dimensions, the display
// unit, colour-profile names, the permitted range of a custom size and the
// custom media names).
#include <cstring>
#include <string>

#include "model/custom_size.h"
#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "plat/codepage.h"
#include "plat/resources.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/resource_strings.h"
#include "settings/units.h"
#include "settings/work_area.h"

namespace {

enum ValueTextKind : DWORD {
  kTrayLabel = 1,    // ":" and the tray name item
  kSizeText = 2,     // a user paper size with its dimensions and unit
  kUnitName = 3,     // the current display unit
  kProfileName = 4,  // a stored colour profile, from the hook modules
  kSizeRange = 5,    // the permitted range of a custom size
  kMediaName = 6,    // a custom media name
};

struct ValueTextRow {
  DWORD stringId;  // 0 ends the table
  WORD second;     // item id, or slot number for kSizeText
  WORD zero;
  DWORD kind;
};
static_assert(sizeof(ValueTextRow) == 12);

// Second column of kSizeText: slots 1-10 are the free-size slots, 11 the
// user paper size and 12 the print free size.
constexpr WORD kUserSize = 11;
constexpr WORD kPrintSize = 12;
constexpr DWORD kSlot = kFreeSizeSlotFirstString;

constexpr ValueTextRow kValueTextTable[] = {
    {29, 1494, 0, kTrayLabel},     {30, 1495, 0, kTrayLabel},     {31, 1496, 0, kTrayLabel},
    {32, 1497, 0, kTrayLabel},     {33, 1498, 0, kTrayLabel},     {34, 1499, 0, kTrayLabel},
    {35, 1500, 0, kTrayLabel},     {36, 1501, 0, kTrayLabel},     {37, 1502, 0, kTrayLabel},
    {813, 1494, 0, kTrayLabel},    {814, 1495, 0, kTrayLabel},    {815, 1496, 0, kTrayLabel},
    {816, 1497, 0, kTrayLabel},    {817, 1498, 0, kTrayLabel},    {818, 1499, 0, kTrayLabel},
    {819, 1500, 0, kTrayLabel},    {820, 1501, 0, kTrayLabel},    {821, 1502, 0, kTrayLabel},
    {50017, 1494, 0, kTrayLabel},  {50018, 1495, 0, kTrayLabel},  {50019, 1496, 0, kTrayLabel},
    {50020, 1497, 0, kTrayLabel},  {50021, 1498, 0, kTrayLabel},  {50022, 1499, 0, kTrayLabel},
    {50023, 1500, 0, kTrayLabel},  {50024, 1501, 0, kTrayLabel},  {50025, 1502, 0, kTrayLabel},
    {kSlot + 0, 1, 0, kSizeText},  {kSlot + 1, 2, 0, kSizeText},  {kSlot + 2, 3, 0, kSizeText},
    {kSlot + 3, 4, 0, kSizeText},  {kSlot + 4, 5, 0, kSizeText},  {kSlot + 5, 6, 0, kSizeText},
    {kSlot + 6, 7, 0, kSizeText},  {kSlot + 7, 8, 0, kSizeText},  {kSlot + 8, 9, 0, kSizeText},
    {kSlot + 9, 10, 0, kSizeText}, {752, kUserSize, 0, kSizeText}, {13379, kUserSize, 0, kSizeText},
    {753, kPrintSize, 0, kSizeText}, {13383, kPrintSize, 0, kSizeText},
    {153, 0, 0, kUnitName},        {154, 0, 0, kUnitName},
    {565, 0, 0, kProfileName},     {566, 0, 0, kProfileName},     {567, 0, 0, kProfileName},
    {568, 0, 0, kProfileName},     {569, 0, 0, kProfileName},     {570, 0, 0, kProfileName},
    {571, 0, 0, kProfileName},     {572, 0, 0, kProfileName},     {573, 0, 0, kProfileName},
    {574, 0, 0, kProfileName},     {575, 0, 0, kProfileName},     {576, 0, 0, kProfileName},
    {577, 0, 0, kProfileName},     {578, 0, 0, kProfileName},     {579, 0, 0, kProfileName},
    {580, 0, 0, kProfileName},
    {13273, 0, 0, kSizeRange},     {13274, 0, 0, kSizeRange},     {13275, 0, 0, kSizeRange},
    {13276, 0, 0, kSizeRange},
    {13708, 1553, 0, kMediaName},  {13709, 1554, 0, kMediaName},  {13710, 1555, 0, kMediaName},
    {13711, 1556, 0, kMediaName},  {13712, 1557, 0, kMediaName},  {13713, 1558, 0, kMediaName},
    {13714, 1559, 0, kMediaName},  {13715, 1560, 0, kMediaName},  {13716, 1561, 0, kMediaName},
    {13717, 1562, 0, kMediaName},  {13718, 1563, 0, kMediaName},  {13719, 1564, 0, kMediaName},
    {13720, 1565, 0, kMediaName},  {13721, 1566, 0, kMediaName},  {13722, 1567, 0, kMediaName},
    {13723, 1568, 0, kMediaName},
    {0, 0, 0, 0},
};
static_assert(sizeof kValueTextTable / sizeof kValueTextTable[0] == 80, "79 rows and the end row");

constexpr DWORD kStringMillimetre = 153;
constexpr DWORD kStringInch = 154;
constexpr int kUnitNameChars = 16;
constexpr DWORD kLengthRangeLast = 13274;  // 13273-13274 length, 13275-13276 width
constexpr int kMediaNameChars = 256;

constexpr WORD kItemPaperFreeSize = 340;       // width, length, tray, orientation
constexpr WORD kItemPrintFreeSize = 344;

// Nearly every string asked for has no value text, so the ids of the table
// are also kept as a bit map over 16-bit ids, made when compiled.
struct ValueTextIds {
  uint64_t bits[65536 / 64] = {};
  constexpr ValueTextIds() {
    for (const ValueTextRow *row = kValueTextTable; row->stringId != 0; ++row) {
      bits[row->stringId / 64] |= uint64_t(1) << (row->stringId % 64);
    }
  }
  constexpr bool Has(DWORD id) const { return id < 65536 && (bits[id / 64] >> (id % 64)) & 1; }
};
constexpr bool IdsFit16Bits() {
  for (const ValueTextRow *row = kValueTextTable; row->stringId != 0; ++row) {
    if (row->stringId >= 65536) return false;
  }
  return true;
}
static_assert(IdsFit16Bits(), "the bit map covers 16-bit string ids");
constexpr ValueTextIds kValueTextIds;

const ValueTextRow *FindRow(DWORD stringId) {
  if (!kValueTextIds.Has(stringId)) return nullptr;
  for (const ValueTextRow *row = kValueTextTable; row->stringId != 0; ++row)
    if (row->stringId == stringId) return row;
  return nullptr;
}

size_t Length(LPCWSTR text, DWORD capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return n;
}

// Appends as much of the text as fits, always terminated.
void Append(LPWSTR buffer, DWORD capacity, const char16_t *text) {
  size_t n = Length(buffer, capacity);
  if (n >= capacity) return;
  while (*text && n + 1 < capacity) buffer[n++] = *text++;
  buffer[n] = 0;
}

void Replace(LPWSTR buffer, DWORD capacity, const char16_t *text) {
  buffer[0] = 0;
  Append(buffer, capacity, text);
}

// The name of the current display unit, at most 16 characters.
struct UnitNameText {
  WCHAR text[kUnitNameChars + 1] = {};
};
UnitNameText UnitName(DriverContext *context) {
  UnitNameText name;
  HMODULE library = ResLoadDll(context);
  if (library)
    LoadStringW(library, IsDisplayUnitMillimetre(context) ? kStringMillimetre : kStringInch, name.text,
                kUnitNameChars + 1);
  return name;
}

// Writes a number as printf's "%0<digits>ld" does (the sign counts in the
// width) and returns the end. Every capability list of the papers builds a
// size text, so this costs no formatting call.
char16_t *PutNumber(char16_t *out, long value, int digits) {
  char16_t reversed[24];
  int n = 0;
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    reversed[n++] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int width = n;
  if (value < 0) {
    *out++ = u'-';
    ++width;
  }
  for (; width < digits; ++width) *out++ = u'0';
  while (n > 0) *out++ = reversed[--n];
  return out;
}

// "(w.f x l.f" with one decimal in millimetres, two in inches.
void SizeFigures(LPWSTR out, LONG width, LONG length, bool millimetre) {
  const long scale = millimetre ? 10 : 100;
  const int decimals = millimetre ? 1 : 2;
  char16_t *p = out;
  *p++ = u'(';
  p = PutNumber(p, long(width / scale), 0);
  *p++ = u'.';
  p = PutNumber(p, long(width % scale), decimals);
  for (char16_t c : u" x ") {
    if (c) *p++ = c;
  }
  p = PutNumber(p, long(length / scale), 0);
  *p++ = u'.';
  p = PutNumber(p, long(length % scale), decimals);
  *p = 0;
}

void TrayLabel(DriverContext *context, const ValueTextRow &row, LPWSTR buffer, DWORD capacity) {
  // The colour and the name's terminator must fit behind the label.
  size_t n = Length(buffer, capacity);
  if (n + 2 > capacity) return;
  buffer[n] = u':';
  buffer[n + 1] = 0;
  ItemGetString(context, ItemFindDescriptor(context, row.second), buffer + n + 1, DWORD(capacity - n - 1));
}

void SizeText(DriverContext *context, const ValueTextRow &row, LPWSTR buffer, DWORD capacity) {
  LONG width = 0, length = 0;
  if (row.second >= 1 && row.second <= 10) {
    if (!context->work) return;
    const FreeSizeRecord &slot = context->work->freeSizes[row.second - 1];
    WCHAR name[65] = {};
    int chars = MultiByteToWideChar(CP_ACP, 0, slot.userName, int(strnlen(slot.userName, sizeof slot.userName)),
                                    name, 64);
    name[chars > 0 ? chars : 0] = 0;
    Replace(buffer, capacity, name);
    width = slot.width;
    length = slot.length;
    LONG high = 0, low = 0;
    if (CustomSizeGetLimits(context, WORD(slot.tray), WORD(slot.orientation), &high, &low, 0)) {
      if (width > high) width = high;
      if (width < low) width = low;
    }
    if (CustomSizeGetLimits(context, WORD(slot.tray), WORD(slot.orientation), &high, &low, 1)) {
      if (length > high) length = high;
      if (length < low) length = low;
    }
  } else {
    WORD first = row.second == kUserSize ? kItemPaperFreeSize : kItemPrintFreeSize;
    width = LONG(ItemGetOptionId(context, first));
    length = LONG(ItemGetOptionId(context, WORD(first + 1)));
  }
  width = ItemGetDisplayLength(context, 0, width);
  length = ItemGetDisplayLength(context, 0, length);
  WCHAR figures[64];
  SizeFigures(figures, width, length, IsDisplayUnitMillimetre(context) != FALSE);
  Append(buffer, capacity, figures);
  Append(buffer, capacity, UnitName(context).text);
  Append(buffer, capacity, u")");
  if (LanguageIdInList(context)) DecimalPointToComma(buffer);
}

// Fills "%s" placeholders of the format in order with the two texts; "%%"
// is a percent sign and any other '%' stays as written. The format comes
// from a file, so nothing else of it is interpreted.
void FillRange(LPWSTR buffer, DWORD capacity, const std::u16string &format, const std::u16string &minimum,
               const std::u16string &maximum) {
  std::u16string out;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u'%') {
        out.push_back(u'%');
        ++i;
        continue;
      }
      if (format[i + 1] == u's' && filled < 2) {
        out += filled++ == 0 ? minimum : maximum;
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  Replace(buffer, capacity, out.c_str());
}

std::u16string RangeNumber(DriverContext *context, LONG length, bool millimetre) {
  WCHAR text[kFixedPointChars];
  int n = FormatFixedPoint(text, millimetre ? 10 : 100, ItemGetDisplayLength(context, 0, length), context);
  // Whole millimetres show without their decimal: 210.0 is 210.
  if (millimetre && n >= 2 && text[n - 1] == u'0') text[n - 2] = 0;
  return text;
}

void SizeRange(DriverContext *context, const ValueTextRow &row, LPWSTR buffer, DWORD capacity) {
  std::u16string format(buffer, Length(buffer, capacity));
  bool millimetre = IsDisplayUnitMillimetre(context) != FALSE;
  WORD tray = 0, orientation = 0;
  if (!CustomSizeOpenDialogSource(context, &tray, &orientation)) {
    LPCWSTR zero = millimetre ? u"0" : u"0.00";
    FillRange(buffer, capacity, format, zero, zero);
    return;
  }
  LONG high = 0, low = 0;
  CustomSizeGetLimits(context, tray, orientation, &high, &low, row.stringId <= kLengthRangeLast ? 1 : 0);
  FillRange(buffer, capacity, format, RangeNumber(context, low, millimetre), RangeNumber(context, high, millimetre));
}

void MediaName(DriverContext *context, const ValueTextRow &row, LPWSTR buffer, DWORD capacity) {
  if (!CfgIsFeatureOn(5) || !BuildFeatureEnabled(12) || !DriverHasFlag(context, 1)) return;
  WCHAR name[kMediaNameChars + 1] = {};
  ItemGetString(context, ItemFindDescriptor(context, row.second), name, kMediaNameChars + 1);
  char ansi[2 * kMediaNameChars + 2] = {};
  int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, int(sizeof ansi), nullptr, nullptr);
  bytes = bytes > 0 ? bytes - 1 : 0;
  if (DWORD(bytes) >= capacity) bytes = AnsiCutLength(ansi, bytes, int(capacity < 0x7FFFFFFF ? capacity : 0x7FFFFFFF));
  int chars = MultiByteToWideChar(CP_ACP, 0, ansi, bytes, buffer, int(capacity - 1));
  buffer[chars > 0 ? chars : 0] = 0;
}

// The user interface's build: a name that is set replaces the buffer, cut
// by characters to the buffer's size.
constexpr int kWideMediaNameChars = 257;
void MediaNameByCharacters(DriverContext *context, const ValueTextRow &row, LPWSTR buffer, DWORD capacity) {
  if (!CfgIsFeatureOn(5) || !BuildFeatureEnabled(12) || !DriverHasFlag(context, 1)) return;
  WCHAR name[kWideMediaNameChars + 1] = {};
  ItemGetString(context, ItemFindDescriptor(context, row.second), name, kWideMediaNameChars + 1);
  if (name[0]) Replace(buffer, capacity, name);
}

void AppendValueText(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity, bool cutByCharacters) {
  if (!context || !buffer || capacity == 0) return;
  const ValueTextRow *row = FindRow(stringId);
  if (!row) return;
  switch (row->kind) {
    case kTrayLabel:
      TrayLabel(context, *row, buffer, capacity);
      break;
    case kSizeText:
      SizeText(context, *row, buffer, capacity);
      break;
    case kUnitName:
      Replace(buffer, capacity, UnitName(context).text);
      break;
    case kProfileName: {
      HookValueTextEvent event{WORD(stringId), buffer, capacity};
      HookBroadcastEvent(context, HOOK_EVT_VALUE_TEXT, &event);
      break;
    }
    case kSizeRange:
      SizeRange(context, *row, buffer, capacity);
      break;
    case kMediaName:
      if (cutByCharacters) MediaNameByCharacters(context, *row, buffer, capacity);
      else MediaName(context, *row, buffer, capacity);
      break;
  }
}

}  // namespace

void ResAppendValueText(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity) {
  AppendValueText(context, stringId, buffer, capacity, false);
}

void ResAppendValueTextCutByCharacters(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity) {
  AppendValueText(context, stringId, buffer, capacity, true);
}
