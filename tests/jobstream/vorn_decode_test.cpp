// vorn decode as a user runs it: the listing's last line and the exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "decoder_fixture.h"
#include "vorn_tool.h"

namespace {

// Exit codes tested below: 0 for a valid job, 1 for an invalid job or a refused page, 2 for a
// faulty command line.
struct Outcome {
  int exit;
  std::string output;
};

Outcome Vorn(const std::string &arguments) {
  Outcome r{-1, ""};
  r.exit = vorntest::RunVorn(arguments, &r.output);
  return r;
}

TEST(VornDecode, TheSampleIsValidAndItsCutCopyIsNot) {
  const Outcome ok = Vorn("decode " VORN_SOURCE_DIR "/tests/gr/jobs/sample.vjs");
  EXPECT_EQ(ok.exit, 0) << ok.output;
  EXPECT_NE(ok.output.find("\nvalid: 2 pages, 10 elements\n"), std::string::npos) << ok.output;

  jstest::Bytes cut = jstest::SampleJob();
  cut.resize(100);
  const std::string path = testing::TempDir() + "cut.vjs";
  // The stream is a temporary, so the file is closed and complete before the tool opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(cut.data()), cut.size());
  const Outcome bad = Vorn("decode " + path);
  EXPECT_EQ(bad.exit, 1);
  // The error lies before the cut at byte 100, so it does not simply name the end of the file.
  EXPECT_NE(bad.output.find("error at byte 59: "), std::string::npos) << bad.output;

  EXPECT_EQ(Vorn("").exit, 2);
  EXPECT_EQ(Vorn("nosuchcommand").exit, 2);
  const Outcome missing = Vorn("decode /nonexistent/job.vjs");
  // A file that cannot be opened only has to fail and be named; the exact code is left open.
  EXPECT_NE(missing.exit, 0);
  EXPECT_NE(missing.output.find("/nonexistent/job.vjs"), std::string::npos);
}

// Covers a page written at a given resolution, a page too large to draw, and option mistakes.
TEST(VornDecode, PngWritesEachPageOrSaysWhyNot) {
  const std::string dir = testing::TempDir() + "pages";
  const Outcome ok = Vorn("decode --png " + dir + " --dpi 75 " VORN_SOURCE_DIR "/tests/gr/jobs/sample.vjs");
  EXPECT_EQ(ok.exit, 0) << ok.output;
  EXPECT_NE(ok.output.find("page 1: 595 x 852 pixels at 75 dpi, written to " + dir + "/page-1.png\n"),
            std::string::npos)
      << ok.output;
  for (const char *name : {"/page-1.png", "/page-2.png"}) {
    std::ifstream png(dir + name, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // Bytes 1 to 3 of a PNG signature spell its name. If the file is missing the buffer stays zero
    // and the comparison fails.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
  }

  // A page of 400000 dots a side at 600 dpi would need 10^10 pixels.
  jstest::Bytes page = {0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0x58, 0x02, 0x61, 0, 0, 0};
  // 400000 does not fit in two bytes, so the sizes are patched in as 32-bit values. Without --dpi
  // the page is drawn at 150 dpi: 400000 × 150 / 600 = 100000 pixels a side, as the refusal says.
  jstest::Put32(page, 4, 400000);
  jstest::Put32(page, 8, 400000);
  const std::string huge = testing::TempDir() + "huge.vjs";
  const jstest::Bytes job = jstest::Element(0xF5, page);
  std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char *>(job.data()), job.size());
  const Outcome refused = Vorn("decode --png " + dir + " " + huge);
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.output.find("page 1 refused: 100000 x 100000 pixels at 150 dpi exceed the bound"), std::string::npos)
      << refused.output;

  // In turn: no directory, --dpi without --png, a resolution too low, one too high, one with a
  // trailing letter, and two input files. Code 2 keeps these apart from a job that fails to
  // decode.
  for (const char *bad : {"--png", "--dpi 100 x.vjs", "--png d --dpi 0 x.vjs", "--png d --dpi 9601 x.vjs",
                          "--png d --dpi 1x x.vjs", "--png d a.vjs b.vjs"})
    EXPECT_EQ(Vorn(std::string("decode ") + bad).exit, 2) << bad;
}

}  // namespace
