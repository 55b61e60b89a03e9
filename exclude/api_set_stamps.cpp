// The application's own stamp (setting 16), defined into the stamp slot
// kept for it without touching the current settings, and the choice of the
// stamp that prints (setting 17).
#include <cstring>

#include "exclude/api_enable.h"
#include "exclude/api_features.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"

namespace {

// Defines, describes and selects stamps, with number 256 standing for the application's own.
// StampSave and StampLoad are handed no definition, so one travels between structure and slot
// through the settings items: Checks and Write lead in, Fill leads out. HistoryPush and HistoryPop
// bracket that use of the items. The choice of the printing stamp, by contrast, is written
// straight into the settings in force.
constexpr DWORD kKindText = 1, kKindImage = 2, kKindOverlay = 3, kKindPattern = 128;
constexpr DWORD kAppStamp = 256;
constexpr DWORD kTwoPlaneCapability = 77, kOrderCapability = 78, kStampListCapability = 32;
constexpr DWORD kRepeat = 64;

// The colour components rely on consecutive numbers: 968 to 970 and 1055 to 1057 are red, green
// and blue, though only the red ones are named.
enum : WORD {
  kItemKind = 117, kItemSelect = 60, kItemStampId = 118,
  kItemChar = 949, kItemImage = 950, kItemOpaque = 955, kItemUnit = 956, kItemDensity = 957, kItemEffect = 958,
  kItemPosition = 959, kItemPage = 961, kItemStartPage = 962, kItemEndPage = 963, kItemAngle = 964,
  kItemFont = 965, kItemPoint = 966, kItemColor = 967, kItemColorR = 968, kItemStyle = 971, kItemScale = 972,
  kItemPitch = 1051, kItemTextPattern = 1052, kItemTilePattern = 1053, kItemTileColor = 1054,
  kItemTileColorR = 1055, kItemTileDensity = 1058, kItemTileMask = 1059, kItemTileRotate = 1060,
  kItemSecret = 1061, kItemTwoPlane = 1110, kItemOrder = 1127,
};

// Fixed fields of the structure.
struct Text {
  // Where a text field starts and how many bytes it takes.
  DWORD offset, width;
};
// The fields adjoin: 44 + 33 = 77, 77 + 32 = 109, 109 + 260 = 369. The next DWORD field follows at
// 372, so widening a text field would run over its neighbour.
constexpr Text kText{44, 33}, kFont{77, 32}, kFile{109, 260};
// A pattern's file text may have at most this length, although the field is 260 bytes wide.
constexpr DWORD kPatternFileLimit = 32;
// The item's value for a turned tile; the structure uses 1 for the same thing, so Write and Fill
// convert.
constexpr DWORD kTileRotated = 2;

// What a definition is, as the checks and writes ask it.
struct Shape {
  // ApiSetStamp fills in the first four fields. The last two start false and are settled by
  // Checks, which must therefore run before Write.
  DWORD kind;
  LONG version;
  bool text;         // a text stamp, or a pattern stamp with a text
  bool patternText;  // a pattern stamp with a text
  bool twoPlane;     // two-plane printing offered for the kind (version 3)
  bool order;        // the order switch offered (version 3, kinds 1 and 2)
};

DWORD U(const void *s, DWORD offset) { return ApiLoadU32(s, offset); }
bool Switch(DWORD value) { return value <= 1; }
bool Valid(WORD item, DWORD value) { return CfgIsValidValue(item, LONG(value)) != 0; }
// Lets a check store its error and refuse in one return. A plain false refuses without storing a
// code here.
bool Fail(DriverContext *context, DWORD code) {
  ApiStoreError(context, code);
  return false;
}

// Stores the code and, from the colour table, its three components; redItem must be the first of
// three consecutive items.
void WriteColour(DriverContext *context, WORD codeItem, WORD redItem, DWORD code) {
  ItemSetValue(context, codeItem, code);
  // A code without a row leaves the components as they are.
  if (const ApiStampColorRow *row = ApiStampColorFind(BYTE(code))) {
    ItemSetValue(context, redItem, row->red);
    ItemSetValue(context, WORD(redItem + 1), row->green);
    ItemSetValue(context, WORD(redItem + 2), row->blue);
  }
}

bool KindAllowed(DriverContext *context, const Shape &shape) {
  if (!Valid(kItemKind, shape.kind)) return false;
  if (shape.kind != kKindPattern) return true;
  // A pattern stamp needs three things together: level 3, a version 2 structure and the printer's
  // feature bit.
  return ApiGetLevel() >= 3 && shape.version >= 2 && ApiFeatureBit0(context);
}

// Not a pure check: with two-plane printing it sets the colour in the caller's structure to 0, the
// value that Write then stores.
bool TextChecks(DriverContext *context, const Shape &shape, void *s) {
  if (!Valid(kItemStyle, U(s, 20)) || !Valid(kItemEffect, U(s, 24))) return false;
  if (shape.patternText) {
    // A pattern's text is limited to colour codes 0, 4 and 5, whatever the colour item itself
    // would accept.
    const DWORD code = U(s, 28);
    if (code != 0 && code != 4 && code != 5) return false;
  } else if (shape.version >= 3 && shape.twoPlane) {
    // Two-plane printing prints in the plane's own colour.
    ApiStoreU32(s, 28, 0);
  } else if (!Valid(kItemColor, U(s, 28))) {
    return false;
  }
  // Density runs from 0 to 100, size from 6 to 999, angle from 0 to 359. The values are unsigned,
  // so -1 arrives as 4294967295 and fails the upper limits.
  if (U(s, 32) > 100 || U(s, 36) < 6 || U(s, 36) > 999 || U(s, 40) >= 360) return false;
  // A pattern with text needs no such test: patternText is set only when the field is not empty.
  if (shape.kind == kKindText && ApiFieldText(s, kText.offset, kText.width) < 1) return false;
  if (ApiFieldText(s, kFont.offset, kFont.width) < 1) return false;
  if (!ApiFontInstalled(context, ApiFieldPtr(s, kFont.offset))) return Fail(context, VORN_API_FONT);
  return true;
}

bool PatternChecks(const Shape &shape, const void *s) {
  // Offset 396 is not checked because Write looks only at its lowest bit.
  if (shape.patternText) {
    if (U(s, 372) >= 1000 || !Valid(kItemTextPattern, U(s, 376)) || !Valid(kItemTilePattern, U(s, 380)) ||
        !Valid(kItemTileColor, U(s, 384)) || U(s, 388) > 100 || !Valid(kItemTileMask, U(s, 392)))
      return false;
  }
  return shape.kind != kKindPattern || Valid(kItemSecret, U(s, 400));
}

// Every check of a definition, before anything is written.
bool Checks(DriverContext *context, Shape &shape, void *s) {
  // A negative answer refuses the definition, even for a field that its kind does not use. The
  // length tests further down can then count on real lengths.
  if (ApiFieldText(s, kText.offset, kText.width) < 0 || ApiFieldText(s, kFont.offset, kFont.width) < 0 ||
      ApiFieldText(s, kFile.offset, kFile.width) < 0)
    return false;
  if (shape.version >= 3 && (shape.kind == kKindText || shape.kind == kKindImage)) {
    // Must come before TextChecks, which reads twoPlane. A negative answer means that the list
    // could not be had, 1 that the kind is offered, anything else that it is not.
    const int offered = ApiCapabilityListHas(context, kTwoPlaneCapability, LONG(shape.kind));
    if (offered < 0) return Fail(context, VORN_API_GENERAL);
    shape.twoPlane = offered == 1;
    shape.order = ApiCapabilityOn(context, kOrderCapability);
  }
  if (!KindAllowed(context, shape)) return false;
  const bool image = shape.kind == kKindImage, overlay = shape.kind == kKindOverlay;
  if ((shape.text || image) && !Valid(kItemPosition, U(s, 8))) return false;
  if ((shape.kind <= kKindOverlay || shape.patternText) && !Switch(U(s, 12))) return false;
  if (!Switch(U(s, 16))) return false;
  if (shape.text && !TextChecks(context, shape, s)) return false;
  // For an image, offset 36 is the scale, from 30 to 999; for a text it is the point size with
  // limits of its own.
  if (image && (U(s, 36) < 30 || U(s, 36) > 999)) return false;
  if ((image || overlay) &&
      (ApiFieldText(s, kFile.offset, kFile.width) < 1 ||
       !ApiFileKindValid(context, int(shape.kind), ApiFieldPtr(s, kFile.offset))))
    return Fail(context, VORN_API_FILE);
  if (shape.kind == kKindPattern && DWORD(ApiFieldText(s, kFile.offset, kFile.width)) > kPatternFileLimit) return false;
  // A text may be turned only at position 0 or 64: position 64 with angle 45 passes, position 1
  // with angle 45 is refused.
  if (shape.text && U(s, 8) != 0 && U(s, 8) != kRepeat && U(s, 40) != 0) return false;
  if (!PatternChecks(shape, s)) return false;
  if (shape.twoPlane && !Switch(U(s, 412))) return false;
  return !shape.order || Switch(U(s, 416));
}

// Checks nothing itself, so it may run only after Checks has passed. A value that does not apply
// to the kind is mostly left unwritten, so the item keeps what it had.
void Write(DriverContext *context, const Shape &shape, const void *s) {
  const bool image = shape.kind == kKindImage;
  ItemSetValue(context, kItemKind, shape.kind);
  if (shape.text) ItemSetValue(context, kItemUnit, 0);
  if (shape.text || image) ItemSetValue(context, kItemPosition, U(s, 8));
  ItemSetValue(context, kItemOpaque, U(s, 12));
  ItemSetValue(context, kItemPage, U(s, 16));
  // The structure has no field for the page range; both ends are fixed at 1.
  ItemSetValue(context, kItemStartPage, 1);
  ItemSetValue(context, kItemEndPage, 1);
  if (shape.text) {
    ItemSetValue(context, kItemStyle, U(s, 20));
    ItemSetValue(context, kItemEffect, U(s, 24));
    // Only the low byte is kept, the same part that the colour table is searched with.
    WriteColour(context, kItemColor, kItemColorR, U(s, 28) & 0xFF);
    ItemSetValue(context, kItemDensity, U(s, 32));
    ItemSetValue(context, kItemPoint, U(s, 36));
    ItemSetValue(context, kItemAngle, U(s, 40));
    if (shape.kind == kKindText) ApiSetItemText(context, kItemChar, ApiFieldPtr(s, kText.offset));
    ApiSetItemText(context, kItemFont, ApiFieldPtr(s, kFont.offset));
  }
  if (image) ItemSetValue(context, kItemScale, U(s, 36));
  if (shape.kind != kKindText) ApiSetItemText(context, kItemImage, ApiFieldPtr(s, kFile.offset));
  if (shape.patternText) {
    ItemSetValue(context, kItemPitch, U(s, 372));
    ItemSetValue(context, kItemTextPattern, U(s, 376));
    ItemSetValue(context, kItemTilePattern, U(s, 380));
    WriteColour(context, kItemTileColor, kItemTileColorR, U(s, 384) & 0xFF);
    ItemSetValue(context, kItemTileDensity, U(s, 388));
    ItemSetValue(context, kItemTileMask, U(s, 392));
    // Bit 0 alone decides: 1 and 3 store 2, while 0 and 2 store 0.
    ItemSetValue(context, kItemTileRotate, (U(s, 396) & 1) ? kTileRotated : 0);
  }
  // The text is written even when empty, because Fill tells the two sorts of pattern stamp apart
  // by its length.
  if (shape.kind == kKindPattern) {
    ApiSetItemText(context, kItemChar, ApiFieldPtr(s, kText.offset));
    ItemSetValue(context, kItemSecret, U(s, 400));
  }
  // Where the printer does not offer the switch, the caller's value was not checked and is not
  // stored.
  if (shape.twoPlane) ItemSetValue(context, kItemTwoPlane, U(s, 412));
  if (shape.order) ItemSetValue(context, kItemOrder, U(s, 416));
}

void Clear(void *s, Text field) { std::memset(static_cast<BYTE *>(s) + field.offset, 0, field.width); }

void Put(void *s, DWORD offset, DriverContext *context, WORD item) {
  ApiStoreU32(s, offset, DWORD(ItemGetValue(context, item)));
}

// The loaded definition into the structure; false when the version cannot
// describe it, -1 through *memory when the two-plane list cannot be had.
bool Fill(DriverContext *context, LONG version, void *s, bool *memory) {
  const DWORD kind = DWORD(ItemGetValue(context, kItemKind));
  ApiStoreU32(s, 4, kind);
  // The kind is already in the structure at this point, so the caller can see which one its
  // version is too old for.
  if (kind == kKindPattern && version < 2) return false;
  const bool image = kind == kKindImage;
  const bool text = kind == kKindText || (kind == kKindPattern && ApiItemTextLength(context, kItemChar) > 0);
  // Clears offsets 8 to 40, so fields that do not apply to the kind read as 0 and not as the
  // caller's old bytes.
  for (DWORD offset = 8; offset < 44; offset += 4) ApiStoreU32(s, offset, 0);
  if (text || image) Put(s, 8, context, kItemPosition);
  if (kind <= kKindOverlay || text) Put(s, 12, context, kItemOpaque);
  Put(s, 16, context, kItemPage);
  if (text) {
    Put(s, 20, context, kItemStyle);
    Put(s, 24, context, kItemEffect);
    Put(s, 28, context, kItemColor);
    Put(s, 32, context, kItemDensity);
    Put(s, 36, context, kItemPoint);
    Put(s, 40, context, kItemAngle);
    ApiItemTextToField(context, kItemChar, s, kText.offset, kText.width);
    ApiItemTextToField(context, kItemFont, s, kFont.offset, kFont.width);
  } else {
    Clear(s, kText);
    Clear(s, kFont);
  }
  // Shares offset 36 with the point size. A stamp is never text and image at once, so neither
  // overwrites the other.
  if (image) Put(s, 36, context, kItemScale);
  if (image || kind == kKindOverlay || kind == kKindPattern)
    ApiItemTextToField(context, kItemImage, s, kFile.offset, kFile.width);
  else
    Clear(s, kFile);
  if (version < 2) return true;
  // These offsets lie beyond a version 1 structure, which is why the return above comes first; the
  // same goes for 412 and 416 and version 3.
  for (DWORD offset = 372; offset < 412; offset += 4) ApiStoreU32(s, offset, 0);
  if (kind == kKindPattern && text) {
    Put(s, 372, context, kItemPitch);
    Put(s, 376, context, kItemTextPattern);
    Put(s, 380, context, kItemTilePattern);
    Put(s, 384, context, kItemTileColor);
    Put(s, 388, context, kItemTileDensity);
    Put(s, 392, context, kItemTileMask);
    // Turns the item's 2 back into the structure's 1; any other value reads as not rotated.
    ApiStoreU32(s, 396, ItemGetValue(context, kItemTileRotate) == kTileRotated ? 1 : 0);
  }
  if (kind == kKindPattern) Put(s, 400, context, kItemSecret);
  if (version < 3) return true;
  ApiStoreU32(s, 412, 0);
  ApiStoreU32(s, 416, 0);
  if (kind != kKindText && kind != kKindImage) return true;
  const int offered = ApiCapabilityListHas(context, kTwoPlaneCapability, LONG(kind));
  if (offered < 0) {
    *memory = true;
    return true;
  }
  if (offered == 1) Put(s, 412, context, kItemTwoPlane);
  if (ApiCapabilityOn(context, kOrderCapability)) Put(s, 416, context, kItemOrder);
  return true;
}

}  // namespace

