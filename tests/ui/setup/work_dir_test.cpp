// The work directory: where it is, its creation and reset in the safe form
// (the print group, never through a link), and the descriptors as built.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/paths.h"
#include "setup_fixture.h"
#include "ui/setup/bidi_ini_file.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/work_dir.h"

namespace vorntest {
namespace {

// Checks where the work directory lies, how it and its files get their access rights, and how it
// is removed. The lookup tests combine printer data, registry and server name. The access tests
// compare host file modes with the security records kept by the platform layer, and plant symbolic
// and hard links to show that files outside the folder stay untouched. The mode here gives owner
// and group full access, others none, and adds the setgid and sticky bits, 03770 in all.
constexpr unsigned kSharedFolder = 02770 | S_ISVTX;

class WorkDirTest : public SetupTest {
 protected:
  // Both lookups return the length without the terminator, which is checked on every call, so the
  // tests need to compare only the text.
  WString WorkDir(const PRINTER_INFO_2W *info = nullptr) {
    WCHAR buffer[260] = {};
    const UINT n = info ? GetWorkDirectoryForPrinterInfo(buffer, 260, printer_, info)
                        : GetWorkDirectoryFor(buffer, 260, printer_);
    EXPECT_EQ(n, UINT(std::char_traits<char16_t>::length(buffer)));
    return buffer;
  }
};

TEST_F(WorkDirTest, LookupTakesTheFirstOverrideThatHolds) {
  // The server name alone makes a row a connection. For one, the client value comes before the
  // registry and gets "\_vorn" appended; a local queue ignores it, and the registry value is used
  // as it stands.
  struct Case {
    const char *what;
    bool connection;
    const char16_t *client;    // printer data "_VORNDirectoryClient", null: absent
    const char16_t *registry;  // "_VORNDirectory", null: absent
    const char16_t *expected;
  } cases[] = {
      {"default", false, nullptr, nullptr, u"C:\\_vorn"},
      {"empty registry value", false, nullptr, u"", u"C:\\_vorn"},
      {"registry value", false, nullptr, u"C:\\Data\\_vorn", u"C:\\Data\\_vorn"},
      {"client value on a local queue", false, u"C:\\Shared", nullptr, u"C:\\_vorn"},
      {"connection with a client value", true, u"C:\\Shared", u"C:\\Data\\_vorn", u"C:\\Shared\\_vorn"},
      {"connection without a client value", true, nullptr, u"C:\\Data\\_vorn", u"C:\\Data\\_vorn"},
      {"connection without either", true, nullptr, u"", u"C:\\_vorn"},
  };
  MakeDir(u"C:\\Shared");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WString value = u"_VORNDirectoryClient";
    DeletePrinterDataW(printer_, value.data());
    // The size is in bytes and includes the terminator: "C:\Shared" has 9 characters, so (9 + 1) *
    // 2 = 20.
    if (c.client) SetData(value, REG_SZ, c.client, DWORD((std::char_traits<char16_t>::length(c.client) + 1) * 2));
    // A row without a registry value writes an empty one, so that the override of the row before
    // does not carry over.
    if (c.registry) SetDriverRegistryValue(u"_VORNDirectory", c.registry);
    else SetDriverRegistryValue(u"_VORNDirectory", u"");
    // The structure only points into the server string, which therefore has to live until the
    // lookup returns.
    PRINTER_INFO_2W info{};
    WString server = u"\\\\srv";
    if (c.connection) info.pServerName = server.data();
    EXPECT_EQ(WorkDir(&info), WString(c.expected));
    WCHAR fallback[260] = {};
    // The default ignores both overrides, and 8 is the length of "C:\_vorn".
    EXPECT_EQ(GetDefaultWorkDirectory(fallback, 260), 8u);
    EXPECT_EQ(WString(fallback), u"C:\\_vorn");
  }
}

TEST_F(WorkDirTest, CreateSetsTheFolderAloneHiddenAndShared) {
  // The first pass creates the folder, the second takes over one with a file and other modes,
  // which must end up with the same rights.
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    if (existing) {
      MakeDir(u"C:\\_vorn");
      WriteFile(u"C:\\_vorn\\old.ini", "[a]\r\n");
      Chmod(u"C:\\_vorn\\old.ini", 0640);
      Chmod(u"C:\\_vorn", 0755);
    }
    // Clearing the log first limits the count of two entries below to this one call.
    plat::FileSecurityLogClear();
    EXPECT_EQ(WorkDirCreate(printer_), 1);
    EXPECT_TRUE(GetFileAttributesW(u"C:\\_vorn") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Mode(u"C:\\_vorn") & 07777 & ~02000, int(kSharedFolder & ~02000));  // setgid may be refused
    plat::SecurityRecord record;
    // Asking with different letter case shows that records are found regardless of case, as
    // Windows paths are.
    ASSERT_TRUE(plat::FileSecurityGet(u"c:\\_VORN", record));
    EXPECT_EQ(record.owner, "S-1-5-32-544");
    ASSERT_EQ(record.aces.size(), 1u);
    EXPECT_EQ(record.aces[0].sid, "S-1-1-0");
    // Flags 3 combine object and container inheritance, so files and folders created inside later
    // receive the entry too.
    EXPECT_EQ(record.aces[0].flags, 3);
    EXPECT_EQ(record.aces[0].mask, 0x1F01FFu);
    EXPECT_EQ(plat::FileSecurityLog().size(), 2u);  // owner and list of the folder, no file
    if (existing) {
      EXPECT_EQ(Mode(u"C:\\_vorn\\old.ini"), 0640);
    }
    DeleteTree(u"C:\\_vorn");
    RemoveDirectoryW(u"C:\\_vorn");
  }
}

