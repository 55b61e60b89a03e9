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

}  // namespace
