// A control's value change over a keyword laid out as the compiled model
// keeps it: one alert, two answers with rules of their own, and a rule
// list of the keyword; the page is a fixture with a recording hook row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/model_tables.h"
#include "data/vocabulary_binding.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "page_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/saved_slots.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

// The two conditions differ in their second word only. Pointing an alert's judge at one or the
// other switches the alert on or off whatever the items hold.
constexpr uint16_t kTrue[] = {2, 1, 3, 10};
constexpr uint16_t kFalse[] = {2, 0, 3, 10};

constexpr WORD kItemCopies = 12;  // the control's item
constexpr WORD kItemScaleH = 89;  // set by the alert's answers: 10 + answer
constexpr WORD kItemRuleMark = 19;  // dmCollate, set by the keyword's own rules: 77
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemPrintMethod = 209;
constexpr WORD kCheck = 3001;
constexpr WORD kMissingMessage = 99;
constexpr WORD kNoSuchPage = 4999;  // a dialog page the rules name; the table has none

// The records keep addresses as 64-bit numbers, so whatever is referred to must stay in place for
// as long as the record is used.
uint64_t Ref(const void *p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// A keyword with one alert (answers 1 and 2) and a rule list.
struct KeywordRecords {
  MdImActionEntry answerAction[2]{};
  MdImTransactEntry answerRule[2]{};
  MdImAlertActionEntry answers[2]{};
  MdImAlertEntry alert{};
  MdImActionEntry keywordAction{};
  MdImActionEntry pageAction{};
  MdImTransactEntry keywordRule{};
  MdImExclusive data{};
  MdImKeyword keyword{};

  // Links the records by address, which ties them to this object: a copy would still point into
  // the original. Answer 1 writes 11 and answer 2 writes 12 to kItemScaleH, and since the symbols
  // equal IDOK and IDCANCEL, the value left in the item tells which button counted.
  KeywordRecords() {
    for (int i = 0; i < 2; ++i) {
      answerAction[i].targetId = kItemScaleH;
      answerAction[i].value = 11 + i;
      answerRule[i].actions = Ref(&answerAction[i]);
      answers[i].symbol = WORD(i + 1);
      answers[i].transacts = Ref(&answerRule[i]);
    }
    answers[0].next = Ref(&answers[1]);
    // The alert starts out not applying, so a test that never calls Alert() sees a keyword nothing
    // objects to.
    alert.judge = Ref(kFalse);
    alert.alertActions = Ref(answers);
    keywordAction.targetId = kItemRuleMark;
    keywordAction.value = 77;
    keywordRule.actions = Ref(&keywordAction);
    // Target kind 1 makes the action name a dialog page instead of an item. It is prepared here
    // but linked to no rule until RulesNameADialog().
    pageAction.targetKind = 1;
    pageAction.targetId = kNoSuchPage;
    data.alerts = Ref(&alert);
    data.transact1 = Ref(&keywordRule);
    keyword.exclusive = Ref(&data);
  }
  // From here on the alert applies to any value, the old one included, so a refusal cannot be
  // cured by putting the value back.
  void Alert(WORD message, WORD icon, WORD buttons) {
    alert.judge = Ref(kTrue);
    alert.messageId = message;
    alert.icon = icon;
    alert.buttons = buttons;
  }
  // The keyword's rules end in a page action after their item action.
  void RulesNameADialog() { keywordAction.next = Ref(&pageAction); }
};

// The check box kCheck edits the copies item and has k_.keyword as its Node. A test offers it a
// new value and then reads three traces: the items the rules or answers wrote, the event numbers
// in events_, and the messages in hookCalls_.
class CtlValueChangeTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
    MakePage(1001, {{u"BUTTON", kCheck, BS_AUTOCHECKBOX, 10, 10, 100, 20, 4},
                    {u"LISTBOX", 2001, 0, 10, 40, 200, 60, 50}});
    Ctl(kCheck).Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, kItemCopies));
    Ctl(kCheck).Node = &k_.keyword;
    // A selection can only move to a row that exists; the preset test needs row 3.
    for (int i = 0; i < 16; ++i) SendMessageW(Win(2001), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"preset"));
    ItemSetValue(context_, kItemCopies, 1);
    // 100 is none of the values that rules and answers write (11, 12, 77), so an untouched item is
    // recognisable.
    ItemSetValue(context_, kItemScaleH, 100);
    ItemSetValue(context_, kItemRuleMark, 100);
    // Cleared last, so that nothing from the setup can be taken for an event of the test.
    events_.clear();
  }
  void Answer(const char *line) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(line, &error)) << error;
  }
  bool Saw(const std::string &event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  // The recorded call is the message number, a blank and the control id in decimal; the text built
  // here has to match that form exactly.
  bool HooksToldRefused() const {
    const std::string call = std::to_string(kMsgValueRefused) + " " + std::to_string(kCheck);
    return std::find(hookCalls_.begin(), hookCalls_.end(), call) != hookCalls_.end();
  }
  // Reads the option id, not the raw value: a plain number such as 3 copies comes back as itself,
  // a preset or print method as the id of its option, such as 119.
  LONG Value(WORD item) { return LONG(ItemGetOptionId(context_, item)); }

  // Belongs to the fixture because the control's Node points into it during the whole test.
  KeywordRecords k_;
};

