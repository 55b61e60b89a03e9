// The conditions under which a summary shows a line, keyed by its label:
// a line about a part of a feature is shown only while the feature is on
// and the part applies.
#include "ui/pages/status_conditions.h"

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/model_queries.h"
#include "settings/item_store.h"

namespace {

// Decides from tables keyed by label whether a summary line is left out. StatusValueLeavesOut asks
// the tables one after another, and the first condition that fails leaves the line out; a label
// found in no table is shown. The caller's StatusOccurrences carries the counts of repeated labels
// from call to call, so lines must be asked about in their order in the build, with fresh counts
// for each build. StatusVersionItem and StatusKeywordHides are separate lookups by label in tables
// of their own.
constexpr WORD kItemPaperSize = 8;             // dmPaperSize
constexpr WORD kItemOutPaperSize = 46;         // qdmOutPaperSize
constexpr WORD kItemFuncSelectNup = 56;        // qdmFuncSelectNup
constexpr WORD kItemFuncSelectWaterMark = 60;  // qdmFuncSelectWaterMark
constexpr WORD kItemFuncSelectMark = 64;       // qdmFuncSelectMark
constexpr WORD kItemFuncSelectCover = 65;      // qdmFuncSelectCover
constexpr WORD kItemFuncSelectBack = 66;       // qdmFuncSelectBack
constexpr WORD kItemFuncSelectMargin = 67;     // qdmFuncSelectMargin
constexpr WORD kItemFuncSelectTonerSave = 68;  // qdmFuncSelectTonerSave
constexpr WORD kItemFuncSelectReverse = 70;    // qdmFuncSelectReverseCover
// The rows for this item ask for 0, not 1: their lines are shown while it is off.
constexpr WORD kItemPanelPriority = 72;        // qdmFuncSelectPanelPriority
constexpr WORD kItemCopyProtect = 79;          // qdmFuncSelectCopyProtect
constexpr WORD kItemScaleType = 87;            // qdmScaleType
constexpr WORD kItemShiftDir = 95;             // qdmShiftDir
constexpr WORD kItemHFDate = 100;              // qdmHFFuncSelectDate
constexpr WORD kItemHFPage = 101;              // qdmHFFuncSelectPage
constexpr WORD kItemHFString = 102;            // qdmHFFuncSelectString
constexpr WORD kItemWmKind = 117;              // qdmWmKind
constexpr WORD kItemColorMatching = 130;       // qdmColorMatching
constexpr WORD kItemICMType = 131;             // qdmICMType
constexpr WORD kItemUserCode = 203;            // qdmUserCode
// Each method listed in kEquals has its own lines: method 9 shows 13389, 13394, 13398 and 13401,
// and the lines of the other methods are left out.
constexpr WORD kItemPrnMethod = 209;           // qdmPrnMethod
constexpr WORD kItemSeparationSheet = 388;     // qdmExtOutput2SeparationSheet
constexpr WORD kItemFolding = 543;             // qdmFunc2SelectFolding
constexpr WORD kItemPerfectBind = 547;         // qdmFunc2SelectPerfectBind
constexpr WORD kItemTonerSaveDensity = 603;    // qdmTonerSaveDensityType
// While folding is on, types 5, 6 and 7 show one line each: 13654, 13655 and 13656.
constexpr WORD kItemFoldingType = 693;         // qdmFoldingType
constexpr WORD kItemOSKind = 727;              // qdmOSKind
constexpr WORD kItemImageFormJob = 1190;       // wdmImageFormJob
constexpr WORD kItemSystemVersion = 10271;     // qdmSystemVersion
constexpr WORD kItemEmulationVersion = 10272;  // qdmEmulationVersion

// v(item) = value, or also v(item2) = value2 when item2 is set.
struct Condition {
  WORD item;
  DWORD value;
  // Rows that leave the second pair out get zeros here, so 0 means there is no second item and
  // item 0 cannot be asked for as one.
  WORD item2;
  DWORD value2;
};

// The second item is read only when the first has its value.
bool Holds(DriverContext *context, const Condition &c) {
  if (ItemGetValue(context, c.item) != c.value) return false;
  return c.item2 == 0 || ItemGetValue(context, c.item2) == c.value2;
}

// FindLabel stops at the first match, so a second row for a label in the same table would never be
// used. A label that needs two items takes both in one Condition.
struct LabelCondition {
  WORD label;
  Condition condition;
};

// Lines shown only while one item (or two) has a value; the first row with
// the label decides.
constexpr LabelCondition kEquals[] = {
    {1006, {kItemScaleType, 3}},
    {1007, {kItemScaleType, 3}},
    {1008, {kItemScaleType, 1}},
    {1010, {kItemFuncSelectCover, 1}},
    {1011, {kItemFuncSelectCover, 1}},
    {1127, {kItemFuncSelectBack, 1}},
    {1128, {kItemFuncSelectBack, 1}},
    {13097, {kItemFuncSelectBack, 1}},
    {1016, {kItemFuncSelectMark, 1}},
    {1017, {kItemFuncSelectMark, 1}},
    {1140, {kItemFuncSelectReverse, 1}},
    {1141, {kItemFuncSelectReverse, 1}},
    {1142, {kItemFuncSelectReverse, 1}},
    {1020, {kItemFuncSelectNup, 1}},
    {1037, {kItemFuncSelectMargin, 1}},
    {1038, {kItemFuncSelectMargin, 1}},
    {1039, {kItemFuncSelectMargin, 1}},
    {1040, {kItemFuncSelectMargin, 1}},
    {1041, {kItemFuncSelectMargin, 1}},
    {1042, {kItemFuncSelectMargin, 1}},
    {1045, {kItemFuncSelectMargin, 1}},
    {1046, {kItemFuncSelectMargin, 1}},
    {1051, {kItemFuncSelectMargin, 1}},
    {1052, {kItemFuncSelectMargin, 1}},
    {1053, {kItemFuncSelectMargin, 1}},
    {13077, {kItemFuncSelectMargin, 1}},
    {1147, {kItemSeparationSheet, 1}},
    {13123, {kItemPanelPriority, 0}},
    {13124, {kItemPanelPriority, 0}},
    {13125, {kItemPanelPriority, 0}},
    {13126, {kItemPanelPriority, 0}},
    {13127, {kItemPanelPriority, 0}},
    {13128, {kItemPanelPriority, 0}},
    {13363, {kItemPanelPriority, 0}},
    {13567, {kItemPanelPriority, 0}},
    {13164, {kItemCopyProtect, 1}},
    {13165, {kItemCopyProtect, 1}},
    {13166, {kItemCopyProtect, 1}},
    {13167, {kItemCopyProtect, 1}},
    {13168, {kItemCopyProtect, 1}},
    {13169, {kItemCopyProtect, 1}},
    {13170, {kItemCopyProtect, 1}},
    {13171, {kItemCopyProtect, 1}},
    {13172, {kItemCopyProtect, 1}},
    {13173, {kItemCopyProtect, 1}},
    {13174, {kItemCopyProtect, 1}},
    {13175, {kItemCopyProtect, 1}},
    {13176, {kItemCopyProtect, 1}},
    {13177, {kItemCopyProtect, 1}},
    {13178, {kItemCopyProtect, 1}},
    {13179, {kItemCopyProtect, 1}},
    {13379, {kItemPaperSize, 256}},
    {13380, {kItemPaperSize, 256}},
    {13381, {kItemPaperSize, 256}},
    {13383, {kItemOutPaperSize, 448}},
    {13384, {kItemOutPaperSize, 448}},
    {13385, {kItemOutPaperSize, 448}},
    {13400, {kItemPrnMethod, 5}},
    {13386, {kItemPrnMethod, 2}},
    {13387, {kItemPrnMethod, 1}},
    {13396, {kItemPrnMethod, 1}},
    {13391, {kItemPrnMethod, 3}},
    {13392, {kItemPrnMethod, 3}},
    {13397, {kItemPrnMethod, 3}},
    {13388, {kItemPrnMethod, 8}},
    {13393, {kItemPrnMethod, 8}},
    {13389, {kItemPrnMethod, 9}},
    {13394, {kItemPrnMethod, 9}},
    {13398, {kItemPrnMethod, 9}},
    {13401, {kItemPrnMethod, 9}},
    {13390, {kItemPrnMethod, 10}},
    {13395, {kItemPrnMethod, 10}},
    {13399, {kItemPrnMethod, 10}},
    {13402, {kItemPrnMethod, 10}},
    {13452, {kItemImageFormJob, 1}},
    {13453, {kItemImageFormJob, 1}},
    {13454, {kItemImageFormJob, 1}},
    {13657, {kItemFolding, 1}},
    {13658, {kItemFolding, 1}},
    {13862, {kItemPerfectBind, 1}},
    {13863, {kItemPerfectBind, 1}},
    {13864, {kItemPerfectBind, 1}},
    {13866, {kItemPerfectBind, 1}},
    {13870, {kItemPerfectBind, 1}},
    {13877, {kItemPerfectBind, 1}},
    {13878, {kItemPerfectBind, 1}},
    {13879, {kItemPerfectBind, 1}},
    {13880, {kItemPerfectBind, 1}},
    {13881, {kItemPerfectBind, 1}},
    {13882, {kItemPerfectBind, 1}},
    {13883, {kItemPerfectBind, 1}},
    {13884, {kItemPerfectBind, 1}},
    {13885, {kItemPerfectBind, 1}},
    {13886, {kItemPerfectBind, 1}},
    {13888, {kItemPerfectBind, 1}},
    {13896, {kItemPerfectBind, 1}},
    // Two items.
    {1104, {kItemColorMatching, 1, kItemICMType, 0}},
    {1022, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1023, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1024, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1025, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1026, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1027, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1028, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1029, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {13075, {kItemFuncSelectWaterMark, 1, kItemWmKind, 1}},
    {1034, {kItemFuncSelectWaterMark, 1, kItemWmKind, 2}},
    {13076, {kItemFuncSelectWaterMark, 1, kItemWmKind, 2}},
    {1035, {kItemFuncSelectWaterMark, 1, kItemWmKind, 3}},
    {1036, {kItemFuncSelectWaterMark, 1, kItemWmKind, 3}},
    {13287, {kItemFuncSelectTonerSave, 1, kItemTonerSaveDensity, 256}},
    {13288, {kItemFuncSelectTonerSave, 1, kItemTonerSaveDensity, 256}},
    {13289, {kItemFuncSelectTonerSave, 1, kItemTonerSaveDensity, 256}},
    {13654, {kItemFolding, 1, kItemFoldingType, 5}},
    {13655, {kItemFolding, 1, kItemFoldingType, 6}},
    {13656, {kItemFolding, 1, kItemFoldingType, 7}},
};

// Labels whose k-th occurrence in one build is shown only under condition
// k; occurrences past the listed ones have no condition.
struct CountedLabel {
  WORD label;
  // Says how many of the four conditions are real. The unused ones are all zeros and would test
  // item 0, so the count must match the list.
  BYTE count;
  Condition conditions[4];
};

// The counterpart of label 1104 in kEquals, which wants the same colour matching but an ICM type
// of 0.
constexpr Condition kIcmOn = {kItemColorMatching, 1, kItemICMType, 1};
constexpr Condition kCharStamp = {kItemFuncSelectWaterMark, 1, kItemWmKind, 1};
constexpr Condition kImageStamp = {kItemFuncSelectWaterMark, 1, kItemWmKind, 2};
constexpr Condition kOverlay = {kItemFuncSelectWaterMark, 1, kItemWmKind, 3};
constexpr Condition kNoMatching = {kItemColorMatching, 0};
constexpr Condition kMatching = {kItemColorMatching, 1};
// These three share labels 1043 and 1044: the first occurrence belongs to the date, the second to
// the page and the third to the string, each needing the margin feature on as well.
constexpr Condition kHFDate = {kItemFuncSelectMargin, 1, kItemHFDate, 1};
constexpr Condition kHFPage = {kItemFuncSelectMargin, 1, kItemHFPage, 1};
constexpr Condition kHFString = {kItemFuncSelectMargin, 1, kItemHFString, 1};
constexpr Condition kNup = {kItemFuncSelectNup, 1};

// The order of the conditions in a row must follow the order in which the lines are built. For
// label 1021 the first occurrence needs a character stamp, the second an image stamp, and a third
// would be shown without a condition.
constexpr CountedLabel kCounted[] = {
    {1125, 4, {kIcmOn, kIcmOn, kIcmOn, kIcmOn}},
    {1021, 2, {kCharStamp, kImageStamp}},
    {1030, 2, {kCharStamp, kImageStamp}},
    {1031, 2, {kCharStamp, kImageStamp}},
    {1032, 2, {kCharStamp, kImageStamp}},
    {1033, 3, {kCharStamp, kImageStamp, kOverlay}},
    {1203, 1, {kCharStamp}},
    {243, 4, {kNoMatching, kNoMatching, kNoMatching, kNoMatching}},
    {1113, 4, {kMatching, kMatching, kMatching, kMatching}},
    {1043, 3, {kHFDate, kHFPage, kHFString}},
    {1044, 3, {kHFDate, kHFPage, kHFString}},
    {1201, 2, {kNup, kNup}},
};
// A row's position in kCounted is its index into seen, whose elements are bytes, so its size is
// also its number of counters. A new row without room there must not compile.
static_assert(sizeof kCounted / sizeof kCounted[0] <= sizeof StatusOccurrences{}.seen);

// Shift lines: margin on and the shift direction one of two values.
struct ShiftLabel {
  WORD label;
  DWORD first, second;
};
// Each direction from 1 to 4 shows two of the four lines: direction 3 is in the pairs of 1047 and
// 1050, so 1048 and 1049 are left out. Any other direction shows none.
constexpr ShiftLabel kShift[] = {{1047, 1, 3}, {1048, 2, 4}, {1049, 1, 2}, {1050, 3, 4}};

// The media type of a cover dialog: shown while that cover is on.
struct MediaRow {
  WORD controlId;
  WORD pageId;
  // The item that must be 1 for this dialog's media line to be shown.
  WORD item;
};
constexpr WORD kLabelMediaType = 1145;
constexpr MediaRow kMedia[] = {
    {2861, 1030, kItemFuncSelectCover},
    {2863, 1031, kItemFuncSelectMark},
    {2865, 1043, kItemFuncSelectBack},
    {2855, 4014, kItemFuncSelectReverse},
};

// Lines of one system generation: the OS kind among the listed values.
struct OsKindLabel {
  WORD label;
  // A label tied to a single kind repeats it, as 1057 does with 1 and 1.
  DWORD first, second;
};
// Labels 1104, 1113 and 1125 have a row in an earlier table too, and both conditions must hold.
// 1104, for example, needs colour matching 1, ICM type 0 and an OS kind of 2 or 3.
constexpr OsKindLabel kOsKind[] = {
    {1057, 1, 1}, {1148, 1, 2}, {13182, 1, 2}, {1103, 2, 3}, {1104, 2, 3}, {1113, 2, 3}, {1125, 2, 3}, {13455, 2, 3},
};

// Used by two tables with different meanings: in kVersions the number is the item handed back to
// the caller, in kKeywords it is what the keyword is looked up by.
struct LabelItem {
  WORD label;
  WORD item;
};
constexpr LabelItem kVersions[] = {{13333, kItemSystemVersion}, {13334, kItemEmulationVersion}, {13335, kItemUserCode}};
constexpr LabelItem kKeywords[] = {
    {1058, 201},  {13422, 211}, {13421, 212}, {13423, 213}, {13420, 215},
    {13424, 217}, {13425, 218}, {13426, 219}, {13427, 220}, {13451, kItemImageFormJob},
    {13460, 178},
};

// Returns a pointer into the table itself, not a copy, so that StatusValueLeavesOut can work out
// the row's index by subtracting the table's start.
template <class Row, size_t N>
const Row *FindLabel(const Row (&rows)[N], WORD label) {
  for (const Row &row : rows)
    if (row.label == label) return &row;
  return nullptr;
}

bool InPair(DriverContext *context, WORD item, DWORD first, DWORD second) {
  const ULONG_PTR v = ItemGetValue(context, item);
  return v == first || v == second;
}

// The covers share one label, so the value's symbol tells them apart. Each row's control is looked
// up in its dialog, and the first whose symbol matches decides by that cover's item. A dialog or
// control that is not found is passed over, and a symbol that matches none is shown.
bool MediaTypeShown(DriverContext *context, WORD valueSymbol) {
  for (const MediaRow &row : kMedia) {
    const PageRecord *page = GroupFind(context, row.pageId);
    const ItemControl *control = page ? GroupFindOptionByKey(context, page, row.controlId) : nullptr;
    // The symbol is cut to 16 bits to compare it with the WORD from the caller.
    if (control && WORD(control->Symbol) == valueSymbol) return ItemGetValue(context, row.item) == 1;
  }
  return true;
}

}  // namespace

// True means leave the line out. The tests add up: a label in several tables has to pass each of
// them.
bool StatusValueLeavesOut(DriverContext *context, WORD label, WORD valueSymbol, StatusOccurrences &occurrences) {
  if (const LabelCondition *row = FindLabel(kEquals, label); row && !Holds(context, row->condition)) return true;
  if (const CountedLabel *row = FindLabel(kCounted, label)) {
    BYTE &seen = occurrences.seen[row - kCounted];
    const BYTE k = seen;
    // The count rises whether or not the line is shown, since the conditions go by occurrence and
    // not by visible line. It stops at 255; wrapping to 0 would apply the first conditions again.
    if (seen < 0xFF) ++seen;
    // k is the count before this occurrence, so the first one tests condition 0. Past the row's
    // count there is nothing to test, and conditions is not read beyond its end.
    if (k < row->count && !Holds(context, row->conditions[k])) return true;
  }
  // The margin feature is tested first; while it is off, the four shift lines are left out
  // whatever the direction.
  if (const ShiftLabel *row = FindLabel(kShift, label);
      row &&
      !(ItemGetValue(context, kItemFuncSelectMargin) == 1 && InPair(context, kItemShiftDir, row->first, row->second)))
    return true;
  if (label == kLabelMediaType && !MediaTypeShown(context, valueSymbol)) return true;
  if (const OsKindLabel *row = FindLabel(kOsKind, label); row && !InPair(context, kItemOSKind, row->first, row->second))
    return true;
  return false;
}

// Gives 0 for a label that is not a version line, so no row may use item 0.
WORD StatusVersionItem(WORD label) {
  const LabelItem *row = FindLabel(kVersions, label);
  return row ? row->item : 0;
}

// Here a condition that evaluates to non-zero hides the line, the reverse of the tables above,
// where a condition that holds keeps it. A label without a row, or a keyword that is not found,
// hides nothing.
bool StatusKeywordHides(DriverContext *context, WORD label) {
  const LabelItem *row = FindLabel(kKeywords, label);
  if (!row) return false;
  const MdImKeyword *keyword = MdFindKeywordPaper(row->item, context);
  return keyword && MdEvalOptionCond(keyword, 0, context) != 0;
}
