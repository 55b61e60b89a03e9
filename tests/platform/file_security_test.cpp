// Owners and access lists of files: each request kept as asked and applied
// in its safe Linux form, never through a link and never world-writable.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "machine_fixture.h"
#include "plat/file_security.h"
#include "plat/files.h"
#include "plat/security.h"

namespace vorntest {
namespace {

// An absolute descriptor with one allowed entry per SID (or no list).
struct Descriptor {
  SECURITY_DESCRIPTOR sd{};
  // Storage of the access list. The descriptor points into it, so it must not be resized once the
  // list is set.
  std::vector<BYTE> acl;
  // Owned here and freed by the destructor.
  std::vector<PSID> sids;
  Descriptor(const std::vector<std::pair<SID_IDENTIFIER_AUTHORITY, std::vector<DWORD>>> &entries, ACCESS_MASK mask,
             bool list = true) {
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    if (!list) {
      // A list that is present but null allows everything to everyone, whereas an empty list would
      // allow nothing to anyone.
      SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
      return;
    }
    acl.resize(256);
    InitializeAcl(reinterpret_cast<ACL *>(acl.data()), 256, ACL_REVISION);
    for (const auto &[authority, subs] : entries) {
      PSID sid = nullptr;
      // The call below takes eight sub-authorities whatever the count, so the unused ones are zero
      // and an entry may have at most eight.
      DWORD s[8] = {};
      for (size_t i = 0; i < subs.size(); ++i) s[i] = subs[i];
      AllocateAndInitializeSid(&authority, BYTE(subs.size()), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &sid);
      AddAccessAllowedAce(reinterpret_cast<ACL *>(acl.data()), ACL_REVISION, mask, sid);
      sids.push_back(sid);
    }
    SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<ACL *>(acl.data()), FALSE);
  }
  // With the copy deleted there is no move either, so a table of cases must build each descriptor
  // in place.
  Descriptor(const Descriptor &) = delete;  // the list points into this one
  ~Descriptor() {
    for (PSID s : sids) FreeSid(s);
  }
};

class FileSecurityTest : public MachineTest {
 protected:
  static std::string Host(LPCWSTR path) {
    std::string host;
    EXPECT_TRUE(plat::ToHostPath(path, host));
    return host;
  }
  // Reads the mode with lstat, so a link would show its own mode and not that of its target. The
  // mask keeps the setuid, setgid and sticky bits. A missing file gives 0, which matches no mode
  // expected here.
  static unsigned Mode(LPCWSTR path) {
    struct stat st;
    return ::lstat(Host(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static void Make(LPCWSTR path, unsigned mode) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    // Set after creation, so the umask has no say in the starting mode.
    ASSERT_EQ(::chmod(Host(path).c_str(), mode), 0);
  }
};

TEST_F(FileSecurityTest, ListsMapToTheGroupOrTheOwnerAlone) {
  constexpr SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY, nt = SECURITY_NT_AUTHORITY;
  struct Case {
    const char *what;
    Descriptor descriptor;
    unsigned file, folder;
  };
  // There are two outcomes. A list that lets a broad group write, or no list at all, gives the
  // group access, with the sticky bit on folders; others leave the owner alone. Reading for
  // everyone does not open the file to the group.
  Case cases[] = {
      {"everyone, full", Descriptor({{world, {0}}}, FILE_ALL_ACCESS), 0660, 02770 | S_ISVTX},
      {"users, write", Descriptor({{nt, {32, 545}}}, FILE_WRITE_DATA), 0660, 02770 | S_ISVTX},
      {"everyone, read only", Descriptor({{world, {0}}}, 0x120089), 0600, 0700},
      {"administrators only", Descriptor({{nt, {32, 544}}}, FILE_ALL_ACCESS), 0600, 0700},
      {"no list at all", Descriptor({}, 0, false), 0660, 02770 | S_ISVTX},
  };
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\d\\sub"));
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both modes are reset for each case, so a call that changed nothing could not pass on the
    // result of the case before.
    Make(u"C:\\d\\f.txt", 0644);
    ASSERT_EQ(::chmod(Host(u"C:\\d\\sub").c_str(), 0755), 0);
    EXPECT_TRUE(SetFileSecurityW(u"C:\\d\\f.txt", DACL_SECURITY_INFORMATION, &c.descriptor.sd));
    EXPECT_TRUE(SetFileSecurityW(u"C:\\d\\sub", DACL_SECURITY_INFORMATION, &c.descriptor.sd));
    EXPECT_EQ(Mode(u"C:\\d\\f.txt"), c.file);
    // The setgid bit is left out on both sides because Linux can drop it in a chmod when the
    // caller is not in the folder's group. The sticky bit is still compared.
    EXPECT_EQ(Mode(u"C:\\d\\sub") & ~unsigned(S_ISGID), c.folder & ~unsigned(S_ISGID));
    EXPECT_EQ(Mode(u"C:\\d\\f.txt") & 0007, 0u);
  }
}

TEST_F(FileSecurityTest, OwnerIsRecordedAndNothingElseChanges) {
  Make(u"C:\\o.txt", 0640);
  PSID admins = nullptr;
  constexpr SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
  SECURITY_DESCRIPTOR sd{};
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorOwner(&sd, admins, FALSE);
  // Set under another spelling and read back below under the first one: the record belongs to the
  // file, not to the text of the path.
  EXPECT_TRUE(SetFileSecurityW(u"c:\\O.TXT", OWNER_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(Mode(u"C:\\o.txt"), 0640u);
  plat::SecurityRecord record;
  ASSERT_TRUE(plat::FileSecurityGet(u"C:\\o.txt", record));
  // The text form joins revision 1, authority 5 and the two sub-authorities given above.
  EXPECT_EQ(record.owner, "S-1-5-32-544");
  EXPECT_FALSE(record.daclSet);
  // An owner asked without one in the descriptor is a bad request.
  SECURITY_DESCRIPTOR empty{};
  // Initialised but without an owner, so the refusal comes from the missing owner and not from a
  // malformed descriptor.
  InitializeSecurityDescriptor(&empty, SECURITY_DESCRIPTOR_REVISION);
  EXPECT_FALSE(SetFileSecurityW(u"C:\\o.txt", OWNER_SECURITY_INFORMATION, &empty));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SECURITY_DESCR));
  EXPECT_FALSE(SetFileSecurityW(u"C:\\o.txt", DACL_SECURITY_INFORMATION, nullptr));
  FreeSid(admins);
}

TEST_F(FileSecurityTest, CreationWithADescriptorAppliesItToTheNewFileOnly) {
  constexpr SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  Descriptor everyone({{world, {0}}}, FILE_ALL_ACCESS);
  // Holds just a pointer to the descriptor, which must therefore stay alive through both
  // creations.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &everyone.sd, FALSE};
  Make(u"C:\\old.txt", 0600);
  for (const char16_t *path : {u"C:\\new.txt", u"C:\\old.txt"}) {
    // OPEN_ALWAYS creates the first file but merely opens the second, whose mode must stay 0600.
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, &attributes, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  EXPECT_EQ(Mode(u"C:\\new.txt"), 0660u);
  EXPECT_EQ(Mode(u"C:\\old.txt"), 0600u);
  // One entry, for the new file: opening the old one did not even record a request.
  EXPECT_EQ(plat::FileSecurityLog().size(), 1u);
}

}  // namespace
}  // namespace vorntest
