// What the pages' controls say and do: labels a person can tell apart, the
// note and lock texts behind the marks, the keywords that make dialog
// buttons open their dialogs, help topics and refresh kinds, the file-dialog
// and please-wait templates, and the texts and cursors the framework loads
// by fixed id from the language library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "model/lock_module.h"
#include "model/md_compile.h"
#include "model_file_text.h"
#include "model_printer.h"
#include "plat/resource_file.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "ui_data_fixture.h"
#include "ui_source.h"

namespace {

using namespace uitest;

// Control ids listed in a data/ui exception file (id, a tab, the reason).
std::set<uint16_t> ListedControls(const std::string &file) {
  std::set<uint16_t> ids;
  std::istringstream list(ReadText(vorntest::ModelSourcePath("data/ui/" + file)));
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#') {
      // A line without a tab is reported, but its id is still added, because EXPECT does not leave
      // the function. A missing reason therefore shows up as this one failure and not as a string
      // of failures about the unlisted control.
      EXPECT_NE(line.find('\t'), std::string::npos) << file << ": no reason on \"" << line << "\"";
      // std::stoi stops at the first character that is not a digit, so a line of 2039, a tab and a
      // reason gives 2039. A line that does not begin with a number makes it throw.
      ids.insert(uint16_t(std::stoi(line)));
    }
  return ids;
}

// The compiled rules read as the pages use them.
struct Rules : Compiled {
  // Symbol 0 means a control without a keyword and gives null, so callers can pass a control's
  // Symbol as it stands. The cast brings symbols above 32767, which are negative as int16_t, back
  // to their unsigned value before they are compared.
  const MdExclusive *Exclusive(int16_t symbol) const {
    for (const MdExclusive *e = state->exclusives; symbol && e; e = e->next)
      if (e->symbol == uint16_t(symbol)) return e;
    return nullptr;
  }
  // A rule reference holds the rule number in its low 16 bits.
  const MdRule *Rule(int kind, uint64_t ref) const {
    // The higher bits of the reference are masked off: 0x30005 looks for rule 5. When the low 16
    // bits are 0 there is no rule, the loop does not start, and the result is null.
    for (const MdRule *r = state->rules[kind]; (ref & 0xFFFF) && r; r = r->next)
      if (uint16_t(r->number) == (ref & 0xFFFF)) return r;
    return nullptr;
  }
  // The keyword or one of its options has a second (disabling) condition.
  bool Disables(int16_t symbol) const {
    const MdExclusive *e = Exclusive(symbol);
    if (!e) return false;
    if (e->ref[1] & 0xFFFF) return true;
    // The keyword's own second condition is ref[1] of the exclusive. ref[2] names the item rule
    // whose entries carry the conditions of the options, again with the second one in ref[1].
    const MdRule *options = Rule(MD_RULE_ITEM, e->ref[2]);
    for (const MdRuleEntry *o = options ? options->entries : nullptr; o; o = o->next)
      if (o->ref[1] & 0xFFFF) return true;
    return false;
  }
  // One of the keyword's options has a disabling condition.
  bool OptionsDisable(int16_t symbol) const {
    // This is the second half of Disables without the keyword's own ref[1]. A keyword that can be
    // disabled as a whole but has no conditional option gives false here and true there; the test
    // of the option marks depends on that difference.
    const MdExclusive *e = Exclusive(symbol);
    const MdRule *options = e ? Rule(MD_RULE_ITEM, e->ref[2]) : nullptr;
    for (const MdRuleEntry *o = options ? options->entries : nullptr; o; o = o->next)
      if (o->ref[1] & 0xFFFF) return true;
    return false;
  }
  // The page that the keyword's rules end in, 0 when they end in no page action.
  uint16_t PageOpened(int16_t symbol) const {
    // The path has two hops: ref[4] of the exclusive names the transact rule, and ref[1] of that
    // rule's last entry names the action rule. A link that is absent leaves a null pointer, which
    // each later step passes on until the result is 0.
    const MdExclusive *e = Exclusive(symbol);
    const MdRule *transact = e ? Rule(MD_RULE_TRANSACT, e->ref[4]) : nullptr;
    const MdRuleEntry *step = transact ? transact->entries : nullptr;
    while (step && step->next) step = step->next;
    const MdRule *action = step ? Rule(MD_RULE_ACTION, step->ref[1]) : nullptr;
    const MdRuleEntry *last = action ? action->entries : nullptr;
    while (last && last->next) last = last->next;
    // The last entry of the action rule decides. Its id counts as a page id only when its kind is
    // 1, so a rule that ends in an entry of another kind gives 0, as a keyword without rules does.
    return last && last->kind == 1 ? last->id : 0;
  }
};

