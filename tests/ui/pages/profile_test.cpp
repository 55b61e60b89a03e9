// The user's colour profiles from the dialogs: the header a profile file
// must carry, the open dialog's hook, and the profile commands with their
// full-list message and selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../option_keyword_fixture.h"
#include "../page_fixture.h"
#include "../shown_boxes.h"
#include "model/cmm_profiles.h"
#include "plat/commdlg.h"
#include "plat/controls.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "ui/pages/quality_module.h"

namespace vorntest {
namespace {

// Tests colour profiles from the file up to the dialogs. ProfileHeaderCheck is given files that
// Header builds and single cases spoil, ProfileFileDialogHook gets the messages of an open dialog,
// and the quality module runs the button, the choice and numbered commands. Stored profiles live
// in the driver's ini file: a count and a maximum in the language's section, plus one numbered
// ColorMatching section for each profile. The matching-mode item selects among them by option id,
// where 200 is section 0 and 201 is section 1. Fixtures write that list and bind the name and path
// edits before a command runs.
constexpr WORD kNameItem = 946, kPathItem = 950;  // text items standing in for the profile's name and path
// Item that holds the selected option; commands that change, select or delete a profile work
// through it.
constexpr WORD kMatchingMode = 133;

// A header this driver takes, `length` bytes long.
std::string Header(size_t length = 128) {
  std::string bytes(length, '\0');
  auto put = [&bytes](size_t at, const char *text) {
    // Stops at the end of the buffer, so a shorter length gives a cut-off header and no write past
    // the string. With 51 bytes the last field gets three of its four characters.
    for (size_t i = 0; text[i] && at + i < bytes.size(); ++i) bytes[at + i] = text[i];
  };
  put(4, "KTMS");
  put(12, "prtr");
  put(20, "RGB ");
  put(36, "acsp");
  // This field covers bytes 48 to 51, which makes 52 the smallest length that can hold all the
  // fields.
  put(48, "TAVN");
  return bytes;
}

// The name and path edits of the profile dialogs on two text items, as
// the interface binds them.
void BindProfileEdits(DriverContext *context) {
  // Both profile dialogs are bound, in the context's own page records and not in a page built by
  // MakePage.
  for (WORD pageId : {4011, 4012}) {
    PageRecord *page = GroupFind(context, pageId);
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on, with its edits unbound.
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < page->ControlCount; ++i) {
      ItemControl &c = page->Controls[i];
      if (c.ControlId == 2823) c.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context, kNameItem));
      if (c.ControlId == 2825) c.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context, kPathItem));
    }
  }
}

class ProfileTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The folder must exist before the tests write their profile files into it.
    ASSERT_TRUE(plat::CreateDirectories(u"C:\\_vorn\\profiles"));
  }
};

// Each bad case departs from a valid header in one respect, so a refusal points at that one check.
// 52 bytes are enough and 51 are not; unused bytes up to 128 are not required.
TEST_F(ProfileTest, OnlyAWholeHeaderOfTheRightFieldsIsTaken) {
  struct Case {
    const char *what;
    std::string bytes;
    int answer;
  } cases[] = {
      {"every field", Header(), 1},
      {"just 52 bytes", Header(52), 1},
      {"51 bytes", Header(51), 0},
      {"empty", std::string(), 0},
      {"another module", [] { auto h = Header(); h[4] = 'X'; return h; }(), 0},
      {"a display class", [] { auto h = Header(); h.replace(12, 4, "mntr"); return h; }(), 0},
      {"another colour space", [] { auto h = Header(); h.replace(20, 4, "CMYK"); return h; }(), 0},
      {"no blank after RGB", [] { auto h = Header(); h[23] = '\0'; return h; }(), 0},
      {"no signature", [] { auto h = Header(); h.replace(36, 4, "ACSP"); return h; }(), 0},
      {"another maker", [] { auto h = Header(); h.replace(48, 4, "TAVX"); return h; }(), 0},
  };
  for (const Case &c : cases) {
    // Each case overwrites the same file, so the answer can depend on the contents only and not on
    // the name.
    WriteFile(u"C:\\_vorn\\profiles\\p.qcm", c.bytes);
    EXPECT_EQ(ProfileHeaderCheck(u"C:\\_vorn\\profiles\\p.qcm"), c.answer) << c.what;
  }
  // A missing file, an empty name and a null name are all answered with 0, the same as a bad
  // header.
  EXPECT_EQ(ProfileHeaderCheck(u"C:\\_vorn\\profiles\\missing.qcm"), 0);
  EXPECT_EQ(ProfileHeaderCheck(u""), 0);
  EXPECT_EQ(ProfileHeaderCheck(nullptr), 0);
}

