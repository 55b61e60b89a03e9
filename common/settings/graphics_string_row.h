// A row of printer escape 122: the texts of the header and footer page
// forms that the interface library hands to the rendering library when a
// document starts. A zero option id ends a table.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kGraphicsStringTextChars = 260;  // without the terminator
constexpr int kEscapeGraphicsStrings = 122;

struct GraphicsStringRow {
  uint16_t optionId;
  uint16_t stringId;
  char16_t text[kGraphicsStringTextChars + 1];
};
static_assert(sizeof(GraphicsStringRow) == 526);
static_assert(offsetof(GraphicsStringRow, text) == 4);
