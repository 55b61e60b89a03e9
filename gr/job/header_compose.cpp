// Composing a command group of the model image: the template walk with its
// conditions, the item values by keyword type and the writers every piece
// goes through.
#include <cstring>

#include "header_cache.h"
#include "job_header.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "rendering_lookups.h"
#include "settings/command_values.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "data/item_descriptor.h"

namespace {

// Turns a command group of the model image into header text. The entry points pick a group by
// index; GrHeaderBlock chooses one of its two lists by the condition, and GrHeaderWalk follows
// that list, going back to GrHeaderBlock for nested blocks and to GrHeaderFormatItem for item
// values. The pieces end up in GrHeaderPut, which writes them and advances the shared GrHeaderOut.
// A group is composed either by GrHeaderBuild, counting first and then writing exactly that many
// bytes, or by GrHeaderBlockInto, in one pass into a buffer of limited size.
enum : int { kGroupJobStart = 0, kGroupPageStart = 3, kGroupPageEnd = 4 };

// A group the model does not have counts as empty text, not as a failure: length 0 and result 0.
int Compose(DriverContext *context, int group, int size, char *buffer, int *length) {
  const MdImCommandBlock *block = GrHeaderGroup(context, group);
  if (block == nullptr) {
    if (length) *length = 0;
    return 0;
  }
  return GrHeaderBuild(context, block, size, buffer, length);
}

int ComposeInto(DriverContext *context, int group, char *buffer, int capacity, int *length) {
  return GrHeaderBlockInto(context, GrHeaderGroup(context, group), buffer, capacity, length, nullptr);
}

}  // namespace

// The index is used as it comes, so it must be one the image's groups array has.
const MdImCommandBlock *GrHeaderGroup(DriverContext *context, int index) {
  if (context == nullptr || context->image == nullptr) return nullptr;
  return MdPtr<const MdImCommandBlock>(context->image->groups[index]);
}

// Example with capacity 10 and pieces of 6, 6 and 3 bytes: the first is written, the second would
// end at 12 and spoils the pass, the third is only counted. The answer is 1 with *length 15, so
// the caller learns the size it needs.
int GrHeaderBlockInto(DriverContext *context, const MdImCommandBlock *block, char *buffer, int capacity,
                      int *length, GrHeaderDeps *deps) {
  *length = 0;
  if (block == nullptr) return 0;
  GrHeaderOut out{0, buffer, capacity, false, deps};
  const int result = GrHeaderBlock(context, block, &out);
  *length = out.position;
  if (result < 0) return -1;
  // A text too long for the buffer spoils it but is still counted whole.
  if (out.spoilt) return out.position > capacity ? 1 : -1;
  return 0;
}

// --- Writers -----------------------------------------------------------------

void GrHeaderPut(GrHeaderOut *out, const char *text, size_t length) {
  if (out == nullptr || text == nullptr || length == 0) return;
  // Compared by subtraction so that the sum cannot overflow int. The piece is not counted either,
  // which lets GrHeaderBlockInto tell this failure (-1) from a text that is merely too long (1).
  if (length > size_t(0x7FFFFFFF - out->position)) {
    out->spoilt = true;
    return;
  }
  if (out->buffer) {
    // Once spoilt, nothing more is written, even a short piece that would fit; otherwise the
    // buffer would hold text with a gap in it.
    if (out->spoilt || out->position + int(length) > out->capacity) {
      out->spoilt = true;
    } else {
      std::memcpy(out->buffer + out->position, text, length);
      // The record writer's buffer has room for this byte past the text.
      out->buffer[out->position + int(length)] = 0;
    }
  }
  // Advances while counting and after a spoilt write too, which is how the full length becomes
  // known.
  out->position += int(length);
}

void GrHeaderPutText(GrHeaderOut *out, const char *text) {
  if (text) GrHeaderPut(out, text, std::strlen(text));
}