TEST_F(ProfileTest, AProfileIsOpenedByItsWholeWideName) {
  // Two names an ANSI copy could make one: each is read as itself.
  for (bool profileFirst : {true, false}) {
    // The valid header changes places between the two names from round to round. Code that opened
    // the wrong one of the two files would give the opposite answer each time.
    WriteFile(u"C:\\_vorn\\profiles\\\u0101.qcm", profileFirst ? Header() : std::string(64, 'x'));
    WriteFile(u"C:\\_vorn\\profiles\\a.qcm", profileFirst ? std::string(64, 'x') : Header());
    EXPECT_EQ(ProfileHeaderCheck(u"C:\\_vorn\\profiles\\\u0101.qcm"), profileFirst ? 1 : 0);
    EXPECT_EQ(ProfileHeaderCheck(u"C:\\_vorn\\profiles\\a.qcm"), profileFirst ? 0 : 1);
  }
}

// Stands in for the system's open dialog: a window with the name edit, folder list and type list
// that the hook reads, already initialised with the context.
class ProfileDialogTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    MakePage(4003, {{u"EDIT", IDC_FILE_NAME, 0, 10, 10, 200, 20, 0},
                    {u"LISTBOX", IDC_FOLDER_LIST, 0, 10, 40, 200, 100, 0},
                    {u"COMBOBOX", IDC_FILE_TYPES, CBS_DROPDOWNLIST, 10, 150, 200, 100, 0}});
    // The folder list shows a path as one row for each level. With row 2 selected it spells
    // C:\_vorn\profiles.
    for (const char16_t *row : {u"C:", u"_vorn", u"profiles"})
      SendMessageW(Win(IDC_FOLDER_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageW(Win(IDC_FOLDER_LIST), LB_SETCURSEL, 2, 0);
    OPENFILENAMEW ofn{};
    // The context reaches the hook through lCustData at WM_INITDIALOG. The later messages in these
    // tests carry no pointer to it, so this message has to come first.
    ofn.lCustData = reinterpret_cast<LPARAM>(context_);
    EXPECT_EQ(ProfileFileDialogHook(window_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn)), 1u);
    WriteFile(u"C:\\_vorn\\profiles\\good.qcm", Header());
    WriteFile(u"C:\\_vorn\\profiles\\bad.qcm", std::string(64, 'x'));
    // A valid profile one level above the shown folder: when it is refused, the reason is where it
    // was looked for and not its header.
    WriteFile(u"C:\\_vorn\\top.qcm", Header());
  }
  UINT_PTR Ok(const std::u16string &typed) {
    SetDlgItemTextW(window_, IDC_FILE_NAME, typed.c_str());
    // 7 is a value the hook does not set in these tests. Finding it afterwards means the flag was
    // left alone, while 1 means the file was accepted.
    context_->work->dialogAccepted = 7;
    return ProfileFileDialogHook(window_, WM_COMMAND, IDOK, 0);
  }
};

