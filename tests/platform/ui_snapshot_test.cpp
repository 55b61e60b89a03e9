// Snapshots show what the window manager would: owner-drawn controls by
// their parent's drawing, subclassed controls by their own painting and a
// dropped combo list above the windows below it.
#include <gtest/gtest.h>

#include "plat/ui_snapshot.h"
#include "plat/ui_surface.h"
#include "ui_fixture.h"

namespace {

using vorntest::UiTest;

constexpr int kItemHeight = 12;  // what the parent measures for owner-drawn items
constexpr uint32_t kFace = 0xF0F0F0;      // the host's background (button face)
constexpr uint32_t kHighlight = 0x0078D7;  // a plain list's selected row
constexpr uint32_t kSubclassPaint = 0x10C020;

// The colour the parent fills an owner-drawn item with: one per control,
// item and selection, so that a pixel tells which item was drawn where.
COLORREF ItemColour(UINT control, UINT item, bool selected) {
  return RGB(10 * control, 20 + 40 * item, selected ? 200 : 100);
}
uint32_t Pixel(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

LRESULT HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT *>(lp)->itemHeight = kItemHeight;
    return TRUE;
  }
  if (m == WM_DRAWITEM) {
    auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
    HBRUSH b = CreateSolidBrush(ItemColour(d->CtlID, d->itemID, d->itemState & ODS_SELECTED));
    FillRect(d->hDC, &d->rcItem, b);
    DeleteObject(b);
    return TRUE;
  }
  return DefWindowProcW(w, m, wp, lp);
}

WNDPROC g_staticProc = nullptr;
LRESULT PaintingStatic(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_PAINT) return CallWindowProcW(g_staticProc, w, m, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT r;
  GetClientRect(w, &r);
  HBRUSH b = CreateSolidBrush(RGB(0x10, 0xC0, 0x20));
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(w, &ps);
  return 0;
}

class SnapshotTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestClass(u"SnapHost", HostProc, COLOR_BTNFACE);
    host_ = CreateWindowExW(0, u"SnapHost", u"", WS_POPUP | WS_VISIBLE, 100, 100, 240, 180, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  HWND Control(const char16_t *cls, int id, DWORD style, RECT r, const char16_t *text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, host_, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  // The host's picture; a frameless popup, so picture and client
  // coordinates agree.
  void Snap() {
    const std::string path = Root() + "/snap.png";
    ASSERT_TRUE(plat::ui::Snapshot(host_, path));
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &pixels_, &w, &h));
    ASSERT_EQ(w, 240);
    ASSERT_EQ(h, 180);
  }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * 240 + size_t(x)]; }

  HWND host_ = nullptr;
  std::vector<uint32_t> pixels_;
};

TEST_F(SnapshotTest, OwnerDrawnControlsShowTheirParentsDrawing) {
  Control(u"BUTTON", 1, BS_OWNERDRAW, {10, 10, 60, 30});
  HWND list = Control(u"LISTBOX", 4, LBS_OWNERDRAWFIXED, {10, 40, 90, 100});
  for (int i = 0; i < 3; ++i) SendMessageW(list, LB_ADDSTRING, 0, 500 + i);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  HWND combo = Control(u"COMBOBOX", 6, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {100, 10, 180, 100});
  for (int i = 0; i < 3; ++i) SendMessageW(combo, CB_ADDSTRING, 0, 700 + i);
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  Snap();

  EXPECT_EQ(At(35, 20), Pixel(ItemColour(1, 0, false)));  // the button's face
  struct Row {
    int y;
    UINT item;
    bool selected;
  } const rows[] = {{40 + 6, 0, false}, {40 + kItemHeight + 6, 1, true}, {40 + 2 * kItemHeight + 6, 2, false}};
  for (const Row &r : rows) EXPECT_EQ(At(50, r.y), Pixel(ItemColour(4, r.item, r.selected))) << r.y;
  EXPECT_NE(At(50, 40 + 3 * kItemHeight + 6), Pixel(ItemColour(4, 2, false))) << "no fourth entry";
  // The closed combo's field shows its selection, drawn by the parent; the
  // field is the measured height and no list shows below it.
  EXPECT_EQ(At(120, 10 + (kItemHeight + 6) / 2), Pixel(ItemColour(6, 2, false)));
  EXPECT_EQ(At(120, 10 + kItemHeight + 6 + 8), kFace);

  // Dropped, the list lies below the field, each entry drawn by the parent.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Snap();
  const int listTop = 10 + kItemHeight + 6 + 1;
  for (UINT i = 0; i < 3; ++i)
    EXPECT_EQ(At(140, listTop + int(i) * kItemHeight + 6), Pixel(ItemColour(6, i, i == 2))) << i;
  RECT dropped;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom, 100 + 100);  // the template's height, on the screen
  EXPECT_NE(At(140, 98), kFace) << "the list reaches the dropped rectangle's bottom";
  EXPECT_EQ(At(140, 101), kFace);
}

