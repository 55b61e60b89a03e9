// Values the job header generates for items with a header kind: date and
// time, scaled lengths, the driver and printer names, paths and file names,
// and the page-form text.
#include <cstdio>
#include <cstring>

#include "data/item_descriptor.h"
#include "device_text.h"
#include "job_header.h"
#include "model/model_image.h"
#include "plat/engine.h"
#include "rendering_lookups.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"

namespace {

// Writes values that come from the clock, from the driver's names and paths or from a calculation.
// GrHeaderSpecialItem chooses the writer by the item's header kind and answers 1 even when that
// writer had nothing to put, so the formatter table is not used for those kinds. Wide texts pass
// through GrHeaderAnsi and then the cleaning writers, while fixed PJL text and its quotes go out
// as they are. The values are fetched anew in each pass, so a counting pass and a text pass agree
// only if both get texts of the same length.
constexpr WORD kItemDstResolutionW = 38;
constexpr WORD kItemShiftDir = 95;
constexpr DWORD kPathBytes = 260;
// Every generated line ends so.
constexpr char kLineEnd[] = " \r\n";

// The rendering library's own page-form rows; the texts are loaded from the
// language resource library at each use.
GraphicsStringRow g_pageForms[4] = {
    {731, 15000, {}},
    {733, 15001, {}},
    {735, 15002, {}},
    {0, 0, {}},
};

// A wide text of at most kPathBytes ANSI bytes between the keyword's
// command strings, when not empty.
void AppendAnsi(const MdImKeyword *keyword, const char16_t *text, GrHeaderOut *out) {
  if (text == nullptr) return;
  char ansi[kPathBytes + 1];
  // An empty or unconvertible text leaves out the command strings as well, so no command with an
  // empty value is written.
  if (GrHeaderAnsi(text, ansi, sizeof ansi) != 0) GrHeaderAppendValue(GrKeywordCommands(keyword), ansi, out);
}

}  // namespace

// The rows are writable and shared. GrHeaderPageForm uses their two ids but not their Text, so
// text stored here does not change the header.
GraphicsStringRow *GrPageFormTextTable() { return g_pageForms; }

DWORD GrHeaderAnsi(const char16_t *text, char *buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  // Set before the null check so that the buffer is a valid empty string for a null text too.
  buffer[0] = 0;
  if (text == nullptr) return 0;
  DWORD units = 0;
  while (text[units]) ++units;
  // One byte is held back for the terminator set below; the source length is given in bytes, hence
  // units * 2.
  const DWORD n = GrUnicodeToDeviceText(buffer, capacity - 1, reinterpret_cast<LPCWSTR>(text), units * 2, 0);
  buffer[n] = 0;
  return n;
}

// The smallest capacity is 3: two quotes and the terminator. With capacity 10 the inner text gets
// 8 bytes including its own terminator, so at most 7 characters' bytes; the closing quote then
// overwrites that terminator and a new one follows.
DWORD GrHeaderQuoted(const char16_t *text, char *buffer, DWORD capacity) {
  if (buffer == nullptr || capacity < 3) return 0;
  buffer[0] = '"';
  DWORD n = 1 + GrHeaderAnsi(text, buffer + 1, capacity - 2);
  buffer[n++] = '"';
  buffer[n] = 0;
  return n;
}

// The remainders hold each field to its width, so a date has 10 characters and a time 8 whatever
// the clock says. This keeps the length equal when the second changes between the counting pass
// and the text pass, and fits the callers' 16-byte buffers.
void GrHeaderLocalTime(char *buffer, size_t capacity, bool date) {
  ENG_TIME_FIELDS now{};
  EngQueryLocalTime(&now);
  if (date) {
    std::snprintf(buffer, capacity, "%04d/%02d/%02d", now.usYear % 10000, now.usMonth % 100, now.usDay % 100);
  } else {
    std::snprintf(buffer, capacity, "%02d:%02d:%02d", now.usHour % 100, now.usMinute % 100, now.usSecond % 100);
  }
}

int GrItemValueIn(DriverContext *context, WORD itemId, int count, const LONG *values) {
  const LONG value = LONG(ItemGetValue(context, itemId));
  for (int i = 0; i < count; ++i)
    if (values[i] == value) return 1;
  return 0;
}

