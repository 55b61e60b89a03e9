// vorn print and vorn decode as a user runs them on a fresh machine: the
// demo printer is installed, the demo document printed through the driver
// into the job's file, and the file decodes as a valid two-page job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "page_print.h"
#include "vorn_tool.h"

namespace {

using PrintToolTest = vorntest::MachineTest;

TEST_F(PrintToolTest, TheDemoDocumentPrintsAndDecodes) {
  const std::string job = Root() + "/demo/job.vjs";
  std::filesystem::create_directories(Root() + "/demo");
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --out " + job, &out), 0) << out;
  EXPECT_EQ(out.rfind("printed 2 pages of \"VORN demo document\" on \"VORN Demo\" -> " + job + " (", 0), 0u) << out;
  // Both pages' shapes and text reach the driver; the pictures stay in
  // memory, none is left beside the job.
  EXPECT_NE(out.find("\n14 drawing calls: "), std::string::npos) << out;
  EXPECT_NE(out.find(", 0 failed"), std::string::npos) << out;
  EXPECT_NE(out.find("\ndevice resets: 1\n"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(Root() + "/demo/vorn-demo-picture.ppm"));
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  // The picture follows the engine's drawing of the dashed line, in a
  // records element of its own; the reset starts the job again before the
  // landscape second page, with its faces, turned line, clip and picture:
  // 13 elements.
  for (const char *line : {"@PJL SET VORNDRIVERNAME = \"", "@PJL SET JOBNAME = \"VORN demo document\"",
                           "0xF4 page-start text", "record at", "0x20 image, length 6200: 96 x 64",
                           "0x60 page start, length 16: 6818 x 4763 dots", "face \"NimbusRoman-Italic\"",
                           "face \"NimbusMonoPS-Regular\"", "0x51 character", "0x10 rectangle, length 24: kind 5",
                           "0x37 clip reset", "0x20 image, length 5240: 72 x 72", "0x61 page end",
                           "\nvalid: 2 pages, 13 elements\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // A monochrome job: every pixel of both pages is grey, and both pages
  // carry ink.
  std::ifstream in(job, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Ink {
    int pages = 0, inked = 0, coloured = 0;
  } ink;
  PagePrintOptions options;
  options.dpi = 30;
  const PagePrintResult printed = PagePrint(
      bytes.data(), bytes.size(), options,
      [](void *c, const PageRaster &page, std::string *) {
        auto *ink = static_cast<Ink *>(c);
        ++ink->pages;
        bool inked = false;
        for (int y = 0; y < page.height; ++y) {
          for (int x = 0; x < page.width; ++x) {
            const uint32_t p = PageRasterPixel(page, x, y);
            inked |= p != 0xFFFFFF;
            ink->coloured += (p >> 16 & 0xFF) != (p & 0xFF) || (p >> 8 & 0xFF) != (p & 0xFF);
          }
        }
        ink->inked += inked;
        return true;
      },
      &ink);
  EXPECT_TRUE(printed.decode.valid);
  EXPECT_EQ(ink.pages, 2);
  EXPECT_EQ(ink.inked, 2);
  EXPECT_EQ(ink.coloured, 0);

  // The pages as the printer prints them, as scripts/print-demo draws them.
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode --png " + Root() + "/demo " + job, &out), 0) << out;
  for (const char *page : {"/demo/page-1.png", "/demo/page-2.png"}) {
    EXPECT_NE(out.find("written to " + Root() + page), std::string::npos) << out;
    EXPECT_TRUE(std::ifstream(Root() + page).good()) << page;
  }
}

TEST_F(PrintToolTest, AScenesSettingsPagesAndErrors) {
  const std::string scene = Root() + "/three.scene";
  std::ofstream(scene) << "document \"Three\"\nset dmCopies=3\npage\npage\npage\n";
  const std::string job = Root() + "/three.vjs";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + job, &out), 0) << out;
  EXPECT_NE(out.find("printed 3 pages of \"Three\""), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  EXPECT_NE(out.find("@PJL SET COPIES = 3"), std::string::npos) << out;
  EXPECT_NE(out.find("\nvalid: 3 pages"), std::string::npos) << out;

  // Escapes before the first page and inside pages reach the driver once
  // each, also on a banding surface; the copy count set before the first
  // page is the job's.
  const std::string escapes = Root() + "/escapes.scene";
  std::ofstream(escapes) << "escape 17 \"\\x05\\x00\\x00\\x00\"\npage\nescape 8 \"\\x11\\x00\"\n"
                            "escape 19 \"\\x02\\x00ab\"\npage\nescape 17 \"\\x01\"\n";
  for (const char *set : {"", " --set qdmImagePrint=1"}) {
    out.clear();
    ASSERT_EQ(vorntest::RunVorn("print --scene " + escapes + set + " --out " + job, &out), 0) << out;
    EXPECT_NE(out.find("\nescapes answered: 1 999 0 -1\n"), std::string::npos) << set << "\n" << out;
    out.clear();
    ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
    EXPECT_NE(out.find("@PJL SET COPIES = 5"), std::string::npos) << out;
  }

  // A banding surface (image printing) sends each page's bands.
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("print --set qdmImagePrint=1 --out " + Root() + "/band.vjs", &out), 0) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + Root() + "/band.vjs", &out), 0) << out;
  EXPECT_NE(out.find("rop 0xcc"), std::string::npos) << out;

  const std::string bad = Root() + "/bad.scene";
  std::ofstream(bad) << "page\nbox 1 2\n";
  const struct {
    const char *args;
    int exit;  // 2: a command line it cannot take
    const char *says;
  } refused[] = {
      {"print --scene BAD", 1, "bad.scene:2: unknown statement \"box\""},
      {"print --scene /nonexistent.scene", 1, "--scene /nonexistent.scene: No such file or directory"},
      {"print --set dmCopies=two", 1, "'two' is not a number"},
      {"print --printer \"No Such Printer\"", 1, "No Such Printer"},
      {"print --bogus", 2, "'--bogus'"},
  };
  for (const auto &c : refused) {
    std::string args = c.args;
    if (const size_t at = args.find("BAD"); at != std::string::npos) args.replace(at, 3, bad);
    out.clear();
    EXPECT_EQ(vorntest::RunVorn(args, &out), c.exit) << args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << args << "\n" << out;
  }
}

// Drawing statements reach the driver as paths, clips and brushes; what
// the driver hands back the engine draws itself.
TEST_F(PrintToolTest, AScenesShapes) {
  const std::string scene = Root() + "/shapes.scene";
  std::ofstream(Root() + "/check.pbm", std::ios::binary) << std::string("P4\n8 8\n\xAA\x55\xAA\x55\xAA\x55\xAA\x55", 15);
  std::ofstream(scene) << "document \"Shapes\"\npage\n"
                          "color 200 30 30\nrect 72 72 144 72\nfill\n"
                          "moveto 72 200\ncurveto 100 150 200 250 300 200\nstroke\n"
                          "brush hatch 4\nclip rect 60 290 140 140\nrect 72 300 100 100\nfill winding\nnoclip\n"
                          "brush pattern check.pbm\nmoveto 400 500\nlineto 500 600\nlineto 300 600\nclosepath\nclip\n"
                          "rect 300 480 200 200\nfill\n"
                          "brush solid\nlinewidth 3\ndash 6 3\nrect 10 10 30 30\nstroke\n";
  const std::string job = Root() + "/shapes.vjs";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + job, &out), 0) << out;
  EXPECT_NE(out.find("5 drawing calls: 1 drawn by the engine"), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  for (const char *line : {"0x12 path of lines, length 76: mode 1", "mode 0, 1 sub-paths, 0 lines, 1 beziers",
                           "0x10 rectangle, length 24: kind 5", "mode 2, 1 sub-paths", "mode 5, 1 sub-paths, 2 lines",
                           "128 pattern bytes", "\nvalid: 1 pages"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  std::ofstream(scene) << "page\nbrush pattern missing.pbm\nrect 1 1 5 5\nfill\n";
  out.clear();
  EXPECT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + job, &out), 1);
  // Named by the scene's line that chose the pattern, with the reason.
  EXPECT_NE(out.find(scene + ":2: " + Root() + "/missing.pbm: No such file or directory"), std::string::npos) << out;
}

