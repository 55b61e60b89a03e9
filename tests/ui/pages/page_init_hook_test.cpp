// The texts a page sets when it is initialised: the watermark check box
// under an overlay button, and the feed radio buttons of the option dialog
// that follow the machine's feed type.
#include <gtest/gtest.h>

#include <string>

#include "open_tabs.h"
#include "settings/resource_strings.h"
#include "ui/pages/feature_services.h"
#include "../ui_printer_fixture.h"

namespace vorntest {
namespace {

constexpr UINT kPageInit = 272;
constexpr WORD kItemMachineTypeFeed = 235;

class PageInitHookTest : public UiPrinterTest {
 protected:
  std::u16string Text(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
  }
  std::u16string String(DWORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1024, TRUE);
    return text;
  }
  LONG_PTR Init(WORD pageId, ItemControl *control = nullptr, UINT message = kPageInit) {
    return PageInitHook(context_, GroupFind(context_, pageId), control, message, 0, 0);
  }
};

TEST_F(PageInitHookTest, TheFeedRadioTextsFollowTheMachinesFeedType) {
  // {machine feed, text of 2173, text of 2175}: this model binds both ids
  // to its own strings.
  const struct {
    ULONG_PTR feed;
    DWORD first, second;
  } cases[] = {{1, 13790, 13791}, {0, 13791, 13790}, {2, 13790, 13791}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.feed);
    OpenTabs tabs(context_);
    HWND first = tabs.Show(1011, 2173, u"BUTTON");
    HWND second = tabs.Show(1011, 2175, u"BUTTON");
    ASSERT_TRUE(first && second);
    ItemSetValue(context_, kItemMachineTypeFeed, c.feed);
    EXPECT_EQ(Init(1011), 0) << "the chain always goes on";
    EXPECT_EQ(Text(first), String(c.first));
    EXPECT_EQ(Text(second), String(c.second));
  }
  EXPECT_EQ(String(13790), u"Long Edge Feed");
  EXPECT_NE(String(13790), String(13724)) << "not the option text the id names in this model";
}

TEST_F(PageInitHookTest, TheWatermarkCheckBoxNamesTheOverlayWhenTheButtonIsThere) {
  OpenTabs tabs(context_);
  HWND check = tabs.Show(1003, 2088, u"BUTTON");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(Init(1003), 0);
  EXPECT_EQ(Text(check), u"Stamp / Overlay");

  // Without the overlay button the layout's own text stays.
  SetWindowTextW(check, u"Stamp");
  ItemControl *overlay = PageControlById(context_, GroupFind(context_, 1003), 2407);
  ASSERT_NE(overlay, nullptr);
  overlay->ControlId = 0;
  EXPECT_EQ(Init(1003), 0);
  overlay->ControlId = 2407;
  EXPECT_EQ(Text(check), u"Stamp");
}

TEST_F(PageInitHookTest, OtherMessagesAndControlMessagesAreLeftAlone) {
  OpenTabs tabs(context_);
  HWND first = tabs.Show(1011, 2173, u"BUTTON");
  ASSERT_NE(first, nullptr);
  SetWindowTextW(first, u"as laid out");
  ItemControl *control = PageControlById(context_, GroupFind(context_, 1011), 2173);
  EXPECT_EQ(Init(1011, control), 0);
  EXPECT_EQ(Init(1011, nullptr, 15), 0);
  EXPECT_EQ(PageInitHook(nullptr, nullptr, nullptr, 101, 0, 0), 0) << "the document event's call";
  EXPECT_EQ(Text(first), u"as laid out");
}

}  // namespace
}  // namespace vorntest
