// Script actions that hold a button or a key down, point into a control,
// and hover over a dropped list's entry; a handler's own message loop that
// waits (WaitMessage) takes the script's actions and its waits on the
// virtual clock; and snapshots that show the pop-ups a window owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plat/ui_snapshot.h"
#include "plat/ui_surface.h"
#include "ui_fixture.h"

namespace vorntest {
namespace {

// Links the window procedures, which are plain functions, to the running test's list. While it is
// null nothing is recorded.
std::vector<std::string> *g_seen = nullptr;

// Records moves and left button messages with their client coordinates, as in "513 5,6", and keys
// with their code, as in "256 32". As the parent of an owner-drawn combo box it also answers the
// measuring and drawing requests, but only logs the drawing.
LRESULT Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_seen && m >= WM_MOUSEMOVE && m <= WM_LBUTTONUP)
    g_seen->push_back(std::to_string(m) + " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                      std::to_string(GET_Y_LPARAM(lp)));
  if (g_seen && (m == WM_KEYDOWN || m == WM_KEYUP)) g_seen->push_back(std::to_string(m) + " " + std::to_string(wp));
  if (m == WM_DRAWITEM && g_seen) {
    auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
    g_seen->push_back("draw " + std::to_string(d->itemID) + ((d->itemState & ODS_SELECTED) ? " selected" : ""));
    return TRUE;
  }
  // Answered even while nothing is recorded, because the height of 12 decides the layout that the
  // hover test calculates with.
  if (m == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT *>(lp)->itemHeight = 12;
    return TRUE;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// A handler that runs its own loop until a message 0x8001 arrives, counting
// the timer ticks it takes itself.
int g_ticks = 0;
bool g_loopEnded = false;
// The button press does not return until its loop ends, so the script's later actions have to be
// delivered from inside the loop. The loop ends with the button-up, with a failed wait or when the
// window is gone. Other messages go to Recorder.
LRESULT Looper(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN) {
    SetTimer(w, 9, 100, nullptr);
    SetCapture(w);  // as a button holds the pointer while pressed
    g_ticks = 0;
    g_loopEnded = false;
    while (IsWindow(w)) {
      MSG msg{};
      // Waits only when the queue is empty. A failed WaitMessage means that no input can come any
      // more, and leaving then keeps the handler from looping for ever.
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!WaitMessage()) break;
        continue;
      }
      // The tick is counted here and still dispatched below, whereas the button-up ends the loop
      // without being dispatched.
      if (msg.message == WM_TIMER && msg.hwnd == w) ++g_ticks;
      if (msg.message == WM_LBUTTONUP && msg.hwnd == w) break;
      DispatchMessageW(&msg);
    }
    // Reached by every way out of the loop, so neither the timer nor the capture outlives the
    // press.
    KillTimer(w, 9);
    ReleaseCapture();
    g_loopEnded = true;
    return 0;
  }
  return Recorder(w, m, wp, lp);
}

class ScriptHoldTest : public UiTest {
 protected:
  // The frame is a pop-up at 0,0 without a caption, so its client coordinates equal screen
  // coordinates. Child 7 records and child 8 runs its own loop, and the two do not overlap.
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestClass(u"VornHoldTest", Recorder, COLOR_WINDOW);
    RegisterTestClass(u"VornLoopTest", Looper, COLOR_WINDOW);
    g_seen = &seen_;
    frame_ = CreateWindowExW(0, u"VornHoldTest", u"Hold", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    CreateWindowExW(0, u"VornHoldTest", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, frame_,
                    reinterpret_cast<HMENU>(uintptr_t(7)), nullptr, nullptr);
    CreateWindowExW(0, u"VornLoopTest", u"", WS_CHILD | WS_VISIBLE, 150, 20, 100, 40, frame_,
                    reinterpret_cast<HMENU>(uintptr_t(8)), nullptr, nullptr);
  }
  void TearDown() override {
    g_seen = nullptr;
    UiTest::TearDown();
  }
  // Only loading is asserted. The result of the run is left to the caller, as one test runs a
  // script that has to fail.
  void Run(const std::string &script) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(script, &error)) << error;
    plat::ui::ScriptRun();
  }
  std::vector<std::string> seen_;
  HWND frame_ = nullptr;
};

TEST_F(ScriptHoldTest, LinesParseAndBadOnesAreNamed) {
  struct Case {
    const char *line;
    bool ok;
  };
  // A point needs both coordinates as numbers, a hover needs an entry by text or by data, and
  // keydown takes a single key without modifiers.
  const Case cases[] = {{"press #7", true},          {"press #7 5 6", true},     {"press #7 5", false},
                        {"release", true},           {"release #7", true},       {"keydown space", true},
                        {"keyup up", true},          {"keydown ctrl+a", false},  {"move #7 10 20", true},
                        {"move #7 10 x", false},     {"hover #6 \"Two\"", true}, {"hover #6 data=5", true},
                        {"hover #6", false}};
  for (const Case &c : cases) {
    plat::ui::ScriptAction a;
    std::string error;
    EXPECT_EQ(plat::ui::ScriptParseLine(c.line, &a, &error), c.ok) << c.line << ": " << error;
  }
}