// Copies unchanged stretches whole and breaks them only at a byte PjlValueByte changes or drops.
// For A"B it puts A, then an apostrophe, restarts the run at B and puts that on reaching the
// terminator.
void GrHeaderPutValue(GrHeaderOut *out, const char *text) {
  if (text == nullptr) return;
  // Runs of clean bytes go out whole.
  const char *run = text;
  for (const char *p = text;; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    const char c = PjlValueByte(b);
    // The zero byte must not take this shortcut even when it maps to itself, or the loop would run
    // past the end of the text.
    if (c == char(b) && b != 0) continue;
    GrHeaderPut(out, run, size_t(p - run));
    if (b == 0) break;
    if (c) GrHeaderPut(out, &c, 1);
    run = p + 1;
  }
}

const MdImPair *GrKeywordCommands(const MdImKeyword *keyword) {
  return keyword ? MdPtr<const MdImPair>(keyword->pair) : nullptr;
}

namespace {

// Only the middle text is ever cleaned; the prefix and suffix come from the model and may hold
// quotes and control bytes that have to go out unchanged.
int AppendWith(const MdImPair *commands, const char *text, GrHeaderOut *out, bool value) {
  if (commands) GrHeaderPutText(out, MdPtr<const char>(commands->first));
  if (value) {
    GrHeaderPutValue(out, text);
  } else {
    GrHeaderPutText(out, text);
  }
  if (commands) GrHeaderPutText(out, MdPtr<const char>(commands->second));
  return 0;
}

}  // namespace

int GrHeaderAppend(const MdImPair *commands, const char *text, GrHeaderOut *out) {
  return AppendWith(commands, text, out, false);
}

int GrHeaderAppendValue(const MdImPair *commands, const char *text, GrHeaderOut *out) {
  return AppendWith(commands, text, out, true);
}

// --- Composition -------------------------------------------------------------

int GrHeaderJobStart(DriverContext *context, int size, char *buffer, int *length) {
  return Compose(context, kGroupJobStart, size, buffer, length);
}

int GrHeaderPageStart(DriverContext *context, int size, char *buffer, int *length) {
  return Compose(context, kGroupPageStart, size, buffer, length);
}

int GrHeaderPageEnd(DriverContext *context, int size, char *buffer, int *length) {
  return Compose(context, kGroupPageEnd, size, buffer, length);
}

int GrHeaderJobStartInto(DriverContext *context, char *buffer, int capacity, int *length) {
  return ComposeInto(context, kGroupJobStart, buffer, capacity, length);
}

int GrHeaderPageStartInto(DriverContext *context, char *buffer, int capacity, int *length) {
  return ComposeInto(context, kGroupPageStart, buffer, capacity, length);
}

int GrHeaderPageEndInto(DriverContext *context, char *buffer, int capacity, int *length) {
  return ComposeInto(context, kGroupPageEnd, buffer, capacity, length);
}

// Call first with size 0 to count, then with the counted size and a buffer. A text of 120 bytes
// gives result 1 and length 120 in the first call, and result 0 in the second only if it again
// comes to 120.
int GrHeaderBuild(DriverContext *context, const MdImCommandBlock *block, int size, char *buffer, int *length) {
  const bool writing = size != 0 && buffer != nullptr;
  GrHeaderOut out{0, writing ? buffer : nullptr, writing ? size : 0, false};
  int result = GrHeaderBlock(context, block, &out);
  // Only a successful count with some text becomes 1; an empty group stays 0 and a failure stays
  // -1.
  if (!writing && result == 0 && out.position > 0) result = 1;
  // Both passes see the same settings; a text pass that comes out at
  // another length than counted would leave a record that lies about its
  // size.
  if (out.spoilt || (writing && result >= 0 && out.position != size)) result = -1;
  if (length) *length = out.position;
  return result;
}