// Part 0 is a complete date line of its own and does not use the keyword. Any other part is the
// time in quotes between the keyword's command strings.
int GrHeaderDateTime(const MdImKeyword *keyword, int part, GrHeaderOut *out) {
  char text[16];
  if (part == 0) {
    GrHeaderLocalTime(text, sizeof text, true);
    GrHeaderPutText(out, "@PJL SET DATE = \"");
    GrHeaderPutText(out, text);
    GrHeaderPutText(out, "\"");
    GrHeaderPutText(out, kLineEnd);
    return 0;
  }
  // The quoted time takes 11 of the 20 bytes: 8 characters, two quotes and the terminator.
  char quoted[20] = "\"";
  GrHeaderLocalTime(text, sizeof text, false);
  std::strcat(quoted, text);
  std::strcat(quoted, "\"");
  GrHeaderAppend(GrKeywordCommands(keyword), quoted, out);
  return 0;
}

// Like GrFmtScaled, but also scaled by the resolution item and given a sign for the shift margins.
int GrHeaderScaledLength(DriverContext *context, const ItemRuntimeDescriptor *item, ULONG_PTR value,
                         const MdImKeyword *keyword, GrHeaderOut *out) {
  const auto *numeric = keyword ? MdPtr<const MdImNumeric>(keyword->options) : nullptr;
  if (numeric == nullptr) return 0;
  uint64_t multiplier = uint16_t(numeric->n7), divisor = uint16_t(numeric->n8);
  if (multiplier == 0) multiplier = 1;
  if (divisor == 0) divisor = 1;
  const uint64_t resolution = uint32_t(ItemGetValue(context, kItemDstResolutionW));
  // All factors are multiplied before the one division to lose no precision: 600 with scale 1/1
  // and resolution 600 gives 360000 / 1200 = 300.
  uint64_t n = uint64_t(value) * multiplier * resolution / (divisor * 1200);
  static const LONG kShiftX[] = {2, 4}, kShiftY[] = {3, 4};
  // Direction 2 turns only the X margin negative, 3 only the Y margin, and 4 both.
  if ((item->unitKind == kUnitShiftMarginX && GrItemValueIn(context, kItemShiftDir, 2, kShiftX)) ||
      (item->unitKind == kUnitShiftMarginY && GrItemValueIn(context, kItemShiftDir, 2, kShiftY)))
    n = 0 - n;
  char text[16];
  // The negation above wraps in 64 unsigned bits; taking the low 32 bits as signed restores it, so
  // 300 negated prints as -300.
  std::snprintf(text, sizeof text, "%d", int32_t(uint32_t(n)));
  GrHeaderAppend(GrKeywordCommands(keyword), text, out);
  return 0;
}

// Part 0 is a whole line with the driver name; any other part is the printer name between the
// keyword's command strings. An empty name drops only its own part.
int GrHeaderDriverName(DriverContext *context, const MdImKeyword *keyword, int part, GrHeaderOut *out) {
  char text[kPathBytes + 1];
  if (part == 0) {
    if (GrHeaderAnsi(GetDriverNameCached(context), text, sizeof text) == 0) return 0;
    GrHeaderPutText(out, "@PJL SET VORNDRIVERNAME = \"");
    GrHeaderPutValue(out, text);
    GrHeaderPutText(out, "\"");
    GrHeaderPutText(out, kLineEnd);
    return 0;
  }
  if (GrHeaderAnsi(GetPrinterNameCached(context), text, sizeof text) == 0) return 0;
  // Written piece by piece instead of through GrHeaderAppendValue, because that would clean the
  // enclosing quotes into apostrophes along with the name.
  const MdImPair *commands = GrKeywordCommands(keyword);
  if (commands) GrHeaderPutText(out, MdPtr<const char>(commands->first));
  GrHeaderPutText(out, "\"");
  GrHeaderPutValue(out, text);
  GrHeaderPutText(out, "\"");
  if (commands) GrHeaderPutText(out, MdPtr<const char>(commands->second));
  return 0;
}

int GrHeaderIniPath(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out) {
  AppendAnsi(keyword, GetDriverIniPath(context), out);
  return 0;
}

