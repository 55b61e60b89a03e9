// Tables of the property pages generated from data/ui by tools/ui_gen: cell
// sizes of owner-drawn lists, placement of pictures, the hot spots of the
// printer pictures and the type-data records that hold pointers.
#pragma once

#include <cstddef>
#include <cstdint>

// Cell size of an owner-drawn list; control id 0 ends the table.
struct CellSizeRow {
  uint16_t controlId;
  uint16_t width;
  uint16_t height;
};
static_assert(sizeof(CellSizeRow) == 6);

// Placement of a picture inside a control; id 0 ends the table.
struct PictureRow {
  uint16_t id;
  uint16_t overlayId;   // 0 = none
  int16_t x;
  int16_t y;
  uint32_t flags;       // 0x10 centre horizontally, 0x40 centre vertically
  uint16_t width;
  uint16_t height;
  uint32_t kind;        // 3 = the row gives the background colour
  uint32_t background;  // COLORREF
};
static_assert(sizeof(PictureRow) == 24);
static_assert(offsetof(PictureRow, flags) == 8);
static_assert(offsetof(PictureRow, kind) == 16);

// Which library holds a picture id (0 language resources, 1 picture library);
// a zero row ends the table.
struct PictureModuleRange {
  uint32_t first;
  uint32_t last;
  uint32_t library;
};
static_assert(sizeof(PictureModuleRange) == 12);

// A clickable rectangle of a printer picture that selects an option.
struct HotSpotOffset {
  uint16_t itemId;  // 0 ends the list
  int32_t dx;
  int32_t dy;
};
static_assert(sizeof(HotSpotOffset) == 12);

struct HotSpotRow {
  uint16_t model;        // 106 in every row, not compared
  int32_t left, top, right, bottom;
  uint16_t condItem;     // 0 = none
  uint16_t optionId;     // 0 ends the list
  uint16_t condItem2;    // 0 = none
  uint32_t condOption2;
  const HotSpotOffset *offsets;
};
static_assert(offsetof(HotSpotRow, left) == 4);
static_assert(offsetof(HotSpotRow, condItem) == 20);
static_assert(offsetof(HotSpotRow, condOption2) == 28);
static_assert(sizeof(HotSpotRow) == 40);

// Kind-5 type data of a step button: the number controls it steps.
struct StepRow {
  uint16_t controlId;
  int16_t step;
};
struct StepTypeData {
  uint16_t kind;  // 5
  uint16_t count;
  uint32_t reserved;
  const StepRow *rows;
};
static_assert(sizeof(StepTypeData) == 16);

// Kind-9 type data of a two-line button: its two texts, and whether a line
// separates them.
struct TwoLineTypeData {
  uint16_t kind;  // 9
  uint16_t firstStringId;
  uint16_t secondStringId;
  uint16_t reserved;
  uint32_t separator;  // non-zero: a line between the texts
};
static_assert(sizeof(TwoLineTypeData) == 12 && offsetof(TwoLineTypeData, separator) == 8);

// Kind-6 type data of a tab control: the controls of each tab.
struct TabPageRow {
  uint16_t captionStringId;
  uint16_t count;
  uint32_t reserved2;
  const uint16_t *controlIds;
};
struct TabTypeData {
  uint16_t kind;  // 6
  uint16_t count;
  uint32_t reserved;
  const TabPageRow *rows;
};
static_assert(sizeof(TabTypeData) == 16);
static_assert(sizeof(TabPageRow) == 16);

constexpr int kCellSizeRowsMax = 512;

extern const CellSizeRow kCellSizeTable[];
extern const int kCellSizeCount;      // without the end row
extern const PictureRow kPictureTable[];
extern const int kPictureCount;       // without the end row
extern const PictureModuleRange kPictureModuleRanges[];  // 12 rows and the end row
extern const HotSpotRow kHotSpotsPaperSource[];          // ended by option id 0
extern const HotSpotRow kHotSpotsOutputTray[];

// The hot-spot lists of a model (the model number is not compared).
const HotSpotRow *OptionTableGet2(uint32_t model);
const HotSpotRow *OptionTableGet3(uint32_t model);