int GrHeaderBlock(DriverContext *context, const MdImCommandBlock *block, GrHeaderOut *out) {
  if (block == nullptr || out == nullptr) return 0;
  const void *condition = MdPtr<const void>(block->condition);
  // Conditions may read anything; a text behind one is composed every time.
  if (condition != nullptr && out->deps) out->deps->keepable = false;
  // A block without a condition takes its then-list. A list that is absent adds nothing and is no
  // error.
  const bool taken = condition == nullptr || MdEvalExpr(condition, context) != 0;
  const auto *list = MdPtr<const MdImCommandEntry>(taken ? block->thenList : block->elseList);
  return list ? GrHeaderWalk(context, list, out) : 0;
}

// Stops at the first piece that returns -1. What was put before it stays in the buffer, so a
// failed text must be thrown away whole.
int GrHeaderWalk(DriverContext *context, const MdImCommandEntry *first, GrHeaderOut *out) {
  int result = 0;
  for (const MdImCommandEntry *node = first; node; node = MdPtr<const MdImCommandEntry>(node->next)) {
    switch (node->kind) {
      case 1:
        result = GrHeaderFormatItem(context, node, out);
        break;
      case 2: {
        const char *text = MdPtr<const char>(node->string.text);
        const uint64_t n = node->string.length;
        // The stored length counts one byte more than the text, so 4 puts 3 bytes and 1 means
        // empty. Using the length instead of strlen keeps zero bytes inside a command.
        if (text && n > 1) GrHeaderPut(out, text, size_t(n - 1));
        break;
      }
      case 3:
        result = GrHeaderBlock(context, MdPtr<const MdImCommandBlock>(node->nested), out);
        break;
      case 4:
        if (out->deps) out->deps->keepable = false;
        result = GrHeaderDevFontIds(context, out);
        break;
      default:
        // An entry kind not known here fails the whole group rather than leaving a hole in the
        // commands.
        result = -1;
        break;
    }
    if (result == -1) return -1;
  }
  return result;
}

int GrHeaderFormatItem(DriverContext *context, const MdImCommandEntry *node, GrHeaderOut *out) {
  const WORD symbol = WORD(node->group.symbol);
  const ItemRuntimeDescriptor *item = ItemFindByControlId(context, symbol);
  const MdImKeyword *keyword = GrFindUiKeyword(symbol, WORD(node->group.number), context);
  if (item == nullptr || keyword == nullptr) return -1;
  // The Identity flag is removed because the table is searched for an exact type: 0x1004 must find
  // the row for 0x4.
  const DWORD type = keyword->type & ~DWORD(GR_KW_IDENTITY);
  const ULONG_PTR value = ItemReadOptionId(context, item);
  if (out->deps) {
    // Option texts, on/off texts and scaled numbers follow from the option
    // id alone; item texts, font tables and generated values do not.
    if (item->unitKind != 0 || type == GR_KW_STRING || type == GR_KW_FONTTBL)
      out->deps->keepable = false;
    else
      GrHeaderDepsAdd(out->deps, item, value);
  }
  // A generated value replaces the keyword's own formatting. A header kind without a generator
  // returns 0 here and goes on to the table.
  if (item->unitKind != 0 && GrHeaderSpecialItem(context, item, value, keyword, out) != 0) return 0;
  // Comes after the generated values, so an item with a header kind is still written when its
  // keyword type is marked unknown.
  if (type & GR_KW_UNKNOWN) return 0;
  int result = 0;
  // A type without a row, such as GR_KW_PICKMANY, writes nothing and still succeeds.
  for (const GrHeaderFormatterRow *row = GrHeaderFormatterTable; row->format; ++row) {
    if (row->type == type) {
      result = row->format(value, keyword, item, out);
      break;
    }
  }
  // Runs after the formatter so that the substitution line follows the option's own command.
  if (type == GR_KW_FONTTBL) GrHeaderSubFontTable(context, value, keyword, out);
  return result;
}