TEST_F(WorkDirTest, ResetReachesThePlainFilesOfTheFolderOnly) {
  MakeDir(u"C:\\_vorn\\sub");
  MakeDir(u"C:\\outside");
  WriteFile(u"C:\\_vorn\\a.ini", "a");
  WriteFile(u"C:\\_vorn\\sub\\b.ini", "b");
  WriteFile(u"C:\\outside\\secret.txt", "s");
  WriteFile(u"C:\\outside\\linked.txt", "l");
  // Every file starts at 0600, so a reset that reaches one shows as 0660.
  for (const char16_t *f : {u"C:\\_vorn\\a.ini", u"C:\\_vorn\\sub\\b.ini", u"C:\\outside\\secret.txt",
                            u"C:\\outside\\linked.txt"})
    Chmod(f, 0600);
  // A link a user planted, and a second name of a file elsewhere.
  ASSERT_EQ(::symlink(Host(u"C:\\outside\\secret.txt").c_str(), (Host(u"C:\\_vorn") + "/planted.ini").c_str()), 0);
  // A hard link looks like any plain file and differs only in its link count. Both names share one
  // set of modes, so a change made through hard.ini would show on linked.txt.
  ASSERT_EQ(::link(Host(u"C:\\outside\\linked.txt").c_str(), (Host(u"C:\\_vorn") + "/hard.ini").c_str()), 0);

  EXPECT_EQ(WorkDirResetAccess(printer_), 1);
  EXPECT_EQ(Mode(u"C:\\_vorn\\a.ini"), 0660);
  // The reset does not descend, so a file in a subfolder keeps its mode.
  EXPECT_EQ(Mode(u"C:\\_vorn\\sub\\b.ini"), 0600);
  EXPECT_EQ(Mode(u"C:\\outside\\secret.txt"), 0600);
  EXPECT_EQ(Mode(u"C:\\outside\\linked.txt"), 0600);
  plat::SecurityRecord record;
  EXPECT_TRUE(plat::FileSecurityGet(u"C:\\_vorn\\a.ini", record));
  EXPECT_FALSE(plat::FileSecurityGet(u"C:\\_vorn\\planted.ini", record));
  EXPECT_FALSE(plat::FileSecurityGet(u"C:\\_vorn\\hard.ini", record));
  // Asked directly, the platform refuses them too.
  PSECURITY_DESCRIPTOR sd = BuildEveryoneFullAccessDescriptor();
  for (const char16_t *f : {u"C:\\_vorn\\planted.ini", u"C:\\_vorn\\hard.ini"}) {
    SCOPED_TRACE(plat::WideToUtf8(f));
    EXPECT_FALSE(SetFileSecurityW(f, DACL_SECURITY_INFORMATION, sd));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  }
  FreeDaclDescriptor(sd);
  EXPECT_EQ(Mode(u"C:\\outside\\secret.txt"), 0600);
  EXPECT_EQ(Mode(u"C:\\outside\\linked.txt"), 0600);

  // Removing the tree leaves what the links point at.
  EXPECT_EQ(DeleteTree(u"C:\\_vorn"), 1);
  EXPECT_FALSE(Exists(u"C:\\_vorn\\a.ini"));
  EXPECT_FALSE(Exists(u"C:\\_vorn\\sub"));
  EXPECT_EQ(ReadFile(u"C:\\outside\\secret.txt"), "s");
  EXPECT_EQ(ReadFile(u"C:\\outside\\linked.txt"), "l");
}