namespace {

// A failed lookup and an empty name both come back as 0, and the callers then write nothing.
DWORD LogFileNameAnsi(DriverContext *context, char *ansi, DWORD capacity) {
  WCHAR name[kPathBytes / 2 + 1] = {};
  if (!GrPrnGetLogFileName(name, kPathBytes, context)) return 0;
  return GrHeaderAnsi(name, ansi, capacity);
}

}  // namespace

int GrHeaderLogFileName(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out) {
  char ansi[kPathBytes + 1];
  if (LogFileNameAnsi(context, ansi, sizeof ansi)) GrHeaderAppendValue(GrKeywordCommands(keyword), ansi, out);
  return 0;
}

int GrHeaderDriverFileName(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out) {
  char ansi[kPathBytes + 1];
  const DWORD n = LogFileNameAnsi(context, ansi, sizeof ansi);
  if (n == 0) return 0;
  // The driver's file name is made from the log file's by replacing its last three bytes, so
  // ABC.LOG becomes ABC.DLL. The length and terminator stay as they were; a name of three bytes or
  // fewer is left alone.
  if (n > 3) std::memcpy(ansi + n - 3, "DLL", 3);
  GrHeaderAppendValue(GrKeywordCommands(keyword), ansi, out);
  return 0;
}

int GrHeaderDriverDir(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out) {
  AppendAnsi(keyword, GetDriverDirectory(context), out);
  return 0;
}

int GrHeaderPageForm(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out) {
  const WORD id = WORD(value);
  // The option must exist in the keyword and have a command even when its text comes from the
  // resource library; otherwise nothing is written.
  const char *command = GrKeywordOptionCommand(keyword, value);
  if (command == nullptr) return 0;
  for (const GraphicsStringRow *row = g_pageForms; row->OptionId; ++row) {
    if (row->OptionId != id) continue;
    // Loaded into a buffer of this call: the process-wide rows are shared
    // by every device of the process.
    char16_t text[261] = {};
    // Row 731, for example, loads string 15000, so the text written follows the language library
    // and not the option's command.
    ResGetString(context, row->StringId, reinterpret_cast<LPWSTR>(text), 261, FALSE);
    char ansi[kPathBytes + 1];
    GrHeaderAnsi(text, ansi, sizeof ansi);
    GrHeaderAppendValue(GrKeywordCommands(keyword), ansi, out);
    return 0;
  }
  // Ids without a row use the model's command, which is template text and therefore not cleaned.
  GrHeaderAppend(GrKeywordCommands(keyword), command, out);
  return 0;
}

int GrHeaderSpecialItem(DriverContext *context, const ItemRuntimeDescriptor *item, ULONG_PTR value,
                        const MdImKeyword *keyword, GrHeaderOut *out) {
  switch (item->unitKind) {
    // The date line has to be complete before the time, which starts with the keyword's own
    // prefix.
    case kUnitTime:
      GrHeaderDateTime(keyword, 0, out);
      GrHeaderDateTime(keyword, 1, out);
      return 1;
    case kUnitDestinationDots:
    case kUnitShiftMarginX:
    case kUnitShiftMarginY:
      GrHeaderScaledLength(context, item, value, keyword, out);
      return 1;
    case kUnitDeviceName:
      GrHeaderDriverName(context, keyword, 0, out);
      GrHeaderDriverName(context, keyword, 1, out);
      return 1;
    case kUnitIniFileName:
      GrHeaderIniPath(context, keyword, out);
      return 1;
    case kUnitLogFileName:
      GrHeaderLogFileName(context, keyword, out);
      return 1;
    case kUnitDriverFileName:
      GrHeaderDriverFileName(context, keyword, out);
      return 1;
    case kUnitFuncSelectChapter:
      GrHeaderChapters(context, value, keyword, out);
      return 1;
    case kUnitSupportFileName:
      GrHeaderDriverDir(context, keyword, out);
      return 1;
    case kUnitHFPageForm:
      GrHeaderPageForm(context, value, keyword, out);
      return 1;
    // Zero sends the item back to GrHeaderFormatItem to be formatted by keyword type.
    default:
      return 0;
  }
}
