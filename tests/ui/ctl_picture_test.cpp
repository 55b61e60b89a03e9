// Picture controls: activation steps to the next shown option (wrapping,
// over hidden ones, onto disabled ones), and the painter draws the current
// or every shown option's picture with the hooks' colour adjustment and
// overlay anchors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/model_vocabulary.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "plat/gdi.h"
#include "option_keyword_fixture.h"
#include "memory_canvas.h"
#include "page_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

// Runs the picture control's two halves, the step to the next option and the painter, against
// small hand-made option lists. The current option lives in the paper size item, which the step
// changes and the painter reads. What was painted is seen in two ways: the picture call log gives
// ids, places and flags, and the Events hook records what the painter told the hooks on the way.
// Each test sets the control's Node to its own keyword before calling either half.
constexpr WORD kPaperSizeSymbol = 10008;
constexpr WORD kPaperSizeItem = 8;
constexpr WORD kA3 = 3001, kA4 = 3002, kA5 = 3003, kA6 = 3004;
// The same number as kA3, but control ids and option ids are never compared with each other here.
constexpr UINT kPictureId = 3001;

class CtlPictureTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
    // Passing this as the module's state is what lets the static Events find the running test.
    hooks_ = HookModule{0, this, nullptr, nullptr, &CtlPictureTest::Events};
    context_->work->hookModules = &hooks_;
    MakePage(1002, {{u"STATIC", kPictureId, 0, 10, 10, 150, 110, 2}});
    BindItem(context_, Ctl(kPictureId), kPaperSizeSymbol);
    // The log is shared, so entries from before the test must not be counted.
    PictureDrawCallsReset();
    canvas_ = std::make_unique<MemoryCanvas>(200, 200);
    dc_ = canvas_->dc();
  }
  void TearDown() override {
    // dc_ belongs to the canvas and must not be used once it is gone.
    canvas_.reset();
    PageFixture::TearDown();
  }
  ItemControl &Picture() { return Ctl(kPictureId); }
  ULONG_PTR Paper() { return ItemGetOptionId(context_, kPaperSizeItem); }
  // Picture ids in the order they were drawn, so a comparison checks the sequence as well as the
  // choice.
  std::vector<ULONG_PTR> Drawn() {
    std::vector<ULONG_PTR> ids;
    for (const PictureDrawCall &c : PictureDrawCalls()) ids.push_back(c.picture);
    return ids;
  }

  std::unique_ptr<MemoryCanvas> canvas_;
  HDC dc_ = nullptr;
  // Event 56's answer (0xFFFF: none), and what the hooks saw.
  LONGLONG densityAnswer_ = 0xFFFF;
  std::vector<WORD> density_;
  std::vector<DWORD> adjustSeen_;
  struct Overlay {
    WORD control;
    LONG x, y;
    RECT rect;
    LONG row;
  };
  std::vector<Overlay> overlays_;
  std::vector<RECT> painted_;

 private:
  // The event code decides which record type the pointer is cast to. Rectangles are copied out of
  // the records, because the painter's own may not outlive the call.
  static DWORD Events(DriverContext *context, DWORD code, void *record, void *state) {
    auto *self = static_cast<CtlPictureTest *>(state);
    if (code == HOOK_EVT_DENSITY_PICTURE) {
      auto *e = static_cast<HookControlPictureEvent *>(record);
      self->density_.push_back(e->pictureId);
      // The painter sets the colour words back to 50 when it is done, so they have to be copied
      // while it is still at work.
      self->adjustSeen_.assign(UiWork(context)->colorAdjust, UiWork(context)->colorAdjust + 6);
      e->value = self->densityAnswer_;
    } else if (code == HOOK_EVT_PICTURE_OVERLAY) {
      auto *e = static_cast<HookPictureOverlayEvent *>(record);
      self->overlays_.push_back({e->control->ControlId, e->anchorX, e->anchorY, *e->rect, e->row});
    } else if (code == HOOK_EVT_PICTURE_PAINTED) {
      self->painted_.push_back(*static_cast<HookControlRectEvent *>(record)->rect);
    }
    return 0;
  }
  HookModule hooks_{};
};

