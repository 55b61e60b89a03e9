// The mark beside a disabled or locked control: a click or the space bar
// explains it in a box (the lock text for a locked control, else the
// note), the hand over it, and its focus frame kept per mark.
#include <gtest/gtest.h>

#include <string>

#include "plat/ui_script.h"
#include "ui/framework/page_marks.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

// Sends window messages straight to two mark windows and checks the result: the box text, the
// cursor and mouse capture, the picture drawn and the focus property. SetUp puts a mark beside two
// check boxes, and the tests then steer a mark through its control's MarkBits, the focus or the
// active page. Boxes wraps an action that may open a message box, queues the answer first and
// returns the boxes logged meanwhile.
class CtlMarkIconTest : public WindowProcTest {
 protected:
  void SetUp() override {
    WindowProcTest::SetUp();
    AddLanguageStrings("60401\tLocked by the administrator.\n60402\tNeeds the duplex unit.\n");
    MakeLivePage({{u"BUTTON", 3001, BS_AUTOCHECKBOX, 40, 10, 100, 20, 22},
                  {u"BUTTON", 3002, BS_AUTOCHECKBOX, 40, 40, 100, 20, 22}});
    // Both controls get both strings, so the mark bit alone decides which text a box shows.
    for (UINT id : {3001u, 3002u}) {
      Ctl(id).LockStringId = 60401;
      Ctl(id).NoteStringId = 60402;
    }
    Subclass();
    marks_[0] = MarkCreate(context_, window_, &Ctl(3001));
    marks_[1] = MarkCreate(context_, window_, &Ctl(3002));
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the handles
    // unchecked.
    ASSERT_NE(marks_[0], nullptr);
    ASSERT_NE(marks_[1], nullptr);
  }
  // The boxes shown while the action runs, each answered OK.
  std::vector<std::string> Boxes(const std::function<void()> &action) {
    // The answer has to be queued before the action, because the box opens and closes inside it.
    plat::ui::ScriptPush(plat::ui::AnswerBox(IDOK));
    // The log may still hold entries of earlier cases, so its present length marks where this
    // action's entries begin.
    const size_t before = plat::ui::ScriptLog().size();
    action();
    std::vector<std::string> out;
    for (size_t i = before; i < plat::ui::ScriptLog().size(); ++i)
      if (plat::ui::ScriptLog()[i].compare(0, 4, "box:") == 0) out.push_back(plat::ui::ScriptLog()[i]);
    return out;
  }
  HWND marks_[2] = {};
};

TEST_F(CtlMarkIconTest, AClickOrTheSpaceBarExplainsWithTheLockOrTheNoteText) {
  struct Case {
    const char *name;
    uint32_t markBits;
    UINT message;
    WPARAM wParam;
    const char *text;  // null: no box
  };
  const Case cases[] = {
      {"a locked control's click", 0x1, WM_LBUTTONUP, 0, "Locked by the administrator."},
      {"a disabled control's click", 0, WM_LBUTTONUP, 0, "Needs the duplex unit."},
      {"the space bar", 0x1, WM_KEYUP, VK_SPACE, "Locked by the administrator."},
      {"another key", 0x1, WM_KEYUP, VK_RETURN, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Bit 0 stands for locked; it is replaced from the case while the other bits stay as they
    // were.
    Ctl(3001).MarkBits = (Ctl(3001).MarkBits & ~1u) | c.markBits;
    const auto boxes = Boxes([&] { SendMessageW(marks_[0], c.message, c.wParam, MAKELPARAM(5, 5)); });
    if (!c.text) {
      EXPECT_TRUE(boxes.empty());
      // No box took the answer queued by Boxes, so the script is reset before another case runs.
      plat::ui::ScriptReset();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.text), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("style 0x40"), std::string::npos) << boxes[0];
  }
}

TEST_F(CtlMarkIconTest, TheHandShowsOverTheMarkAndThePressedHandOnItsButton) {
  // Made-up handles will do because the test just compares them; null is put back at the end.
  Ui().cursor8000 = reinterpret_cast<void *>(0x8000);
  Ui().cursor8001 = reinterpret_cast<void *>(0x8001);
  HCURSOR arrow = reinterpret_cast<HCURSOR>(0x1234);
  SetCursor(arrow);
  RECT r{};
  GetWindowRect(marks_[0], &r);
  // WM_NCHITTEST carries screen coordinates, hence the window rectangle; the button and move
  // messages below take client ones.
  EXPECT_EQ(SendMessageW(marks_[0], WM_NCHITTEST, 0, MAKELPARAM(r.left, r.top)), HTCLIENT);
  EXPECT_EQ(GetCursor(), Ui().cursor8000);
  EXPECT_EQ(Ui().savedCursor, arrow);
  EXPECT_EQ(GetCapture(), marks_[0]);
  EXPECT_NE(SendMessageW(marks_[0], WM_NCHITTEST, 0, MAKELPARAM(r.right, r.bottom)), HTCLIENT) << "right and bottom are out";
  SendMessageW(marks_[0], WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCursor(), Ui().cursor8001);
  Boxes([&] { SendMessageW(marks_[0], WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); });
  EXPECT_EQ(GetCursor(), Ui().cursor8000);
  // Leaving the mark lets the mouse go.
  EXPECT_EQ(SendMessageW(marks_[0], WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), 1);
  // x 40 lies beyond the mark's right edge, while the 5 before it was still inside.
  SendMessageW(marks_[0], WM_MOUSEMOVE, 0, MAKELPARAM(40, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  Ui().cursor8000 = Ui().cursor8001 = Ui().savedCursor = nullptr;
}

TEST_F(CtlMarkIconTest, EachMarkDrawsItsPictureAndOnlyTheFocusedOneItsFrame) {
  // Having the focus in turn leaves the property on both windows; painting then removes it from
  // the focused mark alone.
  SetFocus(marks_[1]);
  SetFocus(marks_[0]);  // the first mark has the focus; the second had it before
  PictureDrawCallsReset();
  for (HWND m : marks_) {
    InvalidateRect(m, nullptr, TRUE);
    SendMessageW(m, WM_PAINT, 0, 0);
  }
  ASSERT_EQ(PictureDrawCalls().size(), 2u);
  for (const PictureDrawCall &call : PictureDrawCalls()) EXPECT_EQ(call.picture, 7006u);
  EXPECT_EQ(GetPropW(marks_[0], u"VornMarkFocused"), nullptr) << "the first paint drew the frame and forgot it";
  EXPECT_NE(GetPropW(marks_[1], u"VornMarkFocused"), nullptr) << "kept for when it has the focus again";
}

TEST_F(CtlMarkIconTest, AMarkWithoutItsPageBehavesAsAPlainStatic) {
  // Without an active page the mark cannot reach its control, so the paint must get by without a
  // picture.
  context_->activePageId = 0;
  PictureDrawCallsReset();
  InvalidateRect(marks_[0], nullptr, TRUE);
  SendMessageW(marks_[0], WM_PAINT, 0, 0);
  EXPECT_TRUE(PictureDrawCalls().empty());
  EXPECT_EQ(SendMessageW(marks_[0], WM_NCPAINT, 0, 0), 0);
}

}  // namespace
}  // namespace vorntest