// The name top.qcm becomes C:\_vorn\profiles\top.qcm, which does not exist, so a box appears and
// the dialog stays. With a leading backslash it becomes C:\_vorn\top.qcm and is accepted. Names
// with * or ? are passed on with 0, without a box and without setting the flag.
TEST_F(ProfileDialogTest, TypedNamesAreResolvedAgainstTheShownFolderBeforeTheHeaderTest) {
  struct Case {
    const char16_t *typed;
    UINT_PTR answer;  // 1 keeps the dialog open
    DWORD accepted;
    // Running total, since the box log is not emptied between rows: it grows by one at each
    // refusal.
    size_t boxes;
  } cases[] = {
      {u"good.qcm", 0, 1, 0},                      // relative: the folder the list shows
      {u"bad.qcm", 1, 7, 1},                       // refused, the dialog stays
      {u"top.qcm", 1, 7, 2},                       // not in the shown folder
      {u"\\_vorn\\top.qcm", 0, 1, 2},              // on the drive of the list's first row
      {u"C:\\_vorn\\profiles\\good.qcm", 0, 1, 2},  // whole
      {u"C:\\_vorn\\profiles\\bad.qcm", 1, 7, 3},
      {u"*.qcm", 0, 7, 3},                         // a filter for the dialog to apply
      {u"g?od.qcm", 0, 7, 3},
  };
  for (const Case &c : cases) {
    const std::string what(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
    EXPECT_EQ(Ok(c.typed), c.answer) << what;
    EXPECT_EQ(context_->work->dialogAccepted, c.accepted) << what;
    EXPECT_EQ(ShownBoxes().size(), c.boxes) << what;
  }
  EXPECT_EQ(ShownBoxes().back(), StringTexts(context_, {10077})[0]);
}

TEST_F(ProfileTest, TheReferenceButtonTakesOnlyAProfileFileIntoThePathItem) {
  // The path item has to be bound to the edit first; the chosen file is stored through that
  // binding.
  BindProfileEdits(context_);
  WriteFile(u"C:\\_vorn\\profiles\\good.qcm", Header());
  WriteFile(u"C:\\_vorn\\profiles\\bad.qcm", std::string(64, 'x'));
  // The profile dialog's two edits and the button that opens the file dialog.
  MakePage(4011, {{u"EDIT", 2823, 0, 10, 10, 200, 20, 61},
                  {u"EDIT", 2825, 0, 10, 40, 200, 20, 61},
                  {u"BUTTON", 2826, BS_PUSHBUTTON, 220, 40, 100, 22, 21}});
  context_->activePageId = 4011;
  std::string error;
  // The refused file leaves the dialog open, so after the box is answered the second name is typed
  // into the same dialog, with ctrl+a replacing the first. Backslashes are escaped twice, once for
  // C++ and once for the script, so four of them type one.
  ASSERT_TRUE(plat::ui::ScriptLoad("click #1152\nkey ctrl+a\ntype \"C:\\\\_vorn\\\\profiles\\\\bad.qcm\"\nok\n"
                                   "answer ok\n"
                                   "click #1152\nkey ctrl+a\ntype \"C:\\\\_vorn\\\\profiles\\\\good.qcm\"\nok",
                                   &error))
      << error;
  // One click covers the whole exchange: the call returns after the good file has been accepted.
  EXPECT_EQ(QualityModuleMessage(context_, &page_, &Ctl(2826), WM_COMMAND, 2826, 0, nullptr), 1);
  EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  EXPECT_EQ(ShownBoxes(), StringTexts(context_, {10077}));
  WCHAR path[300] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, kPathItem), path, 300);
  EXPECT_EQ(std::u16string(path), u"C:\\_vorn\\profiles\\good.qcm");
  EXPECT_EQ(GroupFind(context_, 4003)->PageFlags, 0x400u) << "the page's own flags again";
  // The file dialog has a page of its own, so the active page must be the profile dialog's again
  // once it closes.
  EXPECT_EQ(context_->activePageId, 4011u);
}

// The flag is set to 1 beforehand, so the 0 shows that Cancel clears it. Cancel is answered with 0
// and still reaches the dialog, while help and context-menu messages are answered with 1 and stop
// here.
TEST_F(ProfileDialogTest, CancelClearsTheOkFlagAndHelpIsSwallowed) {
  context_->work->dialogAccepted = 1;
  EXPECT_EQ(ProfileFileDialogHook(window_, WM_COMMAND, IDCANCEL, 0), 0u);
  EXPECT_EQ(context_->work->dialogAccepted, 0u);
  EXPECT_EQ(ProfileFileDialogHook(window_, WM_HELP, 0, 0), 1u);
  EXPECT_EQ(ProfileFileDialogHook(window_, WM_CONTEXTMENU, 0, 0), 1u);
}

class ProfileCommandTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::DialogLogsReset();
    BindPageControls(context_);
    ini_ = GetDriverIniPath(context_);
    // Writing an ini value creates the file but not its folder, so the folder is made first.
    const std::u16string folder = ini_.substr(0, ini_.rfind(u'\\'));
    ASSERT_TRUE(plat::CreateDirectories(folder.c_str()));
    // The language code is both the name of the section with the counts and the ending of each
    // profile's section name.
    language_ = GetLanguageCodeCached(context_);
    BindProfileEdits(context_);
  }
  void Write(const std::u16string &section, const char16_t *key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key, value.c_str(), ini_.c_str()));
  }
  std::u16string Read(const std::u16string &section, const char16_t *key) {
    WCHAR text[300] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"<none>", text, 300, ini_.c_str());
    return text;
  }
  // Builds the number from a single character, so n must lie between 0 and 9.
  std::u16string Section(int n) { return u"ColorMatching" + std::u16string(1, char16_t(u'0' + n)) + language_; }
  // Stores count profiles with predictable contents: entry 0 is "Profile A" at C:\p\a.qcm, entry 1
  // is "Profile B" at C:\p\b.qcm. Both arguments are written as one digit, so neither may exceed
  // 9.
  void Entries(int count, int max) {
    Write(language_, u"CmmCount", std::u16string(1, char16_t(u'0' + count)));
    Write(language_, u"CmmMax", std::u16string(1, char16_t(u'0' + max)));
    for (int n = 0; n < count; ++n) {
      Write(Section(n), u"qdmColorMatchingMode", u"Profile " + std::u16string(1, char16_t(u'A' + n)));
      Write(Section(n), u"wdmColorProfilePath", u"C:\\p\\" + std::u16string(1, char16_t(u'a' + n)) + u".qcm");
    }
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(context_, ItemFindDescriptor(context_, id), text); }
  std::u16string ini_, language_;
};

TEST_F(ProfileCommandTest, AFullListRefusesANewProfileWithItsMessageAndChangesNothing) {
  // Two stored out of two allowed: the next one has no room.
  Entries(2, 2);
  SetText(kNameItem, u"New");
  SetText(kPathItem, u"C:\\p\\new.qcm");
  ItemSetValue(context_, kMatchingMode, 200);
  // The command is answered with 1 although it refuses. The refusal shows in the box and in the
  // unchanged list, not in the return value.
  EXPECT_EQ(QualityModuleQuery(context_, 111, nullptr), 1u);
  EXPECT_EQ(ShownBoxes(), StringTexts(context_, {10079}));
  EXPECT_EQ(Read(language_, u"CmmCount"), u"2");
  EXPECT_EQ(Read(Section(2), u"qdmColorMatchingMode"), u"<none>");
  // 123 shows the message too and still selects the last stored profile.
  EXPECT_EQ(QualityModuleQuery(context_, 123, nullptr), 1u);
  EXPECT_EQ(ShownBoxes().size(), 2u);
  // The selection moved from 200 to 201, the option of the second and last profile.
  EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), 201u);
}

TEST_F(ProfileCommandTest, ANewProfileBecomesTheLastEntryAndIsSelected) {
  Entries(1, 3);
  SetText(kNameItem, u"New");
  // The test creates no file at this path; the command stores the text as it stands.
  SetText(kPathItem, u"C:\\p\\new.qcm");
  EXPECT_EQ(QualityModuleQuery(context_, 123, nullptr), 1u);
  EXPECT_TRUE(ShownBoxes().empty());
  // The new profile goes behind the existing one: section 1 receives its name and path, the count
  // rises from 1 to 2, and option 201 is selected.
  EXPECT_EQ(Read(language_, u"CmmCount"), u"2");
  EXPECT_EQ(Read(Section(1), u"qdmColorMatchingMode"), u"New");
  EXPECT_EQ(Read(Section(1), u"wdmColorProfilePath"), u"C:\\p\\new.qcm");
  EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), 201u);
}

