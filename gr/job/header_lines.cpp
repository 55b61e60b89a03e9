// Whole PJL lines of the job header: the chapter settings, the device-font
// list and the font-substitution table.
#include <cstdio>
#include <cstring>
#include <vector>

#include "job_header.h"
#include "model/chapter_table.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "rendering_lookups.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"

namespace {

// Writes PJL lines whose content comes from lists in the context. GrHeaderChapters first gathers
// the distinct trays, writes a numbered pair of lines for them and then lines for each chapter
// entry that name a tray by its number. The two font writers share FontList for the bounds,
// FontName for the names and CloseList for the end of the value. Output goes through the common
// writers, so counting and writing follow the same path; CloseList alone also moves the position
// back.
constexpr WORD kItemDuplex = 58;
constexpr WORD kItemFontTableNum = 10004;
constexpr WORD kItemFontTable = 10005;
constexpr WORD kItemDeviceFontNum = 10006;
constexpr WORD kItemDeviceFont = 10007;
constexpr DWORD kDeviceFontBytes = 68;
constexpr DWORD kFontTableBytes = 128;
constexpr DWORD kFontNameBytes = 32;

struct ListedTray {
  int16_t tray;
  uint8_t print;
};

// Position (1-based) of the tray in the list, or the count + 1.
int TrayPosition(const std::vector<ListedTray> &trays, int16_t tray) {
  for (size_t i = 0; i < trays.size(); ++i)
    if (trays[i].tray == tray) return int(i) + 1;
  return int(trays.size()) + 1;
}

// A number at the start of a range part ("12" of "12-15"); signs kept.
long RangeNumber(const char16_t *text, const char16_t **rest) {
  // Text without digits gives 0. The loop below stops once the number reaches 1000000, so at most
  // seven significant digits are taken and the value cannot overflow; rest then points at the
  // first character not used.
  long sign = 1, n = 0;
  if (*text == u'-' || *text == u'+') sign = *text++ == u'-' ? -1 : 1;
  while (*text >= u'0' && *text <= u'9' && n < 1000000) n = n * 10 + (*text++ - u'0');
  if (rest) *rest = text;
  return sign * n;
}

void NumberLine(const char *name, int number, long value, GrHeaderOut *out) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  GrHeaderSetLine(name, number, text, out);
}

// A font list of the context, as many whole entries as its block holds and
// its count item allows.
const BYTE *FontList(DriverContext *context, WORD countItem, WORD listItem, DWORD entryBytes, DWORD *entries) {
  *entries = 0;
  // Read as a signed 16-bit number, so a stored 0xFFFF is -1 and means no list.
  const LONG count = int16_t(ItemGetValue(context, countItem));
  if (count <= 0) return nullptr;
  // The item holds a reference that the context resolves to the list, not the list itself.
  const DWORD ref = DWORD(ItemGetValue(context, listItem));
  const auto *list = static_cast<const BYTE *>(ContextFontListGet(context, ref));
  if (list == nullptr) return nullptr;
  // The division drops a partial entry at the end: a block of 200 bytes with 68-byte entries holds
  // 2, and a count item of 5 is cut down to that.
  const DWORD held = DWORD(ContextFontListBytes(context, ref) / entryBytes);
  *entries = DWORD(count) < held ? DWORD(count) : held;
  return list;
}

// A font name of 32 UTF-16 characters as at most 32 ANSI bytes.
void FontName(const BYTE *field, char *ansi) {
  // The 33rd character stays zero, so a name filling all 64 bytes of its field is still
  // terminated.
  char16_t name[33] = {};
  std::memcpy(name, field, 64);
  // The caller's buffer must have 33 bytes: up to 32 for the name and one for the terminator.
  GrHeaderAnsi(name, ansi, kFontNameBytes + 1);
}

// Closes a list value: the closing quote takes the place of the last "/".
void CloseList(bool any, GrHeaderOut *out) {
  // Steps back only when an entry was written, since the last byte is then its "/". With an empty
  // list the last byte is the opening quote, which must stay, and the value becomes "".
  if (any) {
    out->position -= 1;
    if (out->buffer && out->position < out->capacity) out->buffer[out->position] = 0;
  }
  GrHeaderPutText(out, "\" \r\n");
}

}  // namespace

void GrIndexedVarName(char *destination, size_t capacity, const char *name, int number) {
  std::snprintf(destination, capacity, "%s%d", name, number);
}

