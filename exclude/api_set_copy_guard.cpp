// The copy-guard print pattern (setting 55): off, the copy guard alone, a
// pattern with its text, or the copy guard with the pattern's text, and
// where and how that text is printed.
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/item_store.h"

namespace {

// Translates a 172-byte structure to and from the items of the copy-guard pattern. The set
// function turns the main switch on, tests the fields the mode uses with Checks and hands them to
// Write; the verify function repeats the same case distinctions on the stored items. No item holds
// the mode itself: the get function works it out from the switch, the copy-guard item and whether
// the text is empty. Repeat, mask and background are likewise single fields in the structure but
// several items in the store, so a change to one mapping has to be made in all three directions.
enum : WORD {
  kItemSwitch = 79, kItemColor = 512, kItemDensity = 513, kItemSwitchPattern = 514, kItemCopyGuard = 515,
  kItemMaskOn = 516, kItemOutline = 517, kItemWhite = 518, kItemRepeat = 519, kItemReverse = 520,
  kItemMask = 522, kItemPosition = 523, kItemText = 524, kItemFont = 525, kItemStyle = 526, kItemPoint = 527,
  kItemAngle = 528, kItemPitch = 529,
};
constexpr DWORD kGuardCapability = 84;
constexpr LONG kSize = 172;

// The numbers are part of the caller's structure and are not stored as such; only the get function
// rebuilds them.
enum : DWORD { kModeOff = 0, kModeGuard = 1, kModePattern = 2, kModeGuardText = 3 };
// Position 64 is no value of the position item: it stands for the repeat item being on.
constexpr DWORD kRepeatPosition = 64;
constexpr DWORD kBackNone = 0, kBackOutline = 3, kBackWhite = 255;

// Offsets of the structure.
enum : DWORD {
  kMode = 4, kColor = 8, kDensity = 12, kMask = 16, kSwitchPattern = 20, kText = 24, kFont = 89, kPoint = 124,
  kStyle = 128, kAngle = 132, kPosition = 136, kPitch = 140, kReverse = 144, kBackground = 148,
};
// The text fills offsets 24 to 88, right up to the font at 89. The font ends at 120, and the next
// field starts at the four-byte boundary 124.
constexpr DWORD kTextWidth = 65, kFontWidth = 32;

DWORD U(const void *s, DWORD offset) { return ApiLoadU32(s, offset); }
DWORD Item(DriverContext *context, WORD item) { return DWORD(ItemGetValue(context, item)); }

// Within the range of the item's numeric keyword; a model that describes
// no such keyword allows no value.
bool InRange(DriverContext *context, WORD item, DWORD value) {
  // The comparison is signed, so a field of 0xFFFFFFFF counts as -1 and passes when the keyword's
  // minimum is that low.
  const MdImNumeric *numeric = MdNumericOfNode(MdFindKeywordPaper(item, context));
  return numeric && LONG(value) >= numeric->minimum && LONG(value) <= numeric->maximum;
}

bool Repeats(const void *s) { return U(s, kPosition) == kRepeatPosition; }
// The angle matters for repeated text and for position 0; at other positions Checks ignores the
// field and Write stores 0.
bool AngleUsed(const void *s) { return Repeats(s) || U(s, kPosition) == 0; }

// Tests without writing, so a refusal needs no more undone than the switch. Colour, density, mask
// and switch pattern are tested only for the pattern mode, because Write stores them only there.
bool Checks(DriverContext *context, const void *s) {
  const DWORD mode = U(s, kMode);
  if (mode == kModePattern) {
    if (!ApiAllowed(context, kItemColor, U(s, kColor)) || !ApiAllowed(context, kItemDensity, U(s, kDensity)))
      return false;
    // A mask of 0 means no mask and is not looked up among the allowed values.
    if (U(s, kMask) != 0 && !ApiAllowed(context, kItemMask, U(s, kMask))) return false;
    if (U(s, kSwitchPattern) > 1) return false;
  }
  if (ApiFieldText(s, kText, kTextWidth) < 0) return false;
  // The font name needs at least one character, while a text result of 0 gets past the test above.
  if (ApiFieldText(s, kFont, kFontWidth) < 1) return false;
  if (!ApiFontInstalled(context, ApiFieldPtr(s, kFont))) {
    ApiStoreError(context, VORN_API_FONT);
    return false;
  }
  if (!InRange(context, kItemPoint, U(s, kPoint)) || !ApiAllowed(context, kItemStyle, U(s, kStyle))) return false;
  // The position is tested only when the text does not repeat, since 64 is never written to the
  // position item; pitch and reverse take its place for repeated text.
  if (!Repeats(s) && !ApiAllowed(context, kItemPosition, U(s, kPosition))) return false;
  if (Repeats(s) && (!InRange(context, kItemPitch, U(s, kPitch)) || U(s, kReverse) > 1)) return false;
  if (AngleUsed(s) && !InRange(context, kItemAngle, U(s, kAngle))) return false;
  const DWORD back = U(s, kBackground);
  return back == kBackNone || back == kBackOutline || back == kBackWhite;
}

// Relies on Checks having passed: it tests nothing itself and reports no failure.
void Write(DriverContext *context, const void *s) {
  const DWORD mode = U(s, kMode), back = U(s, kBackground);
  const char *text = ApiFieldPtr(s, kText);
  // Pattern mode clears this item, which is how the get function tells mode 2 from mode 3 when
  // both have text.
  ItemSetValue(context, kItemCopyGuard, mode == kModeGuardText ? 1 : 0);
  ApiSetItemText(context, kItemText, text);
  if (mode == kModePattern) {
    ItemSetValue(context, kItemColor, U(s, kColor));
    ItemSetValue(context, kItemDensity, U(s, kDensity));
    ItemSetValue(context, kItemMaskOn, U(s, kMask) ? 1 : 0);
    // With no mask the old mask value is kept and only its switch goes to 0, so verify then looks
    // at the switch alone.
    if (U(s, kMask)) ItemSetValue(context, kItemMask, U(s, kMask));
    ItemSetValue(context, kItemSwitchPattern, U(s, kSwitchPattern));
    // White and outline exclude each other, so setting one clears the other here and in the branch
    // for the remaining backgrounds below.
    if (back == kBackWhite) {
      ItemSetValue(context, kItemWhite, 1);
      ItemSetValue(context, kItemOutline, 0);
    }
  }
  if (Repeats(s)) {
    ItemSetValue(context, kItemRepeat, 1);
    ItemSetValue(context, kItemReverse, U(s, kReverse));
    ItemSetValue(context, kItemPitch, U(s, kPitch));
  } else {
    ItemSetValue(context, kItemPosition, U(s, kPosition));
    // The repeat item must be cleared, or the get function would report 64 in place of the
    // position just written.
    ItemSetValue(context, kItemRepeat, 0);
  }
  // An angle the position does not use is stored as 0, so no earlier angle lingers.
  ItemSetValue(context, kItemAngle, AngleUsed(s) ? U(s, kAngle) : 0);
  if (back == kBackOutline || back == kBackNone) {
    ItemSetValue(context, kItemOutline, back == kBackOutline ? 1 : 0);
    ItemSetValue(context, kItemWhite, 0);
  }
  ApiSetItemText(context, kItemFont, ApiFieldPtr(s, kFont));
  ItemSetValue(context, kItemPoint, U(s, kPoint));
  ItemSetValue(context, kItemStyle, U(s, kStyle));
}

}  // namespace

