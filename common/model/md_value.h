// Reading words, numbers and quoted texts from a statement's value. The value
// buffer's length field is the cursor; decoding writes into the value text.
#pragma once

#include <cstdint>

#include "model/md_reader.h"

struct MdWordRow {
  const char *word;  // null ends the table; the row's value is the default
  int32_t value;
};

char *MdNextWord(MdTokenBuffer *value, uint8_t *endByte);
int32_t MdNextInt(MdTokenBuffer *value, uint8_t *endByte);
bool MdSkipPast(MdTokenBuffer *value, uint8_t byte);
// Skips blanks and line ends; true when the text has not ended.
bool MdSkipSpace(MdTokenBuffer *value);
// Decodes the next quoted text in place; returns its start (an empty text
// when there is none) and reports the byte after the closing quote.
char *MdUnquote(MdTokenBuffer *value, uint8_t *endByte);
char *MdQuotedCopy(MdTokenBuffer *value, uint8_t *endByte);
// The quoted text of the current "{ ... }" group: none when the group
// closes before a quote opens, so that a group without a text never borrows
// the text of the next one.
char *MdQuotedCopyInGroup(MdTokenBuffer *value, uint8_t *endByte);
char16_t *MdQuotedCopyWide(MdTokenBuffer *value, uint8_t *endByte);
char *MdCopyText(const char *text);
char16_t *MdCopyWide(const char *text);

// Optional "-" and decimal digits; wraps modulo 2^32 instead of overflowing.
int32_t MdParseInt(const char *text, const char **end);
// The digits of the word wherever they stand, negative when a "-" appears;
// stops at the end, a blank or "="; wraps modulo 2^32.
int32_t MdParseNumberLoose(const char *word);
bool MdIsAllDigits(const char *text);
int32_t MdLookupWord(const MdWordRow *table, const char *word);
int MdHexDigitValue(uint8_t byte);

inline char *MdCursorText(MdTokenBuffer *value) { return value->bytes + value->length; }
inline uint8_t MdCursorByte(const MdTokenBuffer *value) { return uint8_t(value->bytes[value->length]); }
