// Strings completed with current settings: tray labels, user paper sizes,
// the display unit, colour profiles, custom-size ranges and media names.
#include <cstring>
#include <string>

#include "../model/cmm_fixture.h"
#include "core_context_fixture.h"
#include "model/custom_size.h"
#include "resource_library_fixture.h"
#include "settings/resource_strings.h"
#include "settings/units.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kDspUnit = 171;  // qdmDspUnit: 0 millimetres, 1 inches
constexpr WORD kLanguageId = 169;
constexpr WORD kFrench = 6;
constexpr WORD kPostTray1Name = 1494, kPostTray9Name = 1502;
constexpr WORD kCustomMedia1Name = 1553;
constexpr DWORD kSlot0 = kFreeSizeSlotFirstString;

class ValueTextTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Set(kLanguageId, 1);  // us
    ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
    Set(kDspUnit, 0);
  }
  std::u16string Get(DWORD id, DWORD capacity = 260) {
    std::u16string buffer(capacity, u'#');
    ResGetString(context, id, buffer.data(), capacity, TRUE);
    return std::u16string(buffer.c_str());
  }
  void SetText(WORD id, LPCWSTR text) { ItemSetString(context, ItemFindDescriptor(context, id), text); }
  // A length in 1/1200 inch that shows as the given display value.
  LONG Length(LONG display) { return ItemSetDisplayLength(context, 0, display); }
  void SetSlot(int n, const char *name, LONG width, LONG length, SHORT tray = 7, SHORT orientation = 1) {
    FreeSizeRecord &slot = context->work->freeSizes[n];
    std::memset(slot.userName, 0, sizeof slot.userName);
    std::strncpy(slot.userName, name, sizeof slot.userName);
    slot.width = width;
    slot.length = length;
    slot.tray = tray;
    slot.orientation = orientation;
  }
};

TEST_F(ValueTextTest, TrayLabelsTakeTheUsersTrayName) {
  SetText(kPostTray1Name, u"Letterhead");
  SetText(kPostTray9Name, u"Blue");
  EXPECT_EQ(Get(29), u"Tray 1:Letterhead");
  EXPECT_EQ(Get(813), u"Inserter Tray 1:Letterhead");
  EXPECT_EQ(Get(50017), u"Post-Processing Tray 1:Letterhead");
  EXPECT_EQ(Get(37), u"Tray 9:Blue");
  EXPECT_EQ(Get(30), u"Tray 2:");  // no name given
  // The caller's capacity holds: the name is cut, and without room for it
  // the colon is left off too.
  EXPECT_EQ(Get(29, 10), u"Tray 1:Le");
  EXPECT_EQ(Get(29, 8), u"Tray 1:");
  EXPECT_EQ(Get(29, 7), u"Tray 1");
}

TEST_F(ValueTextTest, FreeSizeSlotShowsItsNameAndSize) {
  SetSlot(0, "Poster", Length(4200), Length(5940));
  EXPECT_EQ(Get(kSlot0), u"Poster(420.0 x 594.0mm)");
  SetSlot(9, "Card", Length(1000), Length(1485));
  EXPECT_EQ(Get(kSlot0 + 9), u"Card(100.0 x 148.5mm)");
  Set(kDspUnit, 1);
  SetSlot(0, "Tabloid", Length(1100), Length(1700));
  EXPECT_EQ(Get(kSlot0), u"Tabloid(11.00 x 17.00inch)");
  // Cut to the caller's buffer.
  EXPECT_EQ(Get(kSlot0, 12), u"Tabloid(11.");
  // Fractions keep their leading zeros.
  SetSlot(0, "Slip", Length(805), Length(1207));
  EXPECT_EQ(Get(kSlot0), u"Slip(8.05 x 12.07inch)");
}

TEST_F(ValueTextTest, TheNoPresetTextIsNotTheLastSlotsSize) {
  // String 118 is the preset lists' "None"; the tenth slot has its own
  // string, so neither borrows the other's text.
  SetSlot(9, "Card", Length(1000), Length(1485));
  EXPECT_EQ(Get(118), u"None");
  EXPECT_EQ(Get(kSlot0 + 9), u"Card(100.0 x 148.5mm)");
  std::u16string plain(64, u'#');
  ResGetString(context, kSlot0 + 9, plain.data(), 64, FALSE);
  EXPECT_EQ(std::u16string(plain.c_str()), u"User Paper Size 10");
}

TEST_F(ValueTextTest, CommaLanguagesChangeOnlyThePointsOfTheSize) {
  Set(kLanguageId, kFrench);
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"fr", "153\tmm\n"));
  SetSlot(0, "No.5 Poster", Length(4200), Length(5940));
  EXPECT_EQ(Get(kSlot0), u"No.5 Poster(420,0 x 594,0mm)");
}

TEST_F(ValueTextTest, SlotNamesAreWidenedFromTheAnsiCodePage) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  SetSlot(0, "\x83\x7C\x83\x58\x83\x5E\x81\x5B", Length(4200), Length(5940));
  EXPECT_EQ(Get(kSlot0), u"\u30DD\u30B9\u30BF\u30FC(420.0 x 594.0mm)");
  // A name that fills all 64 bytes of its field has no terminator there.
  std::string full(64, 'N');
  SetSlot(0, "", Length(4200), Length(5940));
  std::memcpy(context->work->freeSizes[0].userName, full.data(), 64);
  EXPECT_EQ(Get(kSlot0), std::u16string(64, u'N') + u"(420.0 x 594.0mm)");
}

