/*
 * Runs the vorn program's props template command and checks its exit code, its printed text and
 * the PNG it writes. The fixture puts input files under the test's own root directory and passes
 * their paths on the command line. The tests look for fragments in the output instead of comparing
 * it whole, so added text does not break them. Pictures are read back with plat::ui::ReadPng and
 * judged by their size alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"
#include "plat/ui_surface.h"

namespace {

class PropsTemplateToolTest : public vorntest::MachineTest {
 protected:
  // Runs the vorn program; answers its exit code and its output.
  int Run(const std::string &args, std::string *out) { return vorntest::RunVorn(args, out); }
  std::string Write(const std::string &name, const std::string &text) {
    std::string path = Root() + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program is given its path.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(PropsTemplateToolTest, RendersATemplateAndListsItsControls) {
  std::string file = Write("pages.txt", "VORN-STRINGS 1\n[dialog 1002]\ncaption\tBasic\nsize\t200 120\n"
                                        "control\tSTATIC\t-1\t0x50000000\t10 10 80 16\tCopies\n"
                                        "control\tEDIT\t2010\t0x50810080\t100 8 60 22\t1\n");
  std::string png = Root() + "/basic.png", out;
  ASSERT_EQ(Run("props template " + file + " 1002 --png " + png, &out), 0) << out;
  EXPECT_NE(out.find("dialog 1002 \"Basic\" 200x120, 2 controls"), std::string::npos) << out;
  EXPECT_NE(out.find(" 2010 EDIT"), std::string::npos) << out;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(png.c_str(), &pixels, &w, &h));
  // The template's own size is 200 by 120. The picture has to exceed both numbers, so taking them
  // directly as pixels would fail here.
  EXPECT_GT(w, 200);
  EXPECT_GT(h, 120);
}

TEST_F(PropsTemplateToolTest, RendersAModelPageWithTheItemsOfItsControls) {
  std::string png = Root() + "/finish.png", out;
  // With an id and no file the page comes from the model, whose items are then listed with the
  // controls.
  ASSERT_EQ(Run("props template 1004 --png " + png, &out), 0) << out;
  EXPECT_NE(out.find("page QMD_IDD_FINISH flags 0x11"), std::string::npos) << out;
  EXPECT_NE(out.find("QMD_qdmStapleType item 121 type 47"), std::string::npos) << out;
  EXPECT_NE(out.find("\"Staple\""), std::string::npos) << out;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(png.c_str(), &pixels, &w, &h));
  EXPECT_GE(w, 490);
  // Emptied so that the message searched for below cannot be left over from the first run.
  out.clear();
  EXPECT_EQ(Run("props template 999", &out), 1);
  EXPECT_NE(out.find("the model has no page 999"), std::string::npos) << out;
}

TEST_F(PropsTemplateToolTest, ErrorsNameTheFileAndLineOrTheArgument) {
  std::string bad = Write("bad.txt", "VORN-STRINGS 1\n[dialog 5]\nsize\tten 10\n");
  struct Case {
    std::string args;
    int code;
    std::string message;
  };
  // Code 1 goes with input that cannot be opened, read or found, code 2 with a wrong command line,
  // such as the id 0 or no id at all. The bad size stands on the file's third line, hence the 3 in
  // the first message.
  const Case cases[] = {
      {"props template " + bad + " 5", 1, bad + ":3: bad dialog line"},
      {"props template " + bad + " 0", 2, "bad dialog id '0'"},
      {"props template " + Root() + "/missing.txt 5", 1, Root() + "/missing.txt: No such file or directory"},
      {"props template " + bad, 2, "usage: vorn props template"},
  };
  for (const Case &c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.args, &out), c.code) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
