// Access tokens: the process's (the machine profile's user) and a thread's
// impersonation token, with the group membership and access check built on
// them.
#include <cstring>
#include <optional>

#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/security.h"

namespace {

struct Token {
  plat::TokenIdentity identity;
  bool impersonation = false;
};

// Empty while the thread acts as the process's user. One thread's impersonation is not seen by
// another.
thread_local std::optional<Token> t_impersonating;

HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(intptr_t(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(intptr_t(-2));

// Built from the machine profile at each call, so a changed profile shows in the next token, while
// tokens already handed out keep their copy.
Token ProcessToken() {
  plat::MachineProfile p = plat::MachineGet();
  return Token{{p.userName, p.administrator}, false};
}

BOOL CloseToken(void *object) {
  delete static_cast<Token *>(object);
  return TRUE;
}

const bool g_registered = [] {
  plat::HandleRegister(plat::kHandleToken, CloseToken);
  return true;
}();

// The handle owns a fresh copy, freed by CloseToken, so a later RevertToSelf does not disturb it.
// The out pointer is checked before anything is allocated.
BOOL HandOut(const Token &t, HANDLE *out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = plat::HandleCreate(plat::kHandleToken, new Token(t));
  return TRUE;
}

// The user's own SID: S-1-5-21-<machine>-<rid>, the rid drawn from the name
// so that each user keeps one.
void UserSid(const std::string &user, DWORD sid[7]) {
  // The name's bytes go in as they are, so upper and lower case count as different. The
  // multiplication relies on unsigned wraparound.
  DWORD hash = 2166136261u;
  for (char c : user) hash = (hash ^ BYTE(c)) * 16777619u;
  // In memory, low byte first, these words read 01 05 00 00 and 00 00 00 05: the six authority
  // bytes straddle both words.
  const DWORD head[2] = {0x00000501, 0x05000000};  // revision 1, 5 sub-authorities, NT authority
  std::memcpy(sid, head, sizeof head);
  sid[2] = 21;
  sid[3] = 1;
  sid[4] = 2;
  sid[5] = 3;
  // The rid lies between 1000 and 100999: a hash of 2166136261 leaves 36261 and gives rid 37261.
  sid[6] = 1000 + hash % 100000;
}

// Whether the token carries the SID: its user, Everyone, Authenticated
// Users, Users, and Administrators for an administrator.
bool Holds(const Token &t, PSID sid) {
  // Checked before any comparison; a malformed SID counts as not held rather than as an error.
  if (!IsValidSid(sid)) return false;
  DWORD user[7];
  UserSid(t.identity.userName, user);
  if (EqualSid(user, sid)) return true;
  struct Group {
    SID_IDENTIFIER_AUTHORITY authority;
    BYTE count;
    DWORD sub0, sub1;
    bool adminOnly;
  } const groups[] = {
      {SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID, 0, false},
      {SECURITY_NT_AUTHORITY, 1, SECURITY_AUTHENTICATED_USER_RID, 0, false},
      {SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, false},
      {SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, true},
  };
  for (const Group &g : groups) {
    if (g.adminOnly && !t.identity.administrator) continue;
    // Room for the 8-byte SID head and two sub-authorities. For a group with one, the count keeps
    // EqualSid from looking at the second.
    DWORD buf[4] = {};
    auto *s = reinterpret_cast<SID *>(buf);
    s->Revision = 1;
    s->SubAuthorityCount = g.count;
    s->IdentifierAuthority = g.authority;
    buf[2] = g.sub0;
    buf[3] = g.sub1;
    if (EqualSid(s, sid)) return true;
  }
  return false;
}

// Rights the descriptor grants the token: everything without a list (or
// with a null one), else the allowed entries that name one of its SIDs,
// less what an earlier denying entry took away; the owner may always read
// and change the list.
ACCESS_MASK Allowed(const SECURITY_DESCRIPTOR *d, const Token &t) {
  // A missing list grants everything, but a list that is present with no entries grants nothing
  // beyond the owner's two rights.
  if (!(d->Control & SE_DACL_PRESENT) || !d->Dacl) return 0x1FFFFFFF;
  ACCESS_MASK allowed = 0, denied = 0;
  // Granted before the walk, so no denying entry can take these rights from the owner.
  if (d->Owner && Holds(t, d->Owner)) allowed |= READ_CONTROL | WRITE_DAC;
  const BYTE *base = reinterpret_cast<const BYTE *>(d->Dacl);
  DWORD at = sizeof(ACL);
  // The entry count and the list's byte size both bound the walk, so a count too high for the list
  // does not lead past its end.
  for (WORD i = 0; i < d->Dacl->AceCount && at + sizeof(ACCESS_ALLOWED_ACE) <= d->Dacl->AclSize; ++i) {
    ACE_HEADER h;
    ACCESS_MASK mask;
    std::memcpy(&h, base + at, sizeof h);
    std::memcpy(&mask, base + at + offsetof(ACCESS_ALLOWED_ACE, Mask), sizeof mask);
    PSID sid = const_cast<BYTE *>(base + at + offsetof(ACCESS_ALLOWED_ACE, SidStart));
    if (h.AceSize < sizeof(ACCESS_ALLOWED_ACE)) break;
    if (Holds(t, sid)) {
      // The first entry to name a right decides it. Denying 0x2 and then allowing 0x3 yields 0x1;
      // allowing 0x3 first yields 0x3, because the later denial skips rights already allowed.
      if (h.AceType == ACCESS_ALLOWED_ACE_TYPE) allowed |= mask & ~denied;
      else if (h.AceType == ACCESS_DENIED_ACE_TYPE) denied |= mask & ~allowed;
    }
    at += h.AceSize;
  }
  return allowed;
}

}  // namespace

extern "C" HANDLE GetCurrentProcess() { return kCurrentProcess; }
extern "C" HANDLE GetCurrentThread() { return kCurrentThread; }

// Gives the process's own token even while the thread impersonates; the requested access is not
// looked at.
extern "C" BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE *token) {
  if (process != kCurrentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return HandOut(ProcessToken(), token);
}

extern "C" BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, HANDLE *token) {
  if (thread != kCurrentThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A thread that does not impersonate gets its own error number, and callers such as TokenUser
  // then turn to the process's token.
  if (!t_impersonating) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  return HandOut(*t_impersonating, token);
}

extern "C" BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level) {
  if (level < SecurityAnonymous || level > SecurityDelegation) {
    SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
    return FALSE;
  }
  Token t = ProcessToken();
  t.impersonation = true;
  t_impersonating = t;
  return TRUE;
}

extern "C" BOOL RevertToSelf() {
  t_impersonating.reset();
  return TRUE;
}

extern "C" BOOL SetThreadToken(HANDLE *thread, HANDLE token) {
  if (thread && *thread != kCurrentThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!token) {
    t_impersonating.reset();
    return TRUE;
  }
  auto *t = static_cast<Token *>(plat::HandleObject(token, plat::kHandleToken));
  if (!t) return FALSE;
  // Working on a copy lets the caller close its handle afterwards, and a process token becomes an
  // impersonation token for this thread without its handle changing.
  Token copy = *t;
  copy.impersonation = true;
  t_impersonating = copy;
  return TRUE;
}

extern "C" BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL *isMember) {
  if (!isMember) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Token t;
  // Without a handle the thread's token or else the process's is used, and the impersonation test
  // below does not apply.
  if (!token) {
    t = t_impersonating ? *t_impersonating : ProcessToken();
  } else {
    auto *p = static_cast<Token *>(plat::HandleObject(token, plat::kHandleToken));
    if (!p) return FALSE;
    // A handle from OpenProcessToken ends here; one from OpenThreadToken passes.
    if (!p->impersonation) {
      SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
      return FALSE;
    }
    t = *p;
  }
  *isMember = Holds(t, sid) ? TRUE : FALSE;
  return TRUE;
}

