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

// Cell sizes, picture placement and hot spots come from the generated
// page tables.
#include "data/ui_page_tables.h"