LONG ApiSetCopyGuard(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD mode = U(structure, kMode);
  // Kept for the way back, because the switch is already on while Checks runs.
  const DWORD before = Item(context, kItemSwitch);
  ItemSetValue(context, kItemSwitch, mode == kModeOff ? 0 : 1);
  if (mode == kModeOff) return 1;
  if (mode == kModeGuard) {
    ItemSetValue(context, kItemCopyGuard, 1);
    // The empty text marks mode 1; with an old text left in place the get function would report
    // mode 3.
    ApiSetItemText(context, kItemText, "");
    return 1;
  }
  if ((mode != kModePattern && mode != kModeGuardText) || !Checks(context, structure)) {
    // The switch goes back: a refused pattern leaves the settings as they were.
    ItemSetValue(context, kItemSwitch, before);
    return 0;
  }
  Write(context, structure);
  return 1;
}

LONG ApiVerifyCopyGuard(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // A model without the switch keyword cannot hold this setting, so even a request for off fails.
  if (!MdFindKeyword(kItemSwitch, context)) return -1;
  const DWORD mode = U(structure, kMode), back = U(structure, kBackground);
  if (mode == kModeOff) return 1;
  if (!Item(context, kItemSwitch)) return -1;
  // Mode 1 returns here, since its set writes no pattern, font or position items to compare.
  if (mode == kModeGuard) return Item(context, kItemCopyGuard) && ApiItemTextLength(context, kItemText) == 0 ? 1 : -1;
  if (mode == kModeGuardText && !Item(context, kItemCopyGuard)) return -1;
  if (ApiItemTextLength(context, kItemText) < 1) return -1;
  if (mode == kModePattern) {
    if (Item(context, kItemColor) != U(structure, kColor) || Item(context, kItemDensity) != U(structure, kDensity))
      return -1;
    // Mirrors Write: a mask such as 2 must equal the stored mask, while 0 asks only that the mask
    // switch is off.
    if (U(structure, kMask) ? Item(context, kItemMask) != U(structure, kMask) : Item(context, kItemMaskOn) != 0)
      return -1;
    if (Item(context, kItemSwitchPattern) != U(structure, kSwitchPattern)) return -1;
    if (back == kBackWhite && !Item(context, kItemWhite)) return -1;
  }
  if (Repeats(structure)) {
    if (!Item(context, kItemRepeat) || Item(context, kItemReverse) != U(structure, kReverse) ||
        Item(context, kItemPitch) != U(structure, kPitch))
      return -1;
  } else if (Item(context, kItemPosition) != U(structure, kPosition)) {
    return -1;
  }
  // The caller's angle is compared only where Write stored it; elsewhere the item holds 0,
  // whatever the structure says.
  if (AngleUsed(structure) && Item(context, kItemAngle) != U(structure, kAngle)) return -1;
  if (back == kBackOutline && (!Item(context, kItemOutline) || Item(context, kItemWhite))) return -1;
  if (back == kBackNone && (Item(context, kItemOutline) || Item(context, kItemWhite))) return -1;
  if (!ApiItemTextIs(context, kItemText, ApiFieldPtr(structure, kText)) ||
      !ApiItemTextIs(context, kItemFont, ApiFieldPtr(structure, kFont)))
    return -1;
  return Item(context, kItemPoint) == U(structure, kPoint) && Item(context, kItemStyle) == U(structure, kStyle) ? 1
                                                                                                                : -1;
}

