// Value texts of the command vocabulary.
#include "settings/command_values.h"

#include <cstdio>
#include <cstring>

#include "data/command_tables.h"
#include "data/item_descriptor.h"
#include "model/model_image.h"
#include "plat/codepage.h"
#include "settings/command_vocabulary.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemDstResolutionW = 38;  // qdmDstResolutionW
constexpr int kTextChars = 1024;

// Clamps the 128-bit result to the 32-bit range instead of letting the cast drop high bits:
// 3000000000 becomes 2147483647, not a negative number.
LONG Saturate(__int128 v) {
  if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
  return LONG(v);
}

// A null or short buffer is left untouched and the needed size is still answered, so a caller can
// ask first and allocate afterwards: "ON" answers 3 and is not written into 2 bytes. An empty text
// answers 0, the same as no text.
DWORD Put(const char *text, size_t length, DWORD size, LPSTR buffer) {
  if (length == 0) return 0;
  const DWORD needed = DWORD(length + 1);
  if (buffer && size >= needed) {
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
  }
  return needed;
}

DWORD PutText(const char *text, DWORD size, LPSTR buffer) {
  return text ? Put(text, std::strlen(text), size, buffer) : 0;
}

DWORD PutNumber(LONG value, DWORD size, LPSTR buffer) {
  // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are
  // enough.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", value);
  return Put(text, size_t(length), size, buffer);
}

// The scale of a number keyword: {denominator, numerator, destination
// resolution or 0 when the item is no page margin}. False when the keyword
// has no scale; a zero in any part counts as none.
struct Scale {
  // The parts are 128 bits wide because a 32-bit value times a 16-bit denominator times a 32-bit
  // resolution can need about 78 bits.
  __int128 denominator, numerator, resolution;
};
bool KeywordScale(DriverContext *context, const MdImKeyword *node, Scale *scale) {
  const auto *numeric = MdPtr<const MdImNumeric>(node->options);
  if (!numeric) return false;
  // The casts keep the parts unsigned, so a stored value with its top bit set does not turn the
  // scale negative.
  scale->denominator = uint16_t(numeric->n7);
  scale->numerator = uint16_t(numeric->n8);
  scale->resolution = 0;
  if (scale->denominator == 0 || scale->numerator == 0) return false;
  const ItemRuntimeDescriptor *item = ItemFindByControlId(context, node->symbol);
  if (item && item->unitKind == kUnitDestinationDots) {
    scale->resolution = LONG(ItemGetValue(context, kItemDstResolutionW));
    // The resolution becomes a divisor in CmdParseKeywordValue, so zero or less must count as no
    // scale.
    if (scale->resolution <= 0) return false;
  }
  return true;
}

// Only a keyword whose low type byte is 1 has an option list here. For types 4 and 8 the same
// field leads to a boolean or numeric record, which must not be walked as options; the null answer
// ends the callers' loops at once.
const MdImOption *Options(const MdImKeyword *node) {
  const WORD base = node->type & 0xFF;
  return base == 1 ? MdPtr<const MdImOption>(node->options) : nullptr;
}

// The keyword item's text as ANSI in the current code page.
void ItemAnsiText(DriverContext *context, const MdImKeyword *node, char *out, int capacity) {
  // Set first, so that each early return leaves an empty text, which the caller takes as no value.
  out[0] = 0;
  ItemRuntimeDescriptor *item = ItemFindDescriptor(context, node->itemId);
  if (!item) return;
  const uint32_t type = ItemType(*item);
  if (type != kItemTypeAnsi && type != kItemTypeAnsiPassword && type != kItemTypeWide && type != kItemTypeWide8 &&
      type != kItemTypeText13)
    return;
  WCHAR wide[kTextChars] = {};
  ItemGetString(context, item, wide, kTextChars);
  wide[kTextChars - 1] = 0;
  // The conversion fails when the result does not fit, as can happen in a code page with several
  // bytes to a character. The text is then dropped whole rather than sent cut off.
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, out, capacity, nullptr, nullptr) <= 0) out[0] = 0;
  out[capacity - 1] = 0;
}

}  // namespace

char PjlValueByte(unsigned char b) {
  // The parameter is unsigned so that code page bytes from 0x80 up pass unchanged; as signed
  // characters they would compare below 0x20 and be lost.
  if (b < 0x20) return 0;
  return b == '"' ? '\'' : char(b);
}

size_t PjlQuoteText(const char *text, char *out, size_t capacity) {
  size_t n = 0;
  // Counts each byte, stored or not, so that n ends as the full length. The test keeps one byte
  // free for the terminator.
  auto put = [&](char c) {
    if (out && n + 1 < capacity) out[n] = c;
    ++n;
  };
  put('"');
  for (const char *p = text; p && *p; ++p)
    if (const char c = PjlValueByte(static_cast<unsigned char>(*p))) put(c);
  put('"');
  // With capacity 4 the text a"b is stored as "a' and a terminator, while 5 is returned; a result
  // of capacity or more therefore means the text was cut.
  if (out && capacity > 0) out[n < capacity ? n : capacity - 1] = 0;
  return n;
}

// Reading stops at the first character that is no digit, without an error: "12mm" gives 12, and "-
// 5" gives 0 because blanks are skipped only before the sign.
LONG CmdParseDecimal(LPCSTR text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  __int128 v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > (__int128(1) << 40)) v = __int128(1) << 40;  // far past the range: stays saturated
  }
  return Saturate(negative ? -v : v);
}

