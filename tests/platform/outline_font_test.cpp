// Outline fonts: faces found by name among the installed base-35 faces,
// glyph bitmaps placed as the faces' metric files say, transforms, and
// outlines (quadratic curves raised to cubic ones exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "plat/outline_font.h"

namespace {

using plat::OutlineLook;

// Drives the outline font calls end to end: a name is resolved to a font file, the file is opened
// as a face, a character is turned into a glyph index, and the glyph is rendered to a one-bit
// bitmap or returned as a path. Most tests are tables of cases whose expected numbers are font
// units scaled by the em. The fonts are read from the host, so the installed faces are part of the
// expected results. Bitmaps and paths share one coordinate rule: the origin is on the baseline and
// y grows downwards.
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Dropping folder and extension lets the expected names hold whichever folder or file format the
// lookup picks.
std::string Stem(const std::string &path) { return std::filesystem::path(path).stem().string(); }

// Owns one opened face and closes it at the end of the scope. It must not be copied, since both
// copies would close the same pointer; Named can still return one because C++17 builds the
// returned object in place.
struct Face {
  plat::OutlineFace *face = nullptr;
  explicit Face(const std::string &path) {
    std::string why;
    face = plat::OutlineOpenFile(path, &why);
    // gtest's fatal assertions cannot be used in a constructor, so a failed open is recorded and
    // the test runs on with a null face.
    EXPECT_NE(face, nullptr) << why;
  }
  ~Face() { plat::OutlineClose(face); }
};

// The substituted flag is not asked for, so a name that is not installed would not fail here but
// open the fallback face, and show up later as wrong metrics.
Face Named(const std::string &name) { return Face(plat::OutlineFindFace(name, false, false, OutlineLook::Sans)); }

// Rows are stride bytes apart and the leftmost pixel is the highest bit. With stride 3, pixel (10,
// 2) is in byte 2*3+1 = 7, shifted right by 7-2 = 5. There is no bounds check, so x and y must lie
// inside the bitmap.
bool Ink(const plat::OutlineBitmap &b, int x, int y) {
  return (b.bits[size_t(y) * size_t(b.stride) + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

TEST(OutlineFontTest, FacesAreFoundByNameFamilyAndLook) {
  struct Case {
    const char *name;
    bool bold, italic;
    // In the rows that expect no substitution this look differs from the face expected, so a
    // lookup that merely fell back would give another file and fail.
    OutlineLook fallback;
    const char *stem;
    // A known alias such as Arial does not count as a substitution; a name that matches nothing,
    // or an empty one, does.
    bool substituted;
  } cases[] = {
      {"NimbusRoman-Regular", false, false, OutlineLook::Sans, "NimbusRoman-Regular", false},
      {"NimbusSans-Bold", false, true, OutlineLook::Serif, "NimbusSans-Bold", false},  // a file's stem: as it stands
      {"Nimbus Roman", true, false, OutlineLook::Sans, "NimbusRoman-Bold", false},
      {"nimbussans", true, true, OutlineLook::Serif, "NimbusSans-BoldItalic", false},
      {"NimbusSansNarrow", false, true, OutlineLook::Serif, "NimbusSansNarrow-Oblique", false},
      {"C059", true, true, OutlineLook::Sans, "C059-BdIta", false},
      {"C059", false, false, OutlineLook::Sans, "C059-Roman", false},
      {"Z003", false, false, OutlineLook::Sans, "Z003-MediumItalic", false},
      {"StandardSymbolsPS", true, false, OutlineLook::Sans, "StandardSymbolsPS", false},
      {"Arial", true, false, OutlineLook::Serif, "NimbusSans-Bold", false},
      {"\xE6\x98\x8E\xE6\x9C\x9D", false, false, OutlineLook::Sans, "NimbusRoman-Regular", false},
      {"@\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8", false, false, OutlineLook::Serif,
       "NimbusSans-Regular", false},
      {"serif", false, true, OutlineLook::Sans, "NimbusRoman-Italic", false},
      {"mono", false, false, OutlineLook::Sans, "NimbusMonoPS-Regular", false},
      {"No Such Face", false, false, OutlineLook::Serif, "NimbusRoman-Regular", true},
      {"", true, false, OutlineLook::Mono, "NimbusMonoPS-Bold", true},
  };
  for (const Case &c : cases) {
    // Starts as the opposite of the expected value, so a lookup that never sets the flag fails.
    bool substituted = !c.substituted;
    const std::string path = plat::OutlineFindFace(c.name, c.bold, c.italic, c.fallback, &substituted);
    EXPECT_EQ(Stem(path), c.stem) << c.name;
    EXPECT_EQ(substituted, c.substituted) << c.name;
  }
}

TEST(OutlineFontTest, AFolderPrefersType1FilesAndAnEmptyOneFindsNothing) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "outline_font_folder";
  // Clears what an interrupted earlier run may have left, as a stray file would change what the
  // lookup finds.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "empty");
  // The files hold a single letter and no font data, so the results below can rest only on names
  // and extensions.
  for (const char *file : {"Face-Regular.otf", "Face-Regular.t1", "Face-Bold.ttf", "notes.txt"})
    std::ofstream(dir / file) << "x";
  const std::vector<std::string> folders = {dir.string()};
  EXPECT_EQ(std::filesystem::path(plat::OutlineFindFace("Face", false, false, OutlineLook::Sans, nullptr, folders))
                .filename(),
            "Face-Regular.t1");
  EXPECT_EQ(std::filesystem::path(plat::OutlineFindFace("face", true, false, OutlineLook::Sans, nullptr, folders))
                .filename(),
            "Face-Bold.ttf");
  // The stem matches but the extension is not a font's. The empty result also shows that a given
  // folder list replaces the installed folders, where the fallback look would have found a face.
  EXPECT_EQ(plat::OutlineFindFace("notes", false, false, OutlineLook::Sans, nullptr, folders), "");
  bool substituted = false;
  EXPECT_EQ(plat::OutlineFindFace("Face", false, false, OutlineLook::Sans, &substituted, {(dir / "empty").string()}),
            "");
  EXPECT_TRUE(substituted);
  std::filesystem::remove_all(dir);
}

TEST(OutlineFontTest, FaceInfoAndCharacters) {
  struct Case {
    const char *name;
    const char *family, *postscript;
    bool fixed, bold, italic;
  } cases[] = {
      {"NimbusRoman-Regular", "Nimbus Roman", "NimbusRoman-Regular", false, false, false},
      {"NimbusSans-BoldItalic", "Nimbus Sans", "NimbusSans-BoldItalic", false, true, true},
      {"NimbusMonoPS-Regular", "Nimbus Mono PS", "NimbusMonoPS-Regular", true, false, false},
  };
  for (const Case &c : cases) {
    Face f = Named(c.name);
    // Taken by value, so the fields are compared without further calls on the face.
    const plat::OutlineFaceInfo info = plat::OutlineInfo(f.face);
    EXPECT_EQ(info.family, c.family) << c.name;
    EXPECT_EQ(info.postscriptName, c.postscript) << c.name;
    EXPECT_EQ(info.unitsPerEm, 1000) << c.name;
    EXPECT_GT(info.ascender, 0) << c.name;
    EXPECT_LT(info.descender, 0) << c.name;
    EXPECT_EQ(info.fixedPitch, c.fixed) << c.name;
    EXPECT_EQ(info.bold, c.bold) << c.name;
    EXPECT_EQ(info.italic, c.italic) << c.name;
    EXPECT_NE(plat::OutlineGlyphIndex(f.face, U'A'), 0u) << c.name;
    EXPECT_EQ(plat::OutlineGlyphIndex(f.face, U'\u4E00'), 0u) << c.name << ": no such glyph";
  }
  std::string why;
  // A metrics file lies beside the fonts but holds no outlines, so opening must fail with a
  // reason; the next call shows that the reason may be left out.
  EXPECT_EQ(plat::OutlineOpenFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.afm", &why), nullptr);
  EXPECT_NE(why.find("not a scalable font file"), std::string::npos) << why;
  EXPECT_EQ(plat::OutlineOpenFile("/nonexistent/face.t1"), nullptr);
  EXPECT_EQ(plat::OutlineInfo(nullptr).unitsPerEm, 0);
}

// Boxes and advances of the faces' metric files, at an em of 200 pixels.
TEST(OutlineFontTest, BitmapsSitWhereTheMetricsSay) {
  struct Case {
    const char *face;
    char32_t c;
    int wx, llx, lly, urx, ury;  // thousandths of the em, y up
  } cases[] = {
      {"NimbusSans-Bold", U'I', 278, 63, 0, 213, 729},    {"NimbusSans-Bold", U'L', 611, 80, 0, 579, 729},
      {"NimbusSans-Bold", U'.', 278, 64, 0, 214, 146},    {"NimbusSans-Bold", U'g', 611, 41, -218, 533, 549},
      {"NimbusRoman-Regular", U'O', 722, 34, -14, 688, 676},
  };
  constexpr double em = 200;
  for (const Case &c : cases) {
    Face f = Named(c.face);
    plat::OutlineBitmap b;
    ASSERT_TRUE(plat::OutlineRenderGlyph(f.face, plat::OutlineGlyphIndex(f.face, c.c), {em}, &b));
    const auto px = [&](int thousandths) { return thousandths * em / 1000; };
    // The advance keeps its fraction: 56 instead of 55.6 would fail. The box edges below are whole
    // pixels, so they get a wider margin.
    EXPECT_NEAR(b.advanceX, px(c.wx), 0.02) << c.face << " " << char(c.c);
    EXPECT_EQ(b.advanceY, 0) << char(c.c);
    EXPECT_NEAR(b.left, px(c.llx), 1.5) << char(c.c);
    EXPECT_NEAR(b.left + b.width, px(c.urx), 1.5) << char(c.c);
    EXPECT_NEAR(b.top, -px(c.ury), 1.5) << char(c.c) << ": y runs down from the baseline";
    // A descender ends below the baseline and so has a positive bottom: the g's -218 becomes 43.6.
    EXPECT_NEAR(b.top + b.height, -px(c.lly), 1.5) << char(c.c);
    EXPECT_EQ(b.stride, (b.width + 7) / 8);
    ASSERT_EQ(b.bits.size(), size_t(b.stride) * size_t(b.height));
  }
  // The L's foot runs the whole width at the bottom, its stem alone on top.
  Face sans = Named("NimbusSans-Bold");
  plat::OutlineBitmap l;
  ASSERT_TRUE(plat::OutlineRenderGlyph(sans.face, plat::OutlineGlyphIndex(sans.face, U'L'), {em}, &l));
  EXPECT_TRUE(Ink(l, 0, 0) && Ink(l, 0, l.height - 1) && Ink(l, l.width - 1, l.height - 1));
  // Together with the line above this fixes the orientation, as a flipped or mirrored L would have
  // ink in this corner.
  EXPECT_FALSE(Ink(l, l.width - 1, 0));
  plat::OutlineBitmap space;
  // A glyph without ink still succeeds and moves the pen, by 278 thousandths of 200, or 55.6.
  ASSERT_TRUE(plat::OutlineRenderGlyph(sans.face, plat::OutlineGlyphIndex(sans.face, U' '), {em}, &space));
  EXPECT_EQ(space.width, 0);
  EXPECT_TRUE(space.bits.empty());
  EXPECT_NEAR(space.advanceX, 55.6, 0.02);
}

TEST(OutlineFontTest, TransformsMirrorAndTurnGlyphs) {
  Face f = Named("NimbusSans-Bold");
  const uint32_t glyph = plat::OutlineGlyphIndex(f.face, U'L');
  plat::OutlineBitmap upright, mirrored, turned;
  ASSERT_TRUE(plat::OutlineRenderGlyph(f.face, glyph, {120}, &upright));
  ASSERT_TRUE(plat::OutlineRenderGlyph(f.face, glyph, {120, -1, 0, 0, 1}, &mirrored));
  // After the em come xx, xy, yx, yy, applied with y up: x' = -y and y' = x, so the stem's top
  // goes left and the foot's end goes up.
  ASSERT_TRUE(plat::OutlineRenderGlyph(f.face, glyph, {120, 0, -1, 1, 0}, &turned));  // a quarter turn anticlockwise
  // Mirroring about x = 0 swaps the edges: a box from 9 to 70 becomes one from -70 to -9.
  EXPECT_EQ(mirrored.left, -(upright.left + upright.width));
  EXPECT_EQ(mirrored.top, upright.top);
  EXPECT_NEAR(mirrored.advanceX, -upright.advanceX, 0.02);
  ASSERT_EQ(mirrored.width, upright.width);
  ASSERT_EQ(mirrored.height, upright.height);
  // Each pixel is compared with the one in the opposite column. The limit allows one differing
  // pixel per row on average, as edges may round differently on the two sides.
  int differ = 0;
  for (int y = 0; y < upright.height; ++y)
    for (int x = 0; x < upright.width; ++x) differ += Ink(upright, x, y) != Ink(mirrored, upright.width - 1 - x, y);
  EXPECT_LE(differ, upright.height) << "mirror images but for edge pixels";
  // Turned: the stem lies along the baseline, the pen moves up the page.
  EXPECT_NEAR(turned.width, upright.height, 1);
  EXPECT_NEAR(turned.height, upright.width, 1);
  EXPECT_NEAR(turned.advanceX, 0, 0.02);
  EXPECT_NEAR(turned.advanceY, -upright.advanceX, 0.02);
  EXPECT_TRUE(Ink(turned, turned.width - 1, turned.height - 1)) << "the stem's foot";
  EXPECT_FALSE(Ink(turned, 0, 0));
}

TEST(OutlineFontTest, RefusedPlacementsAndGlyphs) {
  Face f = Named("NimbusRoman-Regular");
  const uint32_t a = plat::OutlineGlyphIndex(f.face, U'A');
  // Each row breaks one limit. In the bitmap row, 16000 times a vertical factor of 100 gives 1.6
  // million pixels per em of height, so 40 columns that tall already make 64 million.
  struct Case {
    const char *why;
    uint32_t glyph;
    plat::OutlinePlacement placement;
  } cases[] = {
      {"no em", a, {0}},
      {"a negative em", a, {-10}},
      {"an em past the largest", a, {plat::kOutlineMaxEm + 1}},
      {"not a number", a, {std::nan("")}},
      {"an endless transform", a, {10, INFINITY, 0, 0, 1}},
      {"a transform past 16.16", a, {10, 1e6, 0, 0, 1}},
      {"a bitmap past 64 million pixels", a, {16000, 1, 0, 0, 100}},
      {"no such glyph", 1000000, {10}},
  };
  for (const Case &c : cases) {
    plat::OutlineBitmap b;
    // A leftover value, so the check after the call proves that a refusal also resets the caller's
    // bitmap.
    b.width = 5;
    EXPECT_FALSE(plat::OutlineRenderGlyph(f.face, c.glyph, c.placement, &b)) << c.why;
    EXPECT_EQ(b.width, 0) << c.why;
    plat::OutlinePath p;
    // That limit concerns pixels, which a path does not have, so the row is left out of the path
    // check.
    if (std::string(c.why) != "a bitmap past 64 million pixels") {
      EXPECT_FALSE(plat::OutlineGlyphPath(f.face, c.glyph, c.placement, &p)) << c.why;
    }
  }
  plat::OutlineBitmap b;
  EXPECT_FALSE(plat::OutlineRenderGlyph(nullptr, a, {10}, &b));
}

// Checks a path's shape: figures start with a move, counts of points agree.
void ExpectWellFormed(const plat::OutlinePath &p, const char *what) {
  size_t points = 0;
  // A cubic step stores two controls and an end point, the other steps one point, and each point
  // is two doubles. A move, a line and a cubic make 5 points and 10 numbers.
  for (size_t i = 0; i < p.steps.size(); ++i) points += p.steps[i] == plat::OutlineStep::Cubic ? 3 : 1;
  EXPECT_EQ(p.points.size(), 2 * points) << what;
  // Guards the read of the first step; it leaves only this helper, and the calling test goes on.
  ASSERT_FALSE(p.steps.empty()) << what;
  EXPECT_EQ(p.steps[0], plat::OutlineStep::Move) << what;
}

TEST(OutlineFontTest, OutlinesOfCubicAndQuadraticFaces) {
  Face roman = Named("NimbusRoman-Regular");
  plat::OutlinePath l, o;
  // An em of 1000 equals the face's units per em, so the coordinates compare directly with the
  // metric file's numbers.
  ASSERT_TRUE(plat::OutlineGlyphPath(roman.face, plat::OutlineGlyphIndex(roman.face, U'L'), {1000}, &l));
  ExpectWellFormed(l, "L");
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  // Control points are included as well as end points, so this box could be larger than the ink;
  // for this glyph the two agree within a unit.
  for (size_t i = 0; i < l.points.size(); i += 2) {
    minX = std::min(minX, l.points[i]), maxX = std::max(maxX, l.points[i]);
    minY = std::min(minY, l.points[i + 1]), maxY = std::max(maxY, l.points[i + 1]);
  }
  // The metric file's box of L (12 0 598 662), y down.
  EXPECT_NEAR(minX, 12, 1);
  EXPECT_NEAR(maxX, 598, 1);
  EXPECT_NEAR(minY, -662, 1);
  EXPECT_NEAR(maxY, 0, 1);
  EXPECT_NEAR(l.advanceX, 611, 0.1);
  ASSERT_TRUE(plat::OutlineGlyphPath(roman.face, plat::OutlineGlyphIndex(roman.face, U'O'), {1000}, &o));
  ExpectWellFormed(o, "O");
  EXPECT_EQ(std::count(o.steps.begin(), o.steps.end(), plat::OutlineStep::Move), 2) << "outside and inside";
  EXPECT_GT(std::count(o.steps.begin(), o.steps.end(), plat::OutlineStep::Cubic), 4);

  // A quadratic face: each cubic made from a quadratic has controls two
  // thirds of the way to one control point, found again from either end.
  Face dejavu(kDejaVu);
  plat::OutlinePath q;
  ASSERT_TRUE(plat::OutlineGlyphPath(dejavu.face, plat::OutlineGlyphIndex(dejavu.face, U'O'), {2048}, &q));
  ExpectWellFormed(q, "quadratic O");
  size_t at = 0, cubics = 0;
  double x = 0, y = 0;
  for (plat::OutlineStep s : q.steps) {
    if (s == plat::OutlineStep::Cubic) {
      // Two controls and the end point, as x, y pairs; the start is the previous step's end, kept
      // in x and y.
      const double *c = &q.points[at];
      // Multiplying by 1.5 undoes the two thirds. From 0 to 120 with a quadratic control at 90,
      // the cubic controls are 60 and 100; 1.5*60 = 90 and 120 + 1.5*(100-120) = 90.
      const double qx1 = x + 1.5 * (c[0] - x), qy1 = y + 1.5 * (c[1] - y);
      const double qx2 = c[4] + 1.5 * (c[2] - c[4]), qy2 = c[5] + 1.5 * (c[3] - c[5]);
      EXPECT_NEAR(qx1, qx2, 1e-6);
      EXPECT_NEAR(qy1, qy2, 1e-6);
      ++cubics;
    }
    // Moves past this step's numbers first, so that the last pair before the new position is its
    // end point and the next step's start.
    at += s == plat::OutlineStep::Cubic ? 6 : 2;
    x = q.points[at - 2], y = q.points[at - 1];
  }
  // Without this the loop would pass on an outline that has no curves to check.
  EXPECT_GT(cubics, 4u);
}

}  // namespace
