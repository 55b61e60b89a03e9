// Security identifiers, access-control lists and security descriptors: byte
// records in the caller's memory, written as Windows writes them.
#include <cstdlib>
#include <cstring>

#include "plat/security.h"

namespace {

constexpr DWORD kMaxSubAuthorities = 15;

// Checks the fixed fields alone; the caller must provide memory for as many sub-authorities as the
// count claims. The limit of 15 keeps a SID within 8 + 4 * 15 = 68 bytes.
bool SidOk(PSID sid) {
  auto *s = static_cast<const SID *>(sid);
  return s && s->Revision == 1 && s->SubAuthorityCount <= kMaxSubAuthorities;
}

bool AclRevisionOk(DWORD revision) { return revision == ACL_REVISION2 || revision == 4; }

// Sets the last error itself, so the setters below just return FALSE on null.
SECURITY_DESCRIPTOR *DescriptorOf(PSECURITY_DESCRIPTOR sd) {
  auto *d = static_cast<SECURITY_DESCRIPTOR *>(sd);
  if (!d || d->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  return d;
}

}  // namespace

extern "C" BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *authority, BYTE count, DWORD sub0, DWORD sub1,
                                         DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                         PSID *sid) {
  if (!authority || !sid || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  // Eight bytes of fixed fields and four per sub-authority: a count of 2 takes 16 bytes. A count
  // of 0 still gets room for one, as the SID structure declares one. The memory belongs to the
  // caller until FreeSid.
  auto *s = static_cast<SID *>(std::calloc(1, 8 + 4 * (count ? count : 1)));
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  s->Revision = 1;
  s->SubAuthorityCount = count;
  s->IdentifierAuthority = *authority;
  std::memcpy(s->SubAuthority, subs, 4 * count);
  *sid = s;
  return TRUE;
}

extern "C" void *FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

extern "C" BOOL IsValidSid(PSID sid) { return SidOk(sid) ? TRUE : FALSE; }

// Gives 0 for an invalid SID.
extern "C" DWORD GetLengthSid(PSID sid) { return SidOk(sid) ? 8 + 4 * static_cast<SID *>(sid)->SubAuthorityCount : 0; }

extern "C" BOOL EqualSid(PSID a, PSID b) {
  if (!SidOk(a) || !SidOk(b)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  DWORD n = GetLengthSid(a);
  // Comparing the lengths first keeps memcmp from reading past the shorter SID.
  return n == GetLengthSid(b) && std::memcmp(a, b, n) == 0;
}

extern "C" BOOL InitializeAcl(ACL *acl, DWORD length, DWORD revision) {
  // Rounds down to whole DWORDs, so 30 bytes become 28. The size must also fit the 16-bit AclSize
  // field.
  length &= ~DWORD(3);
  if (!acl || length < sizeof(ACL) || length > 0xFFFF || !AclRevisionOk(revision)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *acl = ACL{BYTE(revision), 0, WORD(length), 0, 0};
  return TRUE;
}

// Appends one entry that holds a copy of the SID, so the caller may free its own afterwards.
extern "C" BOOL AddAccessAllowedAce(ACL *acl, DWORD revision, ACCESS_MASK mask, PSID sid) {
  if (!acl || !AclRevisionOk(acl->AclRevision) || !AclRevisionOk(revision)) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  if (!SidOk(sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  auto *base = reinterpret_cast<BYTE *>(acl);
  DWORD end = sizeof(ACL);
  // The list stores no end offset, so it is found by adding up the sizes of the entries present.
  for (WORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER h;
    std::memcpy(&h, base + end, sizeof h);
    end += h.AceSize;
  }
  // A 16-byte SID makes an entry of 8 + 16 = 24 bytes, so an empty list needs an AclSize of at
  // least 32 to take it.
  DWORD size = offsetof(ACCESS_ALLOWED_ACE, SidStart) + GetLengthSid(sid);
  if (end + size > acl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  ACE_HEADER h{ACCESS_ALLOWED_ACE_TYPE, 0, WORD(size)};
  std::memcpy(base + end, &h, sizeof h);
  std::memcpy(base + end + offsetof(ACCESS_ALLOWED_ACE, Mask), &mask, sizeof mask);
  std::memcpy(base + end + offsetof(ACCESS_ALLOWED_ACE, SidStart), sid, GetLengthSid(sid));
  // Counted once the entry is fully written, since the walk above relies on the count.
  ++acl->AceCount;
  return TRUE;
}

extern "C" BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (!sd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  *static_cast<SECURITY_DESCRIPTOR *>(sd) = SECURITY_DESCRIPTOR{BYTE(revision), 0, 0, nullptr, nullptr, nullptr, nullptr};
  return TRUE;
}

extern "C" BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, ACL *dacl, BOOL defaulted) {
  SECURITY_DESCRIPTOR *d = DescriptorOf(sd);
  if (!d) return FALSE;
  // Both flags are cleared first so that nothing remains from an earlier call. The list is kept by
  // address, not copied, and must outlive its use through the descriptor.
  d->Control &= WORD(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  d->Dacl = present ? dacl : nullptr;  // present with a null list: open to everyone
  if (present) d->Control |= SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0);
  return TRUE;
}

extern "C" BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted) {
  SECURITY_DESCRIPTOR *d = DescriptorOf(sd);
  if (!d) return FALSE;
  // Kept by address and not checked here; IsValidSecurityDescriptor checks it later. Null removes
  // the owner. The group is handled alike.
  d->Owner = owner;
  d->Control = WORD(defaulted ? d->Control | SE_OWNER_DEFAULTED : d->Control & ~SE_OWNER_DEFAULTED);
  return TRUE;
}

extern "C" BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted) {
  SECURITY_DESCRIPTOR *d = DescriptorOf(sd);
  if (!d) return FALSE;
  d->Group = group;
  d->Control = WORD(defaulted ? d->Control | SE_GROUP_DEFAULTED : d->Control & ~SE_GROUP_DEFAULTED);
  return TRUE;
}

extern "C" BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  auto *d = static_cast<SECURITY_DESCRIPTOR *>(sd);
  // Owner, group and list may each be absent. Of a list just the revision is checked, not its
  // entries.
  if (!d || d->Revision != SECURITY_DESCRIPTOR_REVISION || (d->Owner && !SidOk(d->Owner)) ||
      (d->Group && !SidOk(d->Group)) || (d->Dacl && !AclRevisionOk(d->Dacl->AclRevision))) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  return TRUE;
}

// Replaces the generic rights with the specific ones the mapping gives and keeps the other bits.
// With GenericRead 0x20019, a mask of 0x80000002 becomes 0x2001B.
extern "C" void MapGenericMask(ACCESS_MASK *mask, const GENERIC_MAPPING *mapping) {
  constexpr ACCESS_MASK kRead = 0x80000000, kWrite = 0x40000000, kExecute = 0x20000000, kAll = 0x10000000;
  if (!mask || !mapping) return;
  ACCESS_MASK m = *mask;
  if (m & kRead) m |= mapping->GenericRead;
  if (m & kWrite) m |= mapping->GenericWrite;
  if (m & kExecute) m |= mapping->GenericExecute;
  if (m & kAll) m |= mapping->GenericAll;
  *mask = m & ~(kRead | kWrite | kExecute | kAll);
}
