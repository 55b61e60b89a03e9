#include "ui/pages/status_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../page_fixture.h"
#include "data/ui_tables.h"
#include "model/chapter_table.h"
#include "plat/controls.h"
#include "plat/registry.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/item_format_value.h"
#include "ui/framework/ui_environment.h"

namespace vorntest {
namespace {

using Text = std::u16string;

constexpr UINT kStatusId = 2248;
const Text kOverflow = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";

struct Entry {
  WORD label;
  WORD switchSymbol;
  WORD valueSymbol;
};

WORD Sym(const char *key) {
  const NamedControlRow *row = ControlFindByName((std::string("QMD_") + key).c_str());
  EXPECT_NE(row, nullptr) << key;
  return row ? row->symbol : 0;
}

class StatusTextTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    MakePage(1020, {{u"EDIT", kStatusId, ES_MULTILINE | ES_READONLY, 10, 10, 400, 200, 62}});
  }

  // The control's text after a build over the entries.
  Text Build(const std::vector<Entry> &entries) {
    list_.assign({4, WORD(entries.size())});
    for (const Entry &e : entries) list_.insert(list_.end(), {e.label, e.switchSymbol, e.valueSymbol});
    Ctl(kStatusId).TypeData = list_.data();
    StatusTextBuild(context_, &page_, &Ctl(kStatusId));
    return Shown();
  }
  Text Shown() {
    std::vector<WCHAR> text(kStatusTextChars + 16);
    GetWindowTextW(Win(kStatusId), text.data(), int(text.size()));
    return Text(text.data());
  }
  Text Label(DWORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1025, TRUE);
    return text;
  }
  Text Value(WORD symbol) {
    WCHAR text[1025] = {};
    ItemFormatValue(context_, symbol, text, 1025);
    return text;
  }
  void Set(WORD item, ULONG_PTR value) {
    ASSERT_NE(ItemFindDescriptor(context_, item), nullptr) << item;
    ItemSetValue(context_, item, value);
  }

  std::vector<WORD> list_;
};

// One line per entry, separated but not ended by CR LF; an entry without a
// value control shows its label alone.
TEST_F(StatusTextTest, LinesOfLabelAndValue) {
  const WORD source = Sym("dmDefaultSource");
  EXPECT_EQ(Build({{1001, 0, source}, {1202, 0, 0}, {1001, 0, source}}),
            Label(1001) + Value(source) + u"\r\n" + Label(1202) + u"\r\n" + Label(1001) + Value(source));
  EXPECT_EQ(Label(1202), u"------------------------------");
}

// A switch that reads 1 lets the value control speak; any other option
// shows the switch's own text; a switch without value control shows itself.
TEST_F(StatusTextTest, SwitchDecidesWhichTextShows) {
  const WORD sw = Sym("qdmFuncSelectTonerSave");
  const WORD value = Sym("qdmTonerSave");
  Set(68, 0);
  const Text off = Value(sw);
  EXPECT_EQ(Build({{1149, sw, value}}), Label(1149) + off);
  Set(68, 1);
  EXPECT_EQ(Build({{1149, sw, value}}), Label(1149) + Value(value));
  EXPECT_EQ(Build({{1149, sw, 0}}), Label(1149) + Value(sw));
}

struct ShownCase {
  const char *what;
  std::vector<std::pair<WORD, ULONG_PTR>> settings;
  WORD label;
  bool shown;
};

// The single-entry conditions: one item, two items, the shift direction and
// the OS kind.
TEST_F(StatusTextTest, ConditionsOfOneEntry) {
  const ShownCase cases[] = {
      {"cover off", {{65, 0}}, 1010, false},
      {"cover on", {{65, 1}}, 1010, true},
      {"scale 3 for 1006", {{87, 3}}, 1006, true},
      {"scale 1 for 1006", {{87, 1}}, 1006, false},
      {"scale 1 for 1008", {{87, 1}}, 1008, true},
      {"print method 9 for 13401", {{209, 9}}, 13401, true},
      {"print method 10 for 13401", {{209, 10}}, 13401, false},
      {"panel priority 0", {{72, 0}}, 13123, true},
      {"panel priority 1", {{72, 1}}, 13123, false},
      {"image stamp lines on a character stamp", {{60, 1}, {117, 1}}, 1034, false},
      {"image stamp lines on an image stamp", {{60, 1}, {117, 2}}, 1034, true},
      {"image stamp lines with the stamp off", {{60, 0}, {117, 2}}, 1034, false},
      {"colour matching without ICM", {{130, 1}, {131, 0}, {727, 2}}, 1104, true},
      {"colour matching on an OS kind 1", {{130, 1}, {131, 0}, {727, 1}}, 1104, false},
      {"shift right, direction 3", {{67, 1}, {95, 3}}, 1047, true},
      {"shift right, direction 2", {{67, 1}, {95, 2}}, 1047, false},
      {"shift with the margin off", {{67, 0}, {95, 1}}, 1049, false},
      {"EMF spooling on OS kind 1", {{727, 1}}, 1057, true},
      {"EMF spooling on OS kind 2", {{727, 2}}, 1057, false},
      {"unconditioned label", {{65, 0}}, 1001, true},
  };
  for (const ShownCase &c : cases) {
    for (const auto &[item, value] : c.settings) Set(item, value);
    const Text text = Build({{c.label, 0, 0}});
    EXPECT_EQ(text, c.shown ? Label(c.label) : Text()) << c.what;
  }
}