TEST_F(ValueTextTest, FreeSizeSlotIsKeptInsideTheLimitsOfItsTray) {
  // Tray 1, portrait: at most 297.0 mm wide, at least 210.0 mm long.
  SetSlot(2, "Banner", Length(4200), Length(1000), 1, 1);
  LONG high = 0, low = 0;
  ASSERT_TRUE(CustomSizeGetLimits(context, 1, 1, &high, nullptr, 0));
  ASSERT_TRUE(CustomSizeGetLimits(context, 1, 1, nullptr, &low, 1));
  EXPECT_EQ(ItemGetDisplayLength(context, 0, high), 2970);
  EXPECT_EQ(ItemGetDisplayLength(context, 0, low), 2100);
  EXPECT_EQ(Get(kSlot0 + 2), u"Banner(297.0 x 210.0mm)");
}

TEST_F(ValueTextTest, CustomSizesOfTheInputAndPrintPaper) {
  ItemSetByOptionId(context, 340, DWORD(Length(1000)));
  ItemSetByOptionId(context, 341, DWORD(Length(1480)));
  ItemSetByOptionId(context, 344, DWORD(Length(2100)));
  ItemSetByOptionId(context, 345, DWORD(Length(2970)));
  EXPECT_EQ(Get(752), u"Custom Size(100.0 x 148.0mm)");
  EXPECT_EQ(Get(13379), u"Custom Size(100.0 x 148.0mm)");
  EXPECT_EQ(Get(753), u"Custom Output Size(210.0 x 297.0mm)");
  EXPECT_EQ(Get(13383), u"Custom Output Size(210.0 x 297.0mm)");
}

TEST_F(ValueTextTest, BothUnitStringsNameTheCurrentUnit) {
  EXPECT_EQ(Get(153), u"mm");
  EXPECT_EQ(Get(154), u"mm");
  Set(kDspUnit, 1);
  EXPECT_EQ(Get(153), u"inch");
  EXPECT_EQ(Get(154), u"inch");
  EXPECT_EQ(Get(154, 3), u"in");
}

TEST_F(ValueTextTest, RangeOutsideTheFreeSizePagesIsZero) {
  for (ULONG_PTR page : {0u, 1002u}) {
    context->activePageId = page;
    Set(kDspUnit, 0);
    EXPECT_EQ(Get(13273), u"Length (0 - 0 mm)");
    EXPECT_EQ(Get(13275), u"Width (0 - 0 mm)");
    Set(kDspUnit, 1);
    EXPECT_EQ(Get(13274), u"Length (0.00 - 0.00 inch)");
    EXPECT_EQ(Get(13276), u"Width (0.00 - 0.00 inch)");
  }
}

TEST_F(ValueTextTest, RangeOfTheFreeSizeDialogsTray) {
  context->activePageId = 1017;
  Set(938, 1);  // tray 1
  Set(939, 1);  // portrait
  // Whole millimetres show without their decimal.
  EXPECT_EQ(Get(13273), u"Length (210 - 432 mm)");
  EXPECT_EQ(Get(13275), u"Width (182 - 297 mm)");
  Set(kDspUnit, 1);
  EXPECT_EQ(Get(13276), u"Width (7.17 - 11.69 inch)");
  Set(938, 4);  // bypass tray, landscape
  Set(939, 2);
  Set(kDspUnit, 0);
  EXPECT_EQ(Get(13273), u"Length (148 - 305 mm)");
  Set(939, 1);  // portrait
  EXPECT_EQ(Get(13273), u"Length (148 - 600 mm)");
}

TEST_F(ValueTextTest, RangeOfTheInputDialogFollowsTheSizeBeingEdited) {
  context->activePageId = 1041;
  Set(342, 1), Set(343, 1);  // input size: tray 1 portrait
  Set(346, 4), Set(347, 2);  // print size: bypass landscape
  Set(1048, 1);
  EXPECT_EQ(Get(13273), u"Length (210 - 432 mm)");
  Set(1048, 0);
  EXPECT_EQ(Get(13273), u"Length (148 - 305 mm)");
  Set(kLanguageId, kFrench);
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"fr"));
  context->activePageId = 1017;
  Set(938, 1), Set(939, 1);
  EXPECT_EQ(Get(13275), u"Width (182 - 297 mm)");
  Set(kDspUnit, 1);
  EXPECT_EQ(Get(13276), u"Width (7,17 - 11,69 inch)");
}

TEST_F(ValueTextTest, CustomMediaNamesKeepTheirTextInThisBuild) {
  // The custom-media feature is off: the loaded name stays.
  SetText(kCustomMedia1Name, u"Glossy");
  EXPECT_EQ(Get(13708), u"Custom Paper Type 1");
}

class ProfileTextTest : public cmmtest::CmmTest {};

TEST_F(ProfileTextTest, ProfileNamesComeFromTheHookModules) {
  ASSERT_TRUE(restest::InstallResourceLibrary(context, language));
  ThreeEntries();
  char16_t buffer[260];
  // Without the profile dialog the module answers but writes nothing.
  ResGetString(context, 566, buffer, 260, TRUE);
  EXPECT_EQ(std::u16string(buffer), u"Color Profile 2");
  InstallDialogs();
  ResGetString(context, 566, buffer, 260, TRUE);
  EXPECT_EQ(std::u16string(buffer), u"Soft");
  ResGetString(context, 565, buffer, 4, TRUE);
  EXPECT_EQ(std::u16string(buffer), u"Viv");
  ResGetString(context, 566, buffer, 260, FALSE);
  EXPECT_EQ(std::u16string(buffer), u"Color Profile 2");
}

}  // namespace
