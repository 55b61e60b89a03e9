// Paper sizes and printable areas of the compiled data file, user paper
// sizes and the perfect-binding lengths.
#include <gtest/gtest.h>

#include <string>

#include "constraint_fixture.h"
#include "constraint_image.h"
#include "model/md_compile.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"

namespace vorntest {
namespace {

constexpr WORD kOrientation = 7, kPaperSize = 8, kTTOption = 18, kResolution = 38, kOutPaper = 46;
constexpr WORD kFreeShortOver = 85, kPrintFreeWidth = 344, kPrintFreeLength = 345;
constexpr WORD kBodyPrint = 697, kPfectBindFinSize = 707;
constexpr DWORD kPortrait = 1, kLandscape = 2;
constexpr DWORD kOptA3 = 3001, kOptA4 = 3002, kOptB5 = 3006, kOptLetter = 3008, kOptCustom = 3019;

class PaperGeometryTest : public ConstraintTest {
 protected:
  void UseShipped() {
    image_.BuildShipped();
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  void UseText(const std::string &text) {
    MdImageFree(image_.image);
    image_.image = nullptr;
    image_.Build(text, MdDatabaseLookups());
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  void Select(DWORD dpi, DWORD orientation) {
    Set(kResolution, dpi);
    Set(kOrientation, orientation);
  }
  DEVMODEW *Devmode() { return reinterpret_cast<DEVMODEW *>(ctx->settings); }

  TestImage image_;
};

struct AreaCase {
  DWORD option, dpi, orientation;
  PaperRect area;
  PaperSize size;
};

TEST_F(PaperGeometryTest, PrintableAreasOfTheShippedPapers) {
  UseShipped();
  const AreaCase cases[] = {
      {kOptA4, 600, kPortrait, {99, 99, 4862, 6917}, {4961, 7016}},
      {kOptA4, 600, kLandscape, {99, 99, 6917, 4862}, {7016, 4961}},
      {kOptA3, 1200, kLandscape, {198, 198, 19645, 13833}, {19843, 14031}},
      {kOptLetter, 300, kPortrait, {50, 50, 2500, 3250}, {2550, 3300}},
      {kOptB5, 1200, kLandscape, {198, 198, 11944, 8400}, {12142, 8598}},
  };
  for (const AreaCase &c : cases) {
    Select(c.dpi, c.orientation);
    PaperRect area{};
    PaperSize size{};
    ASSERT_EQ(MdGetPaperArea(ctx, &area, &size, c.option), 1) << c.option << " " << c.dpi;
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right) << c.option << " " << c.dpi;
    EXPECT_EQ(area.bottom, c.area.bottom) << c.option << " " << c.dpi;
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.length, c.size.length);
  }
}

TEST_F(PaperGeometryTest, PaperAreaMisses) {
  Select(600, kPortrait);
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, kOptA4), 0);  // no image
  UseShipped();
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, kOptA4), 1);  // outputs are optional
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, kOptCustom), 0);  // a paper without records
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, 9), 0);  // a paper code is not an option id
  Set(kResolution, 0);
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, kOptA4), 0);  // no record of that resolution
  UseText("*OpenUI *QMD_dmOrientation: PickOne\n*CloseUI: *QMD_dmOrientation\n");
  EXPECT_EQ(MdPaperArea(ctx, nullptr, nullptr, kOptA4), 0);  // no paper keyword
}

TEST_F(PaperGeometryTest, PaperKeywordOfAnotherFormHasNoPaperRecords) {
  // A paper keyword that names no type is a pick-one list: its option
  // records are shorter than page options and carry no page records.
  for (const char *type : {"", " PickOne", " PickMany", " Boolean"}) {
    SCOPED_TRACE(type);
    UseText(std::string("*OpenUI *QMD_dmPaperSize:") + type +
            "\n*QMD_dmPaperSize QDMPAPERSIZE_A4: \"A4\"\n*QMD_dmPaperSize QDMPAPERSIZE_A3: \"A3\"\n");
    Select(600, kPortrait);
    Set(kPaperSize, kOptA4);
    PaperRect area{};
    PaperSize size{};
    EXPECT_EQ(MdPaperArea(ctx, &area, &size, kOptA4), 0);
    EXPECT_EQ(MdPaperArea(ctx, &area, &size, kOptA3), 0);
    EXPECT_EQ(MdPaperDims(ctx, &size, 0), 0);
    EXPECT_EQ(MdCurrentPaperSize(ctx, &size), 0);
    EXPECT_EQ(MdFindPaperBySize(ctx, 2100, 2970, 1), 0u);
    EXPECT_EQ(MdFindPaperBySize(ctx, 0, 0, 1), 0u);
  }
}