int GrHeaderSetLine(const char *name, int number, const char *value, GrHeaderOut *out) {
  // A missing value drops the whole line. GrHeaderChapters relies on this when a tray's option has
  // no command.
  if (name == nullptr || value == nullptr) return 0;
  char variable[64];
  GrIndexedVarName(variable, sizeof variable, name, number);
  GrHeaderPutText(out, "@PJL SET ");
  GrHeaderPutText(out, variable);
  GrHeaderPutText(out, " = ");
  GrHeaderPutText(out, value);
  GrHeaderPutText(out, " \r\n");
  return 0;
}

// Here the value is the item's own value, not an option id as in GrKeywordOptionCommand, so each
// option's id is converted to an item value before it is compared.
const char *GrItemOptionCommand(DriverContext *context, WORD itemId, ULONG_PTR value) {
  const void *options = MdKeywordOptions(itemId, context);
  if (options == nullptr) return nullptr;
  const WORD type = GrMdKeywordType(itemId, context);
  if (type == 1) {
    const ItemRuntimeDescriptor *item = ItemFindDescriptor(context, itemId);
    for (auto *o = static_cast<const MdImOption *>(options); o; o = MdPtr<const MdImOption>(o->next)) {
      if (item && ItemValueFromOptionId(context, item, WORD(o->id)) == value) return MdPtr<const char>(o->command);
    }
    return nullptr;
  }
  // Any non-zero value selects the true command. Types other than these two have no single command
  // to return.
  if (type == 4) {
    const auto *pair = static_cast<const MdImBoolean *>(options);
    return MdPtr<const char>(value != 0 ? pair->trueCommand : pair->falseCommand);
  }
  return nullptr;
}

int GrHeaderChapters(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out) {
  // The on/off text is written first and in any case; the lines below follow only when the value
  // is on and there are chapters and trays.
  GrFmtOnOff(value, keyword, nullptr, out);
  const int chapters = int16_t(ItemGetValue(context, ITEM_CHAPTER_NUM));
  const int trayMax = int16_t(ItemGetValue(context, ITEM_CHAPTER_TRAY_MAX));
  if (value == 0 || chapters == 0 || trayMax == 0) return 0;

  // Trays are listed in the order of first use, each once. The place in this list becomes the
  // number in the CHAPTERPRINTTRAY lines, so the order must not change between here and the entry
  // lines.
  std::vector<ListedTray> trays;
  for (int e = 0; e < chapters; ++e) {
    const ChapterEntry *entry = ChapterEntryAt(context, e);
    if (entry == nullptr) break;
    if (entry->kind != CHAPTER_KIND_COPY && entry->kind != CHAPTER_KIND_RANGE) continue;
    const int at = TrayPosition(trays, entry->tray);
    if (at <= int(trays.size())) {
      // The last non-zero setting for a tray wins: entries with 1, 0 and 2 leave 2, as a zero does
      // not erase an earlier setting.
      if (entry->print) trays[at - 1].print = entry->print;
    } else if (int(trays.size()) < trayMax) {
      trays.push_back({entry->tray, entry->print});
    }
  }

  const bool duplex = ItemGetValue(context, kItemDuplex) != 0;
  for (size_t k = 0; k < trays.size(); ++k) {
    GrHeaderSetLine("CHAPTERPRINTTRAY", int(k) + 1, GrItemOptionCommand(context, ITEM_CHAPTER_TRAY, ULONG_PTR(trays[k].tray)), out);
    // ON needs both the duplex item and a print setting of exactly 1.
    GrHeaderSetLine("CHAPTERPRINTDUPLEX", int(k) + 1, duplex && trays[k].print == 1 ? "ON" : "OFF", out);
  }

  // Entries are numbered from 1 in the lines but read from 0 in the table. Entries of every kind
  // use up a number, so the numbers match the table's order.
  for (int e = 1; e <= chapters; ++e) {
    const ChapterEntry *entry = ChapterEntryAt(context, e - 1);
    if (entry == nullptr) break;
    char trayRef[40];
    // The value is the name of a line written above: an entry using the second listed tray gets
    // CHAPTERPRINTTRAY2.
    GrIndexedVarName(trayRef, sizeof trayRef, "CHAPTERPRINTTRAY", TrayPosition(trays, entry->tray));
    if (entry->kind == CHAPTER_KIND_COPY) {
      NumberLine("CHAPTERPAGENUMBER", e, entry->page, out);
      GrHeaderSetLine("CHAPTERPAGE", e, entry->print == 1 || entry->print == 2 ? "COPY" : "BLANK", out);
      GrHeaderSetLine("CHAPTERPAGETRAY", e, trayRef, out);
    } else if (entry->kind == CHAPTER_KIND_RANGE) {
      // One character more than the range text, zeroed, so that a full field still ends.
      char16_t range[CHAPTER_RANGE_CHARS + 1] = {};
      std::memcpy(range, entry->rangeText, sizeof entry->rangeText);
      const char16_t *rest = range;
      const long first = RangeNumber(range, &rest);
      // "12-15" gives 12 and 15; a single "7" is used as both start and end.
      const long last = *rest == u'-' ? RangeNumber(rest + 1, nullptr) : first;
      NumberLine("CHAPTERPAGESTART", e, first, out);
      NumberLine("CHAPTERPAGEEND", e, last, out);
      GrHeaderSetLine("CHAPTERPAGETRAY", e, trayRef, out);
    } else {
      // Entries that are neither copy nor range give only a page number and BREAK; they name no
      // tray, which is why the gathering loop skipped them.
      NumberLine("CHAPTERPAGENUMBER", e, entry->page, out);
      GrHeaderSetLine("CHAPTERPAGE", e, "BREAK", out);
    }
  }
  return 0;
}

