// The stamp and copy-guard previews on the model's own pages: the painter
// draws the page picture that the control's keyword gives for the
// orientation, and the stamp module draws its overlay on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../memory_canvas.h"
#include "../ui_printer_fixture.h"
#include "data/model_vocabulary.h"
#include "open_tabs.h"
#include "plat/gdi.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/item_flags_init.h"
#include "ui/framework/page_hooks.h"

namespace vorntest {
namespace {

constexpr COLORREF kEdge = 0x808080;

// Ink: black, or the dark pixels of smoothed letters.
bool Inked(COLORREF c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60; }
constexpr int kW = 150, kH = 110;

class PreviewPagesTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    tabs_ = std::make_unique<OpenTabs>(context_);
    ItemFlagsInit(context_);  // the sheet's set-up gives the preview its stamp items
    // Two inches of shorter side at 600 dpi; a black "WM" stamp of 72
    // points, no frame, in the centre; the copy guard black, its hidden
    // text "COPY" in the parent's font.
    ItemSetValue(context_, 47, 1200);
    ItemSetValue(context_, 48, 1500);
    ItemSetValue(context_, 38, 600);
    ItemSetByOptionId(context_, 117, 1);
    ItemSetString(context_, ItemFindDescriptor(context_, 949), u"WM");
    ItemSetByOptionId(context_, 957, 100);
    ItemSetByOptionId(context_, 966, 72);
    ItemSetByOptionId(context_, 964, 0);
    for (WORD code : {958, 967, 959, 960}) ItemSetValue(context_, code, 0);
    ItemSetByOptionId(context_, 955, 0);
    ItemSetValue(context_, 512, 0);
    ItemSetValue(context_, 513, 5);
    for (WORD off : {515, 517, 519, 520, 528, 529}) ItemSetByOptionId(context_, off, 0);
    ItemSetByOptionId(context_, 527, 36);
    ItemSetValue(context_, 523, 0);
    ItemSetString(context_, ItemFindDescriptor(context_, 524), u"COPY");
  }
  void TearDown() override {
    tabs_.reset();
    UiPrinterTest::TearDown();
  }
  struct Painted {
    RECT edge;  // the page picture's grey edge
    int ink;    // inked pixels on the paper inside it
  };
  // The control painted by the framework's painter, as its page shows it.
  Painted Paint(WORD pageId, WORD controlId) {
    tabs_->Show(pageId, controlId, u"STATIC");
    PageRecord *page = GroupFind(context_, pageId);
    ItemControl *control = PageControlById(context_, page, controlId);
    MemoryCanvas canvas(kW, kH);
    const RECT rect{0, 0, kW, kH};
    CtlPictureListPaint(context_, page, control, canvas.dc(), &rect);
    Painted out{{kW, kH, 0, 0}, 0};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (GetPixel(canvas.dc(), x, y) == kEdge) {
          out.edge.left = std::min<LONG>(out.edge.left, x), out.edge.top = std::min<LONG>(out.edge.top, y);
          out.edge.right = std::max<LONG>(out.edge.right, x + 1), out.edge.bottom = std::max<LONG>(out.edge.bottom, y + 1);
        }
    for (int y = out.edge.top + 1; y < out.edge.bottom - 1; ++y)
      for (int x = out.edge.left + 1; x < out.edge.right - 1; ++x) out.ink += Inked(GetPixel(canvas.dc(), x, y));
    tabs_->CloseAll();
    return out;
  }
  std::unique_ptr<OpenTabs> tabs_;
};

TEST_F(PreviewPagesTest, TheModelsPreviewsDrawTheirOverlayOnThePageOfTheOrientation) {
  const WORD portrait = OptionIdNamed("IDC_ORIENTATION_RADIO_PORTRAIT");
  const WORD landscape = OptionIdNamed("IDC_ORIENTATION_RADIO_LANDSCAPE");
  // {what, page, control, orientation, watermark, copy protect, inked
  //  pixels at least, at most}
  const struct {
    const char *what;
    WORD page, control, orientation;
    ULONG_PTR watermark, copyProtect;
    int inkMin, inkMax;
  } cases[] = {
      {"stamp, portrait", 1002, 2039, portrait, 1, 0, 20, 48 * 67 / 2},
      {"stamp, landscape", 1002, 2039, landscape, 1, 0, 20, 67 * 48 / 2},
      {"no stamp", 1002, 2039, portrait, 0, 1, 0, 0},
      // The printed page shows only the even tint, over the work area
      // (48 x 67, two pixels of it on the page's edge).
      {"printed, black", 4017, 2931, portrait, 0, 1, 46 * 65, 48 * 67},
      {"printed, landscape", 4017, 2931, landscape, 0, 1, 65 * 46, 67 * 48},
      {"printed, off", 4017, 2931, portrait, 1, 0, 0, 0},
      {"copied, black", 4017, 2943, portrait, 0, 1, 20, 48 * 67 / 2},
      {"copied, off", 4017, 2943, portrait, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetByOptionId(context_, 7, c.orientation);
    ItemSetByOptionId(context_, 60, c.watermark);
    ItemSetByOptionId(context_, 79, c.copyProtect);
    const Painted p = Paint(c.page, c.control);
    // The page picture of the orientation, centred in the control.
    const bool tall = c.orientation == portrait;
    EXPECT_EQ(p.edge.right - p.edge.left, tall ? 52 : 71);
    EXPECT_EQ(p.edge.bottom - p.edge.top, tall ? 71 : 52);
    EXPECT_EQ((p.edge.left + p.edge.right) / 2, kW / 2);
    EXPECT_EQ((p.edge.top + p.edge.bottom) / 2, kH / 2);
    EXPECT_GE(p.ink, c.inkMin);
    EXPECT_LE(p.ink, c.inkMax);
  }
}

}  // namespace
}  // namespace vorntest
