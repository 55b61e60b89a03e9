/*
 * Checks the registry calls against an emulated machine: values written through one handle are
 * read back, enumerated, deleted and refused, with the exact status, type and size expected each
 * time. The fixture's helpers create keys with full rights and store strings or DWORDs, while
 * SetMachine switches the profile the calls run under. Since keys are made with full access, tests
 * of restricted users create their machine keys first and drop the rights afterwards. Later tests
 * delete the hive files or run child processes to show that the stored state, not just this
 * process's memory, decides the result.
 */
#include "plat/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "plat/security.h"
#include "plat/wstr.h"

using vorntest::MachineTest;
using vorntest::RunInChild;

namespace {

// Create returns an open handle that the test must close. The two setters hand back the raw
// status, so a test can expect a refusal as well as success.
class Registry : public MachineTest {
 protected:
  // Takes effect for registry calls made after it, so keys under HKEY_LOCAL_MACHINE have to be
  // created before this runs.
  void BecomeUser() {
    SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  }
  // Creates a key with full rights and returns it open.
  HKEY Create(HKEY root, const char16_t *path) {
    // Stays null if creation fails: EXPECT_EQ records the failure and carries on, because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    HKEY k = nullptr;
    DWORD disp = 0;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), ERROR_SUCCESS);
    return k;
  }
  // Registry sizes are in bytes and include the terminator, so a text of 4 characters is stored as
  // (4 + 1) * 2 = 10 bytes.
  static LSTATUS SetSz(HKEY k, const char16_t *name, const char16_t *text) {
    return RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                          DWORD((std::char_traits<char16_t>::length(text) + 1) * 2));
  }
  static LSTATUS SetDword(HKEY k, const char16_t *name, DWORD v) {
    return RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), 4);
  }
};