// Two fonts give a value such as "5+Courier/9+Symbol". No list means no line, but a list in which
// every entry is skipped still gives a line with an empty value.
int GrHeaderDevFontIds(DriverContext *context, GrHeaderOut *out) {
  DWORD entries = 0;
  const BYTE *list = FontList(context, kItemDeviceFontNum, kItemDeviceFont, kDeviceFontBytes, &entries);
  if (list == nullptr || entries == 0) return 0;
  GrHeaderPutText(out, "@PJL SET DEVFONTID = \"");
  bool any = false;
  for (DWORD i = 0; i < entries; ++i) {
    const BYTE *entry = list + i * kDeviceFontBytes;
    WORD id = 0;
    // Copied out because the list is plain bytes with no promise of alignment.
    std::memcpy(&id, entry, 2);
    if (id == 0xFFFF) continue;
    char text[12], name[kFontNameBytes + 1];
    std::snprintf(text, sizeof text, "%u+", unsigned(id));
    // The name starts 4 bytes into the entry, and its 64 bytes reach exactly to the entry's end at
    // 68.
    FontName(entry + 4, name);
    GrHeaderPutText(out, text);
    GrHeaderPutValue(out, name);
    GrHeaderPutText(out, "/");
    any = true;
  }
  CloseList(any, out);
  return 0;
}

int GrHeaderSubFontTable(DriverContext *context, ULONG_PTR value, const MdImKeyword *keyword, GrHeaderOut *out) {
  if (keyword == nullptr) return 0;
  const MdImFontOption *option = nullptr;
  for (auto *o = MdPtr<const MdImOption>(keyword->options); o; o = MdPtr<const MdImOption>(o->next)) {
    if (WORD(o->id) == WORD(value)) {
      // The cast holds only for font-table keywords, whose options carry the extra count;
      // GrHeaderFormatItem calls this for GR_KW_FONTTBL alone.
      option = reinterpret_cast<const MdImFontOption *>(o);
      break;
    }
  }
  // An option that lists no fonts writes no table, whatever the context's list holds.
  if (option == nullptr || option->count == 0) return 0;
  DWORD entries = 0;
  const BYTE *list = FontList(context, kItemFontTableNum, kItemFontTable, kFontTableBytes, &entries);
  if (list == nullptr || entries == 0) return 0;
  GrHeaderPutText(out, "@PJL SET SUBFONTTABLE = \"");
  for (DWORD i = 0; i < entries; ++i) {
    const BYTE *entry = list + i * kFontTableBytes;
    char first[kFontNameBytes + 1], second[kFontNameBytes + 1];
    FontName(entry, first);
    // An entry is two 64-byte names, the second at offset 64, written as first+second.
    FontName(entry + 64, second);
    GrHeaderPutValue(out, first);
    GrHeaderPutText(out, "+");
    GrHeaderPutValue(out, second);
    GrHeaderPutText(out, "/");
  }
  // At least one entry was written, since an empty list returned earlier, so there is always a
  // last "/" to replace.
  CloseList(true, out);
  return 0;
}
