// The custom paper size module: unit conversions, limits by paper source
// and orientation, the size controls of the free-size dialogs, the inch
// items and the display limits of size controls.
#include <gtest/gtest.h>

#include <cstdint>

#include "../settings/core_context_fixture.h"
#include "data/model_tables.h"
#include "model/custom_size.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "plat/spooler.h"
#include "settings/hook_dispatch.h"
#include "settings/units.h"

namespace {

constexpr WORD kPaperSize = 8;
constexpr WORD kDspUnit = 171;  // 0 tenths of a millimetre, else hundredths of an inch
constexpr WORD kPaperFreeWidth = 340, kPaperFreeLength = 341, kPaperFreeTray = 342, kPaperFreeOrient = 343;
constexpr WORD kPrintFreeTray = 346, kPrintFreeOrient = 347;
constexpr WORD kInchLength = 594, kInchWidth = 595;
constexpr WORD kFreeTray = 938, kFreeOrient = 939;
constexpr WORD kInputFreeSizeType = 1048;

TEST(CustomSizeUnits, Conversions) {
  EXPECT_EQ(TenthMmToHundredthInch(2159), 850u);
  EXPECT_EQ(HundredthInchToTenthMm(850), 2159u);
  EXPECT_EQ(HundredthInchToTenthMm(1), 3u);  // 2 would convert back to 0
  EXPECT_EQ(HundredthInchToTenthMm(0), 0u);
  // Every value comes back through the pair, from the smallest tenth that does.
  for (DWORD a = 0; a < 5000; ++a) {
    DWORD r = HundredthInchToTenthMm(a);
    ASSERT_EQ(TenthMmToHundredthInch(r), a) << a;
    ASSERT_TRUE(r == 0 || TenthMmToHundredthInch(r - 1) < a) << a;
  }
  // Large values neither wrap nor stall.
  EXPECT_EQ(TenthMmToHundredthInch(0xFFFFFFFFu), 1690932005u);
  EXPECT_EQ(HundredthInchToTenthMm(1690932005u), 4294967293u);
  EXPECT_EQ(HundredthInchToTenthMm(0xFFFFFFFFu), 0xFFFFFFFFu);
}

class CustomSizeTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ownPages = context->pages;
  }
  void TearDown() override {
    context->pages = ownPages;
    context->activePageId = 0;
    ContextTest::TearDown();
  }
  void Millimetres() { Set(kDspUnit, 0); }
  void Inches() { Set(kDspUnit, 1); }
  // The user size shown in inches for the input paper.
  void InchMode() {
    Inches();
    Set(kPaperSize, 256);
    Set(kInputFreeSizeType, 1);
  }
  ItemControl Control(WORD id) {
    ItemControl control{};
    control.ControlId = id;
    return control;
  }
  // Page 1041 with a length edit and a width edit (numeric keywords given).
  void InstallInputDialog(const MdImKeyword *lengthNode, const MdImKeyword *widthNode) {
    edits[0] = Control(2682);
    edits[0].CtlState = 1;  // hidden: the next length edit counts
    edits[1] = Control(2683);
    edits[1].Node = lengthNode;
    edits[2] = Control(2689);
    edits[2].Node = widthNode;
    page = PageRecord{1041, 1, 0x4, "QMD_IDD_DIALOG_FREESIZE_INPUT", 0, edits, 0, 3, nullptr, 0};
    table = PageTable{1, &page};
    context->pages = &table;
  }
  static void Numeric(MdImKeyword &keyword, MdImNumeric &range, int32_t minimum, int32_t maximum) {
    range = MdImNumeric{};
    range.minimum = minimum;
    range.maximum = maximum;
    keyword = MdImKeyword{};
    keyword.type = 8;
    keyword.options = reinterpret_cast<uintptr_t>(&range);
  }
  DWORD Event(DWORD code, void *record) { return CustomSizeEventHook(context, code, record, nullptr); }

  PageTable *ownPages = nullptr;
  ItemControl edits[3] = {};
  PageRecord page{};
  PageTable table{};
};

