// Public-field checks with their fallbacks, and the validation of a whole
// public part against the model's keywords and defaults.
#include <cstring>
#include <deque>
#include <vector>

#include "core_context_fixture.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "settings/devmode_fields.h"
#include "settings/paper_setters.h"

namespace {

// A context whose model image is a copy of the model's header, so a test can
// give single items a keyword of its own kind or take their keyword away.
class DevmodeFields : public coretest::ContextTest {
 protected:
  // Copies only the ModelImage header and points the context at the copy. Slots that a test does
  // not replace keep the values of the original, so the other items still follow the model, and
  // the model's own image is never changed.
  void SetUp() override {
    ContextTest::SetUp();
    original = context->image;
    header.resize(sizeof(ModelImage));
    std::memcpy(header.data(), original, sizeof(ModelImage));
    context->image = Image();
  }
  // The original image goes back before the base class tears down, because the copy belongs to
  // this fixture and must not stay behind in the context.
  void TearDown() override {
    context->image = original;
    ContextTest::TearDown();
  }
  // The vector gets its size once in SetUp, so this address stays valid for the whole test.
  ModelImage *Image() { return reinterpret_cast<ModelImage *>(header.data()); }
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context->settings); }

  // Gives an item a keyword of the given type, replacing the one it had. Item numbers start at 1
  // and slots at 0, so item 9 goes to slots[8]; item 0 must not be passed. The default limits 0
  // and -1 form an empty range, which leaves the keyword without a range record.
  void Keyword(WORD item, WORD type, int32_t minimum = 0, int32_t maximum = -1) {
    // The slot stores this element's address. A deque keeps references to its elements valid when
    // more are added at the end; a vector could move them and leave earlier slots dangling.
    MdImKeyword &k = keywords.emplace_back();
    std::memset(&k, 0, sizeof k);
    k.itemId = item;
    k.type = type;
    if (minimum <= maximum) {
      MdImNumeric &range = ranges.emplace_back();
      std::memset(&range, 0, sizeof range);
      range.minimum = minimum;
      range.maximum = maximum;
      k.options = reinterpret_cast<uintptr_t>(&range);
    }
    Image()->slots[item - 1] = reinterpret_cast<uintptr_t>(&k);
  }
  // A slot of 0 stands for an item without a keyword, which sends its check to the fallback.
  void NoKeyword(WORD item) { Image()->slots[item - 1] = 0; }
  // Takes the whole image away, not just single keywords; TearDown puts the original back.
  void NoModel() { context->image = nullptr; }

  const ModelImage *original = nullptr;
  std::vector<BYTE> header;
  // Owns the keywords that the slots point to, so they last as long as the test. Replaced ones
  // stay here unused.
  std::deque<MdImKeyword> keywords;
  std::deque<MdImNumeric> ranges;
};

using Check = BOOL (*)(LONG, DriverContext *);
// The value is a full LONG so that rows can set bits above the 16 that some checks look at.
struct FieldCase {
  const char *name;
  Check check;
  LONG value;
  BOOL want;
};

