/*
 * Reads a statement's value by moving one shared cursor over a zero-terminated buffer, so the
 * calls must follow the order of the text. Words and quoted texts are cut or decoded inside that
 * buffer, which destroys the source characters and ties returned pointers to its lifetime. The
 * copying variants decode first, then move the result into heap memory of its own.
 */
#include "model/md_value.h"

#include <cstdlib>
#include <cstring>

#include "model/md_text.h"

bool MdSkipSpace(MdTokenBuffer *value) {
  while (MdIsClass(MdCursorByte(value), MD_CC_BLANK | MD_CC_LINEEND)) ++value->length;
  return MdCursorByte(value) != 0;
}

char *MdNextWord(MdTokenBuffer *value, uint8_t *endByte) {
  if (!MdSkipSpace(value)) {
    if (endByte) *endByte = 0;
    return nullptr;
  }
  // One leading asterisk is dropped, so "*Name" and "Name" give the same word.
  if (MdCursorByte(value) == '*') ++value->length;
  char *word = MdCursorText(value);
  for (;;) {
    uint8_t b = MdCursorByte(value);
    if (b == 0) {
      // The end of the text ends the word; the cursor stays on the terminator.
      if (endByte) *endByte = 0;
      return word;
    }
    if (MdIsClass(b, MD_CC_BLANK | MD_CC_LINEEND | MD_CC_WORDEND)) {
      if (endByte) *endByte = b;
      // The terminator overwrites the delimiter, so endByte is the only record of it. A delimiter
      // right at the start gives an empty word, not null.
      value->bytes[value->length++] = 0;
      return word;
    }
    ++value->length;
  }
}

int32_t MdParseInt(const char *text, const char **end) {
  const char *p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  uint32_t n = 0;
  while (MdIsClass(uint8_t(*p), MD_CC_DIGIT)) n = n * 10u + uint32_t(*p++ - '0');
  if (end) *end = p;
  return int32_t(negative ? 0u - n : n);
}

// Unlike MdNextWord, leaves the delimiter unread: "12,7" gives 12 with the cursor on the comma.
// Without a digit the result is 0 and a character such as "x" stays under the cursor, so a loop
// must step over it itself.
int32_t MdNextInt(MdTokenBuffer *value, uint8_t *endByte) {
  if (!MdSkipSpace(value)) {
    if (endByte) *endByte = 0;
    return 0;
  }
  const char *end = nullptr;
  int32_t n = MdParseInt(MdCursorText(value), &end);
  value->length = uint32_t(end - value->bytes);
  if (endByte) *endByte = uint8_t(*end);
  return n;
}

bool MdSkipPast(MdTokenBuffer *value, uint8_t byte) {
  for (;;) {
    uint8_t b = MdCursorByte(value);
    if (b == 0) return false;
    ++value->length;
    if (b == byte) return true;
  }
}

int MdHexDigitValue(uint8_t byte) {
  if (MdIsClass(byte, MD_CC_DIGIT)) return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  // The mask keeps the result within four bits whatever byte comes in.
  return (byte - 'A' + 10) & 0x0F;
}

// Outside angle brackets bytes are copied and "%" takes the next byte literally; inside them pairs
// of hex digits become bytes. So "A<1B>%<" in quotes decodes to three bytes: A, 0x1B and "<".
char *MdUnquote(MdTokenBuffer *value, uint8_t *endByte) {
  char *out = MdCursorText(value);
  uint32_t write = value->length;
  // The failed search has already run the cursor to the end of the text.
  if (!MdSkipPast(value, '"')) {
    value->bytes[write] = 0;
    if (endByte) *endByte = 0;
    return out;
  }
  bool hex = false;
  // Holds the first digit of a pair, -1 when none is waiting; a digit still unpaired at ">" is
  // dropped.
  int high = -1;
  for (;;) {
    uint8_t b = MdCursorByte(value);
    if (b == 0) break;
    ++value->length;
    if (b == '"') break;
    if (MdIsClass(b, MD_CC_LINEEND)) continue;
    if (hex) {
      if (b == '>') {
        hex = false;
        high = -1;
      } else if (MdIsClass(b, MD_CC_HEX | MD_CC_DIGIT)) {
        if (high < 0) {
          high = MdHexDigitValue(b);
        } else {
          value->bytes[write++] = char((high << 4) | MdHexDigitValue(b));
          high = -1;
        }
      }
      continue;
    }
    if (b == '<') {
      hex = true;
      continue;
    }
    if (b == '%') {
      uint8_t next = MdCursorByte(value);
      if (next == 0) break;
      ++value->length;
      value->bytes[write++] = char(next);
      continue;
    }
    value->bytes[write++] = char(b);
  }
  // The decoded text never outgrows what it was read from: the opening quote
  // alone keeps the write position behind the read position.
  value->bytes[write] = 0;
  if (endByte) *endByte = MdCursorByte(value);
  return out;
}

char *MdCopyText(const char *text) {
  size_t n = std::strlen(text) + 1;
  char *copy = static_cast<char *>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

char16_t *MdCopyWide(const char *text) {
  // Each UTF-16 unit comes from at least one byte, so the byte count is enough room.
  int n = int(std::strlen(text)) + 1;
  char16_t *wide = static_cast<char16_t *>(std::calloc(size_t(n), sizeof(char16_t)));
  if (wide) StrAnsiToWide(wide, text, n);
  return wide;
}

char *MdQuotedCopy(MdTokenBuffer *value, uint8_t *endByte) {
  char *text = MdUnquote(value, endByte);
  // Null stands for a missing quote, an empty text or no memory; the cursor has moved in each
  // case.
  if (*text == 0) return nullptr;
  return MdCopyText(text);
}

char16_t *MdQuotedCopyWide(MdTokenBuffer *value, uint8_t *endByte) {
  char *text = MdUnquote(value, endByte);
  if (*text == 0) return nullptr;
  return MdCopyWide(text);
}

// For example, "A-12B3" gives -123.
int32_t MdParseNumberLoose(const char *word) {
  uint32_t n = 0;
  bool negative = false;
  for (const char *p = word; *p && *p != ' ' && *p != '='; ++p) {
    if (*p == '-') negative = true;
    else if (MdIsClass(uint8_t(*p), MD_CC_DIGIT)) n = n * 10u + uint32_t(*p - '0');
  }
  return int32_t(negative ? 0u - n : n);
}

bool MdIsAllDigits(const char *text) {
  for (const char *p = text; *p; ++p)
    if (!MdIsClass(uint8_t(*p), MD_CC_DIGIT)) return false;
  // An empty text passes too.
  return true;
}

int32_t MdLookupWord(const MdWordRow *table, const char *word) {
  const MdWordRow *row = table;
  for (; row->word != nullptr; ++row)
    if (word != nullptr && std::strcmp(row->word, word) == 0) return row->value;
  return row->value;
}

char *MdQuotedCopyInGroup(MdTokenBuffer *value, uint8_t *endByte) {
  const char *rest = MdCursorText(value);
  const char *quote = std::strchr(rest, '"');
  const char *close = std::strchr(rest, '}');
  // Only looks ahead: on null the cursor has not moved, so the caller can still read the closing
  // brace.
  if (quote == nullptr || (close != nullptr && close < quote)) return nullptr;
  return MdQuotedCopy(value, endByte);
}
