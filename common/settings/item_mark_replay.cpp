// The change marks a piece of work left (item_mark_replay.h).
#include "settings/item_mark_replay.h"

#include "data/item_descriptor.h"
#include "settings/driver_context.h"

namespace {

// The value must differ from 0 and 1, the marks the library writes, and must fit
// kClassChangeMarkMask to be read back unchanged.
constexpr uint8_t kHidden = 2;  // a mark and a summary value no writer gives

uint8_t MarkOf(const ItemRuntimeDescriptor &d) { return uint8_t(d.flags & kClassChangeMarkMask); }
// The mark is OR-ed in without masking, so a wider value would spill into the other flag bits,
// which are kept here.
void SetMark(ItemRuntimeDescriptor &d, uint8_t mark) { d.flags = (d.flags & ~uint64_t(kClassChangeMarkMask)) | mark; }

}  // namespace

void ItemMarksHide(DriverContext *context, ItemMarksFound &found) {
  ItemRuntimeTable &t = *context->items;
  found.marks.resize(size_t(t.count));
  for (int i = 0; i < t.count; ++i) {
    found.marks[i] = MarkOf(t.rows[i]);
    SetMark(t.rows[i], kHidden);
  }
  found.marksClean = t.marksClean;
  found.marksAll = t.marksAll;
  t.marksClean = t.marksAll = kHidden;
}

void ItemMarksShow(DriverContext *context, const ItemMarksFound &found, ItemMarksLeft &left) {
  ItemRuntimeTable &t = *context->items;
  left.rows.clear();
  // The second bound guards `found` when the table has more rows now than when it was hidden.
  for (int i = 0; i < t.count && size_t(i) < found.marks.size(); ++i) {
    const uint8_t mark = MarkOf(t.rows[i]);
    if (mark == kHidden) {
      // Still hidden means untouched. A row found at 1 and cleared by the work reads 0, so it
      // stays 0 and is listed.
      SetMark(t.rows[i], found.marks[i]);
    } else {
      left.rows.push_back({i, mark});
    }
  }
  // Read before the two restores below; afterwards a found value would pass for one the work left.
  left.marksClean = t.marksClean == kHidden ? -1 : t.marksClean;
  left.marksAll = t.marksAll == kHidden ? -1 : t.marksAll;
  if (t.marksClean == kHidden) t.marksClean = found.marksClean;
  if (t.marksAll == kHidden) t.marksAll = found.marksAll;
}

void ItemMarksReplay(DriverContext *context, const ItemMarksLeft &left) {
  ItemRuntimeTable &t = *context->items;
  for (const ItemMarksLeft::Row &r : left.rows)
    if (r.row < t.count) SetMark(t.rows[r.row], r.mark);
  if (left.marksClean >= 0) t.marksClean = uint8_t(left.marksClean);
  if (left.marksAll >= 0) t.marksAll = uint8_t(left.marksAll);
}