TEST_F(CtlValueChangeTest, AChangeNoAlertObjectsToRunsTheRulesAndTheRefreshKind) {
  Ctl(kCheck).RefreshKind = 2;
  // The bit must be down beforehand, or finding it set afterwards would prove nothing about the
  // refresh kind.
  ChangeMaskClear(context_, 0x10000000);
  // 0 means the value was kept and 1 that it was withdrawn. Event 47 goes with the keyword's rules
  // having run, event 42 with a withdrawn value.
  EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), 0);
  EXPECT_EQ(Value(kItemCopies), 3);
  EXPECT_EQ(Value(kItemRuleMark), 77) << "the keyword's rules";
  EXPECT_EQ(Value(kItemScaleH), 100) << "no answer ran";
  EXPECT_TRUE(Saw("47"));
  EXPECT_FALSE(Saw("42"));
  EXPECT_NE(ChangeMaskGet(context_) & 0x10000000, 0u) << "refresh kind 2";
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
  EXPECT_EQ(CtlGetValue(context_, &Ctl(kCheck)), 3u);
}

TEST_F(CtlValueChangeTest, TheAlertMatrix) {
  // The expected store follows from refused: 3 stays when it is 0, and the earlier 1 is back when
  // it is 1.
  struct Case {
    const char *name;
    WORD type;
    WORD message;
    WORD icon, buttons;
    const char *answer;  // script line, or null for the box's first button
    LONG refused;
    LONG answerRan;  // the item the answers set, 100 when none ran
    size_t boxes;
  };
  // Keeping the value and running an answer are separate outcomes. A warning with OK alone runs
  // answer 1, so the scale becomes 11, yet the copies return to 1. A missing message runs no
  // answer, leaving 100, and the buttons then decide: OK alone keeps the value, OK/Cancel
  // withdraws it.
  const Case cases[] = {
      {"information with OK kept", 4, 1, MB_ICONINFORMATION, MB_OK, nullptr, 0, 11, 1},
      {"warning with OK withdrawn", 4, 1, MB_ICONWARNING, MB_OK, nullptr, 1, 11, 1},
      {"question answered OK kept", 4, 1, MB_ICONQUESTION, MB_OKCANCEL, "answer ok\n", 0, 11, 1},
      {"question answered Cancel withdrawn", 4, 1, MB_ICONQUESTION, MB_OKCANCEL, "answer cancel\n", 1, 12, 1},
      {"error with OK/Cancel answered OK kept", 4, 1, MB_ICONERROR, MB_OKCANCEL, "answer ok\n", 0, 11, 1},
      {"number edit: no box, counts as OK", 63, 1, MB_ICONQUESTION, MB_OKCANCEL, nullptr, 0, 11, 0},
      {"number edit: warning with OK still withdrawn", 63, 1, MB_ICONWARNING, MB_OK, nullptr, 1, 11, 0},
      {"message missing, information with OK kept", 4, kMissingMessage, MB_ICONINFORMATION, MB_OK, nullptr, 0, 100, 0},
      {"message missing, OK/Cancel withdrawn", 4, kMissingMessage, MB_ICONQUESTION, MB_OKCANCEL, nullptr, 1, 100, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::ScriptReset();
    plat::ui::DialogLogsReset();
    events_.clear();
    hookCalls_.clear();
    ItemSetValue(context_, kItemCopies, 1);
    ItemSetValue(context_, kItemScaleH, 100);
    MSG drop{};
    // Takes out a deferred message left by the pass before; otherwise the case after a number edit
    // would look deferred too.
    while (PeekMessageW(&drop, window_, kMsgConflictLater, kMsgConflictLater, PM_REMOVE)) {}
    if (c.answer) Answer(c.answer);
    k_.Alert(c.message, c.icon, c.buttons);
    // Only the type in the control record changes; the window stays the same check box in every
    // case.
    Ctl(kCheck).Type = c.type;

    EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), c.refused);
    EXPECT_EQ(Value(kItemCopies), c.refused ? 1 : 3);
    EXPECT_EQ(Value(kItemScaleH), c.answerRan);
    EXPECT_EQ(Value(kItemRuleMark), 100) << "the keyword's own rules do not run under an alert";
    EXPECT_FALSE(Saw("47"));
    EXPECT_EQ(Saw("42"), c.refused == 1);
    EXPECT_EQ(HooksToldRefused(), c.refused == 1);
    EXPECT_EQ(plat::ui::MessageBoxLog().size(), c.boxes);
    MSG later{};
    // Type 63 gets the alert posted to the page in place of a box, whether the value was kept or
    // withdrawn. The message carries the control id and the address of the alert, so the alert
    // record must still exist when it is handled.
    const bool deferred = PeekMessageW(&later, window_, kMsgConflictLater, kMsgConflictLater, PM_REMOVE);
    EXPECT_EQ(deferred, c.type == 63);
    if (deferred) {
      EXPECT_EQ(later.wParam, WPARAM(kCheck));
      EXPECT_EQ(later.lParam, reinterpret_cast<LPARAM>(&k_.alert));
    }
  }
}

