// Items reached through the controls of a small page fixture, the numeric
// item that may go negative, the credentials question and the state items.
#include <gtest/gtest.h>

#include <cstring>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "plat/spooler.h"
#include "ui_printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/state_items.h"

namespace vorntest {
namespace {

constexpr WORD kItemDefaultSource = 13;
constexpr WORD kItemUserName = 1141;

// Points the context's page table at one made of the fixture's own members, so lookups by control
// see just the three controls set up here. The context holds bare pointers into this object, so
// the old table has to go back before the object dies.
class ItemControlsTest : public ModelContextTest {
 protected:
  void SetUp() override {
    ModelContextTest::SetUp();
    // One page with three controls bound to items by their descriptors.
    const WORD items[] = {kItemDefaultSource, kItemUserName, 701};
    for (int i = 0; i < 3; ++i) {
      controls_[i] = {};
      controls_[i].ControlId = WORD(3001 + i);
      controls_[i].Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, items[i]));
      // Stops the set-up before the line below dereferences a descriptor that was not found.
      ASSERT_NE(controls_[i].Item, nullptr) << items[i];
      controls_[i].Symbol = int16_t(ItemFindDescriptor(context_, items[i])->controlSymbol);
    }
    page_ = {};
    page_.PageId = 1001;
    page_.Controls = controls_;
    page_.ControlCount = 3;
    fixture_ = {1, &page_};
    saved_ = context_->pages;
    context_->pages = &fixture_;
  }
  void TearDown() override {
    // The table goes back while the context still exists; the base class's TearDown comes after
    // it.
    if (context_) context_->pages = saved_;
    ModelContextTest::TearDown();
  }
  // The settings bytes begin with the public DEVMODEW, so a field set through this pointer changes
  // the context's settings in place.
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context_->settings); }
  void SetText(WORD item, const char16_t *text) {
    ItemSetString(context_, ItemFindDescriptor(context_, item), text);
  }

  ItemControl controls_[3];
  PageRecord page_;
  PageTable fixture_;
  PageTable *saved_ = nullptr;
};

TEST_F(ItemControlsTest, ItemsThroughControls) {
  ItemRuntimeDescriptor *descriptor = nullptr;
  // The option lookup below is given the control's symbol, whereas the text calls further down are
  // given a ControlId such as 3002.
  const WORD symbol = WORD(controls_[0].Symbol);
  // Option 6402 of dmDefaultSource stands for the stored value 1.
  ItemSetByControl(context_, &controls_[0], 6402);
  EXPECT_EQ(ItemGetValue(context_, kItemDefaultSource), 1u);
  EXPECT_EQ(ItemGetOptionIdByControlId(context_, symbol, &descriptor), 6402u);
  EXPECT_EQ(descriptor, ItemFindDescriptor(context_, kItemDefaultSource));
  // An unknown id also resets the out pointer, which still held the descriptor from the call
  // before.
  EXPECT_EQ(ItemGetOptionIdByControlId(context_, 0x7FFF, &descriptor), 0u);
  EXPECT_EQ(descriptor, nullptr);

  EXPECT_NE(ItemSetTextByControlId(context_, 3002, u"alice"), nullptr);
  WCHAR text[130] = {};
  EXPECT_NE(ItemGetTextByControlId(context_, 3002, text, 130), nullptr);
  EXPECT_EQ(std::u16string(text), u"alice");
  // No control with the id: nothing is read or written.
  text[0] = u'x';
  EXPECT_EQ(ItemGetTextByControlId(context_, 3999, text, 130), nullptr);
  EXPECT_EQ(text[0], u'x');
  EXPECT_EQ(ItemSetTextByControlId(context_, 3999, u"bob"), nullptr);
  ItemControl unbound{};
  EXPECT_EQ(ItemSetByControl(context_, &unbound, 1), 0u);
}

TEST_F(ItemControlsTest, NegativeNumberSwitch) {
  struct Case {
    WORD item;
    // The id UiNegativeNumberItem must report after the mark, 0 for an item that may not go
    // negative.
    WORD marked;
  };
  for (const Case &c : {Case{701, 701}, Case{702, 702}, Case{708, 708}, Case{kItemDefaultSource, 0}}) {
    // Without this clear, the 0 expected for item 13 could be spoiled by the mark that item 708
    // left just before.
    UiNumericItemClear(context_);
    ItemControl control{};
    control.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, c.item));
    UiNumericItemMark(context_, &control);
    EXPECT_EQ(UiNegativeNumberItem(context_), c.marked) << c.item;
    EXPECT_EQ(NumbersAllowNegative(context_) != FALSE, c.marked != 0) << c.item;
  }
  UiNumericItemClear(context_);
  EXPECT_FALSE(NumbersAllowNegative(context_));
}