// Without any keyword every check falls back to its fixed rule.
TEST_F(DevmodeFields, FallbacksDecideWithoutTheModel) {
  NoModel();
  // Two rows show the cut to 16 bits: 0x10002 becomes 2, a valid orientation, and 0xFFFD becomes
  // -3, inside the -4 to -1 that DmIsDmresValue accepts. The quality check refuses -1 although
  // DmIsDmresValue takes it.
  const FieldCase cases[] = {
      {"orientation 1", DmIsValidOrientation, 1, TRUE},
      {"orientation 2", DmIsValidOrientation, 2, TRUE},
      {"orientation 0", DmIsValidOrientation, 0, FALSE},
      {"orientation 3", DmIsValidOrientation, 3, FALSE},
      {"orientation as 16 bits", DmIsValidOrientation, 0x10002, TRUE},
      {"paper has no fallback", DmIsValidPaperSize, 9, FALSE},
      {"source 1", DmIsValidDefaultSource, 1, TRUE},
      {"source 15", DmIsValidDefaultSource, 15, TRUE},
      {"source 16", DmIsValidDefaultSource, 16, FALSE},
      {"source listed", DmIsValidDefaultSource, 261, TRUE},
      {"source 0", DmIsValidDefaultSource, 0, FALSE},
      {"quality listed", DmPrintQualityIsValid, 600, TRUE},
      {"quality unlisted", DmPrintQualityIsValid, 601, FALSE},
      {"quality draft is not listed", DmPrintQualityIsValid, -1, FALSE},
      {"colour 2", DmIsValidColor, 2, TRUE},
      {"colour 3", DmIsValidColor, 3, FALSE},
      {"duplex 3", DmIsValidDuplex, 3, TRUE},
      {"duplex 4", DmIsValidDuplex, 4, FALSE},
      {"duplex 0", DmIsValidDuplex, 0, FALSE},
      {"TrueType 4", DmIsValidTTOption, 4, TRUE},
      {"TrueType 5", DmIsValidTTOption, 5, FALSE},
      {"ICM method 4", DmIsValidICMMethod, 4, TRUE},
      {"ICM method 5", DmIsValidICMMethod, 5, FALSE},
      {"ICM intent 2", DmIsValidICMIntent, 2, TRUE},
      {"ICM intent 3", DmIsValidICMIntent, 3, FALSE},
      {"media 3", DmIsValidMediaType, 3, TRUE},
      {"media 4", DmIsValidMediaType, 4, FALSE},
      {"media listed", DmIsValidMediaType, 300, TRUE},
      {"dither 4", DmIsValidDitherType, 4, TRUE},
      {"dither 10", DmIsValidDitherType, 10, TRUE},
      {"dither 5", DmIsValidDitherType, 5, FALSE},
      {"dither 0", DmIsValidDitherType, 0, FALSE},
      {"dmres -4", DmIsDmresValue, -4, TRUE},
      {"dmres -1", DmIsDmresValue, -1, TRUE},
      {"dmres -5", DmIsDmresValue, -5, FALSE},
      {"dmres 0", DmIsDmresValue, 0, FALSE},
      {"dmres as 16 bits", DmIsDmresValue, 0xFFFD, TRUE},
      {"paper fallback 1", DmIsValidPaperFallback, 1, TRUE},
      {"paper fallback 118", DmIsValidPaperFallback, 118, TRUE},
      {"paper fallback 119", DmIsValidPaperFallback, 119, FALSE},
      {"paper fallback listed", DmIsValidPaperFallback, 300, TRUE},
      {"paper fallback past the list", DmIsValidPaperFallback, 312, FALSE},
      {"source fallback 15", DmIsValidSourceFallback, 15, TRUE},
      {"source fallback listed", DmIsValidSourceFallback, 286, TRUE},
      {"source fallback 287", DmIsValidSourceFallback, 287, FALSE},
  };
  for (const FieldCase &c : cases) EXPECT_EQ(c.check(c.value, context), c.want) << c.name;
  EXPECT_TRUE(DmIsValidFormName(u"", context));
  EXPECT_TRUE(DmIsValidFormName(u"Any name at all", context));
}

// An item without a keyword in the model also falls back, while the others
// are left to the model.
TEST_F(DevmodeFields, OnlyItemsWithoutAKeywordFallBack) {
  NoKeyword(16);
  EXPECT_FALSE(DmIsValidDuplex(4, context));
  EXPECT_TRUE(DmIsValidDuplex(2, context));
  NoKeyword(15);
  EXPECT_FALSE(DmIsValidColor(3, context));
  // Size 9 is refused when there is no model at all, so TRUE here shows that the model's keyword
  // still decides for paper.
  EXPECT_TRUE(DmIsValidPaperSize(9, context));
}

// A public part of zeros takes every default of the model's constants.
TEST_F(DevmodeFields, ZeroPublicPartTakesTheModelDefaults) {
  // Item 1, the device name, is left out because the test expects the name to survive.
  for (WORD item = 2; item <= 34; ++item) NoKeyword(item);
  DEVMODEW *dm = Dm();
  // Four characters and the terminator make 10 bytes.
  std::memcpy(dm->dmDeviceName, u"Kept", 10);
  // The device name fills the first 64 bytes, so everything behind it is zeroed, the version and
  // size fields included.
  std::memset(reinterpret_cast<BYTE *>(dm) + 64, 0, sizeof(DEVMODEW) - 64);
  ASSERT_TRUE(DmPublicValidate(context));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(dm->dmDeviceName)), u"Kept");
  EXPECT_EQ(dm->dmSpecVersion, 0x401);
  EXPECT_EQ(dm->dmDriverVersion, 0x400);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1016);
  EXPECT_EQ(dm->dmOrientation, 1);
  EXPECT_EQ(dm->dmPaperSize, 9);
  EXPECT_EQ(dm->dmPaperLength, 0);
  EXPECT_EQ(dm->dmPaperWidth, 0);
  EXPECT_EQ(dm->dmScale, 100);
  EXPECT_EQ(dm->dmCopies, 1);
  EXPECT_EQ(dm->dmDefaultSource, 7);
  EXPECT_EQ(dm->dmPrintQuality, 600);
  EXPECT_EQ(dm->dmColor, 1);
  EXPECT_EQ(dm->dmDuplex, 1);
  EXPECT_EQ(dm->dmYResolution, 600);
  EXPECT_EQ(dm->dmTTOption, 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(dm->dmFormName)), u"A4");
  EXPECT_EQ(dm->dmICMMethod, 1u);
  EXPECT_EQ(dm->dmICMIntent, 1u);
  EXPECT_EQ(dm->dmMediaType, 1u);
  EXPECT_EQ(dm->dmDitherType, 1u);
  // Slot 4's fields and collation, which the model offers.
  EXPECT_EQ(dm->dmFields, 0xFF03u);
  // The collate bit in dmFields says only that the model offers collation; the field itself may
  // still be 0. The model's default bits make 0x7F03, and DM_COLLATE, 0x8000, brings them to the
  // 0xFF03 checked above.
  EXPECT_EQ(dm->dmCollate, 0);
  EXPECT_EQ(dm->dmLogPixels, 0);
}

