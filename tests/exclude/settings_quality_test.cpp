// Colour and quality settings: the adjustable values written to the item
// the adjustment mode aims at and read back with their companions, the
// resolution codes, and the refusals that leave the settings untouched.
#include "settings_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kAdjustMode = 128, kAdjustObject = 129, kBrightness = 138, kResolution = 38;
constexpr WORD kUseUserMacro = 176, kUserPrintMacro = 179;
constexpr WORD kBrightnessText = 990, kBrightnessLine = 991, kBrightnessImage = 992;

SHORT Half(const std::vector<BYTE> &bytes, DWORD offset) {
  SHORT value = 0;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

std::vector<BYTE> QualityStructure(SHORT value) {
  std::vector<BYTE> bytes(32, 0);
  const DWORD version = 1;
  std::memcpy(bytes.data(), &version, 4);
  std::memcpy(bytes.data() + 8, &value, 2);
  return bytes;
}

class QualitySettingsTest : public ApiSettingsTest {
 protected:
  // The model's custom quality is on: the quality settings take effect
  // only with the user macro selected.
  void SetUp() override {
    ApiSettingsTest::SetUp();
    ItemSetValue(Ctx(), kUseUserMacro, 1);
    ItemSetValue(Ctx(), kUserPrintMacro, 160);
    StoreAreas();
  }
  void Aim(DWORD mode, DWORD object) {
    ItemSetValue(Ctx(), kAdjustMode, mode);
    ItemSetValue(Ctx(), kAdjustObject, object);
    StoreAreas();
  }
};

TEST_F(QualitySettingsTest, BrightnessGoesToTheTargetAndComesBackWithItsCompanions) {
  struct Case {
    const char *what;
    DWORD mode, object;
    SHORT value;
    LONG result;
    SHORT item, text, line, image;  // read back at offsets 8, 10, 12, 14
  };
  const Case cases[] = {
      {"the item itself", 0, 2, -5, 0, -5, 0, 0, 0},
      {"image objects", 1, 2, 10, 0, 0, 0, 0, 10},
      {"text objects", 1, 0, 7, 0, 0, 7, 0, 0},
      {"line art", 1, 1, -50, 0, 0, 0, -50, 0},
      {"out of range, nothing written", 1, 2, 51, -1, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (WORD item : {kBrightness, kBrightnessText, kBrightnessLine, kBrightnessImage}) ItemSetValue(Ctx(), item, 0);
    Aim(c.mode, c.object);
    std::vector<BYTE> in = QualityStructure(c.value);
    EXPECT_EQ(Set(40, in), c.result) << "error " << VORNDrvGetLastError(handle_);
    std::vector<BYTE> out(32, 0);
    EXPECT_EQ(Get(40, out, 1), 32);
    EXPECT_EQ(Half(out, 8), c.item);
    EXPECT_EQ(Half(out, 10), c.text);
    EXPECT_EQ(Half(out, 12), c.line);
    EXPECT_EQ(Half(out, 14), c.image);
  }
}

TEST_F(QualitySettingsTest, ResolutionCodesInTheListForm) {
  struct Case {
    DWORD code;
    LONG result;
    DWORD error;
    DWORD dpi;   // qdmDstResolutionW afterwards
    DWORD read;  // the code a get answers
  };
  const Case cases[] = {
      {1, 0, 99, 300, 1},
      {4, 0, 99, 1200, 4},
      {0x10001, 0, 99, 300, 1},  // only the low 16 bits name the code
      {99, -1, 100, 300, 1},     // no row: refused, nothing changed
      {5, -1, 7, 300, 1},        // 2400 dpi is not offered
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<BYTE> in = Structure(1, {{4, c.code}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(34, in), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(DWORD(ItemGetValue(Ctx(), kResolution)), c.dpi);
    std::vector<BYTE> out = Structure(1, {});
    EXPECT_EQ(Get(34, out, 1), 32);
    EXPECT_EQ(At(out, 4), c.read);
  }
}

TEST_F(QualitySettingsTest, NoPlaneAtAllIsRefusedBeforeAnyItemIsAsked) {
  std::vector<BYTE> none = Structure(1, {});
  EXPECT_EQ(ApiSetPlanes(Ctx(), 35, none.data(), nullptr, 0), 0);
  // The model printer offers no plane choice: the interface refuses it.
  std::vector<BYTE> cyan = Structure(1, {{4, 1}, {8, 1}, {12, 1}, {16, 1}});
  EXPECT_EQ(Set(35, cyan), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 2);
}

}  // namespace
}  // namespace vorntest
