/*
 * Exercises thread and process tokens, access checks and the raw layout of SIDs and ACLs against a
 * machine profile that the fixture can change. SecurityTest flips the profile's administrator
 * flag, and the tests then ask through ordinary Windows calls whether the answer follows.
 * Impersonation is state of the calling thread, so the order of impersonating, opening the token
 * and reverting decides which identity a check sees. The last test works on record bytes and uses
 * no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "machine_fixture.h"
#include "plat/security.h"

namespace {

class SecurityTest : public vorntest::MachineTest {
 protected:
  void SetAdministrator(bool admin) {
    SetMachine([admin](plat::MachineProfile &p) { p.administrator = admin; });
  }
};

// The administrator test as the settings library makes it: impersonate
// oneself, take the thread's token, describe an object that grants access
// 3 to the Administrators group and ask for access 1.
bool IsAdministratorByAccessCheck() {
  bool answer = false;
  HANDLE token = nullptr;
  PSID admins = nullptr;
  if (!ImpersonateSelf(SecurityImpersonation)) return false;
  // TRUE opens the token with the process's own rights. The process token is a fallback just for a
  // thread that has none; another failure nulls the token, which skips the check and leaves the
  // answer false.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) token = nullptr;
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  if (token &&
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins)) {
    SECURITY_DESCRIPTOR sd;
    alignas(4) BYTE aclBuf[64];
    auto *acl = reinterpret_cast<ACL *>(aclBuf);
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so that DWORD is taken off
    // again: 8 + 12 + 16 - 4 = 32 bytes, which fits aclBuf.
    DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins) - sizeof(DWORD);
    GENERIC_MAPPING mapping{1, 2, 0, 3};
    PRIVILEGE_SET ps;
    DWORD psSize = sizeof ps;
    ACCESS_MASK granted = 0;
    BOOL status = FALSE;
    // The descriptor holds pointers to the list and the SID, so both must live until AccessCheck
    // returns. Its return value says whether the check ran; the verdict is in status.
    if (InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) && InitializeAcl(acl, aclSize, ACL_REVISION2) &&
        AddAccessAllowedAce(acl, ACL_REVISION2, 3, admins) && SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
        SetSecurityDescriptorGroup(&sd, admins, FALSE) && SetSecurityDescriptorOwner(&sd, admins, FALSE) &&
        IsValidSecurityDescriptor(&sd) && AccessCheck(&sd, token, 1, &mapping, &ps, &psSize, &granted, &status))
      answer = status;
  }
  if (admins) FreeSid(admins);
  if (token) CloseHandle(token);
  RevertToSelf();
  return answer;
}

TEST_F(SecurityTest, AdministratorAnswerFollowsTheProcessToken) {
  EXPECT_TRUE(IsAdministratorByAccessCheck());
  SetAdministrator(false);
  EXPECT_FALSE(IsAdministratorByAccessCheck());
  // The test impersonates oneself, so a thread impersonating an
  // administrator client still gets the process's answer.
  plat::SecurityImpersonate({"admin", true});
  EXPECT_FALSE(IsAdministratorByAccessCheck());
  // The helper's RevertToSelf removes the thread's token outright and does not bring back the
  // admin client set above.
  HANDLE t = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));  // reverted
}

TEST_F(SecurityTest, ThreadTokenOnlyWhileImpersonating) {
  HANDLE t = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
  EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
  plat::SecurityImpersonate({"client", false});
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
  plat::TokenIdentity who;
  ASSERT_TRUE(plat::TokenGetIdentity(t, who));
  EXPECT_EQ(who.userName, "client");
  EXPECT_FALSE(who.administrator);
  // Starts true, so the expectation below proves that the other thread ran and found no token:
  // impersonation belongs to one thread.
  bool otherHasOne = true;
  std::thread([&] {
    HANDLE o;
    otherHasOne = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &o);
  }).join();
  EXPECT_FALSE(otherHasOne);

  // A server thread steps out of the client's identity and back again.
  HANDLE none = nullptr;
  // A null thread means the calling one, and a null token ends its impersonation. The open handle
  // t keeps the client's token for putting back.
  EXPECT_TRUE(SetThreadToken(nullptr, none));
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &none));
  EXPECT_TRUE(SetThreadToken(nullptr, t));
  HANDLE again = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &again));
  ASSERT_TRUE(plat::TokenGetIdentity(again, who));
  EXPECT_EQ(who.userName, "client");
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(t));
  EXPECT_TRUE(RevertToSelf());
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
}

TEST_F(SecurityTest, AccessCheckNeedsAnImpersonationToken) {
  HANDLE primary = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &primary));
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  // A present but null list would grant the access, so the refusal below comes from the token's
  // kind.
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  GENERIC_MAPPING mapping{1, 2, 0, 3};
  PRIVILEGE_SET ps;
  DWORD psSize = sizeof ps;
  ACCESS_MASK granted = 0;
  BOOL status = TRUE;
  EXPECT_FALSE(AccessCheck(&sd, primary, 1, &mapping, &ps, &psSize, &granted, &status));
  EXPECT_EQ(GetLastError(), ERROR_NO_IMPERSONATION_TOKEN);
  CloseHandle(primary);
}

TEST_F(SecurityTest, NullListOpensToEveryoneEmptyListToNobody) {
  SetAdministrator(false);
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  GENERIC_MAPPING mapping{1, 2, 0, 3};
  PRIVILEGE_SET ps;
  DWORD psSize = sizeof ps;
  ACCESS_MASK granted = 0;
  BOOL status = FALSE;
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  ASSERT_TRUE(AccessCheck(&sd, token, 0x10000000 /* generic all */, &mapping, &ps, &psSize, &granted, &status));
  EXPECT_TRUE(status);
  EXPECT_EQ(granted, 3u);
  ACL empty;
  InitializeAcl(&empty, sizeof empty, ACL_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, &empty, FALSE);
  // The call succeeds because the check ran; with no entry to grant bit 1, status turns false and
  // granted drops from 3 to 0.
  ASSERT_TRUE(AccessCheck(&sd, token, 1, &mapping, &ps, &psSize, &granted, &status));
  EXPECT_FALSE(status);
  EXPECT_EQ(granted, 0u);
  CloseHandle(token);
  RevertToSelf();
}