// The press first moves the pointer to 5,6. The release names no place, so the button goes up
// where the last move left the pointer, at 30,8.
TEST_F(ScriptHoldTest, APressHoldsTheButtonUntilTheRelease) {
  Run("press #7 5 6\nmove #7 30 8\nrelease\n");
  const std::vector<std::string> want = {"512 5,6", "513 5,6", "512 30,8", "514 30,8"};
  EXPECT_EQ(seen_, want);
}

TEST_F(ScriptHoldTest, AKeyHeldDownGoesUpOnlyWithKeyup) {
  // Key messages go to the window with the focus, so the recording child needs it before the
  // script runs.
  SetFocus(GetDlgItem(frame_, 7));
  Run("keydown space\n");
  // GetKeyState sets the top bit while a key is down, which makes the value negative. The key must
  // stay down even though the first script has ended.
  EXPECT_LT(GetKeyState(VK_SPACE), 0);
  Run("keyup space\n");
  EXPECT_GE(GetKeyState(VK_SPACE), 0);
  EXPECT_EQ(seen_, (std::vector<std::string>{"256 32", "257 32"}));
}

TEST_F(ScriptHoldTest, AHandlersOwnLoopTakesTheActionsAndItsTimersFallDueInAWait) {
  // The timer of 100 ms falls due at 100, 200, 300, 400 and 500, and the next tick at 600 lies
  // beyond the wait. The move goes over to child 7, but child 8 holds the capture and so still
  // gets the button-up that ends its loop.
  Run("press #8\nwait 550\nmove #7\nrelease\n");
  EXPECT_TRUE(g_loopEnded);
  EXPECT_EQ(g_ticks, 5) << "the loop's own timer, five times in 550 ms";
  EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  EXPECT_TRUE(failures_.empty());
}

// With no release in the script nothing can wake the loop. The wait then fails, the handler gets
// out, and the single failure names the window's class.
TEST_F(ScriptHoldTest, AHandlersLoopWithNothingLeftFailsNamingTheWindow) {
  expectFailures_ = true;
  Run("press #8\n");
  EXPECT_TRUE(g_loopEnded);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find("waits for input in its own message loop"), std::string::npos) << failures_[0];
  EXPECT_NE(failures_[0].find("VornLoopTest"), std::string::npos) << failures_[0];
}

TEST_F(ScriptHoldTest, HoverDropsTheListAndHighlightsTheEntryUnderThePointer) {
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                                        CBS_HASSTRINGS,
                               20, 80, 120, 100, frame_, reinterpret_cast<HMENU>(uintptr_t(6)), nullptr, nullptr);
  for (const char16_t *t : {u"One", u"Two", u"Three"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // Filling the combo box may already have caused drawing, and only what the hover draws should
  // count.
  seen_.clear();
  Run("hover #6 \"Two\"\n");
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_NE(std::find(seen_.begin(), seen_.end(), "draw 1 selected"), seen_.end());
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "hovering chooses nothing";
  RECT list{};
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  POINT p{};
  GetCursorPos(&p);
  // Below the field (12 + 6) and the list's frame (1): the second entry.
  const LONG entry = list.top + 12 + 6 + 1 + 12;
  EXPECT_TRUE(p.y >= entry && p.y < entry + 12) << p.y << " in " << list.top;
}

// Both pop-ups lie within the frame's area and have the same colour; they differ only in the
// owner. The frame sits at the screen's origin, so a screen position is also the position in the
// picture.
TEST_F(ScriptHoldTest, ASnapshotShowsThePopupsTheWindowOwns) {
  RegisterTestClass(u"VornTipTest", Recorder, COLOR_HIGHLIGHT);
  HWND tip = CreateWindowExW(0, u"VornTipTest", u"", WS_POPUP | WS_VISIBLE, 200, 150, 40, 20, frame_, nullptr,
                             nullptr, nullptr);
  HWND stranger = CreateWindowExW(0, u"VornTipTest", u"", WS_POPUP | WS_VISIBLE, 20, 150, 40, 20, nullptr, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(stranger, nullptr);
  const std::string path = Root() + "/snap.png";
  ASSERT_TRUE(plat::ui::Snapshot(frame_, path));
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &px, &w, &h));
  const COLORREF window = GetSysColor(COLOR_HIGHLIGHT);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  // A COLORREF keeps red in its lowest byte while the picture's pixels keep it in the highest of
  // three, so the bytes are swapped: 0x563412 becomes 0x123456.
  auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  // The points tested are the centres of the two pop-ups: 200 + 20 and 150 + 10 here, 20 + 20 and
  // 150 + 10 for the other.
  EXPECT_EQ(at(220, 160), rgb(window)) << "the owned pop-up";
  EXPECT_NE(at(40, 160), rgb(window)) << "a window it does not own";
}

}  // namespace
}  // namespace vorntest