TEST_F(CustomSizeTest, LimitsBySourceAndOrientationMoveInward) {
  const struct {
    bool inches;
    WORD source, orientation;
    int length;
    LONG maximum, minimum;
  } cases[] = {
      {false, 4, 1, 0, 14408, 4250},  // the table's values already lie on display steps
      {false, 4, 1, 1, 28346, 6992},
      {true, 4, 1, 0, 14400, 4258},
      {true, 4, 1, 1, 28344, 6992},  // 28346 would show as 23.63 in, which is more
      {false, 1, 2, 1, 14408, 9920},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.inches << " " << c.source << "/" << c.orientation << " " << c.length);
    c.inches ? Inches() : Millimetres();
    LONG maximum = -1, minimum = -1;
    ASSERT_EQ(CustomSizeGetLimits(context, c.source, c.orientation, &maximum, &minimum, c.length), 1);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(minimum, c.minimum);
    // Shown and typed back, the limits stay inside the table's range.
    EXPECT_EQ(ItemSetDisplayLength(context, 0, ItemGetDisplayLength(context, 0, maximum)), maximum);
  }
  LONG maximum = -1, minimum = -1;
  for (WORD source : {7, 0, 5}) {
    EXPECT_EQ(CustomSizeGetLimits(context, source, 1, &maximum, &minimum, 1), 0) << source;
  }
  EXPECT_EQ(CustomSizeGetLimits(context, 4, 3, &maximum, &minimum, 1), 0);
  EXPECT_EQ(maximum, -1);
  EXPECT_EQ(minimum, -1);
  EXPECT_EQ(CustomSizeFindModelTable(context), nullptr);  // this model has only the default table
}

TEST_F(CustomSizeTest, ControlLimitsFollowTheOpenDialog) {
  Millimetres();
  Set(kFreeTray, 4);
  Set(kFreeOrient, 1);
  Set(kPaperFreeTray, 1);
  Set(kPaperFreeOrient, 2);
  Set(kPrintFreeTray, 4);
  Set(kPrintFreeOrient, 1);
  const struct {
    ULONG_PTR page;
    DWORD inputType;
    WORD control;
    int answer;
    LONG maximum, minimum;
  } cases[] = {
      {0, 1, 2220, 0, -1, -1},        // no dialog open
      {1017, 1, 2220, 1, 28346, 6992},
      {1017, 1, 2401, 1, 28346, 6992},
      {1017, 1, 2225, 1, 14408, 4250},
      {1017, 1, 2398, 1, 14408, 4250},
      {1017, 1, 2682, 1, 28346, 6992},  // the input dialog's edits answer on either dialog
      {1017, 1, 2226, 0, -1, -1},
      {1041, 1, 2687, 1, 14408, 9920},  // the input size: tray 1, orientation 2
      {1041, 0, 2687, 1, 28346, 6992},  // the print size
      {1041, 0, 2694, 1, 14408, 4250},
      {1041, 0, 2688, 0, -1, -1},
      {1002, 1, 2220, 0, -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << c.inputType << " " << c.control);
    context->activePageId = c.page;
    Set(kInputFreeSizeType, c.inputType);
    ItemControl control = Control(c.control);
    LONG maximum = -1, minimum = -1;
    EXPECT_EQ(CustomSizeControlLimits(context, &control, &maximum, &minimum), c.answer);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(minimum, c.minimum);
  }
}

TEST_F(CustomSizeTest, SizeControlDisplayLimitsBothWays) {
  MdImKeyword keyword;
  MdImNumeric range;
  Numeric(keyword, range, 4250, 28346);
  ItemControl numeric = Control(2300);
  numeric.Node = &keyword;
  const struct {
    bool inches;
    LONG minimum, maximum;
  } cases[] = {{false, 900, 6000}, {true, 355, 2362}};
  for (const auto &c : cases) {
    c.inches ? Inches() : Millimetres();
    LONG minimum = 0, maximum = 0;
    EXPECT_EQ(SizeControlDisplayLimits(context, &numeric, &minimum, &maximum), 1);
    EXPECT_EQ(minimum, c.minimum) << c.inches;
    EXPECT_EQ(maximum, c.maximum) << c.inches;
  }

  // A size control of the open dialog takes the free-size limits, even with
  // a numeric keyword of its own.
  Millimetres();
  context->activePageId = 1017;
  Set(kFreeTray, 4);
  Set(kFreeOrient, 1);
  ItemControl length = Control(2220);
  length.Node = &keyword;
  range.maximum = 40000;
  LONG minimum = 0, maximum = 0;
  EXPECT_EQ(SizeControlDisplayLimits(context, &length, &minimum, &maximum), 1);
  EXPECT_EQ(minimum, 1480);
  EXPECT_EQ(maximum, 6000);

  // Neither: the outputs stay.
  ItemControl bare = Control(2300);
  keyword.type = 1;  // a pick-one keyword has no range
  ItemControl pickOne = Control(2301);
  pickOne.Node = &keyword;
  const ItemControl *controls[] = {&bare, &pickOne, nullptr};
  for (const ItemControl *control : controls) {
    minimum = maximum = -7;
    EXPECT_EQ(SizeControlDisplayLimits(context, control, &minimum, &maximum), 0);
    EXPECT_EQ(minimum, -7);
    EXPECT_EQ(maximum, -7);
  }
}

