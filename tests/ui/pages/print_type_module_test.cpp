// The print-type module's dialogs driven message by message: second
// entries of passwords and keys, the authentication's job-control calls,
// typed characters, and values written straight into printer data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../setup/jc_plugin.h"
#include "plat/controls.h"
#include "plat/propsheet.h"
#include "plat/spooler.h"
#include "plat/system_messages.h"
#include "plat/wstr.h"
#include "print_type_fixture.h"
#include "settings/change_masks.h"
#include "settings/item_store.h"
#include "ui/pages/dialog_fields.h"

namespace vorntest {
namespace {

// Each test prepares items and change-mask bits in the context, opens control windows through
// tabs_, queues dialog answers with Script, and passes one message to the module through Send. It
// then compares the module's answer with the traces left behind: item texts, window texts, focus,
// boxes shown, the plug-in's log or printer data. Script has to run before Send, because it also
// empties the log that Shown reads. An action still counted by ScriptPending proves that no dialog
// opened to take it. Loops that open windows close them each round, so one row's focus and text do
// not reach the next.
constexpr WORD kItemAuthentication = 10354, kItemSecureMode = 10355, kItemUserName = 1141, kItemPassword = 1142,
               kItemKey = 1143, kItemPasswordRetype = 1144, kItemKeyRetype = 1147, kItemDiskSpace = 681;
// Change-mask bit that WM_SETFOCUS on the key's edit sets. The module asks for the key again only
// while it is set, and both an apply that asks and a reset of the sheet clear it.
constexpr DWORD kKeyFocused = 0x400000;

// Takes the password dialog and the key page through an equal, a different and a cancelled second
// entry. In "password different" the script types pass2 against pass1: OK is answered with 1, box
// 12013 appears, and the item, its edit and the second entry's item all end empty.
TEST_F(PrintTypeModuleTest, ASecondEntryThatDiffersClearsTheFieldAndBothCopies) {
  // {what, page, first item, its control, second item, its control,
  //  mismatch text, second entry ("" cancels it), refused}
  const struct {
    const char *what;
    WORD page, item, control, retypeItem, retypeControl, mismatch;
    const char *second;
    bool refused;
  } cases[] = {
      {"password matching", 4022, kItemPassword, 3006, kItemPasswordRetype, 2996, 12013, "pass1", false},
      {"password different", 4022, kItemPassword, 3006, kItemPasswordRetype, 2996, 12013, "pass2", true},
      {"password cancelled", 4022, kItemPassword, 3006, kItemPasswordRetype, 2996, 12013, "", true},
      {"key matching", 4019, kItemKey, 2988, kItemKeyRetype, 2999, 12014, "pass1", false},
      {"key different", 4019, kItemKey, 2988, kItemKeyRetype, 2999, 12014, "pass2", true},
      {"key cancelled", 4019, kItemKey, 2988, kItemKeyRetype, 2999, 12014, "", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Both switches must be 1 for the key to be asked for again; the next test turns each off in
    // turn and no dialog opens.
    ItemSetValue(context_, kItemAuthentication, 1);
    ItemSetValue(context_, kItemSecureMode, 1);
    ItemTextSet(context_, c.item, u"pass1");
    ItemTextSet(context_, kItemUserName, u"alice");  // signing in needs a user name
    HWND field = tabs_->Show(c.page, c.control, u"EDIT");
    SetWindowTextW(field, u"pass1");
    HWND page = GetParent(field);
    // A cancelled row is refused without any box, so a message is expected only when something was
    // typed and it differed. For "" the first operand is already false.
    const bool mismatch = *c.second && c.refused;
    Script(*c.second ? "click #" + std::to_string(c.retypeControl) + "\ntype \"" + c.second + "\"\nok\n"
                     : std::string("cancel\n"));
    LONG_PTR answer;
    // The key's edit is focused only on the sheet's current page.
    context_->activePageId = c.page;
    // The key's page belongs to a property sheet and is left through PSN_APPLY, while the
    // password's page is a dialog closed by IDOK.
    if (c.page == 4019) {
      ChangeMaskSet(context_, kKeyFocused);
      NMHDR apply{page, 0, UINT(PSN_APPLY)};
      answer = Send(c.page, 0, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
      // A property sheet takes the verdict from DWLP_MSGRESULT, so the return value alone would
      // not keep it open. PSNRET_INVALID_NOCHANGEPAGE holds the sheet on this page.
      EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), c.refused ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
      // The apply uses up the bit whether the key was accepted or refused.
      EXPECT_EQ(ChangeMaskGet(context_) & kKeyFocused, 0u);
    } else {
      answer = Send(c.page, 0, WM_COMMAND, IDOK);
    }
    // Nothing left over means the second-entry dialog did open and took the whole script.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    EXPECT_EQ(answer, c.refused ? 1 : 0);
    EXPECT_EQ(Shown(), mismatch ? std::vector<std::u16string>{String(c.mismatch)} : std::vector<std::u16string>{});
    EXPECT_EQ(ItemText(context_, c.item, 192), c.refused ? u"" : u"pass1");
    EXPECT_EQ(ItemText(context_, c.retypeItem, 192), u"") << "the second entry is not kept";
    if (c.refused) {
      EXPECT_EQ(FieldText(page, c.control, 64), u"");
      // After a refusal the focus is back on the first entry, which has just been emptied, so the
      // user can start over.
      EXPECT_EQ(GetFocus(), field);
    }
    tabs_->CloseAll();
  }
}

// Each row lacks exactly one of the three conditions for asking: authentication, secure mode,
// focus. The apply must then pass with the key untouched and the scripted cancel unused.
TEST_F(PrintTypeModuleTest, TheKeyIsNotAskedAgainUnlessItsEditHadTheFocusAndSecureAuthenticationIsOn) {
  // {authentication, secure mode, key focused}
  const struct {
    ULONG_PTR authentication, secure;
    bool focused;
  } cases[] = {{0, 1, true}, {1, 0, true}, {1, 1, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.authentication << c.secure << c.focused);
    ItemSetValue(context_, kItemAuthentication, c.authentication);
    ItemSetValue(context_, kItemSecureMode, c.secure);
    ItemTextSet(context_, kItemKey, u"key");
    HWND page = GetParent(tabs_->Show(4019, 2988, u"EDIT"));
    // An earlier row may have left the bit set. Without this the third row would not stand for an
    // edit that had no focus.
    ChangeMaskClear(context_, kKeyFocused);
    if (c.focused) {
      // The bit is set even though authentication or secure mode is off in these rows; those
      // switches are weighed at the apply. The answer 0 lets the edit handle its focus itself.
      EXPECT_EQ(Send(4019, 2988, WM_SETFOCUS), 0);
    }
    EXPECT_EQ(ChangeMaskGet(context_) & kKeyFocused, c.focused ? kKeyFocused : 0u);
    Script("cancel\n");  // would refuse the key if its dialog opened
    NMHDR apply{page, 0, UINT(PSN_APPLY)};
    EXPECT_EQ(Send(4019, 0, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), 0);
    EXPECT_EQ(plat::ui::ScriptPending(), 1u);
    EXPECT_EQ(ItemText(context_, kItemKey, 32), u"key");
    tabs_->CloseAll();
  }
  // The previous loop ends with the bit clear, so it is set by hand here to give the reset
  // something to remove.
  ChangeMaskSet(context_, kKeyFocused);
  NMHDR reset{nullptr, 0, UINT(PSN_RESET)};
  EXPECT_EQ(Send(4019, 0, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset)), 0);
  EXPECT_EQ(ChangeMaskGet(context_) & kKeyFocused, 0u) << "Cancel of the sheet forgets the focus";
}

// With authentication off, alice and secret are both wiped and the log holds KindCommand(9). With
// it on and the user name empty, box 12015 refuses OK, the password stays and the plug-in gets no
// such call.
TEST_F(PrintTypeModuleTest, AuthenticationOffForgetsTheUserInThePlugin) {
  JcPlugin plugin;
  plugin.Install();
  // {authentication, user name, password, the box that refuses OK (0:
  //  none), plug-in told to forget, kept}: with authentication on, an empty
  //  user name or password is refused before anything reaches the plug-in.
  const struct {
    ULONG_PTR authentication;
    const char16_t *user, *password;
    // The row with both fields empty expects 12015, not 12016: the user name is checked before the
    // password, and one box is shown.
    WORD refused;
    bool forgotten;
    const char16_t *keptUser, *keptPassword;
  } cases[] = {
      {0, u"alice", u"secret", 0, true, u"", u""},
      {0, u"", u"", 0, true, u"", u""},
      {1, u"", u"", 12015, false, u"", u""},
      {1, u"", u"secret", 12015, false, u"", u"secret"},
      {1, u"alice", u"", 12016, false, u"alice", u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.authentication << " " << plat::WideToUtf8(c.user) << " "
                                    << plat::WideToUtf8(c.password));
    // Empties the log, so a KindCommand(9) from an earlier row cannot satisfy the search below.
    plugin.Reset();
    ItemSetValue(context_, kItemAuthentication, c.authentication);
    ItemTextSet(context_, kItemUserName, c.user);
    ItemTextSet(context_, kItemPassword, c.password);
    tabs_->Show(4022, IDOK, u"BUTTON");  // its keyword checks the fields
    // A retype dialog, had it opened, would take the "cancel".
    Script(c.refused ? "answer ok\ncancel\n" : "cancel\n");
    EXPECT_EQ(Send(4022, 0, WM_COMMAND, IDOK), c.refused ? 1 : 0);
    tabs_->CloseAll();
    // In refused rows the box takes "answer ok"; in the others nothing takes an action. Either way
    // the one "cancel" must be left.
    EXPECT_EQ(plat::ui::ScriptPending(), 1u) << "no second entry is asked for";
    EXPECT_EQ(Shown(), c.refused ? std::vector<std::u16string>{String(c.refused)} : std::vector<std::u16string>{});
    const std::string log = plugin.Log();
    EXPECT_EQ(log.find("KindCommand(9)") != std::string::npos, c.forgotten) << log;
    EXPECT_EQ(ItemText(context_, kItemUserName, 128), c.keptUser);
    EXPECT_EQ(ItemText(context_, kItemPassword, 192), c.keptPassword);
  }
}

// A nonzero answer swallows the character before the edit sees it. The rows probe the edges: on
// 4019:2988 '~' passes but 0x7F and 0xE9 are dropped, on 4021:2999 a space passes but 31 is
// dropped, and backspace (8) passes wherever it is tried. No window is opened, since Send needs
// only the page and control records.
TEST_F(PrintTypeModuleTest, TypedCharactersAreFilteredByField) {
  // {page, control, character, dropped}
  const struct {
    WORD page, control;
    WPARAM ch;
    bool dropped;
  } cases[] = {
      {1019, 2423, '"', true},   {1019, 2423, 'a', false},  {1019, 2241, '"', false},
      {1019, 3107, '"', true},   {4019, 2988, 0x7F, true},  {4019, 2988, 8, false},
      {4019, 2988, '~', false},  {4019, 2988, 0xE9, true},  {4021, 2999, 31, true},
      {4021, 2999, ' ', false},  {4022, 3003, '"', true},   {4022, 3003, 'a', false},
      {4022, 3006, 0x3042, true}, {4022, 3006, 'a', false}, {4020, 2996, 0x3042, true},
      {4020, 2996, 'Z', false},   {4020, 2996, 8, false},    {4022, 3003, 8, false},
      {4022, 3006, 8, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << ":" << c.control << " " << c.ch);
    EXPECT_EQ(Send(c.page, c.control, WM_CHAR, c.ch) != 0, c.dropped);
  }
  // Keys and passwords are never pasted.
  for (auto [page, control] : {std::pair<WORD, WORD>{4019, 2988}, {4022, 3006}, {1019, 2533}, {4029, 3110}})
    EXPECT_NE(Send(page, control, WM_PASTE), 0) << control;
}

TEST_F(PrintTypeModuleTest, AfterAConstraintMessageTheFieldToCorrectHasTheFocus) {
  // {message number, focused control, password emptied}: a missing user
  // id focuses its field, anything else the print type's password.
  const struct {
    WPARAM number;
    WORD focused;
    bool emptied;
  } cases[] = {{3, 2241, false}, {4, 2241, false}, {1, 3060, true}, {999, 3060, true}};
  // Value 9 goes with the password edit 3060; the next test uses value 1 with edit 2245.
  ItemSetValue(context_, 209, 9);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.number);
    HWND user = tabs_->Show(1019, 2241, u"EDIT");
    HWND password = tabs_->Show(1019, 3060, u"EDIT");
    // Known text that shows whether the module emptied the password. For number 4 the user field
    // gets the focus and "pw" stays; for 999 the password gets it and is emptied.
    SetWindowTextW(password, u"pw");
    EXPECT_EQ(Send(1019, 0, 32775, c.number), 1);
    EXPECT_EQ(GetFocus(), c.focused == 2241 ? user : password);
    EXPECT_EQ(FieldText(GetParent(password), 3060, 8), c.emptied ? u"" : u"pw");
    tabs_->CloseAll();
  }
}