size_t Count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(PrintToolTest, SceneImagesReachThePageOrItsBands) {
  std::ofstream(Root() + "/photo.ppm", std::ios::binary) << std::string("P6\n2 2\n255\n", 11)
                                                         << std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x80\x80\x80", 12);
  std::ofstream(Root() + "/grey.pgm", std::ios::binary) << std::string("P5 3 2 255\n\0\x40\x80\xC0\xE0\xFF", 17);
  const std::string scene = Root() + "/pictures.scene";
  std::ofstream(scene) << "document \"Pictures\"\npage\nimage 72 72 144 144 photo.ppm\n"
                          "image 300 72 -90 60 \"grey.pgm\"\npage\n";
  struct Case {
    const char *settings;
    const char *listed;   // what each page's image records show
    size_t images;        // at least this many image records
  } cases[] = {
      {"", "2 x 2, 8 bits, palette 0", 2},  // the demo printer has no colour: grey levels
      {" --set qdmImagePrint=1", "image, length", 2},
      // A one-bit device surface: the engine halftones each image into a
      // bitmap of the target's size and hands that to the driver's
      // DrvCopyBits (2 inches square at 600 dpi).
      {" --set qdmColorProcess=1 --set dmColor=1 --set qdmHiddenFunc30=1", ": 1200 x 1200, 8 bits", 2},
  };
  for (const Case &c : cases) {
    const std::string job = Root() + "/pictures.vjs";
    std::string out;
    ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + c.settings + " --out " + job, &out), 0) << out;
    out.clear();
    ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
    EXPECT_NE(out.find("\nvalid: 2 pages"), std::string::npos) << out;
    EXPECT_NE(out.find(c.listed), std::string::npos) << c.settings << "\n" << out;
    EXPECT_GE(Count(out, "image, length"), c.images) << c.settings << "\n" << out;
  }
  // The grey map is mirrored on the host (a negative width) and keeps its grey levels.
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + Root() + "/p.vjs", &out), 0) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + Root() + "/p.vjs", &out), 0) << out;
  EXPECT_NE(out.find("3 x 2, 8 bits, palette 0"), std::string::npos) << out;

  std::ofstream(Root() + "/broken.pgm", std::ios::binary) << "P5 3 2 255\n\x01";
  std::ofstream(scene) << "page\nimage 0 0 10 10 broken.pgm\n";
  out.clear();
  EXPECT_EQ(vorntest::RunVorn("print --scene " + scene, &out), 1) << out;
  EXPECT_NE(out.find("broken.pgm: fewer pixels than the header declares"), std::string::npos) << out;
}

