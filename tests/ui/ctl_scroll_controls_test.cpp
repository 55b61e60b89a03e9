// Spins, the plain scroll bar, the drawn slider and the trackbar: each
// moves its number item within its range, by steps that kind-3 data give
// only together with a track picture; a mirrored slider keeps its low end
// at the right.
#include <gtest/gtest.h>

#include "plat/gdi.h"
#include "plat/ui_script.h"
#include "plat/ui_surface.h"
#include "settings/units.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/picture_call_log.h"
#include "value_control_fixture.h"

namespace vorntest {
namespace {

constexpr UINT kEdit = 4000, kSpin = 4001, kSlider = 4002, kBar = 4003, kTrack = 4004;
constexpr WORD kCopies = 10012;          // I16
constexpr WORD kBrightness = 10138;      // I8
constexpr WORD kFreeSizeLength = 10937;  // U32
constexpr WORD kTrackPicture = 7006;

// The last number of each row in MakePage is the control type, which selects the table row whose
// handlers the helpers call directly. No dialog loop stands between a test and a handler.
class CtlScrollControlsTest : public ValueControlFixture {
 protected:
  void SetUp() override {
    ValueControlFixture::SetUp();
    MakePage(1002, {{u"EDIT", kEdit, 0, 10, 10, 80, 20, 63},
                    {u"SCROLLBAR", kSpin, SBS_VERT, 92, 10, 16, 20, 23},
                    {u"SCROLLBAR", kSlider, SBS_HORZ, 10, 50, 200, 20, 84},
                    {u"SCROLLBAR", kBar, SBS_HORZ, 10, 80, 200, 20, 82},
                    {u"msctls_trackbar32", kTrack, 0, 10, 110, 200, 30, 85}});
    // The spin is tied to the edit through this id; the stepping test expects a repaint of that
    // edit after a scroll.
    Ctl(kSpin).BuddyId = kEdit;
    PictureDrawCallsReset();
  }
  // The display depth is not part of the fixture and one test sets it, so it is put back to 32
  // here for the tests that follow.
  void TearDown() override {
    plat::ui::SetDisplayBits(32);
    ValueControlFixture::TearDown();
  }
  // The result of the look-up is dereferenced unchecked, so the control's type must have a row in
  // the table.
  const ControlTypeRow &Row(UINT id) { return *CtlTypeFind(Ctl(id).Type); }
  void Init(UINT id) { Row(id).OnInit(context_, &page_, &Ctl(id)); }
  void Refresh(UINT id) { Row(id).OnRefresh(context_, &page_, &Ctl(id)); }
  // Types 23 and 81 get the vertical message, the others the horizontal one. MAKEWPARAM keeps 16
  // bits of the thumb position, so -3 travels as 0xFFFD and the handler has to read it as signed.
  // The message goes straight to the handler, and lParam names the window that scrolled.
  LONG_PTR Scroll(UINT id, UINT code, int thumb = 0) {
    const UINT message = Ctl(id).Type == 23 || Ctl(id).Type == 81 ? WM_VSCROLL : WM_HSCROLL;
    return Row(id).OnMessage(context_, &page_, &Ctl(id), message, MAKEWPARAM(code, thumb),
                             reinterpret_cast<LPARAM>(Win(id)));
  }
  int Position(UINT id) { return int(SendMessageW(Win(id), SBM_GETPOS, 0, 0)); }
  std::pair<int, int> Range(UINT id) {
    int low = 0, high = 0;
    CtlScrollRange(Win(id), &low, &high);
    return {low, high};
  }
  bool Posted(HWND window, UINT message) {
    MSG m{};
    bool posted = false;
    while (PeekMessageW(&m, window, message, message, PM_REMOVE)) posted = true;
    return posted;
  }
  ValueKeywords keywords_;
};

TEST_F(CtlScrollControlsTest, ASpinStepsWithinItsRange) {
  // The last two numbers of the record are the range, here 1 to 999.
  Bind(kSpin, kCopies, keywords_.Numeric({0, 3, 1, 1, 1, 999}));
  struct Case {
    LONG value;
    UINT code;
    int thumb;
    LONG after;
  };
  // At either end a step leaves the value where it is. A thumb position outside the range is
  // pulled to the nearest end, so -3 stores 1. The end of scrolling stores nothing new, yet it is
  // answered with 1 like the others.
  const Case cases[] = {
      {998, SB_LINEUP, 0, 999},  // the upper arrow raises the value
      {999, SB_LINEUP, 0, 999},  {1, SB_LINEDOWN, 0, 1},    {5, SB_LINEDOWN, 0, 4},
      {5, SB_THUMBTRACK, 500, 500}, {5, SB_THUMBPOSITION, -3, 1},  // the high word is signed
      {5, SB_PAGEUP, 0, 5},      // a spin's page step is 0 without a track picture
      {5, SB_ENDSCROLL, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " code " << c.code);
    // The value has to be in place before Init, which sets the scroll position from it.
    SetValue(kSpin, c.value);
    Init(kSpin);
    EXPECT_EQ(Range(kSpin), std::make_pair(1, 999));
    EXPECT_EQ(Position(kSpin), c.value);
    // What Init left waiting is pumped away first, so that the paint found below belongs to the
    // scroll.
    plat::ui::ScriptPump();
    EXPECT_EQ(Scroll(kSpin, c.code, c.thumb), 1);
    EXPECT_EQ(Value(kSpin), c.after);
    EXPECT_TRUE(Posted(Win(kEdit), WM_PAINT)) << "the partner edit shows the value";
  }
}

TEST_F(CtlScrollControlsTest, ASpinTakesItsRangeFromTheRecordAHookOrTheDefaults) {
  // Without a record and without an answer to event 46, the range falls back to -100 to 100.
  Bind(kSpin, kCopies, nullptr);
  Init(kSpin);
  EXPECT_EQ(Range(kSpin), std::make_pair(-100, 100));
  EXPECT_EQ(raised_.count(46), 1u) << "asked, not answered";
  // The log is emptied so that the count of 1 at the end belongs to the second Init alone.
  raised_.clear();
  // Now the fixture answers event 46 with limits_. The control also has a record saying 1 to 999,
  // and the result 3 to 30 shows that the answer wins over it.
  answerLimits_ = true;
  limits_.minimum = 3;
  limits_.maximum = 30;
  Bind(kSpin, kCopies, keywords_.Numeric({0, 3, 1, 1, 1, 999}));
  Init(kSpin);
  EXPECT_EQ(Range(kSpin), std::make_pair(3, 30));
  EXPECT_EQ(raised_.count(46), 1u);
}

TEST_F(CtlScrollControlsTest, ALengthSpinStepsInDisplayUnitsAndStoresDots) {
  for (bool millimetres : {true, false}) {
    SCOPED_TRACE(millimetres ? "millimetres" : "inches");
    SetDisplayMillimetres(millimetres);
    // The record's limits, 1200 to 24000, are in stored dots, while the window's range below is in
    // display units.
    Bind(kSpin, kFreeSizeLength, keywords_.Numeric({0, 8, 1, 1, 1200, 24000}), 0x80000000);
    SetValue(kSpin, 2400);
    Init(kSpin);
    LONG low = 0, high = 0;
    SizeControlDisplayLimits(context_, &Ctl(kSpin), &low, &high);
    EXPECT_EQ(Range(kSpin), std::make_pair(int(low), int(high)));
    // The expected numbers come from the same conversion services that serve the settings, so one
    // set of checks holds for both units.
    const LONG shown = ItemGetDisplayLength(context_, 0, 2400);
    EXPECT_EQ(Position(kSpin), shown);
    // Only the event raised by the scroll may be counted below, not those from Init.
    raised_.clear();
    Scroll(kSpin, SB_LINEUP);
    // One step is one display unit. The new value is therefore shown + 1 converted back to dots,
    // and not simply 2401.
    EXPECT_EQ(Value(kSpin), ItemSetDisplayLength(context_, 0, shown + 1));
    ASSERT_EQ(raised_.count(43), 1u);
    // Event 43 carries the length in display units, not the stored dots.
    EXPECT_EQ(raised_.find(43)->second, shown + 1);
  }
}

TEST_F(CtlScrollControlsTest, ADisabledControlIgnoresScrollingAndItsWindowIsDisabled) {
  Bind(kSpin, kCopies, keywords_.Numeric({0, 3, 1, 1, 1, 999}));
  SetValue(kSpin, 5);
  // The state is set before Init because Init passes it on to the window.
  Ctl(kSpin).CtlState = 0x4;
  Init(kSpin);
  EXPECT_FALSE(IsWindowEnabled(Win(kSpin)));
  EXPECT_EQ(Scroll(kSpin, SB_LINEUP), 0);
  EXPECT_EQ(Value(kSpin), 5);
  // A scroll message of another window is not this control's.
  Ctl(kSpin).CtlState = 0;
  // The state has just been cleared, so the control would accept scrolling again. The only reason
  // left to answer 0 is that lParam names the slider's window.
  EXPECT_EQ(Row(kSpin).OnMessage(context_, &page_, &Ctl(kSpin), WM_VSCROLL, SB_LINEUP,
                                 reinterpret_cast<LPARAM>(Win(kSlider))),
            0);
}

TEST_F(CtlScrollControlsTest, SliderStepsComeFromKindThreeDataOnlyWithAPicture) {
  // After the kind come the line step, the page step and the picture id. With picture id 0 the
  // steps are ignored: a page moves 50 to 40 by the default 10, not to 48 by the 2 given here.
  static const WORD noPicture[] = {3, 1, 2, 0};
  // With a picture the steps count: a line to the right gives 50 + 3 = 53, and a page to the left
  // gives 50 - 7 = 43.
  static const WORD withPicture[] = {3, 3, 7, kTrackPicture};
  struct Case {
    const char *name;
    const WORD *data;
    UINT code;
    LONG after;
  };
  // The two end codes move by one line, to 49 and 51, and do not jump to 0 or 100.
  const Case cases[] = {
      {"no data, a line", nullptr, SB_LINERIGHT, 51},
      {"no data, a page", nullptr, SB_PAGERIGHT, 60},
      {"data without a picture, a page", noPicture, SB_PAGELEFT, 40},
      {"data without a picture, a line", noPicture, SB_LINELEFT, 49},
      {"data with a picture, a line", withPicture, SB_LINERIGHT, 53},
      {"data with a picture, a page", withPicture, SB_PAGELEFT, 43},
      {"the left end", nullptr, SB_LEFT, 49},
      {"the right end", nullptr, SB_RIGHT, 51},
      {"the thumb", nullptr, SB_THUMBTRACK, 77},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, 0, 100}));
    Ctl(kSlider).TypeData = c.data;
    SetValue(kSlider, 50);
    Init(kSlider);
    Refresh(kSlider);
    // The thumb position 77 is sent with each code, but only the thumb case may end up there; the
    // other rows show that their codes ignore it.
    EXPECT_EQ(Scroll(kSlider, c.code, 77), 1);
    EXPECT_EQ(Value(kSlider), c.after);
  }
}

