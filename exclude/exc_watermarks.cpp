// The printer's stamps as blocks of PJL lines: one block per stamp of the
// asked kind, each row written through the stamp item's keyword.
#include <cstring>

#include "data/command_tables.h"
#include "exclude/api_shared.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "model/model_image.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"

namespace {

// Loads each stamp in turn into the current settings and writes its block from there, so the
// devmode is saved before the loop and restored after it. WriteStamp walks the table rows that
// suit the kind, and WriteRow formats each one. Blocks are NUL-terminated, and one more NUL closes
// the list. This variable takes the needed size when the caller passes no pointer.
int32_t None;
constexpr WORD kItemWmKind = 117;  // qdmWmKind: 1 text, 2 image
constexpr uint32_t kPageRow = 2;   // wdmWmPage: its skip holds only for all pages

// The keyword's prefix without a final double quote.
bool AppendPrefix(ExcText *out, const char *prefix) {
  if (!prefix) return true;
  size_t length = std::strlen(prefix);
  // Together with AppendSuffix this removes the quotes around a value: prefix T=" and suffix "
  // around ABC give T=ABC.
  if (length && prefix[length - 1] == '"') --length;
  return ExcTextAppend(out, prefix, length);
}

bool AppendSuffix(ExcText *out, const char *suffix) {
  if (!suffix) return true;
  return ExcTextAppendText(out, suffix[0] == '"' ? suffix + 1 : suffix);
}

// One row of a stamp; false when nothing was written.
bool WriteRow(DriverContext *context, const CmdWatermarkListRow &row, ExcText *out) {
  // This row kind reads no item; its name and value are both fixed keywords.
  if (row.valueKind == kCmdKindKeywordPair)
    return CmdAppendLine(out, CmdWatermarkKeyword(0), CmdWatermarkKeyword(1));
  const MdImKeyword *node = CmdFindKeywordNode(context, WORD(row.item), 0);
  if (!node) return false;
  char text[1100];
  const LONG_PTR value = LONG_PTR(ItemGetOptionId(context, WORD(row.item)));
  const DWORD needed = CmdFormatKeywordValue(context, node, value, row.valueKind, sizeof text, text);
  if (needed == 0 || needed > sizeof text) return false;
  const auto *pair = MdPtr<const MdImPair>(node->pair);
  return AppendPrefix(out, pair ? MdPtr<const char>(pair->first) : nullptr) && ExcTextAppendText(out, text) &&
         AppendSuffix(out, pair ? MdPtr<const char>(pair->second) : nullptr);
}

void WriteStamp(DriverContext *context, uint32_t kind, ExcText *out) {
  const CmdWatermarkListTable table = CmdGetWatermarkListTable();
  const size_t start = out->length;
  for (int64_t i = 0; i < table.count; ++i) {
    const CmdWatermarkListRow &row = table.rows[i];
    // A row is used when its mask equals the asked kind or carries the bit for both kinds.
    if (row.kindMask != kind && !(row.kindMask & kCmdWatermarkBoth)) continue;
    const size_t before = out->length;
    if (!WriteRow(context, row, out)) {
      // WriteRow may have appended the prefix before failing, so the length is cut back and the
      // NUL set again.
      out->length = before;  // a row without text leaves nothing behind
      if (out->data) out->data[before] = 0;
      continue;
    }
    // Only a written row can skip others, since a row without text has already continued. With
    // skipRows 2 at row 5, the loop goes on at row 8.
    if (row.skipRows == 0) continue;
    if (i == kPageRow && ItemGetOptionId(context, WORD(row.item)) != 0) continue;
    i += row.skipRows;
  }
  // A stamp that wrote nothing gets no NUL, because an empty string would read as the end of the
  // list.
  if (out->length > start) ExcTextAppend(out, "", 1);
}

}  // namespace

namespace exc {

int32_t ExcGetWaterMarkList(void *handle, int32_t kind, int32_t size, char *buffer, int32_t *needed) {
  if (!needed) needed = &None;
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h || !h->context) return -1;
  *needed = 0;
  BYTE *kept = ApiSaveDevmodeCopy(h->context);
  if (!kept) return -1;
  const uint32_t wanted = kind == 0 ? kCmdWatermarkText : kCmdWatermarkImage;
  ExcText list;
  const int count = StampGetCount(h->context);
  for (int n = 0; n < count; ++n) {
    StampLoad(h->context, n);
    const ULONG_PTR stampKind = ItemGetValue(h->context, kItemWmKind);
    // Stamps whose kind is neither 1 nor 2 are left out of both lists.
    if ((stampKind == 1 && kind == 0) || (stampKind == 2 && kind != 0)) WriteStamp(h->context, wanted, &list);
  }
  // The list holds its own text, so the settings can be restored before it is handed out.
  ApiRestoreDevmodeCopy(h->context, kept, TRUE);
  int32_t result = 0;
  // Append failures inside the loop are caught only here, through the sticky flag.
  if (list.failed) {
    result = -1;
  } else if (list.length > 0) {
    result = ExcTextAppend(&list, "", 1) ? ExcHandOut(list.data, int32_t(list.length), size, buffer, needed) : -1;
  }
  ExcTextFree(&list);
  return result;
}

}  // namespace exc