TEST_F(Registry, QueryValueAsksSizesFirst) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv");
  ASSERT_EQ(SetSz(k, u"_VORNDirectory", u"C:\\Work"), ERROR_SUCCESS);  // 8 chars + terminator = 18 bytes

  DWORD type = 0, size = 0;
  // A null data pointer asks only for type and size. The name is given in another case than it was
  // stored, so this also proves that lookup ignores case.
  EXPECT_EQ(RegQueryValueExW(k, u"_vorndirectory", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // C:\Work has 7 characters, and with the terminator that makes 8 * 2 = 16 bytes.
  EXPECT_EQ(size, 16u);

  BYTE buf[64];
  std::memset(buf, 0xCC, sizeof buf);
  // One byte less than the value needs. The call must still report the type and the needed 16
  // bytes, so that a caller can allocate and try again.
  size = 15;
  type = 0;
  EXPECT_EQ(RegQueryValueExW(k, u"_VORNDirectory", nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(buf[0], 0xCC) << "a short buffer is left alone";

  // 16 is the exact fit and 64 leaves room to spare. In both cases size comes back as the bytes
  // stored, not as the capacity passed in.
  for (DWORD cap : {16u, 64u}) {
    size = cap;
    EXPECT_EQ(RegQueryValueExW(k, u"_VORNDirectory", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(WString(reinterpret_cast<char16_t *>(buf)), u"C:\\Work");
  }
  EXPECT_EQ(RegQueryValueExW(k, u"Missing", nullptr, &type, buf, &size), ERROR_FILE_NOT_FOUND);
  // A data buffer without a size pointer gives the call no capacity to respect, so it is refused
  // even though the value exists.
  EXPECT_EQ(RegQueryValueExW(k, u"_VORNDirectory", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, TypedValuesKeepTheirBytes) {
  HKEY k = Create(HKEY_CURRENT_USER, u"SOFTWARE\\TAVEN\\DRIVER\\SETTINGS");
  // The literal adds its own terminator after the written one, so sizeof counts 9 units, or 18
  // bytes: "one", "two" and the empty string that ends the list.
  const char16_t multi[] = u"one\0two\0";  // two strings and the final terminator
  const BYTE bin[] = {0, 1, 2, 0xFF};
  // Sizes are in bytes with terminators: "text" takes 5 * 2 = 10 and "%SYSTEMROOT%" 13 * 2 = 26.
  // The latter must come back unexpanded, since expanding REG_EXPAND_SZ is left to the caller.
  struct Case {
    const char16_t *name;
    DWORD type;
    const void *data;
    DWORD size;
  } cases[] = {
      {u"Sz", REG_SZ, u"text", 10},
      {u"Expand", REG_EXPAND_SZ, u"%SYSTEMROOT%", 26},
      {u"Multi", REG_MULTI_SZ, multi, sizeof multi},
      {u"Bin", REG_BINARY, bin, 4},
      {u"Empty", REG_BINARY, nullptr, 0},
      {u"Enabled", REG_DWORD, "\x05\0\0\0", 4},
  };
  // All values are written before the first is read, so a write that disturbed a neighbour would
  // show up in the second loop.
  for (const Case &c : cases)
    ASSERT_EQ(RegSetValueExW(k, c.name, 0, c.type, static_cast<const BYTE *>(c.data), c.size), ERROR_SUCCESS) << c.type;
  for (const Case &c : cases) {
    BYTE buf[64] = {};
    // 99 is none of the types stored here, so a query that left type unset would fail the
    // comparison.
    DWORD type = 99, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.size);
    // The empty value has a null data pointer, which must not be passed to memcmp even with a
    // length of zero.
    if (c.size) {
      EXPECT_EQ(std::memcmp(buf, c.data, c.size), 0);
    }
  }
  // Overwrite changes type and size; delete removes.
  ASSERT_EQ(SetDword(k, u"sz", 7), ERROR_SUCCESS);
  // The string took 10 bytes; a capacity of 4 is now enough only if the DWORD written as "sz"
  // replaced "Sz" instead of standing beside it.
  DWORD type = 0, v = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(k, u"Sz", nullptr, &type, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(RegDeleteValueW(k, u"SZ"), ERROR_SUCCESS);
  // The second delete finds nothing, which proves that the differently cased names all meant one
  // value.
  EXPECT_EQ(RegDeleteValueW(k, u"Sz"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(k, u"Sz", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, MachineHiveIsReadOnlyForUsers) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder");
  ASSERT_EQ(SetDword(k, u"INSTALL_COUNT", 3), ERROR_SUCCESS);
  RegCloseKey(k);
  // The key and its value had to exist before this point. From here on the same calls run without
  // administrator rights.
  BecomeUser();

  HKEY r = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", 0, KEY_ALL_ACCESS, &r),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(r, nullptr);
  // Asking for the single right to set values is refused just like full access; the check is not
  // limited to KEY_ALL_ACCESS.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", 0, KEY_SET_VALUE, &r),
            ERROR_ACCESS_DENIED);
  DWORD disp = 0;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\New", 0, nullptr, 0, KEY_READ, nullptr, &r, &disp),
            ERROR_ACCESS_DENIED);
  // The refused create must leave nothing behind, so opening the key reports that it does not
  // exist instead of denying access.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\New", 0, KEY_READ, &r), ERROR_FILE_NOT_FOUND);
  // Creating for reading only opens an existing key; for writing it is refused.
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle", 0, nullptr, 0, KEY_READ, nullptr, &r, &disp),
      ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  RegCloseKey(r);
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle", 0, nullptr, 0, KEY_WRITE, nullptr, &r, &disp),
      ERROR_ACCESS_DENIED);
  // A predefined root is used here without opening it, so the rights check must also cover handles
  // that never went through RegOpenKeyExW.
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Root", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder"), ERROR_ACCESS_DENIED);

  // Reading is allowed, and a read handle cannot be used to write.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\taven\\brindle\\jobbinder", 0, KEY_READ, &r), ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(r, u"INSTALL_COUNT", nullptr, nullptr, reinterpret_cast<BYTE *>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(SetDword(r, u"INSTALL_COUNT", 0), ERROR_ACCESS_DENIED);
  RegCloseKey(r);
  // RegOpenKeyW takes no access mask. The open succeeds for a plain user, but the handle must not
  // carry write access.
  ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", &r), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(r, u"INSTALL_COUNT", 0), ERROR_ACCESS_DENIED);
  RegCloseKey(r);

  // The user's own hive is writable.
  HKEY u = Create(HKEY_CURRENT_USER, u"SOFTWARE\\TAVEN\\DRIVER\\SETTINGS");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(SetDword(u, u"Enabled", 1), ERROR_SUCCESS);
  RegCloseKey(u);
}

// The rights and the meaning of HKEY_CURRENT_USER both follow the identity in force when a key is
// opened: first the process, then the impersonated client, then the process again.
TEST_F(Registry, RightsFollowTheImpersonatedCaller) {
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv"));
  HKEY mine = Create(HKEY_CURRENT_USER, u"Software\\Mine");
  RegCloseKey(mine);
  plat::SecurityImpersonate({"client", false});
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, KEY_WRITE, &k), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Mine", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND)
      << "the client has a hive of its own";
  EXPECT_TRUE(RevertToSelf());
  // The same open that was refused during impersonation succeeds again, so RevertToSelf must
  // restore the earlier rights completely.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, KEY_WRITE, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(Registry, CurrentUserHiveBelongsToTheProfileUser) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Mine");
  ASSERT_EQ(SetDword(k, u"Value", 1), ERROR_SUCCESS);
  RegCloseKey(k);
  // Only the user name changes, yet HKEY_CURRENT_USER must now lead to another hive. A root
  // resolved once and kept for the whole process would still find the key.
  SetMachine([](plat::MachineProfile &p) { p.userName = "other"; });
  HKEY r = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Mine", 0, KEY_READ, &r), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, CreateReportsDispositionAndKeepsNameCase) {
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\VornPlugins\\WexelUI\\Com.Example.WexelUI", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  // Every component differs in case from the first call or repeats it, and still no second key is
  // made. KEY_READ is enough because the key exists.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\taven\\VORNPLUGINS\\wexelui\\com.example.wexelui", 0,
                            nullptr, 0, KEY_READ, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  RegCloseKey(k);
  // A leading backslash and a doubled one both produce an empty path component, which is refused
  // as a bad path.
  HKEY bad = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, &disp),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, &disp),
            ERROR_BAD_PATHNAME);

  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\VornPlugins\\WexelUI", 0, KEY_READ, &k),
            ERROR_SUCCESS);
  WCHAR name[64];
  DWORD len = 64;
  ASSERT_EQ(RegEnumKeyExW(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Enumeration shows the case used at creation; reopening the key in lower case has not renamed
  // it.
  EXPECT_EQ(WString(name), u"Com.Example.WexelUI");
  EXPECT_EQ(len, 19u);
  RegCloseKey(k);
}

TEST_F(Registry, EnumeratesSubkeysInNameOrder) {
  HKEY cat = Create(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\VornPlugins\\iVORNFilter");
  // The subkeys are created relative to the open handle and out of order, so the sorted result
  // below cannot come from creation order.
  for (const char16_t *n : {u"zeta", u"Alpha", u"mid", u"Beta"}) RegCloseKey(Create(cat, n));

  std::vector<std::string> seen;
  for (DWORD i = 0;; ++i) {
    char name[251];
    // len is capacity on entry and name length on return, so it has to be reset for each index.
    DWORD len = sizeof name;
    LSTATUS rc = RegEnumKeyExA(cat, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(len, std::strlen(name));
    seen.push_back(name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "Beta", "mid", "zeta"}));

  char small[4];
  DWORD len = sizeof small;  // "Alpha" needs 6
  EXPECT_EQ(RegEnumKeyExA(cat, 0, small, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  WCHAR wname[8];
  // The count passed in decides, not the array behind it: "Alpha" needs 5 characters and a
  // terminator, so 5 fails and 6 succeeds although wname holds 8.
  DWORD wlen = 5;
  EXPECT_EQ(RegEnumKeyExW(cat, 0, wname, &wlen, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  wlen = 6;
  FILETIME ft{};
  EXPECT_EQ(RegEnumKeyExW(cat, 0, wname, &wlen, nullptr, nullptr, nullptr, &ft), ERROR_SUCCESS);
  EXPECT_NE(ft.dwHighDateTime, 0u);

  // A key with subkeys cannot be deleted; its leaves can.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\VornPlugins\\iVORNFilter"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(cat, u"MID"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(cat, u"mid"), ERROR_FILE_NOT_FOUND);
  len = sizeof small;
  char name[16];
  len = sizeof name;
  // Indexes close up after a delete. With "mid" gone the order is Alpha, Beta, zeta, so index 2
  // now gives "zeta".
  ASSERT_EQ(RegEnumKeyExA(cat, 2, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "zeta");
  RegCloseKey(cat);
}

TEST_F(Registry, EnumeratesValuesWithSizes) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Values");
  ASSERT_EQ(SetSz(k, u"Name", u"Filter"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, u"ForceRAW", 1), ERROR_SUCCESS);
  WCHAR name[16];
  DWORD nameLen = 16, type = 0, size = 0;
  // Values come back in the order they were written, unlike subkeys: "Name" is at index 0 although
  // "ForceRAW" sorts before it.
  ASSERT_EQ(RegEnumValueW(k, 0, name, &nameLen, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(WString(name), u"Name");
  EXPECT_EQ(nameLen, 4u);
  EXPECT_EQ(type, REG_SZ);
  // The data size is in bytes with the terminator, (6 + 1) * 2 = 14, while nameLen counts
  // characters without it.
  EXPECT_EQ(size, 14u);
  BYTE data[4];
  // The previous call left 4 here. Without the reset the name would no longer fit, and the test
  // could not tell a short name buffer from a short data buffer.
  nameLen = 16;
  size = sizeof data;
  EXPECT_EQ(RegEnumValueW(k, 0, name, &nameLen, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 14u);
  nameLen = 8;  // "ForceRAW" needs 9 with the terminator
  EXPECT_EQ(RegEnumValueW(k, 1, name, &nameLen, nullptr, &type, nullptr, nullptr), ERROR_MORE_DATA);
  nameLen = 16;
  EXPECT_EQ(RegEnumValueW(k, 2, name, &nameLen, nullptr, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);
}

TEST_F(Registry, AnsiQueryConvertsStringsThroughTheCodePage) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\VornPlugins\\WexelUI\\p1");
  ASSERT_EQ(SetSz(k, u"InstallPath", u"C:\\Plug\u00e9"), ERROR_SUCCESS);  // e-acute is one byte in 1252
  ASSERT_EQ(SetDword(k, u"PerPrinter", 9), ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\taven\\VornPlugins\\WexelUI\\P1", 0, KEY_READ, &k),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(k, "installpath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // The size is that of the converted text: 8 characters and a terminator, one byte each, against
  // 18 bytes as stored in UTF-16.
  EXPECT_EQ(size, 9u);
  char buf[16];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "InstallPath", nullptr, &type, reinterpret_cast<BYTE *>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "C:\\Plug\xe9");
  // Only strings are converted. A DWORD read through the ANSI call keeps its four bytes.
  DWORD v = 0;
  size = 4;
  ASSERT_EQ(RegQueryValueExA(k, "PerPrinter", nullptr, &type, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 9u);
  RegCloseKey(k);
}

TEST_F(Registry, HandlesOutliveNothing) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Gone");
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Gone"), ERROR_SUCCESS);
  // The handle outlives its key: writing reports the deletion, closing still works once, and after
  // that the handle itself is invalid.
  EXPECT_EQ(SetDword(k, u"v", 1), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(k, u"v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, WritesAreSeenByOtherProcessesAtOnce) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Umbra Printer Driver");
  ASSERT_EQ(SetDword(k, u"XMBIDI_FLG", 0), ERROR_SUCCESS);
  // The parent keeps its handle open while the child changes the value.
  ASSERT_EQ(RunInChild([] {
              // The child's exit code names the step that failed: 1 for the open, 2 for the write,
              // 3 for the close.
              HKEY c = nullptr;
              if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\taven\\umbra printer driver", 0, KEY_WRITE, &c))
                return 1;
              DWORD v = 1;
              if (RegSetValueExW(c, u"xmbidi_flg", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4)) return 2;
              return RegCloseKey(c) == ERROR_SUCCESS ? 0 : 3;
            }),
            0);
  // Both the stored value and v start at 0, so reading 1 through the parent's old handle can only
  // come from the child's write.
  DWORD v = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(k, u"XMBIDI_FLG", nullptr, nullptr, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  RegCloseKey(k);
}

TEST_F(Registry, HiveFileRemovedBehindTheRegistryIsMadeAgain) {
  // Each hive has been used once, so the process knows it is there.
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegCloseKey(Create(hive, u"Software\\Seen"));
  // The machine hive is a single file, while the user hives lie in one directory per user and are
  // found by listing them.
  for (const char *dir : {"/registry/machine/key.dat", "/registry/users"}) {
    std::error_code ec;
    if (std::string(dir) == "/registry/users") {
      for (const auto &user : std::filesystem::directory_iterator(Root() + dir, ec))
        std::filesystem::remove(user.path() / "key.dat", ec);
    } else {
      std::filesystem::remove(Root() + dir, ec);
    }
  }
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    // Writes straight to the predefined root with no create call first, so setting a value must
    // itself bring the file back.
    EXPECT_EQ(SetDword(hive, u"top", 7), ERROR_SUCCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(hive, u"top", nullptr, nullptr, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(hive, u"Software\\Again", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
}

TEST_F(Registry, KeyMadeByAnotherProcessOpensAfterAMiss) {
  HKEY k = nullptr;
  // This miss must not be remembered: the same open has to succeed once the child has created the
  // key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Late", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RunInChild([] {
              HKEY c = nullptr;
              LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Late", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &c, nullptr);
              RegCloseKey(c);
              return rc == ERROR_SUCCESS ? 0 : 1;
            }),
            0);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Late", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(Registry, ConcurrentWritersLoseNoValue) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Race");
  RegCloseKey(k);
  // The inner lambda copies tag because it runs after the outer call has returned.
  auto writer = [](char tag) {
    return [tag] {
      HKEY c = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_SET_VALUE, &c)) return 1;
      for (int i = 0; i < 40; ++i) {
        WString name = plat::W(std::string(1, tag) + std::to_string(i));
        DWORD v = DWORD(i);
        if (RegSetValueExW(c, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4)) return 2;
      }
      RegCloseKey(c);
      return 0;
    };
  };
  int rcA = -1;
  // RunInChild hands back the child's exit code and so waits for it; the extra thread lets both
  // children run at once. rcA is read only after the join.
  std::thread t([&] { rcA = RunInChild(writer('a')); });
  int rcB = RunInChild(writer('b'));
  t.join();
  ASSERT_EQ(rcA, 0);
  ASSERT_EQ(rcB, 0);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD count = 0;
  for (;; ++count) {
    WCHAR name[8];
    DWORD len = 8;
    if (RegEnumValueW(k, count, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
  }
  // Names a0 to a39 and b0 to b39 do not collide, so 2 * 40 = 80 must remain. A lost update
  // between the processes would give fewer.
  EXPECT_EQ(count, 80u);
  RegCloseKey(k);
}

}  // namespace