// The model's own keywords: what each kind keeps and what it replaces.
TEST_F(DevmodeFields, ModelKindsKeepOrReplace) {
  // Member pointers let one loop serve all the fields, which works because each of them is a
  // SHORT.
  struct Case { const char *name; SHORT DEVMODEW::*field; SHORT value, want; } cases[] = {
      {"orientation 2", &DEVMODEW::dmOrientation, 2, 2},
      {"orientation 3", &DEVMODEW::dmOrientation, 3, 1},
      {"paper 118", &DEVMODEW::dmPaperSize, 118, 118},
      {"paper 119", &DEVMODEW::dmPaperSize, 119, 9},
      {"paper 300 passes as a user size", &DEVMODEW::dmPaperSize, 300, 300},
      {"paper negative", &DEVMODEW::dmPaperSize, -2, 9},
      {"copies 999", &DEVMODEW::dmCopies, 999, 999},
      {"copies 1000", &DEVMODEW::dmCopies, 1000, 1},
      {"copies 0", &DEVMODEW::dmCopies, 0, 1},
      {"source 15", &DEVMODEW::dmDefaultSource, 15, 15},
      {"source 16", &DEVMODEW::dmDefaultSource, 16, 7},
      {"source 260", &DEVMODEW::dmDefaultSource, 260, 260},
      {"quality -3 on an option list", &DEVMODEW::dmPrintQuality, -3, -3},
      {"quality -5", &DEVMODEW::dmPrintQuality, -5, 600},
      {"quality 0", &DEVMODEW::dmPrintQuality, 0, 600},
      {"colour 2", &DEVMODEW::dmColor, 2, 2},
      {"colour 0", &DEVMODEW::dmColor, 0, 1},
      {"TrueType on a font-table keyword", &DEVMODEW::dmTTOption, 2, 3},
  };
  for (const Case &c : cases) {
    // The first pass repairs whatever the previous row left, so the second pass meets just one
    // changed field.
    DmPublicValidate(context);
    Dm()->*c.field = c.value;
    DmPublicValidate(context);
    EXPECT_EQ(Dm()->*c.field, c.want) << c.name;
  }
}

TEST_F(DevmodeFields, DmFieldsBitsFollowTheFields) {
  // The model's default dmFields already contains the colour and y-resolution bits. If it replaced
  // the 0 set below, the test could not tell which bits the validation had set.
  Keyword(6, 1);  // dmFields kept as it stands
  DEVMODEW *dm = Dm();
  dm->dmFields = 0;
  dm->dmColor = 0;          // defaulted: bit untouched
  dm->dmYResolution = 300;  // kept: bit set
  dm->dmICMMethod = 0;      // no keyword: defaulted, bit untouched
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmFields & DM_COLOR, 0u);
  EXPECT_EQ(dm->dmFields & DM_YRESOLUTION, DM_YRESOLUTION);
  EXPECT_EQ(dm->dmFields & DM_ICMMETHOD, 0u);
  // The test leaves these fields alone; their values pass, and each one sets its bit in a dmFields
  // that began at 0.
  for (DWORD bit : {DM_ORIENTATION, DM_PAPERSIZE, DM_COPIES, DM_DEFAULTSOURCE, DM_PRINTQUALITY, DM_DUPLEX,
                    DM_TTOPTION}) {
    EXPECT_EQ(dm->dmFields & bit, bit) << bit;
  }
  EXPECT_EQ(dm->dmFields & DM_SCALE, 0u);
  // The same field with a valid value: its bit, still clear after the first pass, is now set.
  dm->dmColor = 2;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmFields & DM_COLOR, DM_COLOR);
}