TEST_F(CtlScrollControlsTest, AMirroredSliderKeepsItsLowEndAtTheRight) {
  Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, 0, 100}));
  // An answer of 1 to event 58 makes the slider mirrored.
  answers_[58] = 1;
  SetValue(kSlider, 0);
  Init(kSlider);
  Refresh(kSlider);
  // In the range 0 to 100 a mirrored thumb stands at 100 minus the value: 0 is shown at 100, and
  // after one step the value 1 is shown at 99.
  EXPECT_EQ(Position(kSlider), 100) << "the thumb at the right end";
  EXPECT_EQ(Scroll(kSlider, SB_LINELEFT), 1);
  EXPECT_EQ(Value(kSlider), 1) << "the left button raises the value";
  Refresh(kSlider);
  EXPECT_EQ(Position(kSlider), 99);
  // Without the answer the next refresh shows the value 1 at position 1. The direction is thus
  // asked for again at a refresh and not kept from Init.
  answers_.clear();
  Refresh(kSlider);
  EXPECT_EQ(Position(kSlider), 1);
}

TEST_F(CtlScrollControlsTest, SliderAndScrollBarTakeTheWholeRangeAndEnableTheirArrows) {
  Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, 10, 90}));
  // The bar has no record, so it gets the default range 0 to 200.
  Bind(kBar, kCopies, nullptr);
  // The arrows are switched off beforehand so that Init has something to undo. Disabling them
  // again further down answers TRUE only if they were on in between.
  SendMessageW(Win(kSlider), SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0);
  // The script log already holds earlier calls, so the count of theme calls starts from this
  // point.
  const size_t logged = plat::ui::ScriptLog().size();
  EXPECT_EQ(Row(kSlider).OnInit(context_, &page_, &Ctl(kSlider)), 1);
  EXPECT_EQ(Row(kBar).OnInit(context_, &page_, &Ctl(kBar)), 1);
  EXPECT_EQ(Range(kSlider), std::make_pair(10, 90));
  EXPECT_EQ(Range(kBar), std::make_pair(0, 200));
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  SendMessageW(Win(kSlider), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
  // A scroll bar stops at the maximum less (page - 1). A page of 11 would end the thumb at 90 - 10
  // = 80, whereas a page of 0 lets it reach 90.
  EXPECT_EQ(info.nPage, 0u) << "the page is not set: the maximum stays reachable";
  EXPECT_EQ(SendMessageW(Win(kSlider), SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0), TRUE) << "the arrows were on";
  // Only the drawn slider has its visual style switched off.
  int themed = 0;
  for (size_t i = logged; i < plat::ui::ScriptLog().size(); ++i)
    themed += plat::ui::ScriptLog()[i].rfind("SetWindowTheme", 0) == 0;
  EXPECT_EQ(themed, 1);
  // 150 lies inside the default range, so the refresh must show it unchanged.
  SetValue(kBar, 150);
  Refresh(kBar);
  EXPECT_EQ(Position(kBar), 150);
}

