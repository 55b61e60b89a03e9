// The text controls and push buttons print the setting into their text:
// the last shown option with a string decides, its string completed with
// the item's option id as data; icon controls show their options' icons.
#include <gtest/gtest.h>

#include <string>

#include "option_keyword_fixture.h"
#include "page_fixture.h"
#include "plat/window.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

// Binding a control to this symbol gives it the orientation item, whose stored option id SetUp
// makes 2027; that is the number in the expected texts.
constexpr WORD kOrientationSymbol = 10007;
constexpr WORD kOrientationItem = 7;
constexpr WORD kLandscape = 2027;
constexpr UINT kTextId = 3001;

// Each test builds a page with one static control, gives it a keyword as Node and calls the
// refresh directly, so the window text or the icon log is the whole result.
class CtlTextRefreshTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // 60103 is defined but empty and 60199 is left undefined, so a present string without text and
    // an absent one can be told apart. 60105 is longer than the text buffer.
    AddLanguageStrings(
        "60101\tA %d\n"
        "60102\tB %d\n"
        "60103\t\n"
        "60104\t%s %n %d %d %x %%\n"
        "60105\t" + std::string(2000, 'w') + "\n");
    ItemSetByOptionId(context_, kOrientationItem, kLandscape);
    PictureDrawCallsReset();
  }
  // One text control of the type showing the template's text "Template".
  ItemControl &Text(WORD type) {
    // Every call makes a new page, so a loop destroys window_ at the end of a pass and takes a
    // fresh reference; the old control is not to be used again.
    MakePage(1002, {{u"STATIC", kTextId, 0, 10, 10, 200, 20, type}});
    SetWindowTextW(Win(kTextId), u"Template");
    ItemControl &c = Ctl(kTextId);
    BindItem(context_, c, kOrientationSymbol);
    return c;
  }
  std::u16string Shown() {
    // Twice the 1024 characters a refresh may write, so a cut seen by a test comes from the
    // refresh and not from this read.
    WCHAR text[2048] = {};
    GetWindowTextW(Win(kTextId), text, 2048);
    return text;
  }
};

TEST_F(CtlTextRefreshTest, EveryTextTypeAndBothButtonTypesPrintTheSetting) {
  const OptionKeyword keyword(1, {{60101, false}});
  for (WORD type : {1, 4, 5, 6, 44, 45, 46, 64, 65, 83, 101, 102, 21, 24}) {
    SCOPED_TRACE(type);
    ItemControl &c = Text(type);
    c.Node = keyword.get();
    CtlTypeRefresh(context_, &page_, &c);
    EXPECT_EQ(Shown(), u"A 2027");
    DestroyWindow(window_);
  }
  // A check box keeps its own text.
  ItemControl &check = Text(22);
  check.Node = keyword.get();
  CtlTypeRefresh(context_, &page_, &check);
  EXPECT_EQ(Shown(), u"Template");
}

TEST_F(CtlTextRefreshTest, TheLastShownOptionWithAStringDecides) {
  // An option is its id and whether it is hidden. With bound false the control loses its item but
  // keeps its keyword.
  struct Case {
    const char *name;
    std::initializer_list<OptionSpec> options;
    bool bound;
    std::u16string shown;
  };
  // In the last row the first %d becomes 2027 while %s, %n, the second %d and %x stay as written,
  // and %% shrinks to one percent sign. In the row with id 0, 60102 stands behind the end mark, so
  // 60101 decides.
  const Case cases[] = {
      {"both shown", {{60101, false}, {60102, false}}, true, u"B 2027"},
      {"the last hidden", {{60101, false}, {60102, true}}, true, u"A 2027"},
      {"the last without text", {{60101, false}, {60103, false}}, true, u"A 2027"},
      {"an id of 0 ends the list", {{60101, false}, {0, false}, {60102, false}}, true, u"A 2027"},
      {"all hidden", {{60101, true}, {60102, true}}, true, u"Template"},
      {"no string at all", {{60103, false}, {60199, false}}, true, u"Template"},
      {"no item: the number is 0", {{60102, false}}, false, u"B 0"},
      {"only the one number is filled", {{60104, false}}, true, u"%s %n 2027 %d %x %"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(1, c.options);
    ItemControl &control = Text(1);
    control.Node = keyword.get();
    // Text() binds the item, so it can only be taken away after that call.
    if (!c.bound) control.Item = nullptr;
    CtlTextRefresh(context_, &page_, &control);
    EXPECT_EQ(Shown(), c.shown);
    DestroyWindow(window_);
  }
}

TEST_F(CtlTextRefreshTest, ALongStringIsCutAtTheBufferAndNoKeywordKeepsTheTemplate) {
  const OptionKeyword keyword(1, {{60105, false}});
  ItemControl &c = Text(1);
  CtlTextRefresh(context_, &page_, &c);
  EXPECT_EQ(Shown(), u"Template") << "no keyword";
  c.Node = keyword.get();
  CtlTextRefresh(context_, &page_, &c);
  EXPECT_EQ(Shown(), std::u16string(1024, u'w'));
}

TEST_F(CtlTextRefreshTest, IconsOfTheCurrentOptionOrOfEveryShownOne) {
  // Type 1 is a keyword with one current option, type 2 one with several; icons lists the expected
  // ids in drawing order.
  struct Case {
    const char *name;
    WORD type;
    WORD buddy;
    std::initializer_list<OptionSpec> options;
    std::vector<ULONG_PTR> icons;
  };
  // The current option is 2027 throughout. When it is hidden nothing is drawn, not even the shown
  // 2026; with a buddy the current option no longer matters and the first shown one is taken.
  const Case cases[] = {
      {"pick-one: the current option", 1, 0, {{2026, false}, {2027, false}, {2028, false}}, {2027}},
      {"pick-one: the current option hidden", 1, 0, {{2026, false}, {2027, true}}, {}},
      {"pick-one with a buddy: the first shown", 1, 2300, {{2026, true}, {2027, false}, {2028, false}}, {2027}},
      {"pick-many: every shown option", 2, 0, {{2026, false}, {2027, true}, {2028, false}}, {2026, 2028}},
      {"no options", 2, 0, {}, {}},
  };
  MakePage(1002, {{u"STATIC", kTextId, 0, 10, 10, 32, 32, 3}});
  ItemControl &c = Ctl(kTextId);
  BindItem(context_, c, kOrientationSymbol);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const OptionKeyword keyword(k.type, k.options);
    c.Node = keyword.get();
    c.BuddyId = k.buddy;
    // The whole log is compared, so calls from the pass before would count as icons of this one.
    PictureDrawCallsReset();
    CtlTypeRefresh(context_, &page_, &c);
    std::vector<ULONG_PTR> icons;
    for (const IconShowCall &call : IconShowCalls()) {
      EXPECT_EQ(call.window, Win(kTextId));
      icons.push_back(call.id);
    }
    EXPECT_EQ(icons, k.icons);
  }
}

}  // namespace
}  // namespace vorntest