TEST_F(PrintTypeModuleTest, OnlyAnEditedPasswordIsAskedForAgain) {
  // Change-mask bit for an edited password: EN_CHANGE and EN_UPDATE set it, Cancel clears it, and
  // OK asks for a second entry only when it is set.
  constexpr DWORD kPasswordEdited = 0x08000000;
  ItemSetValue(context_, 209, 1);
  HWND password = tabs_->Show(1019, 2245, u"EDIT");
  SetWindowTextW(password, u"1234");
  // Setting an edit's text makes it send change notifications, which could mark the password as
  // edited, so the bit is cleared after the text is in place.
  ChangeMaskClear(context_, kPasswordEdited);
  Script("cancel\n");  // would refuse the password if its dialog opened
  EXPECT_EQ(Send(1019, 0, WM_COMMAND, IDOK), 0);
  EXPECT_EQ(plat::ui::ScriptPending(), 1u) << "an untouched password is not asked for";

  // {notification, marks the password edited}
  for (auto [code, marked] : {std::pair<WORD, bool>{EN_CHANGE, true}, {EN_UPDATE, true}, {EN_SETFOCUS, false}}) {
    SCOPED_TRACE(code);
    ChangeMaskClear(context_, kPasswordEdited);
    Send(1019, 2245, WM_COMMAND, MAKEWPARAM(2245, code));
    EXPECT_EQ((ChangeMaskGet(context_) & kPasswordEdited) != 0, marked);
  }
  EXPECT_EQ(Send(1019, 0, WM_COMMAND, IDCANCEL), 0);
  EXPECT_EQ(ChangeMaskGet(context_) & kPasswordEdited, 0u) << "Cancel forgets the edit";
}