// The kind chooses the rule, but the keyword's own low type byte must agree before its options are
// read. On a mismatch words give 0 and a number is returned unscaled.
LONG_PTR CmdParseKeywordValue(DriverContext *context, const MdImKeyword *node, DWORD kind, LPCSTR text) {
  if (!node || !text) return 0;
  switch (kind) {
    case kCmdKindWord:
      for (const MdImOption *o = Options(node); o; o = MdPtr<const MdImOption>(o->next)) {
        const char *command = MdPtr<const char>(o->command);
        if (command && std::strcmp(command, text) == 0) return LONG_PTR(WORD(o->id));
      }
      return 0;
    case kCmdKindTwoWords: {
      const auto *pair = (node->type & 0xFF) == 4 ? MdPtr<const MdImBoolean>(node->options) : nullptr;
      const char *first = pair ? MdPtr<const char>(pair->trueCommand) : nullptr;
      return first && std::strcmp(first, text) == 0 ? 1 : 0;
    }
    case kCmdKindNumber: {
      const LONG v = CmdParseDecimal(text);
      Scale s;
      // Zero leaves before the scaling, because the rounding rule below would turn it into 1.
      if (v == 0 || (node->type & 0xFF) != 8 || !KeywordScale(context, node, &s)) return v;
      // Multiplying before dividing keeps the precision. With denominator 1, numerator 10 and
      // resolution 600, the text "300" gives 300 * 10 * 1200 / 600 = 6000.
      const __int128 scaled = s.resolution ? __int128(v) * s.numerator * 1200 / (s.denominator * s.resolution)
                                           : __int128(v) * s.numerator / s.denominator;
      // A nonzero text never becomes 0: 3 with numerator 1 and denominator 10 divides to 0 and is
      // returned as 1.
      return scaled == 0 ? 1 : Saturate(scaled);
    }
    case kCmdKindText:
      // This is the caller's own pointer, not a copy, so the result is usable only as long as that
      // text lives.
      return LONG_PTR(text);
    default:
      return 0;
  }
}

DWORD CmdFormatKeywordValue(DriverContext *context, const MdImKeyword *node, LONG_PTR value, DWORD kind, DWORD size,
                            LPSTR buffer) {
  if (!node) return 0;
  switch (kind) {
    case kCmdKindWord:
      for (const MdImOption *o = Options(node); o; o = MdPtr<const MdImOption>(o->next))
        if (WORD(o->id) == WORD(value)) return PutText(MdPtr<const char>(o->command), size, buffer);
      return 0;
    case kCmdKindTwoWords: {
      const auto *pair = (node->type & 0xFF) == 4 ? MdPtr<const MdImBoolean>(node->options) : nullptr;
      if (!pair) return 0;
      return PutText(MdPtr<const char>(value != 0 ? pair->trueCommand : pair->falseCommand), size, buffer);
    }
    case kCmdKindNumber: {
      Scale s;
      if ((node->type & 0xFF) != 8 || !KeywordScale(context, node, &s)) return PutNumber(0, size, buffer);
      const LONG v = LONG(value);
      if (v == 0) return PutNumber(0, size, buffer);
      // The inverse of the parsing formula: with denominator 1, numerator 10 and resolution 600,
      // the value 6000 gives 6000 * 600 / 12000 = 300. Division truncates, so not every value
      // survives the round trip.
      const __int128 text = s.resolution ? __int128(v) * s.denominator * s.resolution / (s.numerator * 1200)
                                         : __int128(v) * s.denominator / s.numerator;
      return PutNumber(text == 0 ? 1 : Saturate(text), size, buffer);
    }
    // The value argument is not used for this kind; the text comes from the item the keyword
    // names.
    case kCmdKindText: {
      char text[kTextChars];
      ItemAnsiText(context, node, text, kTextChars);
      if (!text[0]) return 0;
      // Quoting replaces or drops bytes but adds only the two quotes, so 1023 characters, two
      // quotes and the terminator just fit.
      char quoted[kTextChars + 2];
      const size_t length = PjlQuoteText(text, quoted, sizeof quoted);
      return Put(quoted, length < sizeof quoted ? length : sizeof quoted - 1, size, buffer);
    }
    default:
      return 0;
  }
}

// Numbers are taken as written, with no keyword scale. Words go through CmdFindOption, so among
// options sharing a word the one whose condition holds decides the value.
LONG CmdParseRowValue(DriverContext *context, const CmdSettingRow *row, LPCSTR text) {
  if (!row || !text) return 0;
  if (row->kind == kCmdKindNumber) return CmdParseDecimal(text);
  if (row->kind != kCmdKindWord && row->kind != kCmdKindTwoWords) return 0;
  const CmdOptionRow *option = CmdFindOption(context, row, row->name, text);
  return option ? LONG(option->value) : 0;
}

// Takes the first option with the value and tests no condition, as there is no context to test it
// against.
DWORD CmdFormatRowValue(const CmdSettingRow *row, LONG value, DWORD size, LPSTR buffer) {
  if (!row) return 0;
  if (row->kind == kCmdKindNumber) return PutNumber(value, size, buffer);
  if ((row->kind != kCmdKindWord && row->kind != kCmdKindTwoWords) || !row->options) return 0;
  for (int64_t i = 0; i < row->options->count; ++i)
    if (row->options->rows[i].value == value) return PutText(row->options->rows[i].word, size, buffer);
  return 0;
}