// The k-th entry with a counted label follows condition k; each label
// counts for itself, later ones have no condition, and every build counts
// from 0 again.
TEST_F(StatusTextTest, OccurrencesCountPerLabelAndBuild) {
  const std::vector<Entry> list = {{1021, 0, 0}, {1030, 0, 0}, {1021, 0, 0}};
  Set(60, 1);
  Set(117, 2);  // an image stamp: the second conditions hold
  EXPECT_EQ(Build(list), Label(1021));
  EXPECT_EQ(Build(list), Label(1021));
  Set(117, 1);  // a character stamp: the first conditions hold
  EXPECT_EQ(Build(list), Label(1021) + u"\r\n" + Label(1030) + u"\r\n");
  // Occurrences past the listed conditions have none.
  EXPECT_EQ(Build({{1021, 0, 0}, {1021, 0, 0}, {1021, 0, 0}}), Label(1021) + u"\r\n" + Label(1021));
  Set(117, 3);
  EXPECT_EQ(Build({{1033, 0, 0}, {1033, 0, 0}, {1033, 0, 0}}), Label(1033));
}

// Left-out entries add no separator: the text ends with the separator of
// the last shown line when the entries after it are left out, and a list
// of left-out entries gives an empty text.
TEST_F(StatusTextTest, LeftOutEntriesAddNoSeparator) {
  Set(65, 0);
  EXPECT_EQ(Build({{1202, 0, 0}, {1010, 0, 0}, {1011, 0, 0}}), Label(1202) + u"\r\n");
  EXPECT_EQ(Build({{1010, 0, 0}, {1202, 0, 0}}), Label(1202));
  SetWindowTextW(Win(kStatusId), u"old");
  EXPECT_EQ(Build({{1010, 0, 0}, {1011, 0, 0}}), u"");
}

// The media type of a cover dialog shows only while that cover is on; the
// same label with another value control has no condition.
TEST_F(StatusTextTest, MediaTypeFollowsItsCoverDialog) {
  // The cover dialog's first control made its media-type control.
  PageRecord *cover = GroupFind(context_, 1030);
  ASSERT_NE(cover, nullptr);
  ASSERT_GT(cover->ControlCount, 0);
  ItemControl &media = cover->Controls[0];
  const ItemControl saved = media;
  const WORD symbol = Sym("qdmCoverMediaType");
  media.ControlId = 2861;
  media.Symbol = int16_t(symbol);
  Set(65, 0);
  EXPECT_EQ(Build({{1145, 0, symbol}}), u"");
  Set(65, 1);
  EXPECT_EQ(Build({{1145, 0, symbol}}), Label(1145) + Value(symbol));
  const WORD other = Sym("qdmMediaType");
  Set(65, 0);
  EXPECT_EQ(Build({{1145, 0, other}}), Label(1145) + Value(other));
  media = saved;
}

// An empty version text leaves an empty line in place of its line.
TEST_F(StatusTextTest, EmptyVersionLeavesAnEmptyLine) {
  const WORD userCode = Sym("qdmUserCode");
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, 203);
  ASSERT_NE(d, nullptr);
  ItemSetString(context_, d, u"");
  const std::vector<Entry> list = {{1202, 0, 0}, {13335, 0, userCode}, {1202, 0, 0}};
  EXPECT_EQ(Build(list), Label(1202) + u"\r\n\r\n" + Label(1202));
  ItemSetString(context_, d, u"4711");
  EXPECT_EQ(Build(list), Label(1202) + u"\r\n" + Label(13335) + Value(userCode) + u"\r\n" + Label(1202));
}