TEST_F(WorkDirTest, DeleteTreeDoesNotEnterALinkedFolder) {
  MakeDir(u"C:\\_vorn");
  MakeDir(u"C:\\keep\\inner");
  WriteFile(u"C:\\keep\\inner\\x.txt", "x");
  // Following this link would delete the file in C:\keep\inner; only the link itself may go.
  ASSERT_EQ(::symlink(Host(u"C:\\keep").c_str(), (Host(u"C:\\_vorn") + "/door").c_str()), 0);
  EXPECT_EQ(DeleteTree(u"C:\\_vorn"), 1);
  EXPECT_EQ(ReadFile(u"C:\\keep\\inner\\x.txt"), "x");
  // The folder given as a link is not listed at all.
  ASSERT_EQ(::symlink(Host(u"C:\\keep").c_str(), Host(u"C:\\alias").c_str()), 0);
  // Unlike a link found inside the tree, a link given as the root makes the call return 0.
  EXPECT_EQ(DeleteTree(u"C:\\alias"), 0);
  EXPECT_EQ(ReadFile(u"C:\\keep\\inner\\x.txt"), "x");
}

TEST_F(WorkDirTest, RemoveTakesTheDefaultFolderWhateverTheOverride) {
  // The override points to another existing folder, so removing the wrong one would be noticed.
  SetDriverRegistryValue(u"_VORNDirectory", u"C:\\Data\\_vorn");
  MakeDir(u"C:\\Data\\_vorn");
  MakeDir(u"C:\\_vorn\\sub");
  WriteFile(u"C:\\_vorn\\sub\\f.ini", "f");
  EXPECT_NE(WorkDirRemove(), 0);
  EXPECT_FALSE(Exists(u"C:\\_vorn"));
  EXPECT_TRUE(Exists(u"C:\\Data\\_vorn"));
}

TEST_F(WorkDirTest, EveryoneDescriptorIsLaidOutAsTheSystemBuildsIt) {
  PSECURITY_DESCRIPTOR sd = BuildEveryoneFullAccessDescriptor();
  ASSERT_NE(sd, nullptr);
  const auto *d = static_cast<const SECURITY_DESCRIPTOR *>(sd);
  EXPECT_EQ(d->Revision, 1);
  // Masking both bits and expecting just one checks that the list is present and also not marked
  // as defaulted.
  EXPECT_EQ(d->Control & (SE_DACL_PRESENT | SE_DACL_DEFAULTED), SE_DACL_PRESENT);
  ASSERT_NE(d->Dacl, nullptr);
  // The list size of 28 is its 8-byte header plus one entry of 20, which is 8 bytes of header and
  // mask plus a 12-byte SID. The mask is stored low byte first, so FF 01 1F 00 reads as
  // 0x001F01FF.
  const unsigned char expected[] = {2, 0, 28, 0, 1, 0, 0, 0,                   // list: revision, size, one entry
                                    0, 3, 20, 0, 0xFF, 0x01, 0x1F, 0x00,       // allowed, inherited, full access
                                    1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};       // S-1-1-0
  EXPECT_EQ(std::memcmp(d->Dacl, expected, sizeof expected), 0);
  FreeDaclDescriptor(sd);

  PSECURITY_DESCRIPTOR owner = BuildAdministratorsOwnerDescriptor();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(plat::SidText(static_cast<const SECURITY_DESCRIPTOR *>(owner)->Owner), "S-1-5-32-544");
  EXPECT_EQ(static_cast<const SECURITY_DESCRIPTOR *>(owner)->Control & SE_OWNER_DEFAULTED, 0);
  FreeOwnerDescriptor(owner);
}

TEST_F(WorkDirTest, BidiIniIsCreatedOnceWithALineEnd) {
  // The folder has to exist before the INI can be created in it.
  WorkDirCreate(printer_);
  const WString ini = u"C:\\_vorn\\KT00C171.ini";
  BidiIniCreateFile(context_);
  EXPECT_EQ(ReadFile(ini), "\r\n");
  EXPECT_EQ(Mode(ini), 0660);
  WriteFile(ini, "[Setup Printer]\r\nBidiFlag=1\r\n");
  // The narrowed mode separates the two duties of the second call: existing content is kept, while
  // the access rights are set again to 0660.
  Chmod(ini, 0600);
  BidiIniCreateFile(context_);
  EXPECT_EQ(ReadFile(ini), "[Setup Printer]\r\nBidiFlag=1\r\n");
  EXPECT_EQ(Mode(ini), 0660);
}

}  // namespace
}  // namespace vorntest