// Searches the pages as read from data/ui, whereas Page() searches the generated table. The
// pointer refers to the static object behind Source(), so it stays valid for the whole run.
const uigen::PageSpec *PageSpecOf(uint16_t id) {
  for (const uigen::PageSpec &p : Source().pages)
    if (p.id == id) return &p;
  return nullptr;
}

// "..." gives true, "A..." gives false because the search stops at the A, and the empty string
// gives false.
bool OnlyDots(const std::string &text) { return !text.empty() && text.find_first_not_of('.') == std::string::npos; }

TEST(UiControlContentTest, LabelsOnAPageAreDistinctAndSaySomething) {
  for (const uigen::PageSpec &page : Source().pages) {
    // The map starts empty for each page, so two pages may use the same caption.
    std::map<std::string, int> seen;
    for (const uigen::ControlSpec &c : page.controls) {
      // A "#<id>" text names a picture, not a caption.
      if (c.text.empty() || c.text[0] == '#') continue;
      EXPECT_FALSE(OnlyDots(c.text)) << page.id << " " << c.id << ": a caption of dots says nothing";
      // emplace leaves the first entry in place when the caption is already known, so seen[c.text]
      // in the message still gives the id of the earlier control.
      EXPECT_TRUE(seen.emplace(c.text, c.id).second)
          << page.id << ": \"" << c.text << "\" labels both " << seen[c.text] << " and " << c.id;
    }
  }
}

TEST(UiControlContentTest, DisabledAndLockableControlsExplainThemselves) {
  Rules compiled;
  // The look-ups in Rules read through state without testing it, so the test has to stop here when
  // nothing was compiled.
  ASSERT_NE(compiled.state, nullptr);
  const std::set<uint16_t> excepted = ListedControls("without_mark.txt");
  int notes = 0, locks = 0;
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      SCOPED_TRACE(std::to_string(page.PageId) + " " + std::to_string(c.ControlId));
      // This check comes before the exception list is consulted: a listed control may go without a
      // note, but a string id it does carry must exist.
      for (uint16_t s : {c.NoteStringId, c.LockStringId})
        if (s) {
          EXPECT_TRUE(Source().strings.count(s)) << "no string " << s;
        }
      if (excepted.count(c.ControlId)) continue;
      // The check runs one way. A keyword with a disabling condition needs a note, while a note on
      // a control without such a condition is not reported.
      if (compiled.Disables(c.Symbol)) {
        EXPECT_NE(c.NoteStringId, 0) << "disabled without a note";
        ++notes;
      }
      // The control's symbol leads to its item, and the item to the switch that guards it. A
      // result of 0 means that no lock applies, and then LockItem and LockStringId must both be 0
      // too.
      const uint16_t lockSwitch = LockSwitchOfItem(ItemOfSymbol(c.Symbol));
      EXPECT_EQ(c.LockItem, lockSwitch) << "the lock item is the switch that guards the item";
      if (lockSwitch) {
        EXPECT_NE(c.LockStringId, 0) << "locked without a text";
        ++locks;
      } else {
        EXPECT_EQ(c.LockStringId, 0) << "a lock text on a control no lock guards";
      }
    }
  }
  // Two-sided printing, paper type, booklet stapling; the guarded settings.
  EXPECT_GE(notes, 3);
  // The lower bounds keep the test from passing on an empty run, for example when the compiled
  // rules held no conditions and the checks above were not reached.
  EXPECT_GE(locks, 28);
}

TEST(UiControlContentTest, ListsAndCombosMarkTheOptionsAConditionDisables) {
  Rules compiled;
  ASSERT_NE(compiled.state, nullptr);
  constexpr uint16_t kMarkPicture = 7005;
  EXPECT_TRUE(Source().art.count(kMarkPicture)) << "the mark picture's artwork";
  int marking = 0;
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      const bool choice = c.Type == 42 || c.Type == 43 || c.Type == 47 || c.Type == 48;
      // A first word of 4 is not enough by itself: the status lists of type 62 begin with 4 as
      // well, but hold label rows after it. Hence the type is part of the condition.
      const bool kind4 = c.TypeData && c.TypeData[0] == 4 && choice;
      // A choice control is passed over only when neither side asks for marks. If either the rules
      // or the type data do, the checks below demand both, so a mismatch is found in both
      // directions.
      if (!choice || (!compiled.OptionsDisable(c.Symbol) && !kind4)) continue;
      SCOPED_TRACE(std::to_string(page.PageId) + " " + std::to_string(c.ControlId));
      EXPECT_TRUE(compiled.OptionsDisable(c.Symbol)) << "marks without an option to mark";
      // This has to be an ASSERT because the next lines index TypeData, which can be null when
      // kind4 is false.
      ASSERT_TRUE(kind4) << "no choice data";
      EXPECT_NE(c.TypeData[2] | c.TypeData[3], 0) << "the mark flag";
      EXPECT_EQ(c.TypeData[4], kMarkPicture);
      EXPECT_NE(c.NoteStringId, 0) << "the note that answers a marked option";
      ++marking;
    }
  }
  EXPECT_GE(marking, 2) << "paper type and stapling";
}