LONG ApiSetStamp(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  Shape shape{};
  shape.version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (shape.version < 0) return 0;
  // A gate answer of 0 is handled as version 1, the plainest form, so the tests for versions 2 and
  // 3 stay off.
  if (shape.version == 0) shape.version = 1;
  shape.kind = ApiLoadU32(structure, 4);
  // Decided before the item texts are emptied, and from the structure, since the items do not hold
  // the new definition yet.
  shape.patternText = shape.kind == kKindPattern && ApiFieldText(structure, kText.offset, kText.width) > 0;
  shape.text = shape.kind == kKindText || shape.patternText;
  // The slot's definition starts from no text and no file.
  ApiSetItemText(context, kItemChar, "");
  ApiSetItemText(context, kItemImage, "");
  if (!Checks(context, shape, structure)) return 0;
  // The definition goes to the slot only: the settings in force come back
  // as they were once it is saved.
  HistoryPush(context);
  Write(context, shape, structure);
  const int saved = StampSave(context, int(kAppStamp));
  // Runs before the result is tested, so a failed save brings the settings back as well.
  HistoryPop(context, TRUE);
  if (!saved) {
    ApiStoreError(context, VORN_API_GENERAL);
    return 0;
  }
  return 1;
}

LONG ApiGetStamp(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, answer = 0;
  if (!ApiGetBegin(context, id, structure, version, &effective, &answer)) return answer;
  if (!ApiStamp256Exists(context)) {
    ApiStoreError(context, VORN_API_NO_STAMP);
    return -1;
  }
  HistoryPush(context);
  // Emptied before loading: if the stamp brings no text or file, those of the settings in force
  // must not show up in the answer. A leftover text would even make Fill take a plain pattern for
  // one with text.
  ApiSetItemText(context, kItemChar, "");
  ApiSetItemText(context, kItemImage, "");
  StampLoad(context, int(kAppStamp));
  bool memory = false;
  const bool described = Fill(context, effective ? effective : 1, structure, &memory);
  // The pop precedes the test for the same reason as in ApiSetStamp: neither way out may leave the
  // loaded stamp in the settings.
  HistoryPop(context, TRUE);
  if (!described) {
    ApiStoreError(context, VORN_API_VERSION);
    return -1;
  }
  return answer;
}