TEST_F(CtlValueChangeTest, StoreZeroLeavesThePutBackToTheCaller) {
  k_.Alert(1, MB_ICONWARNING, MB_OK);
  // 5 differs from the offered 3 and from the 1 of the setup, so finding it afterwards rules out
  // both a write and a restore.
  ItemSetValue(context_, kItemCopies, 5);
  EXPECT_EQ(CtlOnValueChange(context_, &page_, &Ctl(kCheck), 3, 0), 1);
  EXPECT_EQ(Value(kItemCopies), 5) << "checked as it stands, nothing written or put back";
  EXPECT_TRUE(Saw("42"));
}

TEST_F(CtlValueChangeTest, NoPageDoesNothingAndNoKeywordIsAPlainWrite) {
  k_.Alert(1, MB_ICONWARNING, MB_OK);
  // Without a page the call returns before the store, so the item keeps its 1 and the 0 does not
  // mean that 3 was accepted.
  EXPECT_EQ(CtlStoreAndCheck(context_, nullptr, &Ctl(kCheck), 3), 0);
  EXPECT_EQ(Value(kItemCopies), 1);
  Ctl(kCheck).Node = nullptr;
  // Without a keyword there is nothing to check: the value is written although the alert in k_ is
  // switched on, and no event is raised.
  EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), 0);
  EXPECT_EQ(Value(kItemCopies), 3);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(CtlValueChangeTest, PrintMethodExceptionsGoThroughTheBinding) {
  // Under the proof and hold methods the missing-user-id alerts run their
  // answer and keep the value; the messages that carry 10011 and 10012 in
  // this model (chapter paper, resolution) are not exempted.
  const WORD proof = VocabularyBoundOption(kBindPrintMethod, 56);
  const WORD hold = VocabularyBoundOption(kBindPrintMethod, 13360);
  ASSERT_EQ(proof, OptionIdNamed("QDMSTORAGE_PROOF"));
  ASSERT_EQ(hold, OptionIdNamed("QDMSTORAGE_HOLD"));
  struct Case {
    const char *name;
    WORD method;
    WORD message;
    LONG refused;
  };
  // The exemption belongs to a pair of method and message: 2 is let through under proof only and 4
  // under hold only, and swapping them withdraws the value as usual.
  const Case cases[] = {
      {"proof, missing user id", proof, 2, 0},
      {"hold, missing user id", hold, 4, 0},
      {"proof, chapter paper", proof, 11, 1},
      {"proof, resolution", proof, 12, 1},
      {"hold, the proof method's message", hold, 2, 1},
      {"proof, the hold method's message", proof, 4, 1},
      {"stored, missing user id", OptionIdNamed("QDMSTORAGE_STORED"), 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    hookCalls_.clear();
    ItemSetValue(context_, kItemCopies, 1);
    ItemSetValue(context_, kItemScaleH, 100);
    ItemSetByOptionId(context_, kItemPrintMethod, c.method);
    // If the item did not take the method, the rows expecting a refusal could pass for the wrong
    // reason.
    ASSERT_EQ(Value(kItemPrintMethod), c.method);
    k_.Alert(c.message, MB_ICONWARNING, MB_OK);
    EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), c.refused);
    EXPECT_EQ(Value(kItemCopies), c.refused ? 1 : 3);
    EXPECT_EQ(Value(kItemScaleH), 11) << "the answer runs either way";
    EXPECT_EQ(Saw("42"), c.refused == 1);
    EXPECT_EQ(HooksToldRefused(), c.refused == 1);
  }
}

