// vorn props document and device: the sheets opened on the demo printer
// under a script, as the README shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

// Runs the command-line tool on the demo printer with sheet scripts and judges it by its exit
// code, its printed lines, the devmode file and the page pictures. ScriptFile supplies the short
// scripts, while the longer ones come from the examples folder. Output files lie under Root(), and
// a test reads them after RunVorn has returned. Devmode fields are checked by byte offset, after
// the size of 1236 bytes has been asserted.
class PropsSheetToolTest : public MachineTest {
 protected:
  std::string ScriptFile(const std::string &name, const std::string &text) {
    const std::string path = Root() + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // tool finds the whole text when it opens the path.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(PropsSheetToolTest, TheTabsExampleDrawsEveryTab) {
  const std::string dir = Root() + "/tabs";
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/tabs.sheet --png " + dir,
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("DrvDocumentProperties answered 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("action: page 7"), std::string::npos) << out;
  int pictures = 0;
  // The folder must hold nothing but pictures, since every entry is counted. One picture as the
  // sheet opens plus eight changes of tab makes 9.
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().extension(), ".png");
    EXPECT_GT(entry.file_size(), 1000u);
    ++pictures;
  }
  EXPECT_EQ(pictures, 9) << "the first tab and one after each of the eight changes of tab";
}

TEST_F(PropsSheetToolTest, ASettingGivenOnTheCommandLineReachesTheSheetsDevmode) {
  const std::string devmode = Root() + "/dm.bin";
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --set dmCopies=3 --script " + ScriptFile("ok.sheet", "ok\n") +
                        " --devmode " + devmode,
                    &out),
            0)
      << out;
  std::ifstream in(devmode, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This has to stop the test on a short or missing file, because the next line indexes into the
  // bytes.
  ASSERT_EQ(bytes.size(), 1236u);
  // The field is a 16-bit little-endian number and the shift binds tighter than the or: bytes 3
  // and 0 give 3 | 0 << 8 = 3.
  EXPECT_EQ(bytes[86] | bytes[87] << 8, 3) << "dmCopies";
}

TEST_F(PropsSheetToolTest, TheAlertExampleShowsTheBoxAndKeepsWhatTheUserKept) {
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/alert.sheet", &out), 0)
      << out;
  // The searched text ends inside the message, so whatever follows this sentence in the box may
  // change without failing the test.
  EXPECT_NE(out.find("box: \"VORN Demo\" \"Scaling cannot be combined with several pages per sheet."), std::string::npos)
      << out;
  EXPECT_NE(out.find("-> 2\n"), std::string::npos) << "the box answered Cancel\n" << out;
  EXPECT_NE(out.find("changed: qdmFuncSelectNup 0 -> 1\n"), std::string::npos) << out;
  // The search names no values, so a change of this field in either direction would fail.
  EXPECT_EQ(out.find("changed: qdmFuncSelectScale"), std::string::npos) << "Zoom stays off\n" << out;
  EXPECT_NE(out.find("DrvDocumentProperties answered 1\n"), std::string::npos) << out;
}

TEST_F(PropsSheetToolTest, ThePaperExampleChoosesFromTheBasicTabsLists) {
  const std::string dir = Root() + "/paper";
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/paper.sheet --png " + dir +
                        " --devmode " + dir + "/dm.bin",
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("changed: dmPaperSize 9 -> 11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("changed: dmDefaultSource 7 -> 1\n"), std::string::npos) << "Tray 1\n" << out;
  EXPECT_EQ(out.find("box:"), std::string::npos) << out;
  std::ifstream in(dir + "/dm.bin", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 1236u);
  // Checks the file as well as the printed change: the low byte 11 at offset 78 and the high byte
  // 0 at 79 give paper 11.
  EXPECT_EQ(bytes[78] | bytes[79] << 8, 11) << "dmPaperSize";
  EXPECT_EQ(bytes[88] | bytes[89] << 8, 1) << "dmDefaultSource";
  for (const char *page : {"page-1.png", "page-2.png", "page-3.png"})
    EXPECT_GT(std::filesystem::file_size(dir + "/" + page), 1000u) << page;
}

TEST_F(PropsSheetToolTest, TheSettingsFileExampleSavesAndLoadsBackThroughTheDialog) {
  std::string out;
  ASSERT_EQ(
      RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/settings-file.sheet", &out),
      0)
      << out;
  EXPECT_EQ(out.find("box:"), std::string::npos) << "neither the save nor the load complained\n" << out;
  // The printer's C: drive lies in the folder c under Root(), so the file saved by the dialog can
  // be read with an ordinary stream.
  std::ifstream saved(Root() + "/c/Windows/Temp/layout.rst");
  const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The line breaks on both sides pin the whole line, so a longer key ending in this name or a
  // value such as 10 does not match.
  EXPECT_NE(file.find("\nqdmFuncSelectNup=1\r\n"), std::string::npos) << "saved while pages per sheet was on\n" << file;
  EXPECT_NE(out.find("changed: qdmFuncSelectNup 0 -> 1\n"), std::string::npos) << "the load put it back on\n" << out;
  EXPECT_NE(out.find("DrvDocumentProperties answered 1\n"), std::string::npos) << out;
}

TEST_F(PropsSheetToolTest, AnswersExitCodesAndFailingLines) {
  struct Case {
    const char *name;
    std::string args;
    int exit;
    const char *says;
  };
  const std::string cancel = ScriptFile("cancel.sheet", "# the user changes their mind\ncancel\n");
  const std::string lost = ScriptFile("lost.sheet", "page 1\n\npage 42\nok\n");
  const std::string bad = ScriptFile("bad.sheet", "ok\nfrobnicate the sheet\n");
  // The exit code separates three outcomes: 0 when the sheet ran, even if it was cancelled, or
  // help was shown; 1 when the script cannot be read or one of its lines fails; 2 when the command
  // line itself is wrong.
  const Case cases[] = {
      {"cancelled", "props document \"VORN Demo\" --script " + cancel, 0, "DrvDocumentProperties answered 2"},
      {"device sheet", "props device \"VORN Demo\" --script " + ScriptFile("ok.sheet", "ok\n"), 0,
       "PrinterProperties answered TRUE"},
      {"device sheet cancelled", "props device \"VORN Demo\" --script " + cancel, 0,
       "PrinterProperties answered FALSE"},
      {"an action that fails", "props document \"VORN Demo\" --script " + lost, 1, "lost.sheet:3: no page 42"},
      {"a line that is no action", "props document \"VORN Demo\" --script " + bad, 1, "bad.sheet:2:"},
      {"no such script", "props document \"VORN Demo\" --script " + Root() + "/none.sheet", 1, "cannot read"},
      {"a folder for a script", "props document \"VORN Demo\" --script " + Root(), 1, "it is a directory"},
      {"no script", "props document \"VORN Demo\"", 2, "--script FILE is required"},
      {"an option of the other command", "props device \"VORN Demo\" --set dmCopies=2 --script " + cancel, 2,
       "'--set'"},
      {"help", "props device --help", 0, "PrinterProperties answered TRUE|FALSE"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(RunVorn(c.args, &out), c.exit) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vorntest