// A4 at 600 dpi with a portrait record only, and records that hold only
// while TrueType fonts are replaced by device fonts.
const char kConditionalPapers[] =
    "*OpenUI *QMD_dmPaperSize: PickPage\n"
    "*QMD_dmPaperSize QDMPAPERSIZE_A4: \"A4\"\n"
    "*QMD_dmPaperSize QDMPAPERSIZE_A3: \"A3\"\n"
    "*PageMMValue QMD_dmPaperSize QDMPAPERSIZE_A4: \"2100 2970\"\n"
    "*PageValue QMD_dmPaperSize QDMPAPERSIZE_A4: QDMDSTRESOLUTIONW_600 IDC_ORIENTATION_RADIO_PORTRAIT "
    "QMD_dmTTOption QDMTTOPTION_SUBDEV \"1 2 3 4 5 6\"\n"
    "*PageValue QMD_dmPaperSize QDMPAPERSIZE_A4: QDMDSTRESOLUTIONW_600 IDC_ORIENTATION_RADIO_PORTRAIT "
    "\"10 20 300 400 500 600\"\n"
    "*PageValue QMD_dmPaperSize QDMPAPERSIZE_A3: QDMDSTRESOLUTIONW_600 IDC_ORIENTATION_RADIO_LANDSCAPE "
    "QMD_dmTTOption QDMTTOPTION_SUBDEV \"7 8 9 10 11 12\"\n"
    "*CloseUI: *QMD_dmPaperSize\n";

TEST_F(PaperGeometryTest, PortraitRecordTurnedForLandscape) {
  UseText(kConditionalPapers);
  Select(600, kLandscape);
  Set(kTTOption, 1);  // the conditional record does not hold
  PaperRect area{};
  PaperSize size{};
  ASSERT_EQ(MdPaperArea(ctx, &area, &size, kOptA4), 1);
  EXPECT_EQ(area.left, 20);
  EXPECT_EQ(area.top, 10);
  EXPECT_EQ(area.right, 420);
  EXPECT_EQ(area.bottom, 310);
  EXPECT_EQ(size.width, 600);
  EXPECT_EQ(size.length, 500);
}

TEST_F(PaperGeometryTest, RecordConditionsHoldInBothPasses) {
  UseText(kConditionalPapers);
  PaperRect area{};
  PaperSize size{};
  Select(600, kPortrait);
  Set(kTTOption, 3);  // device-font substitution: the first record holds
  ASSERT_EQ(MdPaperArea(ctx, &area, &size, kOptA4), 1);
  EXPECT_EQ(area.right, 1 + 3);
  EXPECT_EQ(size.width, 5);
  Set(kTTOption, 2);
  ASSERT_EQ(MdPaperArea(ctx, &area, &size, kOptA4), 1);
  EXPECT_EQ(area.right, 10 + 300);
  // A3 has one conditional landscape record: turned for portrait only while
  // it holds.
  EXPECT_EQ(MdPaperArea(ctx, &area, &size, kOptA3), 0);
  Set(kTTOption, 3);
  ASSERT_EQ(MdPaperArea(ctx, &area, &size, kOptA3), 1);
  EXPECT_EQ(area.left, 8);
  EXPECT_EQ(area.bottom, 7 + 9);
  EXPECT_EQ(size.width, 12);
  EXPECT_EQ(size.length, 11);
}

TEST_F(PaperGeometryTest, NominalSizesFollowOrientation) {
  PaperSize size{};
  EXPECT_EQ(MdPaperDims(ctx, &size, 0), 0);
  EXPECT_EQ(MdCurrentPaperSize(ctx, &size), 0);
  UseShipped();
  Set(kPaperSize, 9);  // A4
  Set(kOrientation, kPortrait);
  ASSERT_EQ(MdPaperDims(ctx, &size, 0), 1);
  EXPECT_EQ(size.width, 2100);
  EXPECT_EQ(size.length, 2970);
  Set(kOrientation, kLandscape);
  ASSERT_EQ(MdCurrentPaperSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 2970);
  EXPECT_EQ(size.length, 2100);
  Set(kPaperSize, 14);  // Folio
  Set(kOrientation, kPortrait);
  ASSERT_EQ(MdCurrentPaperSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 2159);
  EXPECT_EQ(size.length, 3302);
}

TEST_F(PaperGeometryTest, OutputPaperSizeRestoresTheInputPaper) {
  UseShipped();
  Set(kPaperSize, 9);
  Set(kOrientation, kPortrait);
  PaperSize size{};
  Set(kOutPaper, 1024);  // same as the input paper
  ASSERT_EQ(MdOutputPaperSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 2100);
  EXPECT_EQ(size.length, 2970);
  Set(kOutPaper, 8);  // A3
  ASSERT_EQ(MdOutputPaperSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 2970);
  EXPECT_EQ(size.length, 4200);
  EXPECT_EQ(Get(kPaperSize), 9u);
  Set(kOutPaper, 1025);  // a regional code the data file does not hold
  EXPECT_EQ(MdOutputPaperSize(ctx, &size), 0);
  EXPECT_EQ(Get(kPaperSize), 9u);
}