// An image and a shape over it are drawn in the order of their statements,
// on the page and on its bands alike.
TEST_F(PrintToolTest, ImagesAndShapesKeepTheirStatementOrder) {
  std::ofstream(Root() + "/dot.pgm", std::ios::binary) << std::string("P5 1 1 255\n\x80", 12);
  const std::string scene = Root() + "/order.scene";
  std::ofstream(scene) << "page\nimage 72 72 72 72 dot.pgm\nrect 100 100 72 72\nfill\n"
                          "page\nrect 100 100 72 72\nfill\nimage 72 72 72 72 dot.pgm\n";
  const std::string job = Root() + "/order.vjs";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + job, &out), 0) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  const size_t second = out.find("page start", out.find("page start") + 1);
  ASSERT_NE(second, std::string::npos) << out;
  const std::string pages[2] = {out.substr(0, second), out.substr(second)};
  const size_t image[2] = {pages[0].find("image, length"), pages[1].find("image, length")};
  const size_t shape[2] = {pages[0].find("path of lines"), pages[1].find("path of lines")};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(image[i], std::string::npos) << "page " << i + 1 << "\n" << out;
    ASSERT_NE(shape[i], std::string::npos) << "page " << i + 1 << "\n" << out;
  }
  EXPECT_LT(image[0], shape[0]) << "the image comes first on page 1\n" << out;
  EXPECT_GT(image[1], shape[1]) << "the shape comes first on page 2\n" << out;
}