TEST_F(CustomSizeTest, UserPaperInInch) {
  const struct {
    DWORD unit, paper;
    BOOL inch;
  } cases[] = {{1, 256, TRUE}, {0, 256, FALSE}, {1, 9, FALSE}, {2, 256, TRUE}};
  for (const auto &c : cases) {
    Set(kDspUnit, c.unit);
    Set(kPaperSize, c.paper);
    EXPECT_EQ(IsUserPaperInInch(context), c.inch) << c.unit << "/" << c.paper;
  }
}

TEST_F(CustomSizeTest, HooksAnswerTheirCodes) {
  for (DWORD code = 30; code < 60; ++code) {
    bool owned = (code >= 38 && code <= 47) || code == 51 || code == 55;
    EXPECT_EQ(Event(code, nullptr), owned ? 1u : 0u) << code;
  }
  for (WORD code : {111, 124, 303, 901}) EXPECT_EQ(CustomSizeCommandHook(context, code, nullptr), 0u);
}

TEST_F(CustomSizeTest, DevmodeSizesInAndOutOfInchMode) {
  DEVMODEW devmode{};
  devmode.dmPaperLength = 2159;
  devmode.dmPaperWidth = 2100;
  HookDevmodeEvent event{&devmode, 0};

  // Millimetre display: nothing changes, the event is still answered.
  Millimetres();
  Set(kPaperSize, 256);
  Set(kInputFreeSizeType, 1);
  Set(kInchLength, 1);
  EXPECT_EQ(Event(44, &event), 1u);
  EXPECT_EQ(Get(kInchLength), 1u);
  EXPECT_EQ(Event(45, &event), 1u);
  EXPECT_EQ(event.converted, 0);
  EXPECT_EQ(devmode.dmPaperLength, 2159);
  // Inches for the print size only: still not inch mode.
  Inches();
  Set(kInputFreeSizeType, 0);
  HookBroadcastEvent(context, 45, &event);
  EXPECT_EQ(event.converted, 0);

  InchMode();
  HookBroadcastEvent(context, 44, &event);
  EXPECT_EQ(Get(kInchLength), 850u);
  EXPECT_EQ(Get(kInchWidth), 826u);
  Set(kInchLength, 1100);
  Set(kInchWidth, 1);
  HookBroadcastEvent(context, 45, &event);
  EXPECT_EQ(event.converted, 1);
  EXPECT_EQ(devmode.dmPaperLength, 2794);
  EXPECT_EQ(devmode.dmPaperWidth, 3);
}

TEST_F(CustomSizeTest, SizeEditsAndSpinsUseTheInchItems) {
  InchMode();
  Set(kInchLength, 850);
  Set(kInchWidth, 1100);
  const struct {
    DWORD code;
    WORD control, item;  // item 0: the control is not one of the event's
  } cases[] = {{38, 2682, kInchLength}, {40, 2684, kInchLength}, {38, 2690, kInchWidth},
               {38, 2685, 0},           {39, 2683, kInchLength}, {39, 2691, kInchWidth},
               {39, 2692, 0},           {43, 2686, kInchLength}, {43, 2694, kInchWidth},
               {43, 2683, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.control);
    ItemControl control = Control(c.control);
    HookControlValueEvent event{&control, 1234};
    DWORD before[2] = {Get(kInchLength), Get(kInchWidth)};
    HookBroadcastEvent(context, c.code, &event);
    if (c.code == 38 || c.code == 40) {
      EXPECT_EQ(event.value, c.item ? LONGLONG(Get(c.item)) : 1234);
    } else if (c.item) {
      EXPECT_EQ(Get(c.item), 1234u);
      Set(c.item, c.item == kInchLength ? before[0] : before[1]);
    } else {
      EXPECT_EQ(Get(kInchLength), before[0]);
      EXPECT_EQ(Get(kInchWidth), before[1]);
    }
  }
  // A length in 1/1200 inch is shown first: 10200 dots are 8.50 in.
  ItemControl width = Control(2689);
  HookControlLengthEvent length{&width, 10200};
  HookBroadcastEvent(context, 55, &length);
  EXPECT_EQ(Get(kInchWidth), 850u);
  ItemControl lengthEdit = Control(2682);
  length = HookControlLengthEvent{&lengthEdit, 13200};
  HookBroadcastEvent(context, 41, &length);
  EXPECT_EQ(Get(kInchLength), 1100u);

  // Out of inch mode the edits are left to the generic code.
  Millimetres();
  HookControlValueEvent value{&lengthEdit, 5};
  HookBroadcastEvent(context, 39, &value);
  EXPECT_EQ(Get(kInchLength), 1100u);
  HookBroadcastEvent(context, 38, &value);
  EXPECT_EQ(value.value, 5);
}