// The return value tells whether the check could be made, and status holds its outcome: a denied
// request still returns TRUE, with status FALSE and granted 0.
extern "C" BOOL AccessCheck(PSECURITY_DESCRIPTOR sd, HANDLE token, ACCESS_MASK desired, const GENERIC_MAPPING *mapping,
                            PRIVILEGE_SET *privileges, DWORD *privilegesLength, ACCESS_MASK *granted, BOOL *status) {
  if (!IsValidSecurityDescriptor(sd)) return FALSE;
  auto *t = static_cast<Token *>(plat::HandleObject(token, plat::kHandleToken));
  if (!t) return FALSE;
  if (!t->impersonation) {
    SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
    return FALSE;
  }
  if (!mapping || !granted || !status || !privileges || !privilegesLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (*privilegesLength < sizeof(PRIVILEGE_SET)) {
    *privilegesLength = sizeof(PRIVILEGE_SET);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  privileges->PrivilegeCount = 0;
  privileges->Control = 0;
  ACCESS_MASK want = desired;
  // Generic rights become specific ones first, since the descriptor's masks are compared bit by
  // bit as they stand.
  MapGenericMask(&want, mapping);
  ACCESS_MASK allowed = Allowed(static_cast<SECURITY_DESCRIPTOR *>(sd), *t);
  // A request for the maximum is replaced by what the list grants; other rights asked for
  // alongside it must still be granted.
  if (want & MAXIMUM_ALLOWED) want = (want & ~MAXIMUM_ALLOWED) | allowed;
  // All or nothing: wanting 0x7 where 0x3 is allowed grants 0, not 0x3. A request that comes to no
  // rights at all is refused too.
  bool ok = want != 0 && (want & ~allowed) == 0;
  *granted = ok ? want : 0;
  *status = ok ? TRUE : FALSE;
  if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  return TRUE;
}

namespace plat {

void SecurityImpersonate(const TokenIdentity &identity) { t_impersonating = Token{identity, true}; }

// Takes process and impersonation tokens alike; on failure the identity is left as it was.
bool TokenGetIdentity(HANDLE token, TokenIdentity &identity) {
  auto *t = static_cast<Token *>(HandleObject(token, kHandleToken));
  if (!t) return false;
  identity = t->identity;
  return true;
}

}  // namespace plat