// An image is drawn only inside the scene's clip at its statement: a
// rectangle, a clip from a path, or none after noclip. Read back from the
// printer's page image at 72 dpi, about one pixel a point (less the
// printable area's offset), on the page and on its bands alike.
TEST_F(PrintToolTest, SceneImagesStayInsideTheClip) {
  std::ofstream(Root() + "/black.pgm", std::ios::binary) << std::string("P5 1 1 255\n\0", 12);
  const std::string scene = Root() + "/clipped.scene";
  std::ofstream(scene) << "page\nclip rect 144 144 72 72\nimage 72 72 216 216 black.pgm\n"
                          "rect 144 432 72 72\nclip\nimage 72 360 216 216 black.pgm\n"
                          "noclip\nimage 360 72 72 72 black.pgm\n";
  struct Probe {
    int x, y;  // points
    uint32_t want;
  } probes[] = {
      {180, 180, 0},        {108, 108, 0xFFFFFF}, {252, 252, 0xFFFFFF}, {252, 180, 0xFFFFFF},
      {180, 468, 0},        {108, 396, 0xFFFFFF}, {252, 540, 0xFFFFFF}, {396, 108, 0},
  };
  for (const char *set : {"", " --set qdmImagePrint=1"}) {
    SCOPED_TRACE(set);
    const std::string job = Root() + "/clipped.vjs";
    std::string out;
    ASSERT_EQ(vorntest::RunVorn("print --scene " + scene + set + " --out " + job, &out), 0) << out;
    std::ifstream in(job, std::ios::binary);
    const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Seen {
      std::vector<uint32_t> at;
      const Probe *probes;
      size_t count;
    } seen{{}, probes, std::size(probes)};
    PagePrintOptions options;
    options.dpi = 72;
    auto keep = [](void *context, const PageRaster &page, std::string *) {
      auto *s = static_cast<Seen *>(context);
      for (size_t i = 0; i < s->count; ++i) s->at.push_back(PageRasterPixel(page, s->probes[i].x, s->probes[i].y));
      return true;
    };
    const PagePrintResult printed = PagePrint(stream.data(), stream.size(), options, keep, &seen);
    ASSERT_TRUE(printed.decode.valid);
    ASSERT_EQ(seen.at.size(), std::size(probes));
    for (size_t i = 0; i < std::size(probes); ++i)
      EXPECT_EQ(seen.at[i], probes[i].want) << "at " << probes[i].x << ", " << probes[i].y;
  }
}

// A scene's reset between pages moves the job to a new device: the job
// starts again on the second page with the new settings, its name once.
TEST_F(PrintToolTest, AResetBetweenPagesContinuesTheJob) {
  const std::string job = Root() + "/reset.vjs";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --scene " VORN_SOURCE_DIR "/tests/gr/scenes/reset.scene --out " + job, &out), 0)
      << out;
  EXPECT_NE(out.find("printed 2 pages of \"Reset between pages\""), std::string::npos) << out;
  EXPECT_NE(out.find("\ndevice resets: 1\n"), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  EXPECT_EQ(Count(out, "0xF3 job-start text, length 771\n  <1B>%-12345X@PJL"), 2u) << out;
  EXPECT_EQ(Count(out, "@PJL SET JOBNAME"), 1u) << out;
  const size_t first = out.find("@PJL SET COPIES = 1"), second = out.find("@PJL SET COPIES = 2");
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << out;
  EXPECT_NE(out.find("6818 x 4763 dots"), std::string::npos) << "the second page across the paper\n" << out;
  EXPECT_NE(out.find("\nvalid: 2 pages"), std::string::npos) << out;

  const std::string scene = Root() + "/badreset.scene";
  std::ofstream(scene) << "page\nreset noSuchKey=1\npage\n";
  out.clear();
  EXPECT_EQ(vorntest::RunVorn("print --scene " + scene + " --out " + job, &out), 1) << out;
  EXPECT_NE(out.find("badreset.scene:2: "), std::string::npos) << out;
  EXPECT_NE(out.find("'noSuchKey'"), std::string::npos) << out;
}

}  // namespace