TEST_F(CtlValueChangeTest, ARuleSwitchingThePresetSelectsAndLoadsIt) {
  MdImActionEntry toPreset3{};
  toPreset3.targetId = kItemPresetNo;
  // Option 119 is the first preset and stands for list row 0, so 122 stands for row 3 and for the
  // PresetList3Name entry.
  toPreset3.value = 119 + 3;
  // The action follows the one for the rule mark in the same list, so a single change of the
  // control runs both.
  k_.keywordAction.next = Ref(&toPreset3);
  // The preset's name shows whether it was loaded.
  const std::u16string ini = GetDriverIniPath(context_);
  // The profile write needs its folder. The path is cut at the last backslash, and the result is
  // ignored because the folder may already be there.
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"PresetList3Name", u"third", ini.c_str()));
  // Starts from another preset, so that the rule's 122 is a real switch.
  ItemSetByOptionId(context_, kItemPresetNo, 119);
  ASSERT_EQ(Value(kItemPresetNo), 119);
  SendMessageW(Win(2001), LB_SETCURSEL, 0, 0);
  EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), 0);
  EXPECT_STREQ(PresetNameBuffer(context_), "third");
  EXPECT_EQ(Value(kItemPresetNo), 119 + 3);
  EXPECT_EQ(SendMessageW(Win(2001), LB_GETCURSEL, 0, 0), 3);

  // The same preset again: nothing to load.
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"PresetList3Name", u"renamed", ini.c_str()));
  // Drops the saved slots, so a load would have to read the file again and bring "renamed". The
  // buffer still holding "third" shows that no load took place.
  SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
  EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 4), 0);
  EXPECT_STREQ(PresetNameBuffer(context_), "third");
}

TEST_F(CtlValueChangeTest, TheControlsRefreshKindRunsAfterTheRules) {
  // Kind 2 asks for a full refresh; any other kind is offered to the hooks.
  const struct {
    WORD kind;
    bool fullRefresh;
  } cases[] = {{2, true}, {0, false}, {5, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    // The first case leaves the bit set, which would spoil the two that expect it down.
    ChangeMaskClear(context_, 0x10000000);
    Ctl(kCheck).RefreshKind = WORD(c.kind);
    EXPECT_EQ(CtlStoreAndCheck(context_, &page_, &Ctl(kCheck), 3), 0);
    EXPECT_EQ((ChangeMaskGet(context_) & 0x10000000) != 0, c.fullRefresh);
  }
}

TEST_F(CtlValueChangeTest, AnActionDialogIsNotReopenedFromInsideItself) {
  // The page the rules name is not in the table, so no dialog window runs and the open state stays
  // as the call left it. That lets the test act as if it were inside the dialog.
  k_.RulesNameADialog();
  EXPECT_EQ(CtlApplyNodeChange(context_, nullptr, &k_.keyword, 0), 0) << "no page: nothing opened";
  EXPECT_EQ(Ui().actionDialogOpen, 0u);

  // 1 reports that the rules led to a dialog. The keyword is remembered with the open mark, and
  // that pair is what the next calls are checked against.
  EXPECT_EQ(CtlApplyNodeChange(context_, &page_, &k_.keyword, 0), 1);
  EXPECT_EQ(Ui().actionDialogOpen, 1u);
  EXPECT_EQ(Ui().actionDialogNode, &k_.keyword);
  EXPECT_TRUE(Saw("47"));

  // Inside the dialog the keyword changes again: no event, no rules.
  events_.clear();
  // Back from 77, so that a second run of the rules would show.
  ItemSetValue(context_, kItemRuleMark, 100);
  EXPECT_EQ(CtlApplyNodeChange(context_, &page_, &k_.keyword, 2), 0);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Value(kItemRuleMark), 100);

  // Another keyword still runs its rules in there.
  KeywordRecords other;
  EXPECT_EQ(CtlApplyNodeChange(context_, &page_, &other.keyword, 0), 0);
  EXPECT_EQ(Value(kItemRuleMark), 77);
  EXPECT_EQ(Ui().actionDialogNode, &k_.keyword);

  // No dialog is there to close, so the test resets the mark and the keyword itself.
  Ui().actionDialogOpen = 0;
  Ui().actionDialogNode = nullptr;
  EXPECT_EQ(CtlApplyNodeChange(context_, &page_, &k_.keyword, 0), 1) << "closed: opens again";
  Ui().actionDialogOpen = 0;
  Ui().actionDialogNode = nullptr;
}