TEST_F(SnapshotTest, ASubclassedControlShowsItsOwnPainting) {
  HWND painted = Control(u"STATIC", 2, 0, {10, 10, 60, 30}, u"Paper");
  Control(u"STATIC", 3, 0, {70, 10, 120, 30}, u"Paper");
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(painted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingStatic)));
  Snap();
  int own = 0, plain = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      own += At(10 + x, y) == kSubclassPaint;
      plain += At(70 + x, y) == kSubclassPaint;
    }
  EXPECT_EQ(own, 50 * 20) << "every pixel of the subclassed static is its own painting";
  EXPECT_EQ(plain, 0);
}

TEST_F(SnapshotTest, ADroppedListCoversTheWindowsBelowIt) {
  // A sibling under where the list drops, above the combo in the z-order.
  HWND combo = Control(u"COMBOBOX", 5, CBS_DROPDOWNLIST, {10, 10, 110, 130});
  for (const char16_t *text : {u"One", u"Two", u"Three"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  Control(u"STATIC", 3, 0, {10, 40, 110, 160});
  HWND below = GetDlgItem(host_, 3);
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(below, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingStatic)));
  RECT field;
  GetWindowRect(combo, &field);
  const int fieldBottom = field.bottom - 100;  // client coordinates of the host
  const int itemHeight = int(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  const int selectedRow = fieldBottom + 1 + itemHeight + itemHeight / 2;
  Snap();
  EXPECT_EQ(At(100, selectedRow), kSubclassPaint) << "closed: the window below shows";

  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Snap();
  EXPECT_EQ(At(100, selectedRow), kHighlight) << "the selected entry, highlighted";
  EXPECT_EQ(At(100, fieldBottom + 1 + itemHeight / 2), 0xFFFFFFu) << "an entry on the window colour";
  EXPECT_EQ(At(100, fieldBottom + 1 + 3 * itemHeight + 2), 0xFFFFFFu) << "the list's empty rest";
  EXPECT_EQ(At(100, 10 + 120 + 5), kSubclassPaint) << "past the template's height the window below shows";
  EXPECT_EQ(At(80, 10 + 3), 0xFFFFFFu) << "the field stays";

  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  Snap();
  EXPECT_EQ(At(100, selectedRow), kSubclassPaint);
}

// Windows that paint nothing of their own, unless a colour is set in their
// user data; the host paints the colours of g_fills into other windows'
// DCs after its own painting.
LRESULT BlankProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_PAINT) return DefWindowProcW(w, m, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (const auto colour = COLORREF(GetWindowLongPtrW(w, GWLP_USERDATA))) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  EndPaint(w, &ps);
  return 0;
}

struct Fill {
  HWND window;
  COLORREF colour;
};
std::vector<Fill> g_fills;
WNDPROC g_hostProc = nullptr;

LRESULT FillingHost(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const LRESULT r = CallWindowProcW(g_hostProc, w, m, wp, lp);
  if (m != WM_PAINT) return r;
  for (const Fill &f : g_fills) {
    HDC dc = GetDC(f.window);
    RECT all{0, 0, 1000, 1000};
    HBRUSH b = CreateSolidBrush(f.colour);
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(f.window, dc);
  }
  return r;
}

TEST_F(SnapshotTest, DrawingShowsOnlyThroughTheDcOfAShownWindow) {
  RegisterTestClass(u"SnapBlank", BlankProc);
  auto blank = [&](HWND parent, RECT r, bool shown) {
    return CreateWindowExW(0, u"SnapBlank", u"", WS_CHILD | (shown ? WS_VISIBLE : 0), r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  };
  HWND hiddenParent = blank(host_, {90, 10, 130, 50}, false);
  HWND inner = blank(hiddenParent, {5, 5, 25, 25}, true);
  const struct {
    const char *name;
    HWND window;
    POINT at;  // in the host
    bool shows;
  } cases[] = {
      {"a shown window", blank(host_, {10, 10, 40, 40}, true), {20, 20}, true},
      {"a hidden window", blank(host_, {50, 10, 80, 40}, false), {60, 20}, false},
      {"a shown window in a hidden one", inner, {100, 20}, false},
      {"a window of no size", blank(host_, {140, 10, 140, 10}, true), {140, 10}, false},
      {"a shown window reaching past its parent", blank(host_, {200, 150, 300, 250}, true), {230, 170}, true},
  };
  g_fills.clear();
  for (size_t i = 0; i < std::size(cases); ++i) g_fills.push_back({cases[i].window, RGB(40 * (i + 1), 7, 9)});
  g_hostProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FillingHost)));
  Snap();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(At(cases[i].at.x, cases[i].at.y), cases[i].shows ? Pixel(g_fills[i].colour) : kFace) << cases[i].name;
  EXPECT_EQ(At(239, 179), Pixel(g_fills[4].colour)) << "up to the parent's edge";
  g_fills.clear();

  // A window's own picture shows its painting, whether or not the window it
  // lies in is shown.
  SetWindowLongPtrW(inner, GWLP_USERDATA, LONG_PTR(RGB(0, 0, 200)));
  const std::string path = Root() + "/inner.png";
  ASSERT_TRUE(plat::ui::Snapshot(inner, path));
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &pixels, &w, &h));
  ASSERT_EQ(w * h, 20 * 20);
  EXPECT_EQ(pixels[size_t(10) * 20 + 10], 0x0000C8u);
}

}  // namespace
