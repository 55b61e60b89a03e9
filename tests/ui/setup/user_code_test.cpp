// User-code settings a queue's printer data carries, against the defaults
// of KT00C170.ini.
#include <gtest/gtest.h>

#include <string>

#include "plat/registry.h"
#include "settings/item_store.h"
#include "setup_fixture.h"
#include "ui/setup/user_code.h"

namespace vorntest {
namespace {

// Checks how a local queue's user code reaches the settings items, and that a connection is left
// alone. Each row rewrites the install INI and the printer data, seeds the code item, calls
// UserCodeFromServer and reads both items back. When "ServerUse" is missing, the code falls back
// to the INI's 4711.
constexpr WORD kLogCodeUse = 10002, kLogCode = 10003;

class UserCodeTest : public SetupTest {
 protected:
  std::u16string Text(WORD id) {
    char16_t text[64] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 64);
    return text;
  }
};

TEST_F(UserCodeTest, PrinterDataWinsOverTheInstallDefaults) {
  // Nine bytes hold eight characters and their terminator, while "42" is stored in two bytes
  // without one. A stored value of ten bytes yields an empty code, not a shortened one.
  struct Case {
    const char *what;
    const char *serverUse;  // bytes of "ServerUse", null: absent
    const char *code;       // bytes of "UserCode", null: absent
    size_t codeBytes;
    int result;
    ULONG_PTR use;
    const char16_t *expected;
  } cases[] = {
      {"eight characters", "\x01", "12345678", 9, 1, 1, u"12345678"},
      {"nine characters lose the ninth", "\x01", "123456789", 9, 1, 1, u"12345678"},
      {"short value", "\x01", "42", 2, 1, 1, u"42"},
      {"oversized value reads as empty", "\x01", "1234567890", 10, 1, 1, u""},
      {"missing code", "\x01", nullptr, 0, 1, 1, u""},
      {"oversized switch counts as off", "\x01", "12345678", 9, 1, 0, u"12345678"},
      {"server use absent", nullptr, "12345678", 9, 1, 0, u"4711"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(u"C:\\_vorn\\KT00C170.ini",
              "[Setup Printer]\r\nUserCode=0\r\nUserCodeString=4711\r\n");
    for (const char16_t *n : {u"ServerUse", u"UserCodeUse", u"UserCode"}) {
      WString name = n;
      DeletePrinterDataW(printer_, name.data());
    }
    // The row's label selects the two-byte switch, so rewording a label to add or drop "switch"
    // changes what is written.
    const bool oversizedSwitch = c.serverUse && std::string(c.what).find("switch") != std::string::npos;
    if (c.serverUse) SetData(u"ServerUse", REG_BINARY, c.serverUse, 1);
    const BYTE use = 1;
    SetData(u"UserCodeUse", REG_BINARY, oversizedSwitch ? "\x01\x01" : reinterpret_cast<const char *>(&use),
            oversizedSwitch ? 2 : 1);
    if (c.code) SetData(u"UserCode", REG_BINARY, c.code, DWORD(c.codeBytes));
    // The seed makes an empty result meaningful: the call must have cleared the item, not merely
    // skipped it.
    ItemSetString(context_, ItemFindDescriptor(context_, kLogCode), u"old");
    EXPECT_EQ(UserCodeFromServer(context_), c.result);
    EXPECT_EQ(ItemGetValue(context_, kLogCodeUse), c.use);
    EXPECT_EQ(Text(kLogCode), c.expected);
  }
}

TEST_F(UserCodeTest, AConnectionTakesNothing) {
  HANDLE connection = InstallPrinter(u"Remote", u"\\\\srv");
  DriverContext *remote = MakeContext(connection);
  ASSERT_NE(remote, nullptr);
  // Since the return value is 0, the surviving "keep" proves that nothing was written before the
  // call gave up.
  ItemSetString(remote, ItemFindDescriptor(remote, kLogCode), u"keep");
  EXPECT_EQ(UserCodeFromServer(remote), 0);
  char16_t text[16] = {};
  ItemGetString(remote, ItemFindDescriptor(remote, kLogCode), text, 16);
  EXPECT_EQ(std::u16string(text), u"keep");
  EXPECT_EQ(UserCodeInit(remote), 0);
  EXPECT_EQ(UserCodeReload(remote), 0);
}

}  // namespace
}  // namespace vorntest
