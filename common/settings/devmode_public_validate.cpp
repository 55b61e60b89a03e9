// Validation of the whole public part of a context's devmode: each field is
// held against the kind of its item's keyword and replaced by the model's
// default when the model cannot print it.
#include <algorithm>

#include "data/model_constants.h"
#include "data/settings_sizes.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "settings/devmode_fields.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

constexpr WORD kItemFuncSelectSort = 61;

// Value kinds of the keywords.
enum : int { kKindNone = -1, kKindOptions = 1, kKindBoolean = 4, kKindNumeric = 8, kKindPapers = 0x101,
             kKindTrays = 0x201 };

// The keyword of a public field's item (item ids 1-34 sit in rows 0-33).
struct FieldModel {
  // Null when the model has no keyword for the item; kind is then kKindNone, which passes none of
  // the kind tests below, so the field falls back to its default.
  const MdImKeyword *keyword;
  int kind;
  const MdImNumeric *range;
};

FieldModel ModelOf(DriverContext *context, WORD itemId) {
  const MdImKeyword *keyword = MdKeywordForItemIndex(context, itemId - 1);
  if (!keyword) return {nullptr, kKindNone, nullptr};
  return {keyword, MdTypeForm(keyword->type), MdNumericOfNode(keyword)};
}

bool Has(DriverContext *context, WORD itemId) { return ModelOf(context, itemId).keyword != nullptr; }

// Both bounds are inclusive. A numeric keyword without a range accepts no value.
bool InRange(const FieldModel &m, LONG value) {
  return m.kind == kKindNumeric && m.range && value >= m.range->minimum && value <= m.range->maximum;
}

// Option list above 0, or Numeric within the range.
bool PositiveOrInRange(const FieldModel &m, LONG value) {
  return (m.kind == kKindOptions && value > 0) || InRange(m, value);
}

// The well-known DMRES qualities are negative numbers, which the positive test for option lists
// would refuse, so they are admitted separately for both option and numeric keywords.
bool PrintQualityKept(const FieldModel &m, SHORT value) {
  return PositiveOrInRange(m, value) ||
         ((m.kind == kKindOptions || m.kind == kKindNumeric) && DmIsDmresValue(value, nullptr));
}

// Fixed ids run from 1 to lastFixed and custom ones start at 256. With lastFixed 118, 118 and 256
// pass, while 0, 119, 255 and negative values fail.
bool PaperOrTrayId(LONG value, LONG lastFixed) { return (value >= 1 && value <= lastFixed) || value >= 256; }

void SetBit(DEVMODEW *dm, DWORD bit, bool on) {
  if (on) dm->dmFields |= bit;
  else dm->dmFields &= ~bit;
}

// Number slots of the context's constants.
struct Defaults {
  // A reference, not a copy: the context's constants must outlive this object. The accessors
  // narrow the slot's number to the width of the devmode field it goes into.
  const ModelConstants &c;
  SHORT Short(int slot) const { return SHORT(c.slot[slot].value); }
  WORD Word(int slot) const { return WORD(c.slot[slot].value); }
  DWORD Dword(int slot) const { return DWORD(c.slot[slot].value); }
};

// Asks only whether the model has a keyword for the item, not whether the value suits it. It has
// to run before the other steps, because it may replace dmFields whole and would wipe out the bits
// they set.
void ValidateHeader(DriverContext *context, DEVMODEW *dm, const Defaults &d) {
  if (!Has(context, 2)) dm->dmSpecVersion = d.Word(kMcSpecVersion);
  if (!Has(context, 3)) dm->dmDriverVersion = d.Word(kMcDriverVersion);
  if (!Has(context, 4)) dm->dmSize = DmPublicSize();
  // The default extra is the rest of the driver's total, so that together with the default dmSize
  // it adds up to DmTotalSize.
  if (!Has(context, 5)) dm->dmDriverExtra = WORD(DmTotalSize() - DmPublicSize());
  if (!Has(context, 6)) dm->dmFields = d.Dword(kMcFields);
}

