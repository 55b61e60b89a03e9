// Paper, output paper and margin cases of the setting interface: custom
// sizes inside and beyond the devmode's 16-bit fields, an output size a
// version-1 structure cannot describe, and the binding and shift margins.
#include <algorithm>

#include "data/model_constants.h"
#include "settings_fixture.h"

namespace vorntest {
namespace {

DEVMODEW *Dm(DriverContext *context) { return reinterpret_cast<DEVMODEW *>(context->settings); }

TEST_F(ApiSettingsTest, CustomPaperInsideAndBeyondTheShortFields) {
  UseVariant("wide_custom_size", "Wide");
  // The range the capabilities report comes from the model's constants,
  // which every context copies: this handle's copy gets the data file's
  // longest custom length.
  Ctx()->constants->slot[kMcUserPaperMaxLength].value = 160000;
  struct Case {
    DWORD width, length;
    DWORD beyond;               // qdmFuncSelectFreeShortOver
    SHORT dmWidth, dmLength;    // the devmode's fields
    DWORD fields;               // dmFields & 0xE
  };
  const Case cases[] = {
      {2100, 2970, 0, 2100, 2970, 0xC},
      {2100, 33000, 1, 0, 0, 0x2},
      {2100, 32760, 0, 2100, 32760, 0xC},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<BYTE> s = Structure(2, {{4, 256}, {8, c.width}, {12, c.length}, {16, 1}});
    BYTE map[64] = {};
    ASSERT_EQ(Set(7, s, map), 0) << VORNDrvGetLastError(handle_);
    EXPECT_EQ(ItemGetValue(Ctx(), 85), c.beyond);
    EXPECT_EQ(Dm(Ctx())->dmPaperWidth, c.dmWidth);
    EXPECT_EQ(Dm(Ctx())->dmPaperLength, c.dmLength);
    EXPECT_EQ(Dm(Ctx())->dmFields & 0xE, c.fields);
    // The items keep the size in 1/1200 inch: 33000 tenths are 155906 dots.
    EXPECT_EQ(LONG(ItemGetValue(Ctx(), 341)), ApiTenthsToInternal(LONG(c.length)));
    std::vector<BYTE> out = Structure(2, {});
    ASSERT_EQ(Get(7, out, 2), 32);
    EXPECT_EQ(At(out, 4), 256u);
    EXPECT_EQ(At(out, 8), c.width);
    EXPECT_EQ(At(out, 12), c.length);
    EXPECT_EQ(At(out, 16), 1u);
  }
  // Beyond the range the capability reports: refused, nothing changed.
  std::vector<BYTE> s = Structure(2, {{4, 256}, {8, 2100}, {12, 34000}, {16, 1}});
  const std::vector<BYTE> before = Buffer();
  EXPECT_EQ(Set(7, s), -1);
  EXPECT_TRUE(Buffer() == before);
}

TEST_F(ApiSettingsTest, CustomPaperBeyondTheRangeOfTheShippedModel) {
  // The shipped model's custom lengths end at 6000 tenths.
  std::vector<BYTE> s = Structure(1, {{4, 256}, {8, 2100}, {12, 6001}});
  EXPECT_EQ(Set(7, s), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
}

TEST_F(ApiSettingsTest, CustomOutputSizeNeedsAStructureThatCarriesIt) {
  std::vector<BYTE> s = Structure(3, {{4, 448}, {8, 1000}, {12, 1500}, {16, 1}});
  ASSERT_EQ(Set(8, s), 0);
  struct Case {
    DWORD version;
    LONG result;
    DWORD error;
  };
  const Case cases[] = {{1, -1, 6}, {0, -1, 6}, {2, 32, 99}, {3, 32, 99}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    ApiSetLastError(handle_, 99);
    std::vector<BYTE> out = Structure(c.version, {});
    EXPECT_EQ(Get(8, out, c.version), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    if (c.result > 0) { EXPECT_EQ(At(out, 8), 1000u); }
    if (c.result > 0) { EXPECT_EQ(At(out, 12), 1500u); }
  }
  // A version-1 structure cannot ask for it either.
  std::vector<BYTE> one = Structure(1, {{4, 448}});
  EXPECT_EQ(Set(8, one), -1);
}

TEST_F(ApiSettingsTest, BindingMarginsSwitchTheImageShiftOn) {
  // The interface speaks tenths of a millimetre even to a user who sees
  // inches.
  ItemSetValue(Ctx(), 171, 1);  // qdmDspUnit
  StoreAreas();
  // Duplex with binding margins switches the image shift on.
  std::vector<BYTE> duplex = Structure(1, {{4, 1}, {8, 50}, {12, 0}, {28, 1}});
  ASSERT_EQ(Set(15, duplex), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), 67), 1u);
  EXPECT_EQ(LONG(ItemGetValue(Ctx(), 98)), ApiTenthsToInternal(50));
  std::vector<BYTE> out = Structure(1, {});
  ASSERT_EQ(Get(15, out, 1), 32);
  EXPECT_EQ(At(out, 8), 50u);
  EXPECT_EQ(At(out, 12), 0u);
  // The image shift on its own: set whatever offset 28 says.
  std::vector<BYTE> shift = Structure(1, {{4, 1}, {8, 30}, {12, 20}, {28, 0}});
  ASSERT_EQ(Set(18, shift), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), 67), 1u);
  EXPECT_EQ(LONG(ItemGetValue(Ctx(), 96)), ApiTenthsToInternal(30));
  std::vector<BYTE> read = Structure(1, {});
  ASSERT_EQ(Get(18, read, 1), 32);
  EXPECT_EQ(At(read, 8), 30u);
  EXPECT_EQ(At(read, 12), 20u);
}

