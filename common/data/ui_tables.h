// Static tables that only the printer-interface library reads.
#pragma once

#include <cstddef>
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

// The option dialog's fix-up rules: an installable option (the check-list
// row whose value id is the key), the options it needs and the options that
// switching it on or off writes.
struct OptionSetting {
  uint16_t item;  // 0 ends a list
  int32_t optionId;
};
struct OptionRequirement {
  uint16_t item;  // the required option's item; 0 ends the list
  uint16_t reserved1;
  uint16_t ruleKey;
  uint16_t reserved2;
};
static_assert(sizeof(OptionRequirement) == 8);
static_assert(offsetof(OptionRequirement, ruleKey) == 4);
struct OptionRule {
  uint16_t key;  // 0 ends the table
  uint16_t item;
  int32_t value;  // the option id that means "installed"
  uint16_t item2;  // 0: none
  int32_t value2;
  const OptionSetting *disableWhen;  // greys the row while it holds; none here
  const OptionRequirement *requirements;
  const OptionSetting *onList;
  const OptionSetting *offList;
  uint32_t rebuildTrays;
  uint32_t redrawList;
};
constexpr int kOptionRuleRows = 18;  // without the end row
extern const OptionRule kOptionRuleTable[kOptionRuleRows + 1];

// Cell sizes, picture placement and hot spots come from the generated
// page tables.
#include "data/ui_page_tables.h"