TEST_F(CtlPictureTest, ActivationTakesTheNextShownOption) {
  struct Case {
    const char *name;
    std::initializer_list<OptionSpec> options;
    WORD current;
    LONG_PTR result;
    ULONG_PTR after;
  };
  // A result of 1 goes with a changed value and 0 with an unchanged one. Starting from A3 with A4
  // hidden, the step lands on A5; with an id of 0 after A3 the list ends there, so A5 is not
  // reached and A3 stays.
  const Case cases[] = {
      {"the next one", {{kA3, false}, {kA4, false}, {kA5, false}}, kA3, 1, kA4},
      {"the last wraps to the first", {{kA3, false}, {kA4, false}, {kA5, false}}, kA5, 1, kA3},
      {"a hidden one is skipped", {{kA3, false}, {kA4, true}, {kA5, false}}, kA3, 1, kA5},
      {"wrapping skips a hidden first", {{kA3, true}, {kA4, false}, {kA5, false}}, kA5, 1, kA4},
      {"a disabled one is taken", {{kA3, false}, {kA4, false, true}, {kA5, false}}, kA3, 1, kA4},
      {"no other shown option", {{kA3, false}, {kA4, true}}, kA3, 0, kA3},
      {"the value is no option", {{kA3, false}, {kA4, false}}, kA6, 0, kA6},
      {"an id of 0 ends the list", {{kA3, false}, {0, false}, {kA5, false}}, kA3, 0, kA3},
      {"the value past the end of the list", {{kA3, false}, {0, false}, {kA5, false}}, kA5, 0, kA5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The keyword lives for one pass of the loop, so Node is set anew in each and is nulled after
    // the last.
    const OptionKeyword keyword(1, c.options);
    Picture().Node = keyword.get();
    ItemSetByOptionId(context_, kPaperSizeItem, c.current);
    EXPECT_EQ(CtlChoiceNext(context_, &page_, &Picture(), WM_LBUTTONUP, 0, 0), c.result);
    EXPECT_EQ(Paper(), c.after);
  }
  Picture().Node = nullptr;
  EXPECT_EQ(CtlChoiceNext(context_, &page_, &Picture(), WM_LBUTTONUP, 0, 0), 0) << "no keyword";
}

TEST_F(CtlPictureTest, ThePainterDrawsTheCurrentOrEveryShownPicture) {
  struct Case {
    const char *name;
    WORD type;
    WORD buddy;
    std::initializer_list<OptionSpec> options;
    std::vector<ULONG_PTR> drawn;
    std::vector<DWORD> flags;  // as the placement was asked
  };
  // In a pick-many list the first picture drawn is placed with flags 0 and later ones with 1.
  // Hidden A4 takes no place, so A3, A5 and A6 get 0, 1, 1.
  const Case cases[] = {
      {"pick-one: the current", 1, 0, {{kA3, false}, {kA4, false}, {kA5, false}}, {kA4}, {0}},
      {"pick-one: the current hidden", 1, 0, {{kA3, false}, {kA4, true}}, {}, {}},
      {"pick-one with a partner: the first shown", 1, 2039, {{kA3, true}, {kA4, false}, {kA5, false}}, {kA4}, {0}},
      {"pick-many: every shown, then flags 1", 2, 0, {{kA3, false}, {kA4, true}, {kA5, false}, {kA6, false}},
       {kA3, kA5, kA6}, {0, 1, 1}},
      {"no options", 2, 0, {}, {}, {}},
  };
  ItemSetByOptionId(context_, kPaperSizeItem, kA4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(c.type, c.options);
    Picture().Node = keyword.get();
    Picture().BuddyId = c.buddy;
    PictureDrawCallsReset();
    // Without a DC and a rectangle the painter works on the control's own window.
    CtlPictureListPaint(context_, &page_, &Picture(), nullptr, nullptr);
    EXPECT_EQ(Drawn(), c.drawn);
    std::vector<DWORD> flags;
    for (const PictureDrawCall &call : PictureDrawCalls()) flags.push_back(call.flags);
    EXPECT_EQ(flags, c.flags) << "into the window: no centring added";
  }
}

TEST_F(CtlPictureTest, TheModelsPrinterPictureDrawsItsOneOptionWithoutAnItem) {
  // The Basic tab's printer picture: a keyword with no stored value, whose
  // only option is the printer's picture.
  Picture().Node = MdFindKeywordBySymbol(context_, kSymbolPrinterPicture);
  ASSERT_NE(Picture().Node, nullptr);
  // The lookup finds no item, so both the painter and the step have to manage with a null Item and
  // the keyword alone.
  Picture().Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context_, kSymbolPrinterPicture));
  EXPECT_EQ(Picture().Item, nullptr);
  CtlPictureListPaint(context_, &page_, &Picture(), nullptr, nullptr);
  EXPECT_EQ(Drawn(), std::vector<ULONG_PTR>{kPrinterPictureOption});
  EXPECT_EQ(CtlChoiceNext(context_, &page_, &Picture(), WM_LBUTTONUP, 0, 0), 0) << "nothing to step to";
}