TEST_F(CustomSizeTest, LimitsAndTextEventsOfSizeControls) {
  Millimetres();
  context->activePageId = 1017;
  Set(kFreeTray, 4);
  Set(kFreeOrient, 1);
  ItemControl length = Control(2221), other = Control(2230);
  HookControlLimitsEvent limits{&length, 0, 0, 0};
  HookBroadcastEvent(context, 46, &limits);
  EXPECT_EQ(limits.valid, 1);
  EXPECT_EQ(limits.maximum, 28346);
  EXPECT_EQ(limits.minimum, 6992);
  HookControlLimitsEvent none{&other, 3, 2, 0};
  HookBroadcastEvent(context, 46, &none);
  EXPECT_EQ(none.valid, 0);
  EXPECT_EQ(none.maximum, 3);
  Set(kFreeTray, 7);  // no row for the source
  HookControlLimitsEvent unknown{&length, 3, 2, 0};
  HookBroadcastEvent(context, 46, &unknown);
  EXPECT_EQ(unknown.valid, 0);

  for (WORD id : {2220, 2224, 2392, 2394, 2398, 2400, 2682, 2684, 2689, 2691, 2221, 2685, 2401}) {
    ItemControl control = Control(id);
    HookControlValueEvent event{&control, 0};
    HookBroadcastEvent(context, 51, &event);
    bool edit = id != 2221 && id != 2685 && id != 2401;
    EXPECT_EQ(event.value, edit ? 1 : 0) << id;
  }
}

TEST_F(CustomSizeTest, SyncKeepsTheInchItemsInsideTheInputEdits) {
  MdImKeyword lengthKeyword, widthKeyword;
  MdImNumeric lengthRange, widthRange;
  Numeric(lengthKeyword, lengthRange, 0, 40000);
  Numeric(widthKeyword, widthRange, 0, 40000);
  InchMode();
  context->activePageId = 1041;
  Set(kPaperFreeTray, 4);
  Set(kPaperFreeOrient, 1);  // inch limits: length 6992-28344, width 4258-14400
  const struct {
    DWORD length, width;  // 1/1200 inch
    int32_t ownMaximum;
    DWORD inchLength, inchWidth;
  } cases[] = {
      {10200, 13200, 40000, 850, 1100},
      {30000, 13200, 40000, 2362, 1100},  // above the dialog's limit: clamped
      {30000, 16000, 20000, 2500, 1200},  // a length above the edit's own range is left as it is
      {1200, 1200, 40000, 583, 355},      // below: raised to the shown minimum
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    lengthRange.maximum = widthRange.maximum = c.ownMaximum;
    Set(kPaperFreeLength, c.length);
    Set(kPaperFreeWidth, c.width);
    InstallInputDialog(&lengthKeyword, &widthKeyword);
    HookBroadcastEvent(context, 42, nullptr);
    EXPECT_EQ(Get(kInchLength), c.inchLength);
    EXPECT_EQ(Get(kInchWidth), c.inchWidth);
  }
  // Without an active width edit nothing is written.
  edits[2].CtlState = 2;
  Set(kPaperFreeLength, 10200);
  HookBroadcastEvent(context, 42, nullptr);
  EXPECT_EQ(Get(kInchLength), 583u);
  EXPECT_EQ(CustomSizeLimitOption(context, &page, 1), &edits[1]);
  EXPECT_EQ(CustomSizeLimitOption(context, &page, 0), nullptr);
  EXPECT_EQ(CustomSizeLimitOption(context, nullptr, 1), nullptr);
}

TEST_F(CustomSizeTest, AcceptedFreeSizeDialogPublishesTheSlots) {
  constexpr WORD kSlot3Width = 1157;  // wdmFreeSize3Width
  context->work->freeSizes[2].width = 5000;
  MdImKeyword node{};
  node.symbol = 777;  // no control carries it
  PageRecord freeSize{1017, 1, 0x4, "QMD_IDD_DIALOG_FREESIZE", 0, nullptr, 0, 0, nullptr, 0};
  PageRecord other{1002, 1, 0x1, "QMD_IDD_BASIC", 0, nullptr, 0, 0, nullptr, 0};
  HookPageNodeEvent event{&freeSize, &node};

  Set(kSlot3Width, 1);
  context->work->dialogAccepted = 0;
  EXPECT_EQ(Event(47, &event), 1u);
  EXPECT_EQ(Get(kSlot3Width), 1u);
  context->work->dialogAccepted = 1;
  event.page = &other;
  EXPECT_EQ(Event(47, &event), 1u);
  EXPECT_EQ(Get(kSlot3Width), 1u);
  event.page = &freeSize;
  EXPECT_EQ(Event(47, &event), 1u);
  EXPECT_EQ(Get(kSlot3Width), 5000u);
}

}  // namespace
