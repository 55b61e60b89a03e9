// The chapters example of the document sheet: chapters switched on, a page
// list with a range added, one chapter deleted, the dialog opened again and
// cancelled, and the chapter table the tool lists afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class ChaptersExampleTest : public MachineTest {};

TEST_F(ChaptersExampleTest, ARangeIsAddedOneChapterDeletedAndTheCancelledDialogChangesNothing) {
  const std::string dir = Root() + "/out";
  const std::string command = "props document \"VORN Demo\" --script " VORN_SOURCE_DIR
                              "/tools/examples/chapters.sheet --png " + dir + " --devmode " + dir + "/dm.bin";
  // Twice: the second run starts from the chapters the first one kept.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    std::string out;
    ASSERT_EQ(RunVorn(command, &out), 0) << out;
    EXPECT_NE(out.find("changed: qdmFuncSelectChapter 0 -> 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("box: \"VORN Demo\" \"Delete the selected chapter?\""), std::string::npos) << out;
    EXPECT_NE(out.find("chapter 1: page 2 kind 0 tray 1 print 0\n"
                       "chapter 2: page 6 kind 0 tray 1 print 0\n"
                       "chapter 3: page 7 kind 0 tray 1 print 0\n"
                       "DrvDocumentProperties answered 1\n"),
              std::string::npos)
        << "page 5 deleted, page 9 cancelled\n"
        << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  }
  // The sheet as it opens, the tab, the dialog after the delete and the
  // tab's chapter list at the end.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::filesystem::exists(dir + "/page-" + std::to_string(i) + ".png")) << i;
  EXPECT_FALSE(std::filesystem::exists(dir + "/page-5.png"));
}

}  // namespace
}  // namespace vorntest
