// The print-type, authentication, disk-limit and hidden-function dialogs
// opened as sub-dialogs under a script: passwords and keys confirmed by a
// second entry, the form-merge name checked, values stored in printer data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/spooler.h"
#include "plat/window.h"
#include "plat/wstr.h"
#include "print_type_fixture.h"
#include "settings/item_store.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/dialog_fields.h"

namespace vorntest {
namespace {

constexpr WORD kItemPrintType = 209, kItemStoredPassword = 208, kItemJobPassword = 207, kItemRetype = 1596;

class PrintTypeDialogTest : public PrintTypeModuleTest {
 protected:
  INT_PTR Open(WORD page, const std::string &script) {
    // A script left over from a dialog that ended early would answer this one.
    Script(script);
    const INT_PTR result = SubDialogOpen(context_, 4, page, nullptr);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u) << script;
    return result;
  }
};

TEST_F(PrintTypeDialogTest, APasswordIsConfirmedByItsSecondEntry) {
  // {print type, its password control, item, second entry ("" cancels the
  // retype dialog), dialog result, boxes, password kept}
  const struct {
    const char *what;
    ULONG_PTR printType;
    int control;
    WORD item;
    const char *second;
    INT_PTR result;
    std::vector<WORD> boxes;
    const char16_t *kept;
  } cases[] = {
      {"matching", 9, 3060, kItemStoredPassword, "1234", IDOK, {}, u"1234"},
      {"different", 9, 3060, kItemStoredPassword, "9999", IDCANCEL, {10034}, u""},
      {"retype cancelled", 1, 2245, kItemJobPassword, "", IDCANCEL, {}, u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(context_, kItemPrintType, c.printType);
    ItemTextSet(context_, c.item, u"");
    ItemTextSet(context_, 202, u"u1");  // saving needs a user id
    std::string script = "click #" + std::to_string(c.control) + "\ntype \"1234\"\nclick #1\n";
    if (*c.second) script += "click #2527\ntype \"" + std::string(c.second) + "\"\nok\n";
    else script += "cancel\n";
    if (!c.boxes.empty()) script += "answer ok\n";
    // A refused password keeps the dialog open: it is cancelled then.
    if (c.result == IDCANCEL) script += "cancel\n";
    EXPECT_EQ(Open(1019, script), c.result);
    std::vector<std::u16string> boxes;
    for (WORD id : c.boxes) boxes.push_back(String(id));
    EXPECT_EQ(Shown(), boxes);
    if (c.result == IDOK) {
      EXPECT_EQ(ItemText(context_, c.item, 32), c.kept);
    } else {
      EXPECT_EQ(ItemText(context_, c.item, 32), u"") << "a refused password is not kept";
    }
    EXPECT_EQ(ItemText(context_, kItemRetype, 32), u"") << "the second entry is cleared after the comparison";
  }
}

TEST_F(PrintTypeDialogTest, AFieldTheOkRulesNeedKeepsTheDialogOpenWithTheFocusOnIt) {
  // {what, dialog, print type (0: the authentication dialog), user id or
  //  name, password, typed before OK, the box, the item typed into after
  //  it, what is typed, the retype dialog's actions}
  const struct {
    const char *what;
    WORD page;
    ULONG_PTR printType;
    const char16_t *user, *password;
    const char *before;
    WORD box, item;
    const char *typed, *after;
  } cases[] = {
      {"stored", 1019, 3, u"", u"", "", 10003, 202, "u3", ""},
      {"form merge", 1019, 5, u"", u"", "", 12025, 202, "u5", ""},
      {"save", 1019, 9, u"", u"", "", 12026, 202, "u9", ""},
      {"print and save", 1019, 10, u"", u"", "", 12031, 202, "u10", ""},
      // Any other message empties the print type's password and focuses it.
      {"short password", 1019, 1, u"", u"", "click #2245\ntype \"12\"\n", 10005, kItemJobPassword, "1234",
       "click #2527\ntype \"1234\"\nok\n"},
      {"user name", 4022, 0, u"", u"pw", "", 12015, 1141, "alice", "click #2996\ntype \"pw\"\nok\n"},
      {"password", 4022, 0, u"alice", u"", "", 12016, 1142, "pw", "click #2996\ntype \"pw\"\nok\n"},
  };
  ItemSetValue(context_, 10354, 1);  // authentication on
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.page == 1019) {
      ItemSetValue(context_, kItemPrintType, c.printType);
      ItemTextSet(context_, 202, c.user);
      ItemTextSet(context_, kItemJobPassword, c.password);
    } else {
      ItemTextSet(context_, 1141, c.user);
      ItemTextSet(context_, 1142, c.password);
    }
    const std::string script = std::string(c.before) + "click #1\nanswer ok\ntype \"" + c.typed + "\"\nclick #1\n" + c.after;
    EXPECT_EQ(Open(c.page, script), IDOK);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{String(c.box)});
    EXPECT_EQ(ItemText(context_, c.item, 192), plat::Utf8ToWide(c.typed));
  }
}

