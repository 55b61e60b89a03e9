// The option-text map: options whose shown text is a string of its own
// rather than the string with the option's id. The settings-value text of
// the printer-interface library and the application interface's macro names
// read the same map.
#pragma once

#include <cstdint>

struct OptionTextRow {
  uint16_t optionId;
  uint16_t stringId;
};

// The rows in search order (the first row of an option wins).
const OptionTextRow *OptionTextRows(int *count);
// The string of an option, 0 when the map does not hold it.
uint16_t OptionTextStringOf(uint16_t optionId);
