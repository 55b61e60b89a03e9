#include "exclude/api_tables.h"

#include <span>

#include "exclude/api_levels.h"

namespace {

// No setting has its handler yet: the table is empty, so every id answers
// "no row". (The capability table is its own file.)
constexpr std::span<const ApiSettingRow> kSettingRows{};

}  // namespace

const ApiSettingRow *ApiSettingRowFor(DWORD id) {
  for (const ApiSettingRow &row : kSettingRows)
    if (row.id == id) return &row;
  return nullptr;
}