TEST_F(CtlScrollControlsTest, TheTrackPictureIsDrawnOnlyWithAPictureAndARange) {
  static const WORD noPicture[] = {3, 1, 10, 0};
  static const WORD withPicture[] = {3, 1, 10, kTrackPicture};
  struct Case {
    const char *name;
    const WORD *data;
    int displayBits;
    int low, high;
    bool drawn;
  };
  const Case cases[] = {
      {"a picture", withPicture, 32, 0, 100, true},
      {"no picture", noPicture, 32, 0, 100, false},
      {"an empty range", withPicture, 32, 5, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::SetDisplayBits(c.displayBits);
    Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, c.low, c.high}));
    Ctl(kSlider).TypeData = c.data;
    Init(kSlider);
    // The log is emptied after Init, so the count below covers the one paint call only.
    PictureDrawCallsReset();
    CtlSliderPaintNormal(context_, &page_, &Ctl(kSlider));
    // This has to be an ASSERT, because entry 0 of the log is read below.
    ASSERT_EQ(PictureDrawCalls().size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    const int arrow = UiArrowWidth();
    // The picture fills the 200 by 20 slider except for one arrow width at each end. With arrows
    // 17 wide it would cover x from 17 to 183.
    const RECT track{arrow, 0, 200 - arrow, 20};
    EXPECT_EQ(PictureDrawCalls()[0].picture, kTrackPicture);
    EXPECT_EQ(PictureDrawCalls()[0].flags, 2u);
    EXPECT_TRUE(EqualRect(&PictureDrawCalls()[0].rect, &track));
  }
}