void ValidatePaper(DriverContext *context, DEVMODEW *dm, const Defaults &d) {
  if (!(ModelOf(context, 7).kind == kKindOptions && (dm->dmOrientation == 1 || dm->dmOrientation == 2))) {
    dm->dmOrientation = d.Short(kMcDefaultOrientation);
  }
  // Set in both cases, since the field now holds either an accepted value or the model's default.
  dm->dmFields |= DM_ORIENTATION;
  if (!(ModelOf(context, 8).kind == kKindPapers && PaperOrTrayId(dm->dmPaperSize, 118))) {
    dm->dmPaperSize = d.Short(kMcDefaultPaperSize);
  }
  dm->dmFields |= DM_PAPERSIZE;
  // A zero length or width is left as it stands: it only says that the
  // paper size alone gives the geometry.
  if (dm->dmPaperLength != 0) {
    if (ModelOf(context, 9).kind == kKindNumeric && dm->dmPaperLength > 0) {
      // A length counts only together with a width. A length of 2970 with width 0 keeps its value
      // but loses its bit. The width is tested here as it arrived, whereas the width's own check
      // below sees the length after this step, possibly already replaced by the default.
      SetBit(dm, DM_PAPERLENGTH, dm->dmPaperWidth > 0);
    } else {
      dm->dmPaperLength = d.Short(kMcDefaultPaperLength);
      dm->dmFields &= ~DM_PAPERLENGTH;
    }
  }
  if (dm->dmPaperWidth != 0) {
    if (ModelOf(context, 10).kind == kKindNumeric && dm->dmPaperWidth > 0) {
      SetBit(dm, DM_PAPERWIDTH, dm->dmPaperLength > 0);
    } else {
      dm->dmPaperWidth = d.Short(kMcDefaultPaperWidth);
      dm->dmFields &= ~DM_PAPERWIDTH;
    }
  }
}

void ValidateOutput(DriverContext *context, DEVMODEW *dm, const Defaults &d) {
  if (!PositiveOrInRange(ModelOf(context, 11), dm->dmScale)) dm->dmScale = d.Short(kMcDefaultScale);
  const FieldModel copies = ModelOf(context, 12);
  // The extra test for above 0 matters when the model's range starts at 0 or lower: zero copies
  // are refused even then.
  if (!(InRange(copies, dm->dmCopies) && dm->dmCopies > 0)) dm->dmCopies = d.Short(kMcDefaultCopies);
  dm->dmFields |= DM_COPIES;
  if (!(ModelOf(context, 13).kind == kKindTrays && PaperOrTrayId(dm->dmDefaultSource, 15))) {
    dm->dmDefaultSource = d.Short(kMcDefaultSource);
  }
  dm->dmFields |= DM_DEFAULTSOURCE;
  // Kept for the y-resolution below, which needs to know whether the model has a print quality
  // keyword at all.
  const FieldModel quality = ModelOf(context, 14);
  if (!PrintQualityKept(quality, dm->dmPrintQuality)) dm->dmPrintQuality = d.Short(kMcDefaultPrintQuality);
  dm->dmFields |= DM_PRINTQUALITY;
  // The colour bit is set only for an accepted value. When the default is put in, the bit stays as
  // it was, unlike the duplex bit, which is set either way.
  if (ModelOf(context, 15).kind == kKindOptions && dm->dmColor > 0) dm->dmFields |= DM_COLOR;
  else dm->dmColor = d.Short(kMcDefaultColor);
  const int duplexKind = ModelOf(context, 16).kind;
  if (!((duplexKind == kKindOptions || duplexKind == kKindBoolean) && dm->dmDuplex > 0)) {
    dm->dmDuplex = d.Short(kMcDefaultDuplex);
  }
  dm->dmFields |= DM_DUPLEX;
  // Three cases: an accepted value stays and gets its bit; otherwise the print quality is copied
  // if the model has that keyword; otherwise the default is used. A y-resolution of 0 beside a
  // quality of 600 thus becomes 600, with DM_YRESOLUTION left as it was.
  if (PositiveOrInRange(ModelOf(context, 17), dm->dmYResolution)) {
    dm->dmFields |= DM_YRESOLUTION;
  } else if (quality.keyword) {
    // The print quality was checked above; the y-resolution follows it.
    dm->dmYResolution = dm->dmPrintQuality;
  } else {
    dm->dmYResolution = d.Short(kMcDefaultYResolution);
  }
  if (!(ModelOf(context, 18).kind == kKindOptions && dm->dmTTOption > 0)) dm->dmTTOption = d.Short(kMcDefaultTTOption);
  dm->dmFields |= DM_TTOPTION;
}