TEST_F(DevmodeFields, PaperLengthAndWidthWithANumericKeyword) {
  // Zero lies below the minimum of 1, yet a zero length is accepted as not given, unlike the -1
  // further down.
  Keyword(9, 8, 1, 10000);
  Keyword(10, 8, 1, 10000);
  Keyword(6, 1);
  DEVMODEW *dm = Dm();
  // A zero length stays with its bit; a width without a length loses its bit.
  dm->dmPaperLength = 0;
  // The fields count tenths of a millimetre, so 2100 is the 210 mm width of A4 and 2970 its
  // length.
  dm->dmPaperWidth = 2100;
  dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmPaperLength, 0);
  EXPECT_EQ(dm->dmFields & DM_PAPERLENGTH, DM_PAPERLENGTH);
  EXPECT_EQ(dm->dmPaperWidth, 2100);
  EXPECT_EQ(dm->dmFields & DM_PAPERWIDTH, 0u);
  // Both given: both bits set.
  dm->dmPaperLength = 2970;
  // Both bits are cleared first, so finding them set proves that the validation did it.
  dm->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
  // A negative length is replaced and its bit cleared.
  dm->dmPaperLength = -1;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmPaperLength, 0);
  EXPECT_EQ(dm->dmFields & DM_PAPERLENGTH, 0u);
  // Without a Numeric keyword a given width is replaced.
  NoKeyword(10);
  dm->dmPaperWidth = 2100;
  dm->dmFields |= DM_PAPERWIDTH;
  DmPublicValidate(context);
  // The value is the telling check here. The length is 0 by now, and that alone would clear the
  // width's bit while keeping 2100, as in the first step; only the missing keyword turns the width
  // into 0.
  EXPECT_EQ(dm->dmPaperWidth, 0);
  EXPECT_EQ(dm->dmFields & DM_PAPERWIDTH, 0u);
}

TEST_F(DevmodeFields, RangesOfNumericKeywords) {
  DEVMODEW *dm = Dm();
  // Values on both sides of a limit: 24 falls just below the scale's 25 and gives the default 100,
  // and 1201 lies just above 1200 and gives 600. The draft quality -4 is kept although it is
  // outside the range.
  struct Case { const char *name; WORD item; SHORT DEVMODEW::*field; SHORT value, want; } cases[] = {
      {"scale in range", 11, &DEVMODEW::dmScale, 400, 400},
      {"scale below", 11, &DEVMODEW::dmScale, 24, 100},
      {"quality in range", 14, &DEVMODEW::dmPrintQuality, 1200, 1200},
      {"quality above", 14, &DEVMODEW::dmPrintQuality, 1201, 600},
      {"quality draft", 14, &DEVMODEW::dmPrintQuality, -4, -4},
      {"y-resolution in range", 17, &DEVMODEW::dmYResolution, 300, 300},
  };
  for (const Case &c : cases) {
    // Each row installs a new Numeric keyword, with 25 to 400 for the scale and 300 to 1200 for
    // the two resolutions. It replaces the item's earlier one, so no row depends on the row
    // before.
    Keyword(c.item, 8, c.item == 11 ? 25 : 300, c.item == 11 ? 400 : 1200);
    dm->*c.field = c.value;
    DmPublicValidate(context);
    EXPECT_EQ(dm->*c.field, c.want) << c.name;
  }
  // A Numeric keyword without a range record keeps nothing.
  Keyword(11, 8);
  // 50 would pass the 25 to 400 used above; it is replaced because the new keyword has no range
  // record.
  dm->dmScale = 50;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmScale, 100);
  // An option list keeps any scale above 0.
  Keyword(11, 1);
  // 7 is below the earlier minimum of 25, so keeping it shows that an option list applies no
  // range.
  dm->dmScale = 7;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmScale, 7);
}

TEST_F(DevmodeFields, YResolutionFollowsThePrintQuality) {
  // Keeps dmFields from taking the model's default, whose y-resolution bit would spoil the check
  // that the bit stays clear.
  Keyword(6, 1);
  DEVMODEW *dm = Dm();
  dm->dmPrintQuality = -3;
  // Zero counts as not given: the field takes the print quality's -3, and its bit stays clear
  // because the value was filled in and not kept.
  dm->dmYResolution = 0;
  dm->dmFields &= ~DM_YRESOLUTION;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmYResolution, -3);
  EXPECT_EQ(dm->dmFields & DM_YRESOLUTION, 0u);
  // With the print quality's keyword gone, the same zero ends as 600 and no longer as -3.
  NoKeyword(14);
  dm->dmYResolution = 0;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmYResolution, 600);
}