TEST(UiControlContentTest, PresetListsShowTheBasicPreview) {
  for (uint16_t id : {2001, 2139}) {
    SCOPED_TRACE(id);
    const ItemControl *list = nullptr;
    // The outer loop ends after the first page that holds the id. The inner loop runs on to the
    // end of that page, which does no harm because ids are distinct within a page, as the pages
    // test checks.
    for (int p = 0; p < kPageTable.count && !list; ++p)
      for (int i = 0; i < kPageTable.rows[p].ControlCount; ++i)
        if (kPageTable.rows[p].Controls[i].ControlId == id) list = &kPageTable.rows[p].Controls[i];
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Type, 50);
    EXPECT_EQ(list->BuddyId, 2039);
  }
}

TEST(UiControlContentTest, DialogButtonsOpenTheirDialogs) {
  Rules compiled;
  ASSERT_NE(compiled.state, nullptr);
  const std::set<uint16_t> listed = ListedControls("buttons_without_dialog.txt");
  // {control, the dialog its keyword opens}
  const std::map<uint16_t, uint16_t> expected = {
      {2002, 1007}, {2037, 1007}, {2079, 1007}, {2096, 1007}, {2114, 1007}, {2714, 1007},
      {2922, 1007}, {3114, 1007}, {3010, 4023}, {2505, 1013}, {2142, 4001}, {2004, 4002}};
  // Both sets are compared after the loop. That way a button that has gone from the table is
  // noticed too, which checks inside the loop could not do.
  std::set<uint16_t> opened, checksOnOk;
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      if (c.Type != 21 && c.Type != 24) continue;
      SCOPED_TRACE(std::to_string(page.PageId) + " " + std::to_string(c.ControlId));
      // Data that begins with 5 is step data, rows of a control id and a signed step. Such a
      // button has no dialog to open and is let through below.
      const bool steps = c.TypeData && c.TypeData[0] == 5;
      // An OK button with a keyword must be dealt with before the exception list, where any
      // non-zero Symbol counts as listed needlessly. An OK without a keyword goes on to the list
      // like other buttons.
      if (c.ControlId == 1 && c.Symbol) {
        // A dialog's OK with a keyword checks the dialog before it closes:
        // its alerts keep it open, and it opens nothing.
        const MdExclusive *e = compiled.Exclusive(c.Symbol);
        ASSERT_NE(e, nullptr) << "an OK keyword without rules";
        EXPECT_NE(compiled.Rule(MD_RULE_ALERT, e->ref[3]), nullptr) << "an OK keyword without alerts";
        EXPECT_EQ(compiled.PageOpened(c.Symbol), 0);
        checksOnOk.insert(page.PageId);
        continue;
      }
      if (listed.count(c.ControlId)) {
        EXPECT_EQ(c.Symbol, 0) << "listed needlessly";
        continue;
      }
      if (steps) continue;
      // A Symbol of 0 gives target 0, so a button that has neither a keyword nor a place in the
      // exception list fails here as well.
      const uint16_t target = compiled.PageOpened(c.Symbol);
      ASSERT_NE(target, 0) << "a push button that opens nothing";
      ASSERT_NE(Page(target), nullptr) << "opens page " << target << ", which the table lacks";
      EXPECT_NE(target, page.PageId) << "opens its own page";
      // The target is pinned only for the buttons in the map. For the others it is enough that the
      // page exists and is not the one they stand on.
      if (expected.count(c.ControlId)) {
        EXPECT_EQ(target, expected.at(c.ControlId));
      }
      opened.insert(c.ControlId);
    }
  }
  for (const auto &[control, page] : expected) EXPECT_TRUE(opened.count(control)) << control << " -> " << page;
  EXPECT_EQ(checksOnOk, (std::set<uint16_t>{1019, 4022})) << "the print-type and authentication dialogs";
  // The staple keyword has a control but no dialog, so PageOpened must give 0 for it.
  EXPECT_EQ(compiled.PageOpened(int16_t(ControlFindByName("QMD_qdmFuncSelectStaple")->symbol)), 0);
}