LONG ApiGetCopyGuard(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!ApiCapabilityOn(context, kGuardCapability)) return -1;
  if (!structure) return kSize;
  const bool guard = Item(context, kItemCopyGuard) != 0, text = ApiItemTextLength(context, kItemText) > 0;
  DWORD mode = kModeOff;
  // With the switch on, guard and text give 3, guard alone 1 and text alone 2. Neither of them
  // counts as off, since there is nothing to print.
  if (Item(context, kItemSwitch)) mode = guard ? (text ? kModeGuardText : kModeGuard) : (text ? kModePattern : kModeOff);
  ApiStoreU32(structure, kMode, mode);
  ApiStoreU32(structure, kColor, Item(context, kItemColor));
  ApiStoreU32(structure, kDensity, Item(context, kItemDensity));
  // Folds two items into one field: a mask whose switch is off reads as 0, the value that means no
  // mask on the way in.
  ApiStoreU32(structure, kMask, Item(context, kItemMaskOn) ? Item(context, kItemMask) : 0);
  ApiStoreU32(structure, kSwitchPattern, Item(context, kItemSwitchPattern));
  // Turns the repeat item back into position 64; the stored position shows only when the text does
  // not repeat.
  ApiStoreU32(structure, kPosition, Item(context, kItemRepeat) ? kRepeatPosition : Item(context, kItemPosition));
  ApiStoreU32(structure, kReverse, Item(context, kItemReverse));
  ApiStoreU32(structure, kPitch, Item(context, kItemPitch));
  ApiStoreU32(structure, kBackground,
              Item(context, kItemOutline) ? kBackOutline : Item(context, kItemWhite) ? kBackWhite : kBackNone);
  ApiItemTextToField(context, kItemText, structure, kText, kTextWidth);
  ApiItemTextToField(context, kItemFont, structure, kFont, kFontWidth);
  ApiStoreU32(structure, kPoint, Item(context, kItemPoint));
  ApiStoreU32(structure, kStyle, Item(context, kItemStyle));
  ApiStoreU32(structure, kAngle, Item(context, kItemAngle));
  return kSize;
}
