// Access tokens, security identifiers, access-control lists and the access
// check, as far as the system uses them to learn whether its caller is an
// administrator and to describe the security of the objects it creates.
//
// The process token is the machine profile's user (an administrator or
// not). A thread has no token of its own until it impersonates: itself
// (ImpersonateSelf), or a token set with SetThreadToken.
#pragma once

#include <string>

#include "plat/base.h"
#include "plat/handles.h"

using PSID = void *;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
static_assert(sizeof(SID_IDENTIFIER_AUTHORITY) == 6);

// A SID is variable-sized: SubAuthorityCount 32-bit values follow.
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
};
static_assert(sizeof(SID) == 12);

inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_WORLD_SID_AUTHORITY = {{0, 0, 0, 0, 0, 1}};
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_WORLD_RID = 0;
constexpr DWORD SECURITY_AUTHENTICATED_USER_RID = 11;
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
constexpr DWORD DOMAIN_ALIAS_RID_USERS = 545;

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
static_assert(sizeof(ACL) == 8);
using PACL = ACL *;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;  // the SID begins here
};
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12);

constexpr DWORD ACL_REVISION = 2;
constexpr DWORD ACL_REVISION2 = 2;
constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
constexpr BYTE ACCESS_DENIED_ACE_TYPE = 1;

// Absolute form: the parts are pointers to the caller's memory.
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40);
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = sizeof(SECURITY_DESCRIPTOR);
constexpr WORD SE_OWNER_DEFAULTED = 0x0001;
constexpr WORD SE_GROUP_DEFAULTED = 0x0002;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;

struct GENERIC_MAPPING {
  ACCESS_MASK GenericRead;
  ACCESS_MASK GenericWrite;
  ACCESS_MASK GenericExecute;
  ACCESS_MASK GenericAll;
};

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};
struct PRIVILEGE_SET {
  DWORD PrivilegeCount;
  DWORD Control;
  LUID_AND_ATTRIBUTES Privilege[1];
};
static_assert(sizeof(PRIVILEGE_SET) == 20);

enum SECURITY_IMPERSONATION_LEVEL : int {
  SecurityAnonymous = 0,
  SecurityIdentification = 1,
  SecurityImpersonation = 2,
  SecurityDelegation = 3,
};

constexpr DWORD TOKEN_DUPLICATE = 0x0002;
constexpr DWORD TOKEN_IMPERSONATE = 0x0004;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD TOKEN_ALL_ACCESS = 0x000F01FF;

enum : DWORD {
  ERROR_NO_IMPERSONATION_TOKEN = 1309,
  ERROR_INVALID_SID = 1337,
  ERROR_INVALID_ACL = 1336,
  ERROR_INVALID_SECURITY_DESCR = 1338,
  ERROR_BAD_IMPERSONATION_LEVEL = 1346,
  ERROR_ALLOTTED_SPACE_EXCEEDED = 1344,
  ERROR_UNKNOWN_REVISION = 1305,
};

extern "C" {
// Pseudo handles of the calling process and thread (never closed).
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token);
// ERROR_NO_TOKEN when the thread is not impersonating.
BOOL OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE *token);
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
BOOL RevertToSelf();
// Thread null or GetCurrentThread(); token null ends the impersonation.
BOOL SetThreadToken(HANDLE *thread, HANDLE token);

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *authority, BYTE count, DWORD sub0, DWORD sub1,
                              DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7, PSID *sid);
void *FreeSid(PSID sid);
BOOL IsValidSid(PSID sid);
DWORD GetLengthSid(PSID sid);
BOOL EqualSid(PSID a, PSID b);
BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL *isMember);

BOOL InitializeAcl(ACL *acl, DWORD length, DWORD revision);
BOOL AddAccessAllowedAce(ACL *acl, DWORD revision, ACCESS_MASK mask, PSID sid);

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, ACL *dacl, BOOL defaulted);
BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted);
BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted);
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd);

void MapGenericMask(ACCESS_MASK *mask, const GENERIC_MAPPING *mapping);
// Needs an impersonation token (ERROR_NO_IMPERSONATION_TOKEN otherwise).
// Returns TRUE when the check could be made; *status tells whether every
// desired right is granted.
BOOL AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE token, ACCESS_MASK desired, const GENERIC_MAPPING *mapping,
                 PRIVILEGE_SET *privileges, DWORD *privilegesLength, ACCESS_MASK *granted, BOOL *status);
}

namespace plat {

// The identity a token stands for.
struct TokenIdentity {
  std::string userName;  // UTF-8
  bool administrator = false;
};

// Makes the calling thread impersonate the given identity (as a server
// thread impersonating its client does); RevertToSelf ends it.
void SecurityImpersonate(const TokenIdentity &identity);
// The identity of a token handle; false (ERROR_INVALID_HANDLE) when it is
// not one.
bool TokenGetIdentity(HANDLE token, TokenIdentity &identity);

}  // namespace plat