TEST(UiControlContentTest, ItemControlsCarryTheirTopicAndRefreshKind) {
  // The map gives the refresh kind by keyword name: 1 for the two paper sizes, 3 and 4 for the two
  // free-size groups filled in below. A keyword that is not in it is expected to have kind 0,
  // apart from the three chapter buttons.
  std::map<std::string, uint16_t> refresh = {{"QMD_dmPaperSize", 1}, {"QMD_qdmOutPaperSize", 1}};
  for (const char *k : {"QMD_qdmPaperFreeSizeLength", "QMD_qdmPaperFreeSizeWidth", "QMD_qdmPaperFreeSizeTray",
                        "QMD_qdmPaperFreeSizeOrient", "QMD_wdmInputFreeSizeType"})
    refresh[k] = 3;
  for (const char *k : {"QMD_qdmPrintFreeSizeWidth", "QMD_qdmPrintFreeSizeLength", "QMD_qdmPrintFreeSizeOrient"})
    refresh[k] = 4;
  int withHelp = 0;
  for (int p = 0; p < kPageTable.count; ++p) {
    const PageRecord &page = kPageTable.rows[p];
    for (int i = 0; i < page.ControlCount; ++i) {
      const ItemControl &c = page.Controls[i];
      SCOPED_TRACE(std::to_string(page.PageId) + " " + std::to_string(c.ControlId));
      // The help-topic table is the model's to fill: until then each
      // control shows its page's topic.
      EXPECT_EQ(c.HelpId, uint16_t(page.PageHelpId));
      withHelp += c.HelpId != 0;
      // A control without a symbol leaves named null and kind at end(), so the expected value
      // falls back to command.
      const NamedControlRow *named = c.Symbol ? ControlFindById(uint16_t(c.Symbol)) : nullptr;
      const auto kind = named ? refresh.find(named->name) : refresh.end();
      // The chapter dialog's ADD, DELETE and DELETE ALL send their commands.
      const uint16_t command = page.PageId == 1044 && c.ControlId == 2792   ? 300
                               : page.PageId == 1044 && c.ControlId == 2802 ? 301
                               : page.PageId == 1044 && c.ControlId == 2803 ? 302
                                                                            : 0;
      // The keyword's kind takes precedence; command counts only when the keyword is not in the
      // map.
      EXPECT_EQ(c.RefreshKind, kind == refresh.end() ? command : kind->second) << (named ? named->name : "-");
    }
  }
  // If page and control topics were all 0, the equality above would hold and prove nothing. This
  // count rules that out.
  EXPECT_GT(withHelp, 300);
}

TEST(UiControlContentTest, FileDialogTemplatesHoldTheStandardControls) {
  plat::ResourceTable language;
  std::string error;
  ASSERT_TRUE(plat::ResourceFileParse(ReadText(vorntest::ModelBuiltFile(uigen::kLanguageLibraryName)),
                                      uigen::kLanguageLibraryName, language, &error))
      << error;
  // Maps control id to class name for one dialog. Controls with id -1, which is 0xFFFF in 16 bits,
  // are left out because several can share it. at() throws for an absent dialog, so the loop below
  // asserts its presence first.
  auto ids = [&](uint16_t dialog) {
    std::map<UINT, std::u16string> out;
    for (const plat::DialogItemTemplate &item : language.dialogs.at(dialog).items)
      if (item.id != 0xFFFF) out[item.id] = std::u16string(item.className.begin(), item.className.end());
    return out;
  };
  // These are the ids by which the Windows common file dialog finds its controls: edt1 is 1152,
  // lst1 and lst2 are 1120 and 1121, cmb1 is 1136, and 1 and 2 are IDOK and IDCANCEL.
  const std::map<UINT, std::u16string> standard = {
      {1152, u"EDIT"}, {1120, u"LISTBOX"}, {1121, u"LISTBOX"}, {1136, u"COMBOBOX"}, {1, u"BUTTON"}, {2, u"BUTTON"}};
  // {dialog, extra control ids}
  const std::pair<uint16_t, std::set<UINT>> dialogs[] = {
      {4001, {}}, {4002, {5001, 5002, 5003}}, {4003, {}}, {4007, {}}, {4008, {}}, {4009, {}}, {4015, {2887, 2897}}};
  for (const auto &[dialog, extra] : dialogs) {
    SCOPED_TRACE(dialog);
    ASSERT_TRUE(language.dialogs.count(dialog));
    const auto have = ids(dialog);
    for (const auto &[id, cls] : standard) {
      ASSERT_TRUE(have.count(id)) << "no control " << id;
      EXPECT_TRUE(have.at(id) == cls) << id;
    }
    // Equal sizes together with the presence checks mean that no further control with an id is in
    // the template. For 4002 that is 6 + 3 = 9.
    EXPECT_EQ(have.size(), standard.size() + extra.size());
    for (UINT id : extra) EXPECT_TRUE(have.count(id)) << id;
  }
  // The please-wait window: one static for the message, no buttons, and
  // its page row stays.
  const auto wait = ids(4006);
  ASSERT_EQ(wait.size(), 1u);
  EXPECT_TRUE(wait.begin()->first == 5005 && wait.begin()->second == u"STATIC");
  ASSERT_NE(Page(4006), nullptr);
  EXPECT_STREQ(Page(4006)->PageName, "QMD_IDD_DIALOG_JOBLOAD");
  // The source is counted without the filter in ids(), so a second control with id -1 would show
  // up here and not above.
  EXPECT_EQ(PageSpecOf(4006)->controls.size(), 1u);
}