TEST_F(ProfileCommandTest, ProfileSelectItemTakesStoredProfilesOnly) {
  Entries(2, 4);
  struct Case {
    int n;
    ULONG_PTR option;
  } cases[] = {{0, 200}, {1, 201}};
  for (const Case &c : cases) {
    // Starts from an option that is no profile, so that the selection made by the call is visible.
    ItemSetValue(context_, kMatchingMode, 1);
    ProfileSelectItem(context_, c.n);
    EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), c.option) << c.n;
  }
  // No stored profile and no choice window to take a first entry from:
  // the selection stays.
  for (int n : {-1, 2, 9}) {
    // With two profiles stored, 2 is the first number past the end and -1 lies before the start.
    // The selection begins at 201 and must still be there.
    ItemSetValue(context_, kMatchingMode, 201);
    ProfileSelectItem(context_, n);
    EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), 201u) << n;
  }
}

TEST_F(ProfileCommandTest, ChangingAndLoadingGoThroughTheSelectedProfile) {
  Entries(3, 4);
  ItemSetValue(context_, kMatchingMode, 201);
  // Answered with 1 even though, as noted below, no texts are loaded.
  EXPECT_EQ(QualityModuleQuery(context_, 114, nullptr), 1u);
  // The lookup variant finds no item whose main control is the edit: the
  // library leaves the texts.
  SetText(kNameItem, u"Renamed");
  SetText(kPathItem, u"C:\\p\\renamed.qcm");
  // Writes the two edits' texts over the profile that 201 selects, which is section 1. Section 0
  // is read afterwards to show that its neighbour was not touched.
  EXPECT_EQ(QualityModuleQuery(context_, 122, nullptr), 1u);
  EXPECT_EQ(Read(Section(1), u"qdmColorMatchingMode"), u"Renamed");
  EXPECT_EQ(Read(Section(1), u"wdmColorProfilePath"), u"C:\\p\\renamed.qcm");
  EXPECT_EQ(Read(Section(0), u"qdmColorMatchingMode"), u"Profile A");
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

// Adds a real combo box for the matching mode, with an option keyword behind it and two stored
// profiles, Vivid and Soft. The list allows four, so the keyword's third profile option has no
// entry to name it.
class ProfileChoiceTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    BindPageControls(context_);
    BindProfileEdits(context_);
    const std::u16string ini = GetDriverIniPath(context_);
    const std::u16string language = GetLanguageCodeCached(context_);
    auto put = [&ini](const std::u16string &section, const char16_t *key, const char16_t *value) {
      ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key, value, ini.c_str()));
    };
    put(language, u"CmmCount", u"2");
    put(language, u"CmmMax", u"4");
    put(u"ColorMatching0" + language, u"qdmColorMatchingMode", u"Vivid");
    put(u"ColorMatching0" + language, u"wdmColorProfilePath", u"C:\\p\\vivid.qcm");
    put(u"ColorMatching1" + language, u"qdmColorMatchingMode", u"Soft");
    put(u"ColorMatching1" + language, u"wdmColorProfilePath", u"C:\\p\\soft.qcm");
    MakePage(4010, {{u"COMBOBOX", 2256, CBS_DROPDOWNLIST, 10, 10, 200, 200, 43}});
    // The page made here is separate from the context's own records, so its control needs its item
    // and keyword set by hand.
    Ctl(2256).Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, kMatchingMode));
    Ctl(2256).Node = keyword_.get();
  }
  // Gives each row as its text and the last decimal digit of its item data. Option 565 shows as 5,
  // while 96 and 566 both show as 6, so the text is needed to tell those apart.
  std::vector<std::u16string> Entries() {
    std::vector<std::u16string> out;
    HWND combo = Win(2256);
    for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.push_back(std::u16string(text) + u"=" + std::u16string(1, char16_t(u'0' + SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) % 10)));
    }
    return out;
  }
  std::u16string Text(WORD id) {
    WCHAR text[300] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 300);
    return text;
  }
  // "(none)", "Off" (hidden), profiles 0-2 of a list of two, then "(none)"
  // again.
  OptionKeyword keyword_{1, {{96, false}, {371, true}, {565, false}, {566, false}, {567, false}, {96, false}}};
};