TEST_F(CtlPictureTest, AGivenRectangleCentresTheDrawingAndRestoresTheWorkArea) {
  const OptionKeyword keyword(1, {{kA4, false}});
  Picture().Node = keyword.get();
  ItemSetByOptionId(context_, kPaperSizeItem, kA4);
  // A recognisable colour shows that painting leaves the shared work area as it found it.
  Ui().faceColor = 0x123456;
  const RECT cell{10, 20, 110, 90};
  CtlPictureListPaint(context_, &page_, &Picture(), dc_, &cell);
  ASSERT_EQ(PictureDrawCalls().size(), 1u);
  const PictureDrawCall &call = PictureDrawCalls()[0];
  // The middle of the cell: (10 + 110) / 2 = 60 across and (20 + 90) / 2 = 55 down.
  EXPECT_EQ(call.x, 60);
  EXPECT_EQ(call.y, 55);
  // Both of these bits are added when a rectangle is given; painting into the window leaves them
  // out.
  EXPECT_EQ(call.flags & 0x50, 0x50u);
  EXPECT_EQ(Ui().paintDC, nullptr) << "the DC was the paint DC only while painting";
  EXPECT_EQ(Ui().faceColor, 0x123456u);
  for (DWORD v : Ui().colorAdjust) EXPECT_EQ(v, 50u);
}

TEST_F(CtlPictureTest, ColourAdjustmentFromTheTypeDataItemsAndFromTheHookAnswer) {
  const OptionKeyword keyword(1, {{kA4, false}});
  Picture().Node = keyword.get();
  ItemSetByOptionId(context_, kPaperSizeItem, kA4);
  // Kind 1: words 3-8 name the items whose option ids adjust the colours.
  const WORD kind1[] = {1, 0, 0, kPaperSizeItem, 7, 7, 7, 7, 7};
  ItemSetByOptionId(context_, 7, 2026);
  Picture().TypeData = kind1;
  CtlPictureListPaint(context_, &page_, &Picture(), nullptr, nullptr);
  // Each word is an item's option id plus 50. Word 3 names the paper size, giving 3002 + 50, and
  // words 4 to 8 name item 7, giving 2026 + 50 = 2076.
  EXPECT_EQ(adjustSeen_, (std::vector<DWORD>{kA4 + 50, 2076, 2076, 2076, 2076, 2076}));
  ASSERT_EQ(PictureDrawCalls().size(), 1u);
  EXPECT_EQ(PictureDrawCalls()[0].flags, 2u) << "drawn adjusted";

  // With the type data gone, the hook's answer is the one source of adjustment left.
  Picture().TypeData = nullptr;
  PictureDrawCallsReset();
  densityAnswer_ = 30;
  CtlPictureListPaint(context_, &page_, &Picture(), nullptr, nullptr);
  // The first paint raised the event too, so the latest entry is the one to look at.
  EXPECT_EQ(density_.back(), kA4);
  // The hook's answer adjusts too, through the one-shot adjusted drawing
  // rather than the themed one.
  EXPECT_TRUE(PictureDrawCalls().empty());
  EXPECT_EQ(Ui().adjustOnce, 0u) << "taken by the drawing";
  for (DWORD v : Ui().colorAdjust) EXPECT_EQ(v, 50u) << "back to no change";
}