// An item text that fills its item without a terminator is cut at the
// item's size.
TEST_F(StatusTextTest, UnterminatedItemTextIsCutAtItsSize) {
  const WORD merge = Sym("qdmMergeFileName");
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, 205);
  ASSERT_NE(d, nullptr);
  BYTE *bytes = ItemCurrentAddress(context_, d);
  ASSERT_NE(bytes, nullptr);
  std::memset(bytes, 'A', 65);
  const Text text = Build({{1202, 0, merge}});
  ASSERT_EQ(text.rfind(Label(1202), 0), 0u);
  const Text value = text.substr(Label(1202).size());
  EXPECT_GE(value.size(), 64u);
  EXPECT_LE(value.size(), 65u);
  EXPECT_EQ(value.find_first_not_of(u'A'), Text::npos);
}

// Installed options: a heading, then one line per rule that is on, in the
// table's order, each ended by CR LF.
TEST_F(StatusTextTest, InstalledOptionsFollowTheRuleTable) {
  Text expected = Label(13442) + u"\r\n";
  int on = 0;
  for (const OptionRule *rule = OptionRuleTableGet(); rule && rule->key; ++rule) {
    const bool rowOn = ItemGetOptionId(context_, rule->item) == ULONG_PTR(LONG_PTR(rule->value)) &&
                       (!rule->item2 || ItemGetOptionId(context_, rule->item2) == ULONG_PTR(LONG_PTR(rule->value2)));
    if (!rowOn && on == 0 && !rule->item2) {
      ItemSetByOptionId(context_, rule->item, ULONG_PTR(LONG_PTR(rule->value)));
      if (ItemGetOptionId(context_, rule->item) != ULONG_PTR(LONG_PTR(rule->value))) continue;
    } else if (!rowOn) {
      continue;
    }
    ++on;
    expected += Label(rule->key) + u"\r\n";
  }
  ASSERT_GT(on, 0);
  EXPECT_EQ(Build({{13442, 0, 0}, {1202, 0, 0}}), expected + Label(1202));
}

// Trays: the shown options of the OPTION dialog's tray table that the tray
// map names, each with its paper, media type and lock.
TEST_F(StatusTextTest, TraysOfTheOptionDialog) {
  PageRecord *option = GroupFind(context_, 1011);
  ASSERT_NE(option, nullptr);
  auto *table = const_cast<ItemControl *>(GroupFindOptionByKey(context_, option, 2166));
  ASSERT_NE(table, nullptr);
  const void *keyword = MdFindKeywordBySymbol(context_, Sym("wdmChapterTray"));
  ASSERT_NE(keyword, nullptr);
  const void *savedNode = table->Node;
  table->Node = keyword;  // the chapter trays stand in for the table's options
  const TrayMapEntry *tray1 = TrayMapRow(13260);
  ASSERT_EQ(tray1->stringId, 13260);
  Set(WORD(10239 + tray1->tray), 1);
  const Text text = Build({{13444, 0, 0}});
  const Text paper = Label(DWORD(ItemGetOptionId(context_, WORD(10175 + tray1->tray))));
  const Text media = Label(DWORD(ItemGetOptionId(context_, WORD(10207 + tray1->tray))));
  const Text first = Label(13444) + u"\r\n" + Label(13260) + u"\r\n" + Label(13446) + paper + u"\r\n" + Label(13447) +
                     media + u"\r\n" + Label(13448) + Label(370) + u"\r\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
  const Text tray2 = Label(13624) + u"\r\n";
  EXPECT_NE(text.find(tray2), Text::npos);
  EXPECT_NE(text.find(Label(13448) + Label(371)), Text::npos);
  EXPECT_EQ(TrayMapRow(2)->stringId, 0) << "an option id of another setting names no tray";
  EXPECT_EQ(TrayMapRow(999)->optionId, 0) << "the ending row";
  table->Node = savedNode;
}

// The region line takes the label of the region in force.
TEST_F(StatusTextTest, RegionLabelFollowsTheLetterRegion) {
  const WORD paper = Sym("dmPaperSize");
  Set(242, 0);
  Set(365, 0);
  EXPECT_EQ(Build({{13628, 0, paper}}), Label(13440) + Value(paper));
  Set(365, 1);  // the service switch turns the region round
  EXPECT_EQ(Build({{13440, 0, paper}}), Label(13628) + Value(paper));
}

// The form-merge line needs the companion product.
TEST_F(StatusTextTest, ProductLineNeedsTheProduct) {
  const std::vector<Entry> list = {{13420, Sym("qdmActionMarge"), 0}};
  EXPECT_EQ(Build(list), u"");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD count = 1;
  RegSetValueExW(key, u"INSTALL_COUNT", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&count), 4);
  RegCloseKey(key);
  EXPECT_EQ(Build(list), Label(13420) + Value(Sym("qdmActionMarge")));
}