TEST(UiControlContentTest, TextsAndCursorsTheFrameworkLoadsByIdExist) {
  std::set<uint16_t> ids = {96, 370, 371, 372, 373, 374, 375, 376, 377, 433, 13775, 13187};
  // The loops include both ends: 5001 to 5010 adds ten ids.
  for (uint16_t id = 5001; id <= 5010; ++id) ids.insert(id);
  for (uint16_t id = 10023; id <= 10028; ++id) ids.insert(id);
  for (uint16_t id = 13189; id <= 13196; ++id) ids.insert(id);
  for (uint16_t id : {10031, 10032, 10043, 10049, 10060}) ids.insert(id);
  // count is tested first because at() would throw on a missing id and end the test before the
  // remaining ids are reported.
  for (uint16_t id : ids) EXPECT_FALSE(Source().strings.count(id) == 0 || Source().strings.at(id).empty()) << id;
  // The move and step captions are the ones the button painter draws as triangles.
  for (auto [id, text] : {std::pair<uint16_t, const char *>{13189, "<"}, {13190, ">"}, {13192, "<"}, {13193, ">"}})
    EXPECT_EQ(Source().strings.at(id), text) << id;

  plat::ResourceTable language;
  std::string error;
  ASSERT_TRUE(plat::ResourceFileParse(ReadText(vorntest::ModelBuiltFile(uigen::kLanguageLibraryName)),
                                      uigen::kLanguageLibraryName, language, &error))
      << error;
  for (UINT id : {8000u, 8001u}) {
    ASSERT_TRUE(language.cursors.count(id)) << id;
    EXPECT_GT(plat::PackedDibCheck(language.cursors.at(id).data(), language.cursors.at(id).size()), 0u) << id;
  }
}

TEST(UiControlContentTest, AlertExceptionsAreBoundToThisModelsMessages) {
  // {id the exception names, this model's message}: the proof and hold
  // methods' missing-user-id alerts; the chapter-paper and resolution
  // alerts that carry 10011 and 10012 here are not among them.
  const std::pair<uint16_t, const char *> bound[] = {
      {10011, "QMD_ProofUserIDNullMessage"}, {10012, "QMD_ProofUserIDNullMessage"}, {12061, "QMD_HoldUserIDNullMessage"}};
  for (const auto &[id, name] : bound) {
    // The string bound to an alert id must be the relatedId of the message row with the given
    // name. 10011 and 10012 lead to the same message.
    const uint16_t text = VocabularyBoundString(kBindAlertText, id);
    const MessageRow *row = nullptr;
    for (int i = 0; i < kMessageTable.count; ++i)
      if (std::string(kMessageTable.rows[i].name) == name) row = &kMessageTable.rows[i];
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(text, row->relatedId) << id;
    EXPECT_TRUE(Source().strings.count(text)) << text;
  }
  // The counterpart of the loop above: none of the three bound ids may lead to the text of these
  // two messages.
  for (int i = 0; i < kMessageTable.count; ++i) {
    const std::string name = kMessageTable.rows[i].name;
    if (name == "QMD_ChapterPaperMessage" || name == "QMD_ResolutionOverMessage") {
      for (uint16_t id : {10011, 10012, 12061}) EXPECT_NE(VocabularyBoundString(kBindAlertText, id), kMessageTable.rows[i].relatedId);
    }
  }
  // An id without a binding gives 0. 10013 lies right after two bound ids, so this also shows that
  // the look-up does not take a neighbour.
  EXPECT_EQ(VocabularyBoundString(kBindAlertText, 10013), 0);
}

}  // namespace
