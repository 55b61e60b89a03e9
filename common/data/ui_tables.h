// Static tables that only the printer-interface library reads.
#pragma once

#include <cstdint>

// An installed finisher option and its two character codes.
struct FinisherCodeRow {
  uint16_t itemId;  // 0xFFFF ends the table
  uint16_t codeA;   // 0xFFFF = none
  uint16_t codeB;
};
static_assert(sizeof(FinisherCodeRow) == 6);

// N-up layouts: layout kind and pages per sheet.
struct NupRow {
  uint32_t layoutKind;
  uint32_t pagesPerSheet;
};
static_assert(sizeof(NupRow) == 8);

constexpr uint16_t kFinisherCodeNone = 0xFFFF;
constexpr int kFinisherCodeRows = 35;  // without the end row
constexpr int kNupRows = 5;

extern const FinisherCodeRow kFinisherCodeTable[kFinisherCodeRows + 1];
extern const NupRow kNupTable[kNupRows];

// Cell sizes of the icon lists, ended by control id 0.
struct CellSizeRow {
  uint16_t controlId;
  uint16_t width;
  uint16_t height;
};
static_assert(sizeof(CellSizeRow) == 6);

// Placement of a picture in its control, ended by picture id 0.
struct PictureRow {
  uint16_t pictureId;
  uint16_t overlayId;
  int16_t x;
  int16_t y;
  uint32_t anchor;
  uint16_t width;
  uint16_t height;
  uint32_t kind;
  uint32_t background;
};
static_assert(sizeof(PictureRow) == 24);

// A clickable spot of a printer picture, ended by option id 0.
struct HotSpotOffsetRow;
#pragma pack(push, 4)
struct HotSpotRow {
  uint16_t modelNumber;
  int32_t left, top, right, bottom;
  uint16_t conditionItem;
  uint16_t optionId;
  uint16_t secondItem;
  uint32_t secondOption;
  const HotSpotOffsetRow *offsets;
};
#pragma pack(pop)

// The tables that the user-interface resources fill; until then each holds
// only its end row.
extern const CellSizeRow kCellSizeTable[];
extern const PictureRow kPictureTable[];
extern const HotSpotRow kPaperSourceHotSpots[];
extern const HotSpotRow kOutputTrayHotSpots[];
