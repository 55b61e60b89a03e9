// The machine's font families: the catalogue beside the machine profile and
// their enumeration on a device context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/fonts.h"
#include "plat/gdi.h"
#include "plat/window.h"

namespace vorntest {
namespace {

// Filled by Collect during one enumeration; faces and types grow together, so an index names the
// same family in both.
struct Seen {
  std::vector<std::u16string> faces;
  std::vector<DWORD> types;
  int stopAfter = 0;  // answer 0 for this family (1-based), 0: never
};

// Enumeration callback; data carries the address of the caller's Seen. The enumeration returns the
// callback's last answer, so the unusual 7 shows that a result came from here, apart from the 1
// for no match and the 0 for a stop or a null DC.
int Collect(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD type, LONG_PTR data) {
  auto *seen = reinterpret_cast<Seen *>(data);
  EXPECT_EQ(font->lfCharSet, metrics->tmCharSet);
  seen->faces.emplace_back(font->lfFaceName);
  seen->types.push_back(type);
  return int(seen->faces.size()) == seen->stopAfter ? 0 : 7;
}

class FontFamiliesTest : public MachineTest {
 protected:
  // The machine fixture is set up first and torn down last, so the DC lives wholly within it.
  void SetUp() override {
    MachineTest::SetUp();
    dc_ = GetDC(GetDesktopWindow());
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    ReleaseDC(GetDesktopWindow(), dc_);
    MachineTest::TearDown();
  }
  HDC dc_ = nullptr;
};

TEST_F(FontFamiliesTest, StandardSetHasTrueTypeRasterAndVerticalFaces) {
  Seen seen;
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LONG_PTR>(&seen)), 7);
  ASSERT_EQ(seen.faces.size(), plat::MachineFontsGet().size());
  bool raster = false, vertical = false, trueType = false;
  for (size_t i = 0; i < seen.faces.size(); ++i) {
    raster |= seen.types[i] == RASTER_FONTTYPE;
    trueType |= seen.types[i] == TRUETYPE_FONTTYPE;
    // Windows marks the vertical variant of a face with a leading @.
    vertical |= seen.faces[i][0] == u'@';
  }
  EXPECT_TRUE(raster && vertical && trueType);
}

TEST_F(FontFamiliesTest, EditedCatalogueFilterStopAndLongFaces) {
  // The face name field holds 32 units with its terminator, so of these 40 letters 31 remain.
  const std::u16string longFace(40, u'L');
  ASSERT_TRUE(plat::MachineFontsSave({{u"Vorn Sans", TRUETYPE_FONTTYPE, 0, 0x22},
                                      {u"Vorn Bitmap", RASTER_FONTTYPE, 2, 0x31},
                                      {longFace, TRUETYPE_FONTTYPE, 0, 0}}));
  ASSERT_EQ(plat::MachineFontsGet().size(), 3u);
  EXPECT_EQ(plat::MachineFontsGet()[1].charSet, 2);
  EXPECT_EQ(plat::MachineFontsGet()[1].pitchAndFamily, 0x31);

  Seen all;
  EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LONG_PTR>(&all));
  ASSERT_EQ(all.faces.size(), 3u);
  EXPECT_EQ(all.faces[2], std::u16string(31, u'L'));  // cut to the face name's field

  Seen one;
  // The filter ignores case, and the face is reported in the catalogue's spelling.
  EXPECT_EQ(EnumFontFamiliesW(dc_, u"vorn BITMAP", Collect, reinterpret_cast<LONG_PTR>(&one)), 7);
  ASSERT_EQ(one.faces, std::vector<std::u16string>{u"Vorn Bitmap"});
  EXPECT_EQ(one.types[0], RASTER_FONTTYPE);

  Seen stopped;
  // After the first family size() is 1 and equals stopAfter, so Collect answers 0 and the other
  // two families are not visited.
  stopped.stopAfter = 1;
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LONG_PTR>(&stopped)), 0);
  EXPECT_EQ(stopped.faces.size(), 1u);

  Seen none;
  EXPECT_EQ(EnumFontFamiliesW(dc_, u"Missing", Collect, reinterpret_cast<LONG_PTR>(&none)), 1);
  EXPECT_TRUE(none.faces.empty());
  EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr, Collect, reinterpret_cast<LONG_PTR>(&none)), 0);
  EXPECT_TRUE(none.faces.empty());
}

}  // namespace
}  // namespace vorntest
