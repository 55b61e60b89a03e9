/*
 * Exercises the platform's window layer through its Win32 calls: subclassing, window relations,
 * the message queue, device contexts, timers, focus, clicks and the clipboard. The window
 * procedures write short lines to the trace behind g_trace, and the tests compare those lines, so
 * the order of messages is checked along with their arrival. Several tests first drain the queue
 * or clear the trace, to keep set-up messages out of the comparison. The subclass procedures
 * forward through file-wide pointers, which a test fills from what SetWindowLongPtrW returns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "plat/gdi.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/ui_surface.h"
#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

// Points at the running fixture's trace_ from SetUp to TearDown and is null otherwise, so the
// procedures test it before they add a line.
MessageTrace *g_trace = nullptr;
// Where FirstSubclass forwards to: the procedure that was in place when it was installed.
WNDPROC g_inner = nullptr;
// The same for SecondSubclass, which is installed over FirstSubclass.
WNDPROC g_middle = nullptr;

// The end of the subclass chain. WM_USER + 1 returns ten times the wParam that arrives, so the
// sender can tell how often it was raised on the way. The other traced messages are written as a
// word and the control's id, a timer with its own id after a slash: "timer 0/2" is timer 2 of a
// window whose id is 0. They still go on to DefWindowProcW, which validates a window after
// WM_PAINT; without that the queue would keep making paints.
LRESULT ClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) {
    if (g_trace) g_trace->Add("class " + std::to_string(wp));
    return LRESULT(wp) * 10;
  }
  if (g_trace && (m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_TIMER || m == WM_PAINT || m == WM_USER + 2 ||
                  m == WM_LBUTTONDOWN))
    g_trace->Add((m == WM_SETFOCUS ? "set" : m == WM_KILLFOCUS ? "kill" : m == WM_TIMER ? "timer" : m == WM_PAINT ? "paint"
                  : m == WM_LBUTTONDOWN ? "down" : "user2") + std::string(" ") + std::to_string(GetDlgCtrlID(w)) +
                 (m == WM_TIMER ? "/" + std::to_string(wp) : ""));
  return DefWindowProcW(w, m, wp, lp);
}

// Raises wParam by one on its way down, for each message and not just the traced one, so the
// number that reaches the class counts the subclasses passed.
LRESULT FirstSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1 && g_trace) g_trace->Add("first");
  return CallWindowProcW(g_inner, w, m, wp + 1, lp);
}

LRESULT SecondSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1 && g_trace) g_trace->Add("second");
  return CallWindowProcW(g_middle, w, m, wp + 1, lp);
}

class WindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestClass(u"TestWindow", ClassProc);
    g_trace = &trace_;
  }
  // The base class is torn down while g_trace is still set, so messages sent during it still find
  // a live trace_.
  void TearDown() override {
    UiTest::TearDown();
    g_trace = nullptr;
  }
  HWND Top() {
    return CreateWindowExW(0, u"TestWindow", u"top", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  }
  // For a child window the menu argument carries the control's id, which GetDlgItem and the trace
  // lines read back.
  HWND Child(HWND parent, int id, const char16_t *cls = u"TestWindow", DWORD style = 0, RECT r = {0, 0, 50, 20}) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  MessageTrace trace_;
};

TEST_F(WindowTest, SubclassesChainAndTheClassKeepsItsOwnProcedure) {
  HWND w = Top();
  ASSERT_NE(w, nullptr);
  g_inner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstSubclass)));
  EXPECT_EQ(g_inner, ClassProc);
  g_middle = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SecondSubclass)));
  EXPECT_EQ(g_middle, FirstSubclass);
  // SecondSubclass gets 1 and passes 2, FirstSubclass passes 3, and ClassProc answers 3 * 10 = 30.
  // The trace shows the same path, the latest subclass first.
  EXPECT_EQ(SendMessageW(w, WM_USER + 1, 1, 0), 30);
  EXPECT_EQ(trace_.Joined(), "second, first, class 3");
  WNDCLASSEXW info{sizeof info};
  // Subclassing changed one window. The class has to keep ClassProc, or windows created later
  // would start out subclassed.
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"TestWindow", &info));
  EXPECT_EQ(info.lpfnWndProc, ClassProc);
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"button", &info));  // system classes, any case
  EXPECT_NE(info.lpfnWndProc, nullptr);
  // Putting the class procedure back ends the chain.
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info.lpfnWndProc));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(info.lpfnWndProc));
}

TEST_F(WindowTest, SlotsPropertiesAndRelations) {
  HWND w = Top();
  HWND a = Child(w, 5), b = Child(w, 6);
  EXPECT_EQ(GetDlgItem(w, 6), b);
  EXPECT_EQ(GetParent(a), w);
  // Siblings are listed in the order they were created, so a, made first, is the first child and b
  // comes after it.
  EXPECT_EQ(GetWindow(w, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  // Moves b in front of its siblings. The two flags make the zeros for position and size count for
  // nothing.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(w, GW_CHILD), b);
  SetWindowLongPtrW(a, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_USERDATA), 1234);
  EXPECT_TRUE(SetPropW(a, u"Key", reinterpret_cast<HANDLE>(7)));
  // Property names are matched without regard to case: set as "Key", found as "KEY".
  EXPECT_EQ(GetPropW(a, u"KEY"), reinterpret_cast<HANDLE>(7));
  SetWindowTextW(a, u"text");
  char16_t buf[8];
  // The count of 3 includes the terminator, so "text" is cut to "te" and the answer is the 2
  // characters copied.
  EXPECT_EQ(GetWindowTextW(a, buf, 3), 2);
  EXPECT_EQ(WStringView(buf), u"te");
  DestroyWindow(w);
  // Children go with their parent. Asking a destroyed window for its user data then gives 0, not
  // the 1234 stored before.
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_USERDATA), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(WindowTest, QueueMakesPaintAndTimersOnlyWhenEmpty) {
  HWND w = Top();
  HWND c = Child(w, 3);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);  // the first paints
  // Drops the first paints, so that the comparison at the end holds just what this test causes.
  trace_.lines.clear();
  PostMessageW(c, WM_USER + 2, 0, 0);
  InvalidateRect(c, nullptr, TRUE);
  // PM_NOREMOVE leaves the message queued, so the next peek has to find the same one again.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 2));  // posted messages come before synthesised ones
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageW(&m);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  EXPECT_EQ(m.hwnd, c);
  DispatchMessageW(&m);  // DefWindowProc validates
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  // A posted WM_PAINT is dispatched like any message.
  PostMessageW(c, WM_PAINT, 0, 0);
  // The window is valid by now, so this paint can only be the posted one. It accounts for the
  // second "paint 3" in the trace; the first came from InvalidateRect.
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  DispatchMessageW(&m);
  EXPECT_EQ(trace_.Joined(), "user2 3, paint 3, paint 3");
}

// Outside a snapshot a window's DC draws on a surface that starts white,
// whatever the DCs released before it drew.
TEST_F(WindowTest, AWindowsDcStartsWhiteWhateverEarlierOnesDrew) {
  HWND top = Top();
  HWND small = Child(top, 1, u"TestWindow", 0, {0, 0, 20, 10});
  // The order mixes the same size again, a smaller window after a larger one and the reverse. Each
  // round blackens the whole surface, so a buffer reused without being cleared would show black in
  // the next. The pixel 19,9 is the last one of the 20 by 10 child.
  for (HWND window : {top, top, small, top, small}) {
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 19, 9), RGB(255, 255, 255));
    PatBlt(dc, 0, 0, 300, 200, BLACKNESS);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    ReleaseDC(window, dc);
  }
}

// A window's DC reads white wherever its first drawing left the pixels
// alone, whatever that drawing is, and a drawing that reads the pixels
// reads white. The DC before each case blackens the window, so a buffer
// handed on unfilled would show.
TEST_F(WindowTest, AWindowsFirstDrawingLeavesWhiteWhereverItDoesNotWrite) {
  constexpr int kW = 40, kH = 20;
  constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kCyan = RGB(0, 255, 255);
  struct Case {
    const char *what;
    RECT clip;     // empty: none
    POINT viewport;
    RECT source;   // the red bitmap's size as {0, 0, w, h}
    POINT from;
    DWORD rop;     // 0: the DC's pixels read first, nothing drawn
    RECT changed;  // client pixels that end `colour`, the rest white
    COLORREF colour;
  };
  // Each `changed` rectangle follows from its row. Copying from 5,3 runs out of the 40 by 20
  // bitmap after 35 columns and 17 rows, so the last 5 columns and 3 rows stay white. SRCINVERT
  // combines red with the white already there: FF0000 xor FFFFFF is 00FFFF, cyan, which comes out
  // right only if the surface was white before the drawing read it.
  const Case cases[] = {
      {"a copy over the whole window", {}, {0, 0}, {0, 0, kW, kH}, {0, 0}, SRCCOPY, {0, 0, kW, kH}, kRed},
      {"a copy of a smaller bitmap", {}, {0, 0}, {0, 0, 10, 8}, {0, 0}, SRCCOPY, {0, 0, 10, 8}, kRed},
      {"a copy from inside the bitmap", {}, {0, 0}, {0, 0, kW, kH}, {5, 3}, SRCCOPY, {0, 0, kW - 5, kH - 3}, kRed},
      {"a copy through a narrower clip", {0, 0, 20, 10}, {0, 0}, {0, 0, kW, kH}, {0, 0}, SRCCOPY, {0, 0, 20, 10}, kRed},
      {"a copy moved by the viewport", {}, {6, 4}, {0, 0, kW, kH}, {0, 0}, SRCCOPY, {6, 4, kW, kH}, kRed},
      {"an operation that reads the pixels", {}, {0, 0}, {0, 0, kW, kH}, {0, 0}, SRCINVERT, {0, 0, kW, kH}, kCyan},
      {"a pattern over part", {}, {0, 0}, {0, 0, 0, 0}, {0, 0}, BLACKNESS, {0, 0, 12, 7}, RGB(0, 0, 0)},
      {"the pixels asked for first", {}, {0, 0}, {0, 0, 0, 0}, {0, 0}, 0, {0, 0, 0, 0}, kRed},
  };
  HWND top = Top();
  HWND window = Child(top, 1, u"TestWindow", 0, {0, 0, kW, kH});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HDC before = GetDC(window);
    PatBlt(before, 0, 0, kW, kH, BLACKNESS);
    ReleaseDC(window, before);

    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    // Rows that draw without a bitmap give its size as 0 by 0; raising that to 1 still leaves a
    // bitmap to select.
    HBITMAP red = CreateCompatibleBitmap(dc, std::max<LONG>(c.source.right, 1), std::max<LONG>(c.source.bottom, 1));
    HGDIOBJ old = SelectObject(memory, red);
    HBRUSH brush = CreateSolidBrush(kRed);
    const RECT all{0, 0, c.source.right, c.source.bottom};
    FillRect(memory, &all, brush);
    // The clip is set before the origin moves, so its numbers are client pixels whatever viewport
    // a row asks for.
    if (!IsRectEmpty(&c.clip)) IntersectClipRect(dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    // With the origin at 6,4 the copy starts at that client pixel and the window's edge cuts it
    // off at 40,20, which gives that row's `changed`.
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    // The pattern row has no source, so `changed` doubles as the area to fill. Its left and top
    // have to be 0, because right and bottom are passed as width and height.
    if (c.rop == BLACKNESS) PatBlt(dc, c.changed.left, c.changed.top, c.changed.right, c.changed.bottom, BLACKNESS);
    else if (c.rop) BitBlt(dc, 0, 0, kW, kH, memory, c.from.x, c.from.y, c.rop);
    plat::ui::PixelBuffer pixels;
    // In the row with rop 0 this call is the first use of the DC, so here the surface has to turn
    // white without having been drawn on.
    ASSERT_TRUE(plat::ui::DCPixels(dc, &pixels));
    ASSERT_EQ(pixels.width, kW);
    ASSERT_EQ(pixels.height, kH);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const POINT p{x, y};
        const COLORREF want = PtInRect(&c.changed, p) ? c.colour : kWhite;
        // A surface pixel holds red in the high byte of its low 24 bits and a COLORREF holds red
        // in the lowest, so the channels are taken apart and put together again. The stride counts
        // pixels, not bytes.
        const uint32_t pixel = pixels.bits[y * pixels.stride + x] & 0xFFFFFF;
        const COLORREF got = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        // Reports the first wrong pixel with its place and counts the rest, so a wholly wrong
        // surface does not give 800 failures.
        if (got != want && wrong++ == 0) ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got;
      }
    EXPECT_EQ(wrong, 0);
    // The old bitmap goes back in first, since a bitmap should not be deleted while a DC has it
    // selected.
    SelectObject(memory, old);
    DeleteObject(red);
    DeleteObject(brush);
    DeleteDC(memory);
    ReleaseDC(window, dc);
  }
}

// A DC drawn on as a transfer's source and not otherwise gives white.
TEST_F(WindowTest, AWindowsDcReadAsASourceFirstGivesWhite) {
  HWND top = Top();
  HWND window = Child(top, 1, u"TestWindow", 0, {0, 0, 30, 10});
  HDC before = GetDC(window);
  PatBlt(before, 0, 0, 30, 10, BLACKNESS);
  ReleaseDC(window, before);
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 30, 10);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Black beforehand, so the white found below must have come from the window's DC through the
  // copy.
  PatBlt(memory, 0, 0, 30, 10, BLACKNESS);
  BitBlt(memory, 0, 0, 30, 10, dc, 0, 0, SRCCOPY);
  for (POINT p : {POINT{0, 0}, POINT{29, 9}, POINT{15, 5}}) EXPECT_EQ(GetPixel(memory, p.x, p.y), RGB(255, 255, 255));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
}

TEST_F(WindowTest, TimersFireInOrderOnTheVirtualClock) {
  HWND w = Top();
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  trace_.lines.clear();
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 30, nullptr);
  SetTimer(w, 3, 30, nullptr);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // nothing due yet
  // Within 130 ms the two 30 ms timers come due at 30, 60, 90 and 120, and the 100 ms timer once,
  // at 100, between their third and fourth rounds. At equal times timer 2 goes before timer 3.
  plat::ui::ScriptWait(130);
  EXPECT_EQ(trace_.Joined(), "timer 0/2, timer 0/3, timer 0/2, timer 0/3, timer 0/2, timer 0/3, timer 0/1, "
                             "timer 0/2, timer 0/3");
  // The virtual clock reads 100000 plus the 130 waited, so no real time has crept in.
  EXPECT_EQ(GetTickCount(), 100130u);
  KillTimer(w, 2);
  trace_.lines.clear();
  plat::ui::ScriptWait(30);
  // From 130 to 160 there is one multiple of 30, at 150. Timer 2 is gone by then and timer 1 is
  // next due at 200.
  EXPECT_EQ(trace_.Joined(), "timer 0/3");
}

TEST_F(WindowTest, FocusMovesWithKillFocusFirst) {
  HWND w = Top();
  HWND a = Child(w, 1), b = Child(w, 2);
  SetFocus(a);
  // Leaves out the "set 1" of the first SetFocus.
  trace_.lines.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(trace_.Joined(), "kill 1, set 2");
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  // Destroying the window with the focus leaves none focused; the focus does not pass to its
  // parent or sibling.
  EXPECT_EQ(GetFocus(), nullptr);
}

// What StaticHit answers to WM_NCHITTEST; the click test sets it for each subclassed row before
// the click.
LRESULT g_staticAnswer = HTCLIENT;
WNDPROC g_staticProc = nullptr;
// Settles the hit test itself, without asking the STATIC class, and notes a click that reaches the
// control.
LRESULT StaticHit(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCHITTEST) return g_staticAnswer;
  if (m == WM_LBUTTONDOWN && g_trace) g_trace->Add("static down");
  return CallWindowProcW(g_staticProc, w, m, wp, lp);
}

TEST_F(WindowTest, ClicksPassThroughAStaticUnlessItAnswersClient) {
  struct Case {
    bool subclass;
    LRESULT answer;
    const char *expected;
  };
  const Case cases[] = {
      {false, 0, "down 7"},                   // a plain static is transparent
      {true, HTCLIENT, "static down"},        // made to answer HTCLIENT, it takes the click
      {true, HTTRANSPARENT, "down 7"},
      {true, HTERROR, ""},                    // swallowed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    HWND w = Top();
    HWND st = Child(w, 8, u"STATIC", 0, {10, 10, 110, 60});
    SetWindowPos(st, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // above the window below
    // Lies under the static and also contains the clicked point, so it gets the click whenever the
    // static lets it through.
    Child(w, 7, u"TestWindow", 0, {0, 0, 200, 100});
    // Raised again after control 7 was created, so that the static stays on top of it.
    SetWindowPos(st, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (c.subclass) {
      g_staticAnswer = c.answer;
      g_staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(st, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticHit)));
    }
    trace_.lines.clear();
    // The point lies inside both children, whether it is counted from the window or from the
    // screen, where the window starts at 10,10.
    Script("point 50 30");
    ASSERT_TRUE(plat::ui::ScriptRun());
    std::vector<std::string> downs;
    // The trace may also hold paint or focus lines, so only the clicks are kept. No click at all
    // compares as the empty text, which is what the HTERROR row expects.
    for (auto &l : trace_.lines)
      if (l.find("down") != std::string::npos) downs.push_back(l);
    EXPECT_EQ(downs.empty() ? "" : downs.front(), c.expected);
    DestroyWindow(w);
  }
}

TEST_F(WindowTest, ClipboardHoldsOneText) {
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // once at a time
  EmptyClipboard();
  // The flag 0x40 zeroes the block, so "hi" is terminated although only its two letters are
  // written.
  auto *block = static_cast<char16_t *>(GlobalAlloc(0x40, 8));
  block[0] = u'h';
  block[1] = u'i';
  // From here on the block belongs to the clipboard, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  OpenClipboard(nullptr);
  EXPECT_EQ(WStringView(static_cast<char16_t *>(GetClipboardData(CF_UNICODETEXT))), u"hi");
  CloseClipboard();
}

TEST_F(WindowTest, ClipboardAnsiTextFollowsTheCodePageAndCanBeMadeToFail) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  auto ansi = []() -> std::string {
    if (!OpenClipboard(nullptr)) return "<closed>";
    const auto *text = static_cast<const char *>(GetClipboardData(CF_TEXT));
    std::string out = text ? text : "<none>";
    CloseClipboard();
    return out;
  };
  auto set = [](std::u16string text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    auto *block = static_cast<char16_t *>(GlobalAlloc(0x40, (text.size() + 1) * 2));
    std::copy(text.begin(), text.end(), block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  };
  set(u"a\u3042");
  // Only Unicode text was put there; the ANSI form is offered by conversion. Under code page 932
  // the second character becomes the two bytes 82 A0.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(ansi(), "a\x82\xa0");
  set(u"next");
  EXPECT_EQ(ansi(), "next") << "a new text replaces the ANSI form";
  // {failure, what a reader gets}
  const struct {
    plat::ui::ClipboardFailure failure;
    const char *read;
  } cases[] = {{plat::ui::ClipboardFailure::Open, "<closed>"},
               {plat::ui::ClipboardFailure::Data, "<none>"},
               {plat::ui::ClipboardFailure::None, "next"}};
  // A failure stays set until the next call changes it, so None has to be the last row. That row
  // also shows that the text outlived the failures.
  for (const auto &c : cases) {
    plat::ui::ClipboardFailWith(c.failure);
    EXPECT_EQ(ansi(), c.read) << int(c.failure);
  }
}

TEST_F(WindowTest, KeyStateFollowsTheScriptsKeys) {
  HWND w = Top();
  HWND c = Child(w, 1);
  SetFocus(c);
  // A key held down sets the top bit of the answer, which makes it negative; 0 or more means that
  // it is up.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  plat::ui::ScriptAction a;
  std::string err;
  // The line is parsed and not run: modifiers become flags of the action, and the letter is stored
  // as its capital.
  ASSERT_TRUE(plat::ui::ScriptParseLine("key ctrl+shift+a", &a, &err)) << err;
  EXPECT_TRUE(a.ctrl && a.shift);
  EXPECT_EQ(a.value, 'A');
  EXPECT_FALSE(plat::ui::ScriptParseLine("key hyper+a", &a, &err));
  EXPECT_NE(err.find("unknown key"), std::string::npos);
}

TEST_F(WindowTest, TrayWindowCanBePlacedAndFound) {
  // Top 728 and height 40 end at 768, the screen's height, so the window sits along the bottom
  // edge.
  HWND tray = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP | WS_VISIBLE, 0, 728, 1024, 40, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(FindWindowW(u"Shell_TrayWnd", nullptr), tray);
  RECT r;
  GetWindowRect(tray, &r);
  EXPECT_EQ(r.top, 728);
}

}  // namespace