TEST_F(ProfileChoiceTest, TheChoiceListsStoredProfilesByNameUpToTheCountAndShownOptionsByTheirText) {
  ItemSetValue(context_, kMatchingMode, 201);
  EXPECT_EQ(QualityModuleMessage(context_, &page_, &Ctl(2256), WM_INITDIALOG, 0, 0, nullptr), 1);
  // Of the six options three remain: the hidden one is skipped, the third profile lies beyond the
  // count of 2, and the second "(none)" is not added again.
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"(none)=6", u"Vivid=5", u"Soft=6"}));
  // A choice made loads the name and path of the profile it selects (the
  // keyword is left out so that the value stays the one set here).
  Ctl(2256).Node = nullptr;
  ItemSetValue(context_, kMatchingMode, 200);
  EXPECT_EQ(QualityModuleMessage(context_, &page_, &Ctl(2256), WM_COMMAND, MAKEWPARAM(2256, CBN_SELCHANGE),
                                 LPARAM(Win(2256)), nullptr),
            1);
  EXPECT_EQ(Text(kNameItem), u"Vivid");
  EXPECT_EQ(Text(kPathItem), u"C:\\p\\vivid.qcm");
  // Another control's command is not the choice's.
  EXPECT_EQ(QualityModuleMessage(context_, &page_, &Ctl(2256), WM_COMMAND, MAKEWPARAM(2574, CBN_SELCHANGE), 0, nullptr),
            0);
}

TEST_F(ProfileChoiceTest, AChoiceWithoutItemIsLeftAlone) {
  Ctl(2256).Item = nullptr;
  // The message is still answered with 1, but without an item there is nothing to fill the list
  // from, so it stays empty.
  EXPECT_EQ(QualityModuleMessage(context_, &page_, &Ctl(2256), WM_INITDIALOG, 0, 0, nullptr), 1);
  EXPECT_EQ(SendMessageW(Win(2256), CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ProfileChoiceTest, DeletingTheSelectedLastProfileLeavesTheChoiceOnItsFirstEntry) {
  ItemSetValue(context_, kMatchingMode, 201);
  // Fills the combo box first, because the delete command falls back on the entry at its top.
  QualityModuleMessage(context_, &page_, &Ctl(2256), WM_INITDIALOG, 0, 0, nullptr);
  // The dialog's choice is the context's own page's control.
  PageRecord *own = GroupFind(context_, 4010);
  ASSERT_NE(own, nullptr);
  auto *choice = const_cast<ItemControl *>(GroupFindOptionByKey(context_, own, 2256));
  ASSERT_NE(choice, nullptr);
  // QualityModuleQuery gets only the context, so it finds the combo box through the context's own
  // record and not through the test's page. The record is therefore lent the window.
  choice->Window = Win(2256);
  // Deletes the selected profile. 201 is the last of two, so one remains and no profile follows to
  // take its place; the choice goes to its first entry, option 96, and not to the remaining
  // profile's 200.
  EXPECT_EQ(QualityModuleQuery(context_, 112, nullptr), 1u);
  EXPECT_EQ(CmmGetCount(context_), 1);
  EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), 96u) << "the first entry's option";
  // The only profile left, deleted while selected, the same way.
  ItemSetValue(context_, kMatchingMode, 200);
  EXPECT_EQ(QualityModuleQuery(context_, 112, nullptr), 1u);
  EXPECT_EQ(CmmGetCount(context_), 0);
  EXPECT_EQ(ItemGetOptionId(context_, kMatchingMode), 96u);
  // Takes the borrowed window out of the context's record again before the fixture tears the page
  // down.
  choice->Window = nullptr;
}

}  // namespace
}  // namespace vorntest