TEST_F(PrintTypeDialogTest, AFormMergeNameIsCheckedForCharactersAndAnExistingFile) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string folder = std::u16string(windows) + u"\\Temp\\Qmp";
  CreateDirectoryW((std::u16string(windows) + u"\\Temp").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  HANDLE f = CreateFileW((folder + u"\\taken.qmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  // {typed name, box}
  const struct {
    const char *name;
    WORD box;
  } cases[] = {{"a:b", 10051}, {"a|b", 10051}, {"taken", 10050}, {"TAKEN", 10050}, {"free", 0}, {"", 0}};
  ItemSetValue(context_, kItemPrintType, 5);
  ItemTextSet(context_, 202, u"u5");  // a form merge needs a user id
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = "click #2243\nkey ctrl+a\ntype \"" + std::string(c.name) + "\"\nclick #1\n";
    if (c.box) script += "answer ok\ncancel\n";
    EXPECT_EQ(Open(1019, script), c.box ? IDCANCEL : IDOK);
    EXPECT_EQ(Shown(), c.box ? std::vector<std::u16string>{String(c.box)} : std::vector<std::u16string>{});
  }
}

TEST_F(PrintTypeDialogTest, NamesRefuseADoubleQuoteAndTheUserIdOnlyTakesLettersAndDigits) {
  ItemSetValue(context_, kItemPrintType, 3);
  ItemTextSet(context_, 204, u"");
  ItemTextSet(context_, 202, u"");
  // The dropped paste leaves a stored print without a user id, which OK
  // refuses; the id typed then is taken.
  EXPECT_EQ(Open(1019, "click #2423\ntype \"a\\\"b\"\nclick #2241\npaste \"ab-1\"\nok\nanswer ok\ntype \"u1\"\nok\n"),
            IDOK);
  EXPECT_EQ(Shown(), std::vector<std::u16string>{String(10003)}) << "a paste with a hyphen is dropped";
  EXPECT_EQ(ItemText(context_, 204, 32), u"ab");
  EXPECT_EQ(ItemText(context_, 202, 32), u"u1");
  ItemTextSet(context_, 202, u"");
  EXPECT_EQ(Open(1019, "click #2241\npaste \"abc123\"\nclick #2245\npaste \"secret\"\nok\n"), IDOK);
  EXPECT_EQ(ItemText(context_, 202, 32), u"abc123");
  EXPECT_EQ(ItemText(context_, kItemJobPassword, 32), u"") << "a password is never pasted";
}

TEST_F(PrintTypeDialogTest, TheDiskLimitAndHiddenFunctionsAreStoredInPrinterData) {
  auto stored = [&](LPCWSTR name) -> LONG {
    DWORD type = 0, value = 0, needed = 0;
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), 4, &needed))
      return -2;
    EXPECT_EQ(type, REG_DWORD);
    return LONG(value);
  };
  // The edit shows "0"; emptied, it is still the number 0, which is stored.
  ItemSetValue(context_, 681, 0);
  EXPECT_EQ(Open(4029, "click #3110\nkey back\nok\n"), IDOK);
  EXPECT_EQ(stored(u"DiskLimit"), 0);
  EXPECT_EQ(Open(4029, "click #3110\nkey back\ntype \"500\"\nok\n"), IDOK);
  EXPECT_EQ(stored(u"DiskLimit"), 500);
  EXPECT_EQ(Open(4029, "click #3110\nkey back\nkey back\nkey back\ntype \"7\"\ncancel\n"), IDCANCEL);
  EXPECT_EQ(stored(u"DiskLimit"), 500) << "Cancel stores nothing";

  ItemSetValue(context_, 450, 1);
  ItemSetValue(context_, 451, 0);
  ItemSetValue(context_, 452, 0);
  EXPECT_EQ(Open(1065, "ok\n"), IDOK);
  EXPECT_EQ(stored(u"QMFSave"), 1);
  EXPECT_EQ(stored(u"QDFSave"), -2);
  ItemSetValue(context_, 450, 0);
  EXPECT_EQ(Open(1065, "ok\n"), IDOK);
  EXPECT_EQ(stored(u"QMFSave"), -2) << "0 deletes the value";
  EXPECT_EQ(Open(1065, "ok\n"), IDOK) << "a value already absent is no failure";

  // The third function asks for the disk limit before the dialog closes.
  ItemSetValue(context_, 451, 1);
  ItemSetValue(context_, 452, 1);
  ItemSetValue(context_, 681, 0);
  EXPECT_EQ(Open(1065, "ok\nclick #3110\nkey back\ntype \"64\"\nok\n"), IDOK);
  EXPECT_EQ(stored(u"QDFSave"), 1);
  EXPECT_EQ(stored(u"DiskLimit"), 64);
  // Its Cancel keeps the hidden functions open.
  EXPECT_EQ(Open(1065, "ok\ncancel\ncancel\n"), IDCANCEL);
}

}  // namespace
}  // namespace vorntest
