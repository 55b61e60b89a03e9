// Item values of the job header by keyword type: option commands, on/off
// texts, scaled numbers and item texts.
#include <cstdio>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "job_header.h"
#include "model/model_image.h"

// Turns one item value into text according to its keyword type. GrHeaderFormatItem looks the type
// up in this table, which a null format ends, and calls the function found. Each function reads
// the keyword's options in its own layout (linked options, an on/off pair or a scale), so a row
// must pair a type with the function for that layout. The result goes out between the keyword's
// command strings; where there is no text, those are left out too.
const GrHeaderFormatterRow GrHeaderFormatterTable[] = {
    {GR_KW_PICKONE, GrFmtOptionText}, {GR_KW_BOOLEAN, GrFmtOnOff},       {GR_KW_NUMERIC, GrFmtScaled},
    {GR_KW_STRING, GrFmtString},      {GR_KW_PICKPAGE, GrFmtOptionText}, {GR_KW_PICKSLOT, GrFmtOptionText},
    {GR_KW_FONTTBL, GrFmtOptionText}, {0, nullptr},
};

const char *GrKeywordOptionCommand(const MdImKeyword *keyword, ULONG_PTR value) {
  if (keyword == nullptr) return nullptr;
  // Only the low 16 bits take part, so a value of 0x10005 finds option 5.
  const WORD id = WORD(value);
  for (auto *o = MdPtr<const MdImOption>(keyword->options); o; o = MdPtr<const MdImOption>(o->next)) {
    if (WORD(o->id) == id) return MdPtr<const char>(o->command);
  }
  return nullptr;
}

int GrFmtOptionText(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *, GrHeaderOut *out) {
  if (const char *command = GrKeywordOptionCommand(keyword, value))
    GrHeaderAppend(GrKeywordCommands(keyword), command, out);
  return 0;
}

int GrFmtOnOff(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *, GrHeaderOut *out) {
  const auto *pair = keyword ? MdPtr<const MdImBoolean>(keyword->options) : nullptr;
  if (pair == nullptr) return 0;
  const char *text = MdPtr<const char>(value != 0 ? pair->trueCommand : pair->falseCommand);
  if (text) GrHeaderAppend(GrKeywordCommands(keyword), text, out);
  return 0;
}

int GrFmtScaled(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *, GrHeaderOut *out) {
  const auto *numeric = keyword ? MdPtr<const MdImNumeric>(keyword->options) : nullptr;
  if (numeric == nullptr) return 0;
  // A scale the data file leaves at 0 counts as 1: no division by zero.
  uint64_t multiplier = uint16_t(numeric->n7), divisor = uint16_t(numeric->n8);
  if (multiplier == 0) multiplier = 1;
  if (divisor == 0) divisor = 1;
  // Multiplying first keeps the fraction until the end: 7 with scale 3/2 gives 21 / 2 = 10, while
  // dividing first would give 9.
  const uint64_t n = uint64_t(value) * multiplier / divisor;
  char text[16];
  std::snprintf(text, sizeof text, "%d", int32_t(uint32_t(n)));
  GrHeaderAppend(GrKeywordCommands(keyword), text, out);
  return 0;
}

int GrFmtString(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item, GrHeaderOut *out) {
  // A missing address is an error, unlike an empty text, and through GrHeaderWalk it fails the
  // whole group.
  if (value == 0) return -1;
  const uint32_t type = item ? ItemType(*item) : 0;
  const uint32_t bytes = item ? ItemSize(*item) : 0;
  if (type == kItemTypeWide || type == kItemTypeWide8 || type == kItemTypeText13) {
    const auto *text = reinterpret_cast<const char16_t *>(value);
    // The item's size bounds the scan because a full field may have no terminator: 64 bytes give
    // at most 32 characters.
    size_t length = 0;
    while (length < bytes / 2 && text[length]) ++length;
    if (length == 0) return 0;
    // The copy adds the terminator that GrHeaderAnsi searches for.
    std::vector<char16_t> wide(text, text + length);
    wide.push_back(0);
    // Two bytes for each UTF-16 unit, and more than the one byte GrHeaderAnsi keeps for the
    // terminator.
    std::vector<char> ansi(2 * length + 2);
    GrHeaderAnsi(wide.data(), ansi.data(), DWORD(ansi.size()));
    if (ansi[0]) GrHeaderAppendValue(GrKeywordCommands(keyword), ansi.data(), out);
    return 0;
  }
  // Only text types hold an address: a number is never read as one.
  if (type != kItemTypeAnsi && type != kItemTypeAnsiPassword) return 0;
  const auto *text = reinterpret_cast<const char *>(value);
  size_t length = 0;
  while (length < bytes && text[length]) ++length;
  if (length == 0) return 0;
  const std::string copy(text, length);
  GrHeaderAppendValue(GrKeywordCommands(keyword), copy.c_str(), out);
  return 0;
}