// A collate value whose bit is already set is left alone when collating is available. Without the
// bit, the value is derived from the item store, any non-zero item value giving 1.
void ValidateCollate(DriverContext *context, DEVMODEW *dm) {
  if (!CollateIsAvailable(context)) {
    dm->dmCollate = 0;
    dm->dmFields &= ~DM_COLLATE;
  } else if (!(dm->dmFields & DM_COLLATE)) {
    dm->dmCollate = ItemGetValue(context, kItemFuncSelectSort) ? 1 : 0;
    dm->dmFields |= DM_COLLATE;
  }
}

void ValidateFormName(DriverContext *context, DEVMODEW *dm, const Defaults &d) {
  if (Has(context, 20) && dm->dmFormName[0] != 0) {
    dm->dmFields |= DM_FORMNAME;
    return;
  }
  // Cleared even when a default name is put in below, so the bit marks only a name that came with
  // the devmode. Without a default text the old characters stay.
  dm->dmFields &= ~DM_FORMNAME;
  const char16_t *name = d.c.slot[kMcDefaultFormName].text;
  if (!name) return;
  constexpr size_t kCapacity = sizeof dm->dmFormName / sizeof dm->dmFormName[0];
  // Zeroing the whole array removes the tail of a longer old name and supplies the terminator, as
  // the loop stops one short of the capacity: of 32 characters at most 31 are copied and a longer
  // default is cut.
  std::fill(dm->dmFormName, dm->dmFormName + kCapacity, u'\0');
  for (size_t i = 0; i + 1 < kCapacity && name[i]; ++i) dm->dmFormName[i] = name[i];
}

// ICM method, ICM intent, media and dither type: an option keyword and a
// non-zero value, else the default.
void ValidateImaging(DriverContext *context, DEVMODEW *dm, const Defaults &d) {
  // A bit of 0, as in the media type's row, makes the OR below do nothing, so that field is
  // validated without touching dmFields. In the other rows the bit is set for an accepted value
  // and left as it was when the default is used.
  struct Row { WORD item; DWORD DEVMODEW::*field; int slot; DWORD bit; };
  static constexpr Row kRows[] = {
      {27, &DEVMODEW::dmICMMethod, kMcDefaultICMMethod, DM_ICMMETHOD},
      {28, &DEVMODEW::dmICMIntent, kMcDefaultICMIntent, DM_ICMINTENT},
      {29, &DEVMODEW::dmMediaType, kMcDefaultMediaType, 0},
      {30, &DEVMODEW::dmDitherType, kMcDefaultDitherType, DM_DITHERTYPE},
  };
  for (const Row &row : kRows) {
    if (ModelOf(context, row.item).kind == kKindOptions && dm->*row.field != 0) dm->dmFields |= row.bit;
    else dm->*row.field = d.Dword(row.slot);
  }
}

}  // namespace

// Works in place on the devmode at the start of the context's settings. FALSE means only that
// something needed was missing and nothing was written; replaced values still give TRUE.
BOOL DmPublicValidate(DriverContext *context) {
  if (!context || !context->settings || !context->constants) return FALSE;
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  const Defaults defaults{*context->constants};
  ValidateHeader(context, dm, defaults);
  ValidatePaper(context, dm, defaults);
  ValidateOutput(context, dm, defaults);
  ValidateCollate(context, dm);
  ValidateFormName(context, dm, defaults);
  ValidateImaging(context, dm, defaults);
  return TRUE;
}

// Asks for no keyword, so it can correct just the two fields whose tests in the full validation
// have a part that holds for whatever model: the paper id and the TrueType option. Their bits are
// set only when the value is replaced; an accepted value keeps its bit as it came.
BOOL DmPublicValidateImported(DriverContext *context) {
  if (!context || !context->settings || !context->constants) return FALSE;
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  const Defaults d{*context->constants};
  // Only values the validation keeps under no model: what the model's own
  // checks passed stays as it is.
  if (!PaperOrTrayId(dm->dmPaperSize, 118)) {
    dm->dmPaperSize = d.Short(kMcDefaultPaperSize);
    dm->dmFields |= DM_PAPERSIZE;
  }
  if (dm->dmTTOption <= 0) {
    dm->dmTTOption = d.Short(kMcDefaultTTOption);
    dm->dmFields |= DM_TTOPTION;
  }
  return TRUE;
}