// A set of N-up or duplex that leaves the image shift switched off, by a
// rule of the model rather than by the caller, takes every shift and
// margin item back to its resting value.
TEST_F(ApiSettingsTest, SettingThatEndsTheImageShiftResetsTheMargins) {
  UseVariant("nup_ends_margins", "Margins");
  const ULONG_PTR direction = ItemGetValue(Ctx(), 95);  // qdmShiftDir as the data file gives it
  std::vector<BYTE> shift = Structure(1, {{4, 1}, {8, 30}, {12, 20}, {28, 0}});
  ASSERT_EQ(Set(18, shift), 0) << VORNDrvGetLastError(handle_);
  ASSERT_EQ(ItemGetValue(Ctx(), 67), 1u);
  ASSERT_NE(ItemGetValue(Ctx(), 96), 0u);
  ItemSetValue(Ctx(), 95, direction == 1 ? 2 : 1);
  StoreAreas();
  std::vector<BYTE> nup = Structure(2, {{4, 2}, {8, 1}, {28, 1}});
  ASSERT_EQ(Set(14, nup), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), 67), 0u);
  EXPECT_EQ(ItemGetValue(Ctx(), 95), direction);
  for (WORD item : {96, 97, 98, 99, 100, 101, 102, 537, 81, 82, 691, 692})
    EXPECT_EQ(ItemGetValue(Ctx(), item), 0u) << item;
}

// A request the model replaces marks the setting that was set: the N-up
// order asked for is not the one the driver keeps.
TEST_F(ApiSettingsTest, AReplacedNupOrderMarksItsSetting) {
  UseVariant("nup_replaced", "Replaced");
  struct Case {
    DWORD type;
    DWORD kept;
    bool marked;
  } cases[] = {{3, 1, true}, {2, 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<BYTE> nup = Structure(2, {{4, c.type}, {8, 1}, {28, 1}});
    BYTE map[64] = {};
    ASSERT_EQ(Set(14, nup, map), 0) << VORNDrvGetLastError(handle_);
    EXPECT_EQ(ItemGetValue(Ctx(), 92), c.kept);
    const std::vector<DWORD> marked = Marked(map);
    EXPECT_EQ(std::count(marked.begin(), marked.end(), 14u), c.marked ? 1 : 0);
  }
}

}  // namespace
}  // namespace vorntest