TEST_F(PrintTypeModuleTest, ADiskLimitWithoutANumberKeepsTheDialogOnItsEdit) {
  HWND edit = tabs_->Show(4029, 3110, u"EDIT");
  // Casting through DWORD first gives 0xFFFFFFFF with the upper half of a 64-bit ULONG_PTR left
  // zero, which is how this item says that no number was entered.
  ItemSetValue(context_, kItemDiskSpace, ULONG_PTR(DWORD(-1)));
  EXPECT_EQ(Send(4029, 0, WM_COMMAND, IDOK), 1);
  EXPECT_EQ(GetFocus(), edit);
  DWORD type = 0, value = 0, needed = 0;
  // ERROR_FILE_NOT_FOUND shows that the refused OK wrote no DiskLimit value at all, not even a
  // zero.
  EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"DiskLimit"), &type, reinterpret_cast<BYTE *>(&value), 4,
                            &needed),
            DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(PrintTypeModuleTest, AWriteTheUserMayNotMakeShowsTheSystemsTextAndKeepsTheDialogOpen) {
  HANDLE user = nullptr;
  // A handle with PRINTER_ACCESS_USE may print but not set printer data, so a write through it
  // fails with ERROR_ACCESS_DENIED.
  PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kUiTestPrinter), &user, &rights));
  // The expected text is fetched from the system rather than spelled out, so the comparison holds
  // in any system language.
  WCHAR denied[512] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_ACCESS_DENIED, 0, denied,
                 512, nullptr);
  // {page, items 450 and 451, what}
  const struct {
    WORD page;
    ULONG_PTR hidden3, hidden4;
    const char *what;
  } cases[] = {{4029, 0, 0, "disk limit"}, {1065, 1, 0, "first function written"}, {1065, 0, 1, "first deleted"}};
  // Kept so that the limited handle is in the context only while the message is handled;
  // everything before and after runs with the original one.
  HANDLE admin = context_->printer;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // No dialog is expected. The call is there to empty the box log, so Shown returns this row's
    // box alone.
    Script("");
    tabs_->Show(c.page, c.page == 4029 ? 3110 : 3120, c.page == 4029 ? u"EDIT" : u"BUTTON");
    ItemSetValue(context_, kItemDiskSpace, 100);
    ItemSetValue(context_, 450, c.hidden3);
    ItemSetValue(context_, 451, c.hidden4);
    ItemSetValue(context_, 452, 0);
    context_->printer = user;
    EXPECT_EQ(Send(c.page, 0, WM_COMMAND, IDOK), 1) << "the dialog stays open";
    context_->printer = admin;
    // Exactly one box: on page 1065 the first failed write ends the work, and the values after it
    // are not tried.
    EXPECT_EQ(Shown(), std::vector<std::u16string>{denied});
    for (LPCWSTR name : {u"DiskLimit", u"QMFSave", u"QDFSave"}) {
      DWORD type = 0, needed = 0;
      BYTE value[4] = {};
      EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, value, 4, &needed),
                DWORD(ERROR_FILE_NOT_FOUND))
          << plat::WideToUtf8(name);
    }
    tabs_->CloseAll();
  }
  ClosePrinter(user);
}

}  // namespace
}  // namespace vorntest
