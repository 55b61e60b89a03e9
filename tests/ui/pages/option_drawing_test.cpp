// What the OPTION dialog's two lists draw: the check list's box pictures by
// each option's state, greyed rows, and the tray table's feed pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "option_dialog_fixture.h"
#include "ui/framework/picture_call_log.h"

namespace {

using namespace vorntest;

constexpr WORD kRemoteUnit = 10062, kMachineFeed = 235;
constexpr WORD kOff = 7001, kOffGreyed = 7002, kOn = 7003, kOnGreyed = 7004;
constexpr WORD kFeedFirst = 6193, kFeedSecond = 6194;
// The check list's rows in order: each an option's rule key (285-288 have none).
constexpr WORD kRows[] = {146,   145,   273,   272,   421,   365, 333, 13731, 13608, 13609, 13610,
                          13611, 13612, 13613, 13614, 13615, 285, 286, 287,   288,   617,   619};

class OptionDrawingTest : public OptionDialogTest {
 protected:
  // The pictures a repaint of the control draws, top to bottom.
  std::vector<ULONG_PTR> Pictures(WORD control) {
    PictureDrawCallsReset();
    InvalidateRect(Item(control), nullptr, TRUE);
    UpdateWindow(Item(control));
    std::vector<PictureDrawCall> calls = PictureDrawCalls();
    std::stable_sort(calls.begin(), calls.end(),
                     [](const PictureDrawCall &a, const PictureDrawCall &b) { return a.rect.top < b.rect.top; });
    std::vector<ULONG_PTR> out;
    for (const PictureDrawCall &c : calls) out.push_back(c.picture);
    return out;
  }
  ULONG_PTR Box(const std::vector<ULONG_PTR> &pictures, WORD key) {
    const size_t row = size_t(std::find(std::begin(kRows), std::end(kRows), key) - std::begin(kRows));
    return row < pictures.size() ? pictures[row] : 0;
  }
};

TEST_F(OptionDrawingTest, EachRowShowsItsOptionsBox) {
  Installed(0, 1, 0, 0);
  ItemSetByOptionId(context_, 10012, 617);
  ItemSetValue(context_, kRemoteUnit, 0);
  ASSERT_NE(Open(), nullptr);
  const std::vector<ULONG_PTR> boxes = Pictures(kCtlOptionList);
  ASSERT_EQ(boxes.size(), std::size(kRows));
  EXPECT_EQ(Box(boxes, 421), kOn) << "the large capacity tray";
  EXPECT_EQ(Box(boxes, 273), kOff) << "the bank";
  EXPECT_EQ(Box(boxes, 617), kOn) << "the memory it has";
  EXPECT_EQ(Box(boxes, 619), kOff);
  // Without the remote unit the rows that need it are greyed; with it they are not.
  for (WORD key : {285, 286, 287, 288}) EXPECT_EQ(Box(boxes, key), kOffGreyed) << key;
  ItemSetValue(context_, kRemoteUnit, 1);
  const std::vector<ULONG_PTR> remote = Pictures(kCtlOptionList);
  for (WORD key : {285, 286, 287, 288}) EXPECT_EQ(Box(remote, key), kOff) << key;
}

TEST_F(OptionDrawingTest, ADisabledListGreysEveryRow) {
  Installed(0, 1, 0, 0);
  ASSERT_NE(Open(), nullptr);
  auto *list =
      const_cast<ItemControl *>(GroupFindOptionByKey(context_, GroupFind(context_, kOptionPageId), kCtlOptionList));
  ASSERT_NE(list, nullptr);
  list->CtlState = WORD((list->CtlState & ~0xC) | 0x4);
  const std::vector<ULONG_PTR> boxes = Pictures(kCtlOptionList);
  ASSERT_EQ(boxes.size(), std::size(kRows));
  EXPECT_EQ(Box(boxes, 421), kOnGreyed);
  EXPECT_EQ(Box(boxes, 146), kOffGreyed);
}

// The feed picture tells whether a tray's feed matches the machine's: the
// second picture when the tray's orientation bit equals "machine feed is 1".
TEST_F(OptionDrawingTest, TheFeedPictureFollowsTheTrayAndTheMachine) {
  const struct {
    ULONG_PTR machine, tray;
    WORD picture;
  } cases[] = {{1, 1, kFeedSecond}, {1, 0, kFeedFirst}, {0, 0, kFeedSecond}, {0, 1, kFeedFirst}};
  Installed(0, 0, 0, 0);
  ASSERT_NE(Open(), nullptr);
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "machine " << c.machine << " tray " << c.tray);
    ItemSetValue(context_, kMachineFeed, c.machine);
    ItemSetValue(context_, kTrayOrient + kTray1, c.tray);
    const std::vector<ULONG_PTR> pictures = Pictures(kCtlTrayTable);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0], c.picture) << "tray 1's row";
  }
}

}  // namespace
