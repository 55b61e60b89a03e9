// The demo document: page 1 in portrait with shapes, pens, a hatch, a
// picture and a line of text; then a device reset to landscape and page 2
// with text in several faces and sizes, a turned line, a clipped drawing
// and a second picture.
#include "demo_document.h"

#include <cmath>

// Supplies a sample document that needs no files on disk: the scene is one string, and
// DemoPictures computes the two pictures it draws. The image lines of the scene and the keys of
// the returned map carry the same file names, so a picture has to be renamed in both. Bands and
// Rings each begin with Header and then append raw samples row by row, as many as the header's
// size promises.
const char kDemoScene[] =
    "# The demo document: two pages.\n"
    "document \"VORN demo document\"\n"
    "page\n"
    "color 30 90 200\n"
    "rect 72 72 200 120\n"
    "fill\n"
    "color 200 40 40\n"
    "moveto 320 72\n"
    "curveto 420 40 520 160 420 200\n"
    "curveto 360 220 300 160 320 72\n"
    "closepath\n"
    "fill winding\n"
    "color 0 0 0\n"
    "linewidth 3\n"
    "dash 12 6\n"
    "moveto 72 240\n"
    "lineto 520 240\n"
    "stroke\n"
    "dash\n"
    "color 20 140 60\n"
    "brush hatch 5\n"
    "rect 72 270 200 100\n"
    "fill\n"
    "brush solid\n"
    "color 240 180 20\n"
    "rect 320 270 200 100\n"
    "fillstroke\n"
    "image 72 400 288 192 vorn-demo-picture.ppm\n"
    "color 0 0 0\n"
    "font NimbusRoman-Regular 14\n"
    "text 72 640 \"The VORN demo document: shapes, pens, a hatch, a picture and this line.\"\n"
    "# The second page on the paper turned: the device is reset between.\n"
    "reset dmOrientation=landscape\n"
    "page\n"
    "color 0 0 0\n"
    "font NimbusSans-Bold 26\n"
    "text 72 80 \"Page two: landscape, after a device reset\"\n"
    "font NimbusRoman-Regular 12\n"
    "text 72 112 \"A roman face at 12 points, as a letter is set.\"\n"
    "font NimbusRoman-Italic 16\n"
    "text 72 140 \"An italic face at 16 points\"\n"
    "font NimbusMonoPS-Regular 10\n"
    "text 72 162 \"A fixed-pitch face at 10 points: 0123456789\"\n"
    "font URWBookman-Light 20\n"
    "text 72 194 \"A book face at 20 points\"\n"
    "color 160 30 30\n"
    "font NimbusSans-Regular 18 angle 30\n"
    "text 90 520 \"A line turned by 30 degrees\"\n"
    "# A hatched star cut by a rectangle, and the rectangle's outline.\n"
    "clip rect 430 240 180 120\n"
    "color 30 90 200\n"
    "brush hatch 3\n"
    "moveto 520 210\n"
    "lineto 560 390\n"
    "lineto 420 280\n"
    "lineto 620 280\n"
    "lineto 480 390\n"
    "closepath\n"
    "fill winding\n"
    "noclip\n"
    "brush solid\n"
    "color 0 0 0\n"
    "linewidth 1\n"
    "rect 430 240 180 120\n"
    "stroke\n"
    "image 640 240 144 144 vorn-demo-rings.pgm\n";

namespace {

// Builds the binary PNM header, with 255 as the highest sample: P6, 96 and 64 give 13 bytes. The
// final newline matters, since the samples start right after it.
std::vector<uint8_t> Header(const char *magic, int width, int height) {
  const std::string text = std::string(magic) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Colour bands over a grey ramp.
std::vector<uint8_t> Bands() {
  constexpr int kWidth = 96, kHeight = 64;
  std::vector<uint8_t> data = Header("P6", kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Dividing by 95 makes the last column reach 255; column 47 gives 126.
      const uint8_t grey = uint8_t(x * 255 / (kWidth - 1));
      // Each band is 16 rows high. Bands 0 to 2 hold red, green or blue at 255 while the others
      // climb to white; band 3 matches none and stays grey.
      const int band = y / (kHeight / 4);
      data.push_back(band == 0 ? 255 : grey);
      data.push_back(band == 1 ? 255 : grey);
      data.push_back(band == 2 ? 255 : grey);
    }
  }
  return data;
}

// Grey rings around the middle.
std::vector<uint8_t> Rings() {
  constexpr int kSide = 72;
  std::vector<uint8_t> data = Header("P5", kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The middle lies at 35.5, between pixels 35 and 36, so the rings are symmetrical.
      const double r = std::hypot(x - kSide / 2.0 + 0.5, y - kSide / 2.0 + 0.5);
      // The cosine is scaled to 0 to 255, so the cast cannot overflow; a ring repeats about every
      // 12.6 pixels.
      data.push_back(uint8_t(127.5 + 127.5 * std::cos(r * 0.5)));
    }
  }
  return data;
}

}  // namespace

// The pictures are computed anew at each call, and the caller owns the map.
std::map<std::string, std::vector<uint8_t>> DemoPictures() {
  return {{"vorn-demo-picture.ppm", Bands()}, {"vorn-demo-rings.pgm", Rings()}};
}