TEST_F(PaperGeometryTest, DevmodeUserSizeWithoutSlotRule) {
  DEVMODEW *dm = Devmode();
  dm->dmFields = 0x2;
  dm->dmPaperSize = 256;
  dm->dmPaperWidth = 1234;
  dm->dmPaperLength = 2345;
  Set(kOrientation, kLandscape);  // the devmode's own numbers stay as they are
  PaperSize size{};
  EXPECT_EQ(FreeSizeDimsForDevmode(ctx, &size, 256), 1);
  EXPECT_EQ(size.width, 1234);
  EXPECT_EQ(size.length, 2345);
  // The input paper's size comes the same way when it is the user size.
  UseShipped();
  Set(kPaperSize, 256);
  ASSERT_EQ(MdCurrentPaperSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 1234);
  EXPECT_EQ(size.length, 2345);
}

TEST_F(PaperGeometryTest, PrintSizeFromItsItemsInTenthMillimetres) {
  Set(kPrintFreeWidth, 2520);   // 2.1 inch
  Set(kPrintFreeLength, 3601);  // a little over 3 inch: rounded up
  PaperSize size{};
  EXPECT_EQ(FreeSizeDimsFromSlot(ctx, &size, 448), 1);
  EXPECT_EQ(size.width, 534);
  EXPECT_EQ(size.length, 763);
  // Short-over mode takes the captured slot and turns it for landscape.
  DEVMODEW *dm = Devmode();
  dm->dmFields = 0;
  Set(kFreeShortOver, 1);
  Set(kOrientation, kLandscape);
  EXPECT_EQ(FreeSizeDimsForDevmode(ctx, &size, 448), 1);
  EXPECT_EQ(size.width, 763);
  EXPECT_EQ(size.length, 534);
  EXPECT_EQ(FreeSizeDimsRaw(ctx, &size, 448), 1);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.length, 0);
}

TEST_F(PaperGeometryTest, FinishingSizesOnlyForCustomCodes) {
  PaperSize size{-1, -1};
  Set(kBodyPrint, 9);
  Set(kPfectBindFinSize, 1024);
  EXPECT_EQ(MdBodyPrintFreeSize(ctx, &size), 0);
  EXPECT_EQ(MdPerfectBindFinFreeSize(ctx, &size), 0);
  EXPECT_EQ(size.width, -1);
  Set(kPrintFreeWidth, 1200);
  Set(kPrintFreeLength, 2400);
  Set(kPfectBindFinSize, 448);
  ASSERT_EQ(MdPerfectBindFinFreeSize(ctx, &size), 1);
  EXPECT_EQ(size.width, 254);
  EXPECT_EQ(size.length, 508);
}

TEST_F(PaperGeometryTest, PerfectBindLengthsCoverTheStoredValue) {
  struct Case {
    int n;
    WORD item;
    LONG stored, expected;
  };
  const Case cases[] = {
      {1, 701, 0, 0},       {1, 701, 1, 1},       {2, 702, 1200, 254}, {3, 703, 1201, 255},
      {4, 704, -1, 0},      {5, 705, -5, -2},     {6, 706, -1200, -254}, {7, 708, -1201, -255},
      {7, 707, 999, 0},  // 707 is not one of them: item 708 still holds 0
  };
  for (const Case &c : cases) {
    Set(708, 0);
    Set(c.item, ULONG_PTR(DWORD(c.stored)));
    EXPECT_EQ(PerfectBindAdjustValue(ctx, c.n), c.expected) << c.n << " " << c.stored;
  }
  Set(701, 1200);
  EXPECT_EQ(PerfectBindAdjustValue(ctx, 0), 0);
  EXPECT_EQ(PerfectBindAdjustValue(ctx, 8), 0);
}

TEST_F(PaperGeometryTest, FindPaperBySize) {
  EXPECT_EQ(MdFindPaperBySize(ctx, 2100, 2970, 0), 0u);  // no image
  UseShipped();
  struct Case {
    LONG w, l;
    WORD tolerance;
    DWORD code;
  };
  const Case cases[] = {
      {2100, 2970, 0, 9},   {2970, 2100, 0, 9},   {2117, 2987, 1, 9},  {2118, 2970, 1, 0},
      {2101, 2970, 0, 0},   {2099, 2970, 1, 0},   {2159, 2794, 0, 1},  {2159, 3302, 0, 14},
      {2100, 3300, 0, 514}, {0, 0, 1, 0},  // user and free sizes have no size of their own
      {2100 + 65536, 2970, 0, 9},  // taken as 16-bit numbers
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MdFindPaperBySize(ctx, c.w, c.l, c.tolerance), c.code) << c.w << "x" << c.l;
  }
}

}  // namespace
}  // namespace vorntest
