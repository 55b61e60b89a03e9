/*
 * Stateless helpers: a per-character filter whose upper bound depends on a build feature, a signed
 * multiply and divide, and a character-set lookup.
 */
#include "settings/text_rules.h"

#include <cstdint>

#include "model/feature_switches.h"

namespace {

struct CharsetRow {
  BYTE charset;
  BYTE itemValue;
};

const CharsetRow kCharsetTable[] = {
    {128, 1},  {0, 2},    {238, 3},  {161, 4},  {204, 5},  {162, 6},  {186, 7},
    {134, 8},  {136, 9},  {177, 10}, {178, 11}, {222, 12}, {130, 13}, {129, 13},
};

constexpr WORD kBackspace = 8;
constexpr WORD kDoubleQuote = 34;
constexpr WORD kColon = 58;

}  // namespace

BOOL TextCharAllowed(WORD ch, DWORD kind) {
  const bool wide = BuildFeatureEnabled(2);
  // The limit is exclusive: the last code let through is 255 with the feature and 126 without it.
  const WORD limit = wide ? 256 : 127;
  if (kind == TEXT_KIND_NAME) {
    if (ch == kBackspace) return TRUE;
    if (ch < 32 || ch >= limit) return FALSE;
    if (ch == kDoubleQuote) return FALSE;
    if (!wide && ch == kColon) return FALSE;
    return TRUE;
  }
  if (kind == TEXT_KIND_FREE) {
    if (ch < 32 || ch >= limit) return ch == kBackspace ? TRUE : FALSE;
    return TRUE;
  }
  return FALSE;
}

LONG MulDivSigned(LONG a, LONG b, LONG c) {
  // A true quotient can be -1 too, so callers cannot tell the two apart by the result.
  if (c == 0) return -1;
  return static_cast<LONG>(static_cast<int64_t>(a) * b / c);
}

DWORD CharsetItemValue(DWORD windowsCharset) {
  for (const CharsetRow &row : kCharsetTable)
    if (row.charset == windowsCharset) return row.itemValue;
  // Table values start at 1, so 0 is unambiguous; character set 0 itself gives 2.
  return 0;
}
