// Message texts of the language library completed with the values a caller
// hands in. The text is data, never a format: only the placeholders that the
// given values can fill are filled, in order; every other one (%n, one too
// many, a number where a string was given) is written as it stands.
#pragma once

#include <cstddef>

#include "plat/base.h"

constexpr UINT kUiFormatMaxNumbers = 8;

struct UiFormatArgs {
  // What the one string placeholder (%s, %ls, %ws, %S, %hs) takes; null: none.
  LPCWSTR text = nullptr;
  // What the number placeholders (%d %i %u %x %X %o, with flags, width,
  // precision and an h, l or ll size) take, in order; at most
  // kUiFormatMaxNumbers are used.
  const LONG *numbers = nullptr;
  UINT numberCount = 0;
};

// Writes the completed text into out: at most capacity characters with the
// terminator, cut there when it is longer. "%%" is one percent sign. Returns
// the length written; 0 with nothing written for a null out or capacity 0.
size_t UiFormatText(LPCWSTR text, const UiFormatArgs &args, LPWSTR out, size_t capacity);