TEST_F(CtlPictureTest, TheFirstListedPictureGetsTheOverlayAtItsAnchor) {
  struct Case {
    const char *name;
    WORD type;
    std::initializer_list<OptionSpec> options;
    WORD current;
    // Flat pairs, so an unexpected second overlay would show up as two extra numbers.
    std::vector<LONG> anchors;  // x, y of each overlay
  };
  // The options stand for pictures of the anchor lists.
  const Case cases[] = {
      {"list A", 1, {{6001, false}}, 6001, {50, 69}},
      {"list B", 1, {{6002, false}}, 6002, {68, 50}},
      {"in neither", 1, {{kA4, false}}, kA4, {}},
      {"only the first drawn of the lists", 2, {{kA3, false}, {6002, false}, {6001, false}}, 0, {68, 50}},
      {"a hidden one is not drawn", 2, {{6001, true}, {6002, false}}, 0, {68, 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(c.type, c.options);
    Picture().Node = keyword.get();
    // Option ids outside the value map: the value read back is the first
    // option's, which is what pick-one compares.
    Picture().BuddyId = c.type == 1 ? 2039 : 0;
    // The hook appends to this list, so it is emptied for each case.
    overlays_.clear();
    CtlPictureListPaint(context_, &page_, &Picture(), nullptr, nullptr);
    std::vector<LONG> anchors;
    for (const Overlay &o : overlays_) {
      anchors.push_back(o.x);
      anchors.push_back(o.y);
      EXPECT_EQ(o.control, kPictureId);
      EXPECT_EQ(o.rect.right, 150) << "the client rectangle";
      EXPECT_EQ(o.row, 0) << "no placement row";
    }
    EXPECT_EQ(anchors, c.anchors);
  }
}

TEST_F(CtlPictureTest, AGivenRectangleReachesTheOverlayAtTheOriginAndAControlWithoutIdIsAnnounced) {
  const OptionKeyword keyword(1, {{6001, false}});
  Picture().Node = keyword.get();
  Picture().BuddyId = 2039;
  const RECT cell{10, 20, 110, 90};
  CtlPictureListPaint(context_, &page_, &Picture(), dc_, &cell);
  ASSERT_EQ(overlays_.size(), 1u);
  // The overlay gets the cell's size moved to the origin: 110 - 10 = 100 wide and 90 - 20 = 70
  // high.
  EXPECT_EQ(overlays_[0].rect.left, 0);
  EXPECT_EQ(overlays_[0].rect.top, 0);
  EXPECT_EQ(overlays_[0].rect.right, 100);
  EXPECT_EQ(overlays_[0].rect.bottom, 70);
  EXPECT_TRUE(painted_.empty()) << "the control has an id";

  // Picture() looks the control up by its id, so the reference is taken before the id is cleared.
  ItemControl &picture = Picture();
  picture.ControlId = 0;
  CtlPictureListPaint(context_, &page_, &picture, nullptr, nullptr);
  // With an id of 0 the painter raises the painted event, carrying the full 150 by 110 client
  // rectangle.
  ASSERT_EQ(painted_.size(), 1u);
  EXPECT_EQ(painted_[0].right, 150);
  EXPECT_EQ(painted_[0].bottom, 110);
}

TEST_F(CtlPictureTest, ARefreshRepaintsWithoutErasing) {
  // Clears what was still waiting to be painted, so the update region found below comes from the
  // refresh.
  UpdateWindow(Win(kPictureId));
  CtlTypeRefresh(context_, &page_, &Picture());
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(Win(kPictureId), &update, FALSE));
  EXPECT_EQ(update.right, 150);
}

}  // namespace
}  // namespace vorntest
