// The repair rows of the private devmode items 35-654: what the repair loop
// does with an item that no keyword of the data file checks.
#pragma once

#include <cstdint>

// Handler kinds (the loop keys its handler functions by kind).
enum ItemRepairKind : uint8_t {
  kRepairNone = 0,     // the item keeps its value
  kRepairWrite = 1,    // always write the parameter
  kRepairList = 2,     // keep a value of the item's valid-value list (mode 2)
  kRepairRange = 3,    // keep a value within [low, high] (mode 2)
  kRepairMachine = 4,  // keep this model's machine id (mode 2)
};

struct ItemRepairRow {
  uint32_t itemId;
  ItemRepairKind kind;
  int32_t parameter;
  int32_t low;
  int32_t high;
};

constexpr uint32_t kItemRepairFirstId = 35;
constexpr int kItemRepairRowCount = 620;  // ids 35-654, row = id - 35

// Parameter of the rows that write the model's VORN version (slot 45).
constexpr int32_t kRepairParamVornVersion = -1;

const ItemRepairRow *CfgGetItemRepairTable();