TEST_F(ItemControlsTest, IdentityByRequestAndSecureMode) {
  SetText(1141, u"user");
  SetText(1142, u"secret");
  SetText(1143, u"key");
  struct Case {
    ULONG_PTR mode, secure;
    // Both are bit masks: the result keeps those requested bits whose text is set and whose mode
    // allows them. With authentication on and secure mode off, a request of 0x7 gives 0x3, because
    // bit 0x4 is the key.
    DWORD request, result;
  };
  const Case cases[] = {
      {0, 1, 0x7, 0},      // authentication off
      {1, 0, 0x7, 0x3},    // the key counts only in secure mode
      {1, 1, 0x7, 0x7},    {1, 1, 0x4, 0x4}, {1, 0, 0x4, 0}, {1, 1, 0x2, 0x2},
  };
  for (const Case &c : cases) {
    ItemSetValue(context_, 10354, c.mode);
    ItemSetValue(context_, 10355, c.secure);
    EXPECT_EQ(ItemHasIdentity(context_, c.request), c.result) << c.mode << c.secure << c.request;
  }
  SetText(1142, u"");
  ItemSetValue(context_, 10354, 1);
  // Emptying item 1142 drops its bit 0x2, so 0x3 comes back as 0x1.
  EXPECT_EQ(ItemHasIdentity(context_, 0x3), 0x1u);
}

TEST_F(ItemControlsTest, StateFlagsAndTheirSetters) {
  struct Case {
    void (*set)(DriverContext *);
    size_t offset;
    BYTE value;
    BYTE (*get)(DriverContext *);
  };
  const Case cases[] = {
      {DmSetEnvFlagAOff, DM_OFS_CALL_SRC, 0, nullptr},
      {DmSetBatchRstOkOff, DM_OFS_BATCH_INST, 0, nullptr},
      {DmSetBatchUserCodeOn, DM_OFS_PRINT_LOG, 1, StateGetFlagA},
      {DmSetNoPermissionOn, DM_OFS_NO_PERMISSION, 1, StateGetFlagC},
      {DmSetEnvFlagBOn, DM_OFS_USER_CODE_GET, 1, StateGetFlagE},
      {DmSetEnvFlagEOn, DM_OFS_PROPERTY_TYPE, 1, nullptr},
      {DmSetEnvFlagFOn, DM_OFS_USER_CODE_DLL, 1, nullptr},
  };
  for (const Case &c : cases) {
    // The byte starts as the opposite of the expected value (0 becomes 1, 1 becomes 0), so a
    // setter that writes nothing fails.
    context_->settings[c.offset] = BYTE(c.value ^ 1);
    c.set(context_);
    EXPECT_EQ(context_->settings[c.offset], c.value) << c.offset;
    if (c.get) {
      EXPECT_EQ(c.get(context_), c.value) << c.offset;
    }
  }
  context_->settings[DM_OFS_BI_DIRECT] = 1;
  // A value above 1 shows that this getter hands back the byte itself, not merely on or off.
  context_->settings[DM_OFS_PRESENT_UI_MODE] = 3;
  EXPECT_EQ(StateGetFlagB(context_), 1);
  EXPECT_EQ(StateGetFlagD(context_), 3);
}

TEST_F(ItemControlsTest, DevmodeWordsReadAtTheirBytes) {
  BYTE devmode[1236] = {};
  devmode[810] = 0xA5;  // qdmMachineType bits
  devmode[446] = 4;     // qdmNUPPOSTKind
  // A negative value checks the sign: the bytes of 0xFFFE must read as -2, not 65534.
  const SHORT color = -2;
  std::memcpy(devmode + offsetof(DEVMODEW, dmColor), &color, sizeof color);
  // The state buffer starts right behind the 220 bytes of the public DEVMODEW, so byte 446 of the
  // whole is byte 226 of it.
  EXPECT_EQ(StateBufferOf(devmode), devmode + 220);
  EXPECT_EQ(StateBufferOf(nullptr), nullptr);
  EXPECT_EQ(StateGetWordA(devmode), 0xA5);
  EXPECT_EQ(StateGetWordB(devmode), 4);
  EXPECT_EQ(StateGetWordC(devmode), -2);
}

TEST_F(ItemControlsTest, FreeSizeSlotTrayByMode) {
  // 256 is DMPAPER_USER, whose size comes from the width and length below in tenths of a
  // millimetre, here 100 by 150 mm.
  Dm()->dmPaperSize = 256;
  Dm()->dmPaperWidth = 1000;
  Dm()->dmPaperLength = 1500;
  // Paper 9 (A4) is no custom paper: nothing is captured or written.
  EXPECT_EQ(FreeSizeSlotTray(context_, 9, 0), 0);
  const LONG tray = FreeSizeSlotTray(context_, 256, 0);
  // A marker value: mode 2 must leave it alone, and mode 0x101 must replace it with the tray that
  // mode 0 returned.
  ItemSetValue(context_, kItemDefaultSource, 999);
  EXPECT_EQ(FreeSizeSlotTray(context_, 256, 2), 0);
  EXPECT_EQ(ItemGetValue(context_, kItemDefaultSource), 999u);
  EXPECT_EQ(FreeSizeSlotTray(context_, 256, 0x101), 1);
  EXPECT_EQ(LONG(ItemGetValue(context_, kItemDefaultSource)), tray);
}

}  // namespace
}  // namespace vorntest