TEST(SecurityRecords, AdministratorsSidBytesAndAclSpace) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &sid));
  const BYTE expect[] = {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 0x02, 0, 0};
  ASSERT_EQ(GetLengthSid(sid), sizeof expect);
  EXPECT_EQ(std::memcmp(sid, expect, sizeof expect), 0);

  alignas(4) BYTE buf[64];
  auto *acl = reinterpret_cast<ACL *>(buf);
  DWORD exact = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid) - sizeof(DWORD);
  ASSERT_TRUE(InitializeAcl(acl, exact, ACL_REVISION2));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION2, 3, sid));
  EXPECT_EQ(acl->AceCount, 1);
  // The ACL header takes 8 bytes, so the entry's type is at 8, its size at 10 and its SID, after
  // the 4-byte mask, at 16.
  EXPECT_EQ(buf[8], ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(buf[10], 24);  // ACE size: header, mask and the 16-byte SID
  EXPECT_EQ(std::memcmp(buf + 16, expect, sizeof expect), 0);
  // The first entry filled 8 + 24 = 32 bytes, the whole size given to InitializeAcl, so a second
  // has no room although buf has 64.
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION2, 3, sid));
  EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);

  BOOL member = FALSE;
  ASSERT_TRUE(CheckTokenMembership(nullptr, sid, &member));
  EXPECT_TRUE(member);  // the default machine's user is an administrator
  FreeSid(sid);
}

}  // namespace