LONG ApiSetStampSelect(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 28), number = ApiLoadU32(structure, 4);
  // Switching off keeps the chosen stamp number, so only the switch changes.
  if (!on) {
    ItemSetValue(context, kItemSelect, 0);
    return 1;
  }
  if (number == kAppStamp) {
    // The application's own stamp is not looked up in the printer's list; it only has to be
    // defined already.
    if (!ApiStamp256Exists(context)) return 0;
  } else {
    const int listed = ApiCapabilityListHas(context, kStampListCapability, LONG(number));
    if (listed < 0) {
      ApiStoreError(context, VORN_API_GENERAL);
      return 0;
    }
    // Zero is refused even if listed, because the subtraction below would wrap it round to
    // 4294967295.
    if (listed != 1 || number == 0) return 0;
  }
  // The caller counts the listed stamps from 1, the item from 0: number 3 is stored as 2. The
  // application's stamp keeps 256 in both.
  ItemSetValue(context, kItemStampId, number == kAppStamp ? number : number - 1);
  ItemSetValue(context, kItemSelect, on);
  return 1;
}

LONG ApiGetStampSelect(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  const DWORD stamp = DWORD(ItemGetValue(context, kItemStampId));
  // Undoes the setter's shift: a stored 2 is reported as 3, and 256 as it stands.
  ApiStoreU32(structure, 4, stamp == kAppStamp ? stamp : stamp + 1);
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemSelect)));
  return 32;
}