TEST_F(CtlScrollControlsTest, ASliderWithAPictureAsksForNoBackground) {
  static const WORD withPicture[] = {3, 1, 10, kTrackPicture};
  Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, 0, 100}));
  const LPARAM self = reinterpret_cast<LPARAM>(Win(kSlider));
  // No kind-3 data is set yet, so the handler answers 0 and leaves the background to the default.
  EXPECT_EQ(Row(kSlider).OnMessage(context_, &page_, &Ctl(kSlider), WM_CTLCOLORSCROLLBAR, 0, self), 0);
  Ctl(kSlider).TypeData = withPicture;
  // A value that is no brush is stored first, so the check below can tell that the handler really
  // wrote its result.
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, 1);
  EXPECT_EQ(Row(kSlider).OnMessage(context_, &page_, &Ctl(kSlider), WM_CTLCOLORSCROLLBAR, 0, self), 1);
  // The brush is handed over in the dialog's message result, while the return value 1 only says
  // that the message was handled. NULL_BRUSH paints nothing.
  EXPECT_EQ(GetWindowLongPtrW(window_, DWLP_MSGRESULT), reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
}

TEST_F(CtlScrollControlsTest, APressOnASliderButtonShowsItPressedInAnOverlay) {
  Bind(kSlider, kCopies, keywords_.Numeric({0, 3, 1, 20, 0, 100}));
  const int arrow = UiArrowWidth();
  struct Case {
    const char *name;
    int x;
    bool overlay;
  };
  // The slider is 200 wide, so x = 199 is the last column of the right button and 2 lies within
  // the left one.
  const Case cases[] = {{"the left button", 2, true}, {"the track", 100, false}, {"the right button", 199, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PageRecord scratch{};
    // The handler returns the overlay through PageWindow of the record it is given, so a scratch
    // record is used and page_ keeps its own window. The starting value 1 shows that a press on
    // the track really writes null.
    scratch.PageWindow = reinterpret_cast<void *>(1);
    CtlSliderMessage(context_, &scratch, &Ctl(kSlider), WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, 5));
    HWND overlay = static_cast<HWND>(scratch.PageWindow);
    ASSERT_EQ(overlay != nullptr, c.overlay);
    if (!overlay) continue;
    RECT shown{}, slider{};
    // Both rectangles are in screen coordinates, so their edges can be compared directly.
    GetWindowRect(overlay, &shown);
    GetWindowRect(Win(kSlider), &slider);
    EXPECT_TRUE(IsWindowVisible(overlay));
    EXPECT_EQ(shown.right - shown.left, arrow);
    EXPECT_EQ(shown.bottom - shown.top, 20);
    EXPECT_EQ(shown.left, c.x < 100 ? slider.left : slider.right - arrow);
    EXPECT_EQ(GetParent(overlay), window_) << "owned by the page";
    // The handler leaves the overlay open, so each case destroys its own before the next press.
    DestroyWindow(overlay);
  }
}