// A separator that leaves fewer than 256 characters free is followed by the
// overflow mark, and nothing after it.
TEST_F(StatusTextTest, OverflowMarkEndsALongText) {
  const std::vector<Entry> list(400, Entry{1202, 0, 0});
  const Text line = Label(1202) + u"\r\n";
  ASSERT_EQ(line.size(), 32u);
  Text expected;
  while (kStatusTextChars - expected.size() >= 256) expected += line;
  expected += kOverflow;
  const Text text = Build(list);
  EXPECT_EQ(text, expected);
  EXPECT_LT(text.size(), size_t(kStatusTextChars));
}

// Entries whose own lines fill the buffer are cut where the reserve starts:
// the separator of the next shown line and the overflow mark still fit,
// and nothing runs past the buffer.
TEST_F(StatusTextTest, LinesThatFillTheBufferLeaveRoomForTheMark) {
  std::vector<Entry> list(600, Entry{13442, 0, 0});
  list.push_back({1202, 0, 0});
  list.push_back({1202, 0, 0});
  const Text text = Build(list);
  EXPECT_LT(text.size(), size_t(kStatusTextChars));
  EXPECT_GT(text.size(), size_t(kStatusTextChars) - 64);
  ASSERT_GE(text.size(), kOverflow.size() + 2);
  EXPECT_EQ(text.substr(text.size() - kOverflow.size() - 2), u"\r\n" + kOverflow);
  EXPECT_EQ(text.find(kOverflow), text.size() - kOverflow.size()) << "the mark once, at the end";
}

// In a multi-line control a backslash and "n" inside a value break the line.
TEST_F(StatusTextTest, MultiLineBreaksBackslashN) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, 205);
  ASSERT_NE(d, nullptr);
  ItemSetString(context_, d, u"a\\nb\\");
  EXPECT_EQ(Build({{1202, 0, Sym("qdmMergeFileName")}}), Label(1202) + u"a\r\nb\\");
  SetWindowLongW(Win(kStatusId), GWL_STYLE, GetWindowLongW(Win(kStatusId), GWL_STYLE) & ~LONG(ES_MULTILINE));
  EXPECT_EQ(Build({{1202, 0, Sym("qdmMergeFileName")}}), Label(1202) + u"a\\nb\\");
}

// Counts the texts set on the control.
int gSetTexts = 0;
WNDPROC gEditProc = nullptr;
LRESULT CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT) ++gSetTexts;
  return CallWindowProcW(gEditProc, w, m, wp, lp);
}

// A text equal to the control's is not set again; a control without a
// status list shows its item's text.
TEST_F(StatusTextTest, UnchangedTextIsNotSetAgain) {
  gSetTexts = 0;
  gEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Win(kStatusId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  const std::vector<Entry> list = {{1202, 0, 0}};
  Build(list);
  EXPECT_EQ(gSetTexts, 1);
  Build(list);
  EXPECT_EQ(gSetTexts, 1);
  SetWindowLongPtrW(Win(kStatusId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gEditProc));
}

TEST_F(StatusTextTest, WithoutAListTheItemTextShows) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, 205);
  ASSERT_NE(d, nullptr);
  ItemSetString(context_, d, u"merge.frm");
  ItemControl &c = Ctl(kStatusId);
  c.TypeData = nullptr;
  c.Item = reinterpret_cast<const ItemDescriptor *>(d);
  StatusTextBuild(context_, &page_, &c);
  EXPECT_EQ(Shown(), u"merge.frm");
  c.Item = nullptr;
  SetWindowTextW(Win(kStatusId), u"kept");
  StatusTextBuild(context_, &page_, &c);
  EXPECT_EQ(Shown(), u"kept");
}

// The row's message hook builds the STATUS dialog's list at the refresh
// message only, and always lets the framework go on.
TEST_F(StatusTextTest, ModuleMessageBuildsTheStatusDialogOnly) {
  list_ = {4, 1, 1202, 0, 0};
  ItemControl &c = Ctl(kStatusId);
  c.TypeData = list_.data();
  EXPECT_EQ(StatusModuleMessage(context_, &page_, &c, 273, 0, 0, nullptr), 0);
  EXPECT_EQ(Shown(), u"");
  page_.PageId = 1007;
  EXPECT_EQ(StatusModuleMessage(context_, &page_, &c, 15, 0, 0, nullptr), 0);
  EXPECT_EQ(Shown(), u"");
  page_.PageId = 1020;
  EXPECT_EQ(StatusModuleMessage(context_, &page_, &c, 15, 0, 0, nullptr), 0);
  EXPECT_EQ(Shown(), Label(1202));
}

}  // namespace
}  // namespace vorntest
