// Single public-field checks with their fallbacks.
#include "settings/devmode_fields.h"

#include "settings/checked_writes.h"
#include "settings/fixed_tables.h"

namespace {

// Items of the public fields.
enum : WORD {
  kItemOrientation = 7,
  kItemPaperSize = 8,
  kItemDefaultSource = 13,
  kItemPrintQuality = 14,
  kItemColor = 15,
  kItemDuplex = 16,
  kItemTTOption = 18,
  kItemICMMethod = 27,
  kItemICMIntent = 28,
  kItemMediaType = 29,
  kItemDitherType = 30,
};

using Fallback = bool (*)(LONG value);

// Codes 2 and 3 of the simple test: the model has nothing to say about the
// item, so the fixed fallback decides.
bool ModelIsSilent(int answer) { return answer == 2 || answer == 3; }

// An answer of 1 accepts and 2 or 3 hand over to the fallback; any other answer rejects, and the
// fallback is not asked.
BOOL Decide(int answer, LONG value, Fallback fallback) {
  if (ModelIsSilent(answer)) return fallback(value);
  return answer == 1;
}

// The simple value test of the item, or the fallback.
BOOL Check(WORD itemId, LONG value, DriverContext *context, Fallback fallback) {
  return Decide(ItemValueAllowedSimple(itemId, ULONG_PTR(value), context), value, fallback);
}

// Folds the value to a signed 16-bit number, the way the devmode field holds it: 65535 becomes -1.
LONG Short(LONG value) { return SHORT(value); }
bool Between(LONG value, LONG low, LONG high) { return value >= low && value <= high; }
// Used for the paper size: when the model says nothing about a paper, it is refused. The wider
// rule with the fixed id range is DmIsValidPaperFallback, which callers have to ask for
// themselves.
bool Never(LONG) { return false; }

}  // namespace

// Unlike the checks that go through Check, this one may change the item while testing it, so it is
// not a pure query.
BOOL DmIsValidOrientation(LONG value, DriverContext *context) {
  value = Short(value);
  // The checked test with correction: a value-mapped item answers by its
  // map; any other rejected value resets the item and still counts.
  return Decide(ItemSetCheckedSimple(kItemOrientation, ULONG_PTR(value), context), value,
                [](LONG v) { return v == 1 || v == 2; });
}

BOOL DmIsValidPaperSize(LONG value, DriverContext *context) {
  return Check(kItemPaperSize, Short(value), context, Never);
}

BOOL DmIsValidPaperFallback(LONG value, DriverContext *) {
  value = Short(value);
  // Paper ids above 32767 are negative after the fold, so they miss the range and pass only if the
  // fixed list holds them in that form.
  return Between(value, 1, 118) || CfgIsValidValue(kItemPaperSize, value);
}

BOOL DmIsValidSourceFallback(LONG value, DriverContext *) {
  value = Short(value);
  return Between(value, 1, 15) || CfgIsValidValue(kItemDefaultSource, value);
}

BOOL DmIsValidDefaultSource(LONG value, DriverContext *context) {
  // The fallback never reads its context, which is why the lambda can pass nullptr.
  return Check(kItemDefaultSource, Short(value), context,
               [](LONG v) { return DmIsValidSourceFallback(v, nullptr) != FALSE; });
}

BOOL DmPrintQualityIsValid(LONG value, DriverContext *context) {
  // There is no fixed range here: a quality the model is silent on has to be in the item's fixed
  // list.
  return Check(kItemPrintQuality, Short(value), context,
               [](LONG v) { return CfgIsValidValue(kItemPrintQuality, v) != FALSE; });
}

// These are the device-independent DMRES codes, from draft (-1) to high (-4), not dpi values. An
// unsigned 65533 counts too, as it folds to -3.
BOOL DmIsDmresValue(LONG value, DriverContext *) { return Between(Short(value), -4, -1); }

BOOL DmIsValidColor(LONG value, DriverContext *context) {
  return Check(kItemColor, Short(value), context, [](LONG v) { return v == 1 || v == 2; });
}

BOOL DmIsValidDuplex(LONG value, DriverContext *context) {
  return Check(kItemDuplex, Short(value), context, [](LONG v) { return Between(v, 1, 3); });
}

BOOL DmIsValidTTOption(LONG value, DriverContext *context) {
  return Check(kItemTTOption, Short(value), context, [](LONG v) { return Between(v, 1, 4); });
}

// Accepts every name, null included, as neither argument is read.
BOOL DmIsValidFormName(LPCWSTR, DriverContext *) { return TRUE; }

BOOL DmIsValidICMMethod(LONG value, DriverContext *context) {
  // The ICM, media and dither fields are 32-bit, so the value is not folded: 65537 stays 65537 and
  // cannot pass as 1.
  return Check(kItemICMMethod, value, context,
               [](LONG v) { return Between(v, 1, 4) || CfgIsValidValue(kItemICMMethod, v); });
}

BOOL DmIsValidICMIntent(LONG value, DriverContext *context) {
  return Check(kItemICMIntent, value, context,
               [](LONG v) { return Between(v, 1, 2) || CfgIsValidValue(kItemICMIntent, v); });
}

BOOL DmIsValidMediaType(LONG value, DriverContext *context) {
  return Check(kItemMediaType, value, context,
               [](LONG v) { return Between(v, 1, 3) || CfgIsValidValue(kItemMediaType, v); });
}

BOOL DmIsValidDitherType(LONG value, DriverContext *context) {
  // 10 is the grayscale dither code, which stands apart from 1 to 4; where the model is silent,
  // values such as 5 need an entry in the fixed list.
  return Check(kItemDitherType, value, context,
               [](LONG v) { return Between(v, 1, 4) || v == 10 || CfgIsValidValue(kItemDitherType, v); });
}