TEST_F(CtlValueChangeTest, CheckingAKeywordShowsItsAlertAndOpensTheAnswersDialog) {
  EXPECT_EQ(CtlCheckNode(context_, &page_, &k_.keyword), 0) << "no alert applies";
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());

  MdImActionEntry toDialog{};
  toDialog.targetKind = 1;
  toDialog.targetId = kNoSuchPage;
  // The dialog hangs on the second answer alone, so only Cancel can open it.
  k_.answerAction[1].next = Ref(&toDialog);
  k_.Alert(1, MB_ICONQUESTION, MB_OKCANCEL);
  Answer("answer cancel\n");
  // The return value is the button. It also selects the answer: IDCANCEL is 2, answer 2 writes 12,
  // and its next action opens the dialog.
  EXPECT_EQ(CtlCheckNode(context_, &page_, &k_.keyword), IDCANCEL);
  EXPECT_EQ(Value(kItemScaleH), 12);
  EXPECT_EQ(Ui().actionDialogOpen, 1u);
  EXPECT_EQ(Ui().actionDialogNode, &k_.keyword);
  EXPECT_EQ(Value(kItemRuleMark), 100) << "checking runs no keyword rules";
  // The state must be down before the next check, which expects that nothing was opened.
  Ui().actionDialogOpen = 0;
  Ui().actionDialogNode = nullptr;

  // The OK answer names no dialog; without a page none would open anyway.
  EXPECT_EQ(CtlCheckNode(context_, nullptr, &k_.keyword), IDOK);
  EXPECT_EQ(Ui().actionDialogOpen, 0u);
  EXPECT_EQ(CtlCheckNode(context_, &page_, nullptr), 0);
}

TEST_F(CtlValueChangeTest, TheConflictBoxShowsTheMessageUnderThePrinterName) {
  k_.Alert(1, MB_ICONQUESTION, MB_OKCANCEL);
  // Removes the pending repaint of the new page, and the assert below confirms it is gone; a
  // WM_PAINT found after the box can then only come from showing it.
  ValidateRect(window_, nullptr);
  plat::ui::ScriptPump();
  MSG paint{};
  ASSERT_FALSE(PeekMessageW(&paint, window_, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(CtlConflictMessage(context_, &k_.alert, window_), IDOK);
  ASSERT_EQ(plat::ui::MessageBoxLog().size(), 1u);
  const plat::ui::MessageBoxRecord &box = plat::ui::MessageBoxLog()[0];
  EXPECT_EQ(box.text, u"Scaling cannot be combined with several pages per sheet. Switch N-up printing off?");
  EXPECT_EQ(box.caption, std::u16string(GetPrinterNameCached(context_)));
  EXPECT_EQ(box.style, UINT(MB_ICONQUESTION | MB_OKCANCEL));
  EXPECT_EQ(box.owner, window_);
  EXPECT_TRUE(PeekMessageW(&paint, window_, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "the page repaints behind the box";

  k_.alert.messageId = kMissingMessage;
  // A message without text gives 0, which is no button id, and the log stays at the one box from
  // before.
  EXPECT_EQ(CtlConflictMessage(context_, &k_.alert, window_), 0);
  EXPECT_EQ(plat::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(CtlConflictMessage(context_, nullptr, window_), 0);
}

}  // namespace
}  // namespace vorntest
