#include "exclude/api_tables.h"

#include <span>

#include "exclude/api_levels.h"

namespace {

// No capability or setting has its handler yet: both tables are empty, so
// every id answers "no row".
constexpr std::span<const ApiCapabilityRow> kCapabilityRows{};
constexpr std::span<const ApiSettingRow> kSettingRows{};

}  // namespace

const ApiCapabilityRow *ApiCapabilityRowFor(DWORD id) {
  for (const ApiCapabilityRow &row : kCapabilityRows)
    if (row.id == id) return &row;
  return nullptr;
}

const ApiSettingRow *ApiSettingRowFor(DWORD id) {
  for (const ApiSettingRow &row : kSettingRows)
    if (row.id == id) return &row;
  return nullptr;
}
