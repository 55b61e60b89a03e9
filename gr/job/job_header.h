// The job header: the PJL text of the model's command groups (JobStart,
// PageStart, PageEnd) composed from the context's items, and the values and
// lines the library generates itself. Every record is composed twice: a
// counting pass without a buffer, then a text pass into a buffer of the
// counted length plus 4 bytes.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct MdImKeyword;
struct MdImPair;
struct MdImCommandBlock;
struct MdImCommandEntry;

// Where the next piece goes: the count of bytes so far, and the buffer of
// the text pass (null while counting) with the bytes it may hold. A piece
// that would pass the capacity is not written and marks the pass spoilt.
struct GrHeaderDeps;
struct GrHeaderOut {
  int position;
  char *buffer;
  int capacity;
  bool spoilt;
  // When set, the walk notes what the text depends on (header_cache.h).
  GrHeaderDeps *deps = nullptr;
};

// Keyword types of the model (the type flags without Identity).
constexpr WORD GR_KW_PICKONE = 0x1;
constexpr WORD GR_KW_PICKMANY = 0x2;
constexpr WORD GR_KW_BOOLEAN = 0x4;
constexpr WORD GR_KW_NUMERIC = 0x8;
constexpr WORD GR_KW_STRING = 0x10;
constexpr WORD GR_KW_PICKPAGE = 0x101;
constexpr WORD GR_KW_PICKSLOT = 0x201;
constexpr WORD GR_KW_FONTTBL = 0x401;
constexpr WORD GR_KW_IDENTITY = 0x1000;
constexpr WORD GR_KW_UNKNOWN = 0x2000;

// The three composers handed to the element writer: -1 failed, 0 nothing
// (or the text pass done), 1 text to write (counting pass).
int GrHeaderJobStart(DriverContext *context, int size, char *buffer, int *length);
int GrHeaderPageStart(DriverContext *context, int size, char *buffer, int *length);
int GrHeaderPageEnd(DriverContext *context, int size, char *buffer, int *length);
// The same groups in one pass into a buffer of `capacity` bytes plus 4:
// -1 failed, 0 written whole (*length bytes), 1 longer than the buffer
// (*length the full length; the buffer then holds only a part).
int GrHeaderJobStartInto(DriverContext *context, char *buffer, int capacity, int *length);
int GrHeaderPageStartInto(DriverContext *context, char *buffer, int capacity, int *length);
int GrHeaderPageEndInto(DriverContext *context, char *buffer, int capacity, int *length);

// The model's command group of that index (0 JobStart, 3 PageStart, 4
// PageEnd), or null.
const MdImCommandBlock *GrHeaderGroup(DriverContext *context, int index);
// One pass of a group's block into a buffer of `capacity` bytes plus 4, as
// the *Into writers answer; `deps`, when given, notes what the text was
// made from.
int GrHeaderBlockInto(DriverContext *context, const MdImCommandBlock *block, char *buffer, int capacity,
                      int *length, GrHeaderDeps *deps);

// The common body over one group's top block. The text pass fails (-1)
// when it does not write exactly `size` bytes.
int GrHeaderBuild(DriverContext *context, const MdImCommandBlock *block, int size, char *buffer, int *length);
int GrHeaderBlock(DriverContext *context, const MdImCommandBlock *block, GrHeaderOut *out);
int GrHeaderWalk(DriverContext *context, const MdImCommandEntry *first, GrHeaderOut *out);
int GrHeaderFormatItem(DriverContext *context, const MdImCommandEntry *node, GrHeaderOut *out);

// Formatters of an item value by keyword type.
using GrHeaderFormatter = int (*)(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item,
                                  GrHeaderOut *out);
struct GrHeaderFormatterRow {
  DWORD type;
  GrHeaderFormatter format;
};
extern const GrHeaderFormatterRow GrHeaderFormatterTable[];
int GrFmtOptionText(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item,
                    GrHeaderOut *out);
int GrFmtOnOff(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item, GrHeaderOut *out);
int GrFmtScaled(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item, GrHeaderOut *out);
int GrFmtString(ULONG_PTR value, const MdImKeyword *keyword, const ItemRuntimeDescriptor *item, GrHeaderOut *out);

// Writes bytes at the position (and a zero byte after them) in the text
// pass; advances the position in both.
void GrHeaderPut(GrHeaderOut *out, const char *text, size_t length);
void GrHeaderPutText(GrHeaderOut *out, const char *text);
// A value taken from outside the templates (names, paths, item texts):
// written with every double quote turned into an apostrophe and every byte
// below 0x20 left out, so that it cannot end its PJL value or line.
void GrHeaderPutValue(GrHeaderOut *out, const char *text);
// Prefix, text and suffix of the keyword's command strings, each when
// present; the text as template text. 0.
int GrHeaderAppend(const MdImPair *commands, const char *text, GrHeaderOut *out);
// The same with the text cleaned as GrHeaderPutValue does.
int GrHeaderAppendValue(const MdImPair *commands, const char *text, GrHeaderOut *out);
// The keyword's command strings, or null.
const MdImPair *GrKeywordCommands(const MdImKeyword *keyword);
// The command string of the keyword's option with that id (low 16 bits of
// the value), or null.
const char *GrKeywordOptionCommand(const MdImKeyword *keyword, ULONG_PTR value);

// --- Generated values and lines ------------------------------------------

// Non-zero when the item's header kind produced its output.
int GrHeaderSpecialItem(DriverContext *context, const ItemRuntimeDescriptor *item, ULONG_PTR value,
                        const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderDateTime(const MdImKeyword *keyword, int part, GrHeaderOut *out);
int GrHeaderScaledLength(DriverContext *context, const ItemRuntimeDescriptor *item, ULONG_PTR value,
                         const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderDriverName(DriverContext *context, const MdImKeyword *keyword, int part, GrHeaderOut *out);
int GrHeaderIniPath(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderLogFileName(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderDriverFileName(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderChapters(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderDriverDir(DriverContext *context, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderPageForm(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out);
int GrHeaderDevFontIds(DriverContext *context, GrHeaderOut *out);
int GrHeaderSubFontTable(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out);
// "@PJL SET <name><number> = <value> \r\n"; nothing without name or value.
int GrHeaderSetLine(const char *name, int number, const char *value, GrHeaderOut *out);

// Small operations.
void GrHeaderLocalTime(char *buffer, size_t capacity, bool date);
// Wide text into the ANSI code page, at most capacity - 1 bytes (no
// character is split), terminated; plain or enclosed in double quotes.
DWORD GrHeaderAnsi(const char16_t *text, char *buffer, DWORD capacity);
DWORD GrHeaderQuoted(const char16_t *text, char *buffer, DWORD capacity);
void GrIndexedVarName(char *destination, size_t capacity, const char *name, int number);
// 1 when the item's value is one of the values.
int GrItemValueIn(DriverContext *context, WORD itemId, int count, const LONG *values);
const char *GrItemOptionCommand(DriverContext *context, WORD itemId, ULONG_PTR value);

// The page-form text rows (option id, string id, text), ended by option 0;
// process-wide, also written by the user-interface text escape.
struct GraphicsStringRow {
  WORD OptionId;
  WORD StringId;
  char16_t Text[261];
};
static_assert(sizeof(GraphicsStringRow) == 526);
GraphicsStringRow *GrPageFormTextTable();
