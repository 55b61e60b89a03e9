// Script actions for the pointer: moves without a button, the right
// double-click, and Ctrl and Shift held during a click; and the grey
// arrows of a scroll bar.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "plat/ui_snapshot.h"
#include "ui_fixture.h"

namespace vorntest {
namespace {

// The window procedure is a plain function with no access to the fixture, so it reaches the
// running test's list through this pointer. Null means that nothing is recorded.
std::vector<std::string> *g_seen = nullptr;

// The range runs from the move through the left button's messages to the right double-click; the
// wheel and the middle button lie above it. An entry is the message number followed by the keys
// held, with ctrl before shift, as in "512 ctrl shift". The message still goes on to the default
// handling.
LRESULT Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_seen && m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK)
    g_seen->push_back(std::to_string(m) + ((wp & MK_CONTROL) ? " ctrl" : "") + ((wp & MK_SHIFT) ? " shift" : ""));
  return DefWindowProcW(w, m, wp, lp);
}

class PointerScriptTest : public UiTest {
 protected:
  // The class must be registered before the windows are made. The frame's title is what the
  // scripts name with in "Pointer", and the child's id 7 is their #7.
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestClass(u"VornPointerTest", Recorder, COLOR_WINDOW);
    g_seen = &seen_;
    frame_ = CreateWindowExW(0, u"VornPointerTest", u"Pointer", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"VornPointerTest", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, frame_,
                    reinterpret_cast<HMENU>(uintptr_t(7)), nullptr, nullptr);
  }
  // Recording stops before the base class cleans up, so messages sent during that stage are not
  // added, and no pointer to seen_ outlives the fixture.
  void TearDown() override {
    g_seen = nullptr;
    UiTest::TearDown();
  }
  std::vector<std::string> seen_;
  HWND frame_ = nullptr;
};

TEST_F(PointerScriptTest, ActionsReachTheControlWithTheKeysHeld) {
  const std::string move = std::to_string(WM_MOUSEMOVE), down = std::to_string(WM_RBUTTONDOWN),
                    up = std::to_string(WM_RBUTTONUP), dbl = std::to_string(WM_RBUTTONDBLCLK),
                    ldown = std::to_string(WM_LBUTTONDOWN), lup = std::to_string(WM_LBUTTONUP);
  struct Case {
    const char *line;
    std::vector<std::string> seen;
  };
  // The pointer is moved to the control first, which is why each case begins with a move. In a
  // double-click the second press arrives as the double-click message in place of another
  // button-down, and a button-up follows each press.
  const Case cases[] = {
      {"move #7", {move}},
      {"rdblclick #7", {move, down, up, dbl, up}},
      {"ctrl+shift+rdblclick #7",
       {move + " ctrl shift", down + " ctrl shift", up + " ctrl shift", dbl + " ctrl shift", up + " ctrl shift"}},
      {"shift+click #7", {move + " shift", ldown + " shift", lup + " shift"}},
      {"click #7", {move, ldown, lup}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    // Drops what the previous case, or the creation of the windows, has left in the list.
    seen_.clear();
    Script(std::string("in \"Pointer\" ") + c.line + "\n");
    ASSERT_TRUE(plat::ui::ScriptRun());
    EXPECT_EQ(seen_, c.seen);
  }
}

// The parser refuses a held key in front of a move, a dialog button or a key press, and its error
// must quote the whole line so that the script's writer can find it.
TEST_F(PointerScriptTest, HeldKeysGoOnlyBeforeClicks) {
  for (const char *line : {"ctrl+move #7", "shift+ok", "ctrl+key a"}) {
    plat::ui::ScriptAction a;
    std::string error;
    EXPECT_FALSE(plat::ui::ScriptParseLine(line, &a, &error)) << line;
    EXPECT_NE(error.find(line), std::string::npos) << error;
  }
}

TEST_F(PointerScriptTest, AScrollBarsArrowsTurnGreyAndBack) {
  HWND bar = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 150, 20, 17, 120, frame_,
                             reinterpret_cast<HMENU>(uintptr_t(8)), nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  // Returns the bytes of the PNG file, so two pictures are equal only if the files match byte for
  // byte. Each call uses its own file name.
  auto picture = [&](const char *name) {
    const std::string path = Root() + "/" + name + ".png";
    EXPECT_TRUE(plat::ui::Snapshot(frame_, path));
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string enabled = picture("enabled");
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));
  // Greying the arrows must leave the control itself enabled, which a plain EnableWindow would not
  // do.
  EXPECT_TRUE(IsWindowEnabled(bar)) << "only the arrows";
  const std::string grey = picture("grey");
  EXPECT_NE(grey, enabled);
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH));
  // Enabling must restore the first picture completely, with nothing of the grey state left over.
  EXPECT_EQ(picture("again"), enabled);
  // Child 7 is a window of the test's own class, so asking for its SB_CTL bar has to fail.
  EXPECT_FALSE(EnableScrollBar(GetDlgItem(frame_, 7), SB_CTL, ESB_DISABLE_BOTH)) << "not a scroll bar";
  EXPECT_FALSE(EnableScrollBar(bar, 0, ESB_DISABLE_BOTH)) << "only the control's own bar";
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

// "read" logs a control's text, its line breaks as the log's own; a control
// that is not there fails the script.
TEST_F(PointerScriptTest, ReadLogsAControlsText) {
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 20, 80, 200, 60, frame_,
                              reinterpret_cast<HMENU>(uintptr_t(9)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // The text has a carriage return with line feed and a character outside ASCII. The log is
  // expected to hold a single line feed and the two UTF-8 bytes c3 a9 for it.
  SetWindowTextW(edit, u"Paper source: Auto\r\nCopies: 2\u00e9");
  Script("in \"Pointer\" read #9\n");
  ASSERT_TRUE(plat::ui::ScriptRun());
  const std::vector<std::string> &log = plat::ui::ScriptLog();
  // Has to stop the test here, since back() on an empty log is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "text #9:\nPaper source: Auto\nCopies: 2\xc3\xa9");
  // Set before the script that must fail; its message is then looked up in failures_.
  expectFailures_ = true;
  Script("in \"Pointer\" read #10\n");
  EXPECT_FALSE(plat::ui::ScriptRun());
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find("#10"), std::string::npos);
  // Without a control to read, the line is already refused by the parser, so it never gets as far
  // as a run.
  plat::ui::ScriptAction a;
  std::string error;
  EXPECT_FALSE(plat::ui::ScriptParseLine("read", &a, &error));
}

}  // namespace
}  // namespace vorntest