TEST_F(DevmodeFields, CollateFollowsSortAvailability) {
  Keyword(6, 1);
  // Sorting and rotation are offered in every configuration of this model,
  // so collation is always available; the devmode or the sort switch decide.
  ASSERT_TRUE(CollateIsAvailable(context));
  DEVMODEW *dm = Dm();
  struct Case {
    bool selected;
    short collate;
    DWORD sortSwitch;
    short expected;
  } cases[] = {
      {false, 0, 1, 1},  // not selected: the sort switch decides
      {false, 1, 0, 0},
      {true, 1, 0, 1},   // selected: kept whatever the switch says
      {true, 0, 1, 0},
  };
  // All three inputs are set again for every row, because each validation leaves DM_COLLATE set
  // and would make the next row look selected.
  for (const Case &c : cases) {
    dm->dmCollate = c.collate;
    dm->dmFields = c.selected ? (dm->dmFields | DM_COLLATE) : (dm->dmFields & ~DWORD(DM_COLLATE));
    // Item 61 is the sort switch. In the first row it is 1 and turns an unselected 0 into 1; in
    // the last it is also 1, but the selected 0 stands.
    Set(61, c.sortSwitch);
    DmPublicValidate(context);
    EXPECT_EQ(dm->dmCollate, c.expected) << c.selected << c.collate << c.sortSwitch;
    // The bit is set even in the rows that began without it.
    EXPECT_EQ(dm->dmFields & DM_COLLATE, DWORD(DM_COLLATE)) << c.selected << c.collate << c.sortSwitch;
  }
}

TEST_F(DevmodeFields, FormNameAndHeaderFieldsWithKeywords) {
  DEVMODEW *dm = Dm();
  Keyword(20, 0x10);
  // These are the header items, among them the spec version and dmFields. With keywords they keep
  // what the devmode holds, so 0x320 stays where an item without one would get 0x401.
  for (WORD item = 2; item <= 6; ++item) Keyword(item, 1);
  // Six letters and the terminator make 14 bytes.
  std::memcpy(dm->dmFormName, u"Letter", 14);
  dm->dmSpecVersion = 0x320;
  dm->dmFields = 0;
  DmPublicValidate(context);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(dm->dmFormName)), u"Letter");
  EXPECT_EQ(dm->dmFields & DM_FORMNAME, DM_FORMNAME);
  EXPECT_EQ(dm->dmSpecVersion, 0x320);
  // An empty name counts as not given. The pass before had set DM_FORMNAME, so the check below
  // shows that the bit is actively cleared.
  dm->dmFormName[0] = 0;
  DmPublicValidate(context);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(dm->dmFormName)), u"A4");
  EXPECT_EQ(dm->dmFields & DM_FORMNAME, 0u);
}

TEST_F(DevmodeFields, ImagingFieldsWithOptionKeywords) {
  // Items 27 to 30 are the ICM method, the ICM intent, the media type and the dither type.
  for (WORD item = 27; item <= 30; ++item) Keyword(item, 1);
  DEVMODEW *dm = Dm();
  dm->dmFields = 0;
  dm->dmICMMethod = 3;
  dm->dmICMIntent = 0;
  dm->dmMediaType = 260;
  dm->dmDitherType = 10;
  DmPublicValidate(context);
  EXPECT_EQ(dm->dmICMMethod, 3u);
  EXPECT_EQ(dm->dmICMIntent, 1u);
  EXPECT_EQ(dm->dmMediaType, 260u);
  EXPECT_EQ(dm->dmDitherType, 10u);
  // Keeping a value does not always set its bit: media type 260 survives, but DM_MEDIATYPE stays
  // clear. The intent's bit is clear because its 0 was replaced by 1.
  EXPECT_EQ(dm->dmFields & (DM_ICMMETHOD | DM_ICMINTENT | DM_MEDIATYPE | DM_DITHERTYPE), DM_ICMMETHOD | DM_DITHERTYPE);
}

TEST_F(DevmodeFields, NothingToValidate) {
  EXPECT_FALSE(DmPublicValidate(nullptr));
  // The pointer is saved and put back before the fixture tears down, which still works with this
  // context.
  BYTE *settings = context->settings;
  context->settings = nullptr;
  EXPECT_FALSE(DmPublicValidate(context));
  context->settings = settings;
}

}  // namespace
