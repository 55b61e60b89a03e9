// vorn print and vorn decode as a user runs them on a fresh machine: the
// demo printer is installed, the demo document printed through the driver
// into the job's file, and the file decodes as a valid two-page job.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using PrintToolTest = vorntest::MachineTest;

TEST_F(PrintToolTest, TheDemoDocumentPrintsAndDecodes) {
  const std::string job = Root() + "/demo/job.vjs";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("print --out " + job, &out), 0) << out;
  EXPECT_EQ(out.rfind("printed 2 pages of \"VORN demo document\" on \"VORN Demo\" -> " + job + " (", 0), 0u) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + job, &out), 0) << out;
  for (const char *line : {"@PJL SET VORNDRIVERNAME = \"", "@PJL SET JOBNAME = \"VORN demo document\"",
                           "0xF4 page-start text", "record at", "0x61 page end", "\nvalid: 2 pages, 10 elements\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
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

  // A banding surface (image printing) sends each page's bands.
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("print --set qdmImagePrint=1 --out " + Root() + "/band.vjs", &out), 0) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + Root() + "/band.vjs", &out), 0) << out;
  EXPECT_NE(out.find("rop 0xcc"), std::string::npos) << out;

  const std::string bad = Root() + "/bad.scene";
  std::ofstream(bad) << "page\nbox 1 2\n";
  const char *refused[][2] = {
      {"print --scene BAD", "bad.scene:2: unknown statement \"box\""},
      {"print --scene /nonexistent.scene", "/nonexistent.scene: cannot be read"},
      {"print --set dmCopies=two", "'two' is not a number"},
      {"print --printer \"No Such Printer\"", "No Such Printer"},
      {"print --bogus", "'--bogus'"},
  };
  for (const auto &c : refused) {
    std::string args = c[0];
    if (const size_t at = args.find("BAD"); at != std::string::npos) args.replace(at, 3, bad);
    out.clear();
    EXPECT_EQ(vorntest::RunVorn(args, &out), 1) << args << "\n" << out;
    EXPECT_NE(out.find(c[1]), std::string::npos) << args << "\n" << out;
  }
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

}  // namespace
