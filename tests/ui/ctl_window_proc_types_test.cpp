// Every row of the control-type table under the window procedure: which
// messages each type keeps from the control's own procedure (the hit test
// of pictures and texts, the painted backgrounds, the painting of pictures
// and sliders) and which reach it.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ui/framework/control_types.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

// The messages that reached the control's own procedure.
std::vector<UINT> g_reached;
WNDPROC g_original = nullptr;

LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_reached.push_back(message);
  return CallWindowProcW(g_original, window, message, wParam, lParam);
}

struct TypeRow {
  WORD type;
  const char16_t *cls;
  DWORD style;
  bool hitIsClient;   // WM_NCHITTEST answered HTCLIENT by the procedure itself
  bool erases;        // WM_ERASEBKGND answered 1 by the procedure itself (id 2039:
                      // the preview picture among the pictures)
  bool paints;        // WM_PAINT kept from the control's own procedure
};

const TypeRow kRows[] = {
    {1, u"STATIC", 0, true, false, false},         {2, u"STATIC", SS_NOTIFY, true, true, true},
    {3, u"STATIC", SS_NOTIFY, true, false, false}, {4, u"STATIC", 0, true, false, false},
    {5, u"STATIC", 0, false, false, false},        {6, u"STATIC", 0, false, false, false},
    {21, u"BUTTON", BS_OWNERDRAW, false, false, false},
    {24, u"BUTTON", BS_OWNERDRAW, false, false, false},
    {22, u"BUTTON", BS_AUTOCHECKBOX, false, false, false},
    {41, u"BUTTON", BS_AUTORADIOBUTTON, false, false, false},
    {42, u"LISTBOX", 0, false, false, false},      {43, u"COMBOBOX", CBS_DROPDOWNLIST, false, false, false},
    {44, u"STATIC", 0, false, false, false},       {45, u"STATIC", 0, false, false, false},
    {46, u"STATIC", 0, false, false, false},       {47, u"LISTBOX", LBS_OWNERDRAWFIXED, false, true, false},
    {48, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, false, false, false},
    {49, u"LISTBOX", LBS_OWNERDRAWFIXED, false, false, false},
    {50, u"LISTBOX", LBS_OWNERDRAWFIXED, false, true, false},
    {61, u"EDIT", 0, false, false, false},         {62, u"EDIT", ES_MULTILINE | ES_READONLY, false, false, false},
    {63, u"EDIT", 0, false, false, false},         {23, u"SCROLLBAR", SBS_VERT, false, false, false},
    {64, u"STATIC", 0, false, false, false},       {65, u"STATIC", 0, false, false, false},
    {81, u"SCROLLBAR", SBS_VERT, false, false, false},
    {82, u"SCROLLBAR", SBS_HORZ, false, false, false},
    {83, u"STATIC", 0, false, false, false},       {84, u"SCROLLBAR", SBS_HORZ, false, false, true},
    {85, u"msctls_trackbar32", 0, false, false, false},
    {101, u"STATIC", 0, false, false, false},      {102, u"STATIC", 0, false, false, false},
    {104, u"SysTabControl32", 0, false, false, false},
    {105, u"SysTreeView32", 0, false, false, false},
};

class CtlWindowProcTypesTest : public WindowProcTest {};

TEST_F(CtlWindowProcTypesTest, EachTypeKeepsItsOwnMessagesAndPassesTheRest) {
  ASSERT_EQ(std::size(kRows), size_t(kControlTypeCount));
  std::set<WORD> seen;
  for (const TypeRow &row : kRows) {
    SCOPED_TRACE(row.type);
    seen.insert(row.type);
    MakeLivePage({{row.cls, 2039, row.style, 10, 10, 120, 60, row.type}});
    Subclass();
    HWND w = Win(2039);
    ASSERT_NE(w, nullptr);
    const ControlTypeRow *typeRow = CtlTypeFind(row.type);
    ASSERT_NE(typeRow, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(typeRow->WndProc));
    g_original = reinterpret_cast<WNDPROC>(Ctl(2039).SavedWndProc);
    Ctl(2039).SavedWndProc = reinterpret_cast<void *>(&Recording);

    g_reached.clear();
    const LRESULT hit = SendMessageW(w, WM_NCHITTEST, 0, Screen(2039, 5, 5));
    const bool hitKept = std::find(g_reached.begin(), g_reached.end(), UINT(WM_NCHITTEST)) == g_reached.end();
    EXPECT_EQ(hitKept && hit == HTCLIENT, row.hitIsClient);

    g_reached.clear();
    HDC dc = GetDC(w);
    const LRESULT erased = SendMessageW(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(w, dc);
    const bool eraseKept = g_reached.empty();
    EXPECT_EQ(eraseKept && erased == 1, row.erases);

    g_reached.clear();
    InvalidateRect(w, nullptr, TRUE);
    SendMessageW(w, WM_PAINT, 0, 0);
    EXPECT_EQ(std::find(g_reached.begin(), g_reached.end(), UINT(WM_PAINT)) == g_reached.end(), row.paints);
    EXPECT_EQ(Ui().paintDC, nullptr) << "the paint DC is the paint's only";

    // A message no row handles reaches the control's own procedure.
    g_reached.clear();
    SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_EQ(g_reached, std::vector<UINT>{WM_GETTEXTLENGTH});
    Ctl(2039).SavedWndProc = reinterpret_cast<void *>(g_original);
    DestroyWindow(window_);
  }
  EXPECT_EQ(seen.size(), size_t(kControlTypeCount));
}

}  // namespace
}  // namespace vorntest
