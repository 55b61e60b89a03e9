// Tray lines drawn from the copy kept of them: every pixel is what the full
// drawing gives, and a change of anything the line shows (a tray value, the
// feed, the control's state, the page font, the style, the picture's bytes)
// draws it anew.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "memory_canvas.h"
#include "picture_fixture.h"
#include "plat/gdi.h"
#include "settings/item_store.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/tray_lines.h"

namespace vorntest {
namespace {

constexpr int kLineW = 300, kLineH = 24;
constexpr UINT kTrayControl = 2458;  // tray 1 in the table
constexpr int kTray = 0;
constexpr WORD kItemTrayPaper = 10175, kItemTrayMedia = 10207, kItemTrayOrient = 10143;

class TrayLineMemoTest : public PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    BindPageControls(context_);
    MakePage(1030, {{u"STATIC", kTrayControl, 0, 0, 0, kLineW, kLineH, 1}});
  }
  void TearDown() override {
    Ui().paintDC = nullptr;
    PictureFixture::TearDown();
  }
  static std::vector<COLORREF> Pixels(HDC dc) {
    std::vector<COLORREF> p;
    for (int y = 0; y < kLineH; ++y)
      for (int x = 0; x < kLineW; ++x) p.push_back(GetPixel(dc, x, y));
    return p;
  }
  // The line as the paint draws it onto a DC handed to the work area: in
  // full, nothing kept.
  std::vector<COLORREF> Full(int style) {
    MemoryCanvas canvas(kLineW, kLineH);
    Ui().paintDC = canvas.dc();
    EXPECT_EQ(TrayLinePaint(context_, &page_, &Ctl(kTrayControl), WM_PAINT, kTray, style), 1);
    Ui().paintDC = nullptr;
    return Pixels(canvas.dc());
  }
  // The line through its kept copy, over a black canvas; the pictures it
  // notes in *pictures.
  std::vector<COLORREF> Kept(int style, size_t *pictures) {
    MemoryCanvas canvas(kLineW, kLineH);
    PatBlt(canvas.dc(), 0, 0, kLineW, kLineH, BLACKNESS);
    PictureDrawCallsReset();
    TrayLineDraw(context_, &page_, &Ctl(kTrayControl), canvas.dc(), kTray, style);
    *pictures = PictureDrawCalls().size();
    return Pixels(canvas.dc());
  }
  // A value of the tray item that the control's value map shows, other
  // than the one it holds.
  ULONG_PTR ShownValue(WORD controlId, WORD itemId) {
    const ItemRuntimeDescriptor *map = ControlItem(context_, GroupFindOptionByKey(context_, nullptr, controlId));
    for (ULONG_PTR v = 0; map && v < 1024; ++v)
      if (v != ItemGetValue(context_, itemId) && ItemOptionIdFromValue(context_, map, v)) return v;
    ADD_FAILURE() << "no value shown by control " << controlId;
    return 0;
  }
};

TEST_F(TrayLineMemoTest, AKeptLineShowsWhatTheFullDrawingShowsAfterEveryChange) {
  HFONT bold = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  // The feed picture the line shows: 6194 with feed type 0 and orientation 0.
  ItemSetValue(context_, 235, 0);
  ItemSetValue(context_, kItemTrayOrient + kTray, 0);
  struct Case {
    const char *name;
    std::function<void()> change;
    int style;
    bool looksNew;  // the full drawing differs from the step before
  };
  const Case cases[] = {
      {"first drawing", [] {}, TRAY_LINE_FULL, true},
      {"drawn again", [] {}, TRAY_LINE_FULL, false},
      {"another paper size",
       [&] { ItemSetValue(context_, kItemTrayPaper + kTray, ShownValue(2168, kItemTrayPaper + kTray)); },
       TRAY_LINE_FULL, true},
      {"another paper type",
       [&] { ItemSetValue(context_, kItemTrayMedia + kTray, ShownValue(2170, kItemTrayMedia + kTray)); },
       TRAY_LINE_FULL, true},
      {"another picture under the feed's id", [&] { AddPicture(0, "6194", "key8.bmp"); }, TRAY_LINE_FULL, true},
      {"the feed turned", [&] { ItemSetValue(context_, kItemTrayOrient + kTray, 1); }, TRAY_LINE_FULL, true},
      {"the control disabled", [&] { Ctl(kTrayControl).CtlState |= 0x4; }, TRAY_LINE_FULL, true},
      {"another page font", [&] { SendMessageW(window_, WM_SETFONT, WPARAM(bold), FALSE); }, TRAY_LINE_FULL, true},
      {"without the paper type", [] {}, TRAY_LINE_NO_TYPE, true},
      {"the name alone", [] {}, TRAY_LINE_NAME, true},
      {"the whole line again", [] {}, TRAY_LINE_FULL, true},
  };
  std::vector<COLORREF> before;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const std::vector<COLORREF> full = Full(c.style);
    size_t pictures = 0;
    EXPECT_EQ(Kept(c.style, &pictures), full);
    EXPECT_EQ(pictures, c.style == TRAY_LINE_NAME ? 0u : 1u) << "a copy notes its picture as a drawing does";
    if (!before.empty() && c.looksNew) {
      EXPECT_NE(full, before) << "the case changes nothing the line shows";
    }
    before = full;
  }
  SendMessageW(window_, WM_SETFONT, 0, FALSE);
  DeleteObject(bold);
}

}  // namespace
}  // namespace vorntest
