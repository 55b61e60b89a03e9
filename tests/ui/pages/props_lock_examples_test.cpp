// The two examples of the settings summaries and the locks: the STATUS
// dialog's text printed from the document sheet, and the LIMITATION dialog
// of the device sheet locking the paper source and the layout, whose
// values the sheet's OK writes into the printer's data.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class PropsLockExamplesTest : public MachineTest {};

TEST_F(PropsLockExamplesTest, TheStatusDialogsTextIsPrinted) {
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/status.sheet", &out), 0)
      << out;
  const size_t text = out.find("text #2248:\nResolution: ");
  ASSERT_NE(text, std::string::npos) << out;
  EXPECT_NE(out.find("\nContrast: ", text), std::string::npos) << "the last line of the list\n" << out;
  EXPECT_EQ(out.find("\r"), std::string::npos) << out;
  EXPECT_NE(out.find("DrvDocumentProperties answered 2"), std::string::npos) << out;
}

TEST_F(PropsLockExamplesTest, TheLocksChosenAreWrittenToPrinterData) {
  std::string out;
  ASSERT_EQ(RunVorn("props device \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/limitation.sheet", &out), 0)
      << out;
  EXPECT_NE(out.find("box: \"VORN Demo\" \"The chosen limits apply"), std::string::npos) << out;
  // Bits 1 and 3: the paper source and the layout.
  EXPECT_NE(out.find("printer data: qdmLock000InfoBit = 10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("printer data: LockTrayData = "), std::string::npos) << out;
  EXPECT_NE(out.find("printer data: LockNUPPOSTKindData = "), std::string::npos) << out;
  EXPECT_EQ(out.find("printer data: LockMediaData"), std::string::npos) << "the paper type stays unlocked\n" << out;
  EXPECT_NE(out.find("PrinterProperties answered TRUE"), std::string::npos) << out;
}

}  // namespace
}  // namespace vorntest