TEST_F(CtlScrollControlsTest, TheTrackbarShowsAndStoresItsItemWithoutChecks) {
  // Without a record the trackbar runs from 0 to 200.
  Bind(kTrack, kBrightness, nullptr);
  SetValue(kTrack, 42);
  Init(kTrack);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETRANGEMAX, 0, 0), 200);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETPOS, 0, 0), 42);
  Bind(kTrack, kBrightness, keywords_.Numeric({0, 3, 1, 1, -50, 50}));
  Init(kTrack);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETRANGEMIN, 0, 0), -50);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETPOS, 0, 0), 42);
  // Moving the thumb with TBM_SETPOS does not store anything by itself. The scroll message below
  // carries thumb position 0, so a stored -7 shows that the handler reads the position from the
  // trackbar and not from the message.
  SendMessageW(Win(kTrack), TBM_SETPOS, TRUE, -7);
  EXPECT_EQ(Scroll(kTrack, TB_THUMBPOSITION), 1);
  EXPECT_EQ(Value(kTrack), -7);
  SetValue(kTrack, 9);
  // The item was changed behind the trackbar's back, and the refresh brings the thumb to it.
  Refresh(kTrack);
  EXPECT_EQ(SendMessageW(Win(kTrack), TBM_GETPOS, 0, 0), 9);
}

}  // namespace
}  // namespace vorntest
