// The two security descriptors of the work directory and their setters.
// The platform applies them in its safe form (the print group instead of
// everyone, never through a link), see plat/file_security.h.
#include <cstring>

#include "plat/file_security.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "ui/setup/work_dir.h"

namespace {

// Builds an owner descriptor and an access descriptor and applies them to a folder, or to the
// folder and the plain files directly in it. Each setter builds its descriptor, hands it to
// SetSecurity with the flag naming the part to change, and releases it with the matching free
// function. The descriptors hold pointers to their list or SID, so that memory must outlive the
// calls that apply them.
constexpr SID_IDENTIFIER_AUTHORITY kWorld = SECURITY_WORLD_SID_AUTHORITY;
constexpr SID_IDENTIFIER_AUTHORITY kNt = SECURITY_NT_AUTHORITY;
// Bytes, not characters: room for 260 two-byte characters, which is why the length tests below
// divide by 2.
constexpr DWORD kPathBytes = 520;

// The owner descriptor keeps its SID right behind it, so one free does.
struct OwnerBlock {
  // Must stay the first member: the builder hands out its address and FreeOwnerDescriptor casts
  // that address back to the whole block.
  SECURITY_DESCRIPTOR descriptor;
  // Only the pointer lies in the block; the SID has its own allocation and goes back through
  // FreeSid.
  PSID owner;
};

int SetSecurity(LPCWSTR path, DWORD flags, PSECURITY_DESCRIPTOR descriptor, DWORD information) {
  SetFileSecurityW(path, information, descriptor);
  if (!(flags & WORKDIR_SECURITY_SELF)) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    ApplySecurityToFolderFiles(path, &attributes, flags, information);
  }
  return 1;
}

}  // namespace

PSECURITY_DESCRIPTOR BuildEveryoneFullAccessDescriptor() {
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&kWorld, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return nullptr;
  const DWORD sidBytes = GetLengthSid(everyone);
  // 8 bytes stand before the SID: a 4-byte entry header and a 4-byte access mask. The SID here has
  // one sub-authority and takes 12 bytes, so the entry is 20 and the list, with its 8-byte header,
  // 28.
  const DWORD aceBytes = sidBytes + 8;
  const DWORD aclBytes = aceBytes + sizeof(ACL);
  auto *ace = static_cast<BYTE *>(GlobalAlloc(GPTR, aceBytes));
  auto *acl = static_cast<ACL *>(GlobalAlloc(GPTR, aclBytes));
  auto *sd = static_cast<SECURITY_DESCRIPTOR *>(GlobalAlloc(GPTR, sizeof(SECURITY_DESCRIPTOR)));
  if (!ace || !acl || !sd || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) ||
      !InitializeAcl(acl, aclBytes, ACL_REVISION)) {
    GlobalFree(ace);
    GlobalFree(acl);
    GlobalFree(sd);
    FreeSid(everyone);
    return nullptr;
  }
  // The two inherit flags pass the entry on to files and sub-folders created in the folder later.
  const ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, BYTE(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), WORD(aceBytes)};
  const ACCESS_MASK mask = FILE_ALL_ACCESS;
  std::memcpy(ace, &header, sizeof header);
  std::memcpy(ace + 4, &mask, sizeof mask);
  std::memcpy(ace + 8, everyone, sidBytes);
  // The entry goes in behind the list's header; its own buffer is done.
  std::memcpy(reinterpret_cast<BYTE *>(acl) + sizeof(ACL), ace, aceBytes);
  // The entry was copied in by hand, so the count must be set by hand too. At 0 the list would
  // read as empty, and an empty list grants access to nobody.
  acl->AceCount = 1;
  GlobalFree(ace);
  FreeSid(everyone);
  // The descriptor keeps the pointer to the list, not a copy, so the list is released only in
  // FreeDaclDescriptor.
  SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE);
  return sd;
}

void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  auto *sd = static_cast<SECURITY_DESCRIPTOR *>(descriptor);
  if (!sd) return;
  // The list goes first, since its address is read from the descriptor.
  GlobalFree(sd->Dacl);
  GlobalFree(sd);
}

PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor() {
  // Zero-filled, so owner is null until a SID was made and the failure path knows whether there is
  // one to free.
  auto *block = static_cast<OwnerBlock *>(GlobalAlloc(GPTR, sizeof(OwnerBlock)));
  if (!block) return nullptr;
  if (!AllocateAndInitializeSid(&kNt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &block->owner) ||
      !InitializeSecurityDescriptor(&block->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(&block->descriptor, block->owner, FALSE)) {
    FreeOwnerDescriptor(block);
    return nullptr;
  }
  return &block->descriptor;
}

void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  auto *block = static_cast<OwnerBlock *>(descriptor);
  if (!block) return;
  if (block->owner) FreeSid(block->owner);
  GlobalFree(block);
}

int SetEveryoneFullAccess(LPCWSTR path, DWORD flags) {
  PSECURITY_DESCRIPTOR sd = BuildEveryoneFullAccessDescriptor();
  if (!sd) return 0;
  SetSecurity(path, flags, sd, DACL_SECURITY_INFORMATION);
  FreeDaclDescriptor(sd);
  return 1;
}

int SetAdministratorsOwner(LPCWSTR path, DWORD flags) {
  PSECURITY_DESCRIPTOR sd = BuildAdministratorsOwnerDescriptor();
  if (!sd) return 0;
  SetSecurity(path, flags, sd, OWNER_SECURITY_INFORMATION);
  FreeOwnerDescriptor(sd);
  return 1;
}

void ApplySecurityToFolderFiles(LPCWSTR folder, SECURITY_ATTRIBUTES *security, DWORD, DWORD information) {
  if (!folder || !security) return;
  auto *pattern = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathBytes));
  auto *file = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathBytes));
  auto *found = static_cast<WIN32_FIND_DATAW *>(GlobalAlloc(GPTR, sizeof(WIN32_FIND_DATAW)));
  const size_t n = size_t(lstrlenW(folder));
  // The 5 covers the four characters of the search pattern and its terminator, so the longest
  // folder path taken has 254 characters.
  if (pattern && file && found && n + 5 < kPathBytes / 2) {
    std::memcpy(pattern, folder, n * 2);
    std::memcpy(pattern + n, u"\\*.*", 10);
    HANDLE find = FindFirstFileW(pattern, found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        // Also passes over the "." and ".." entries. In this loop continue goes to the
        // FindNextFileW test, so the search moves on.
        if (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const size_t m = size_t(lstrlenW(found->cFileName));
        // Leaves out a file whose full path would not fit: behind a folder of 200 characters a
        // name may have 58.
        if (n + 1 + m >= kPathBytes / 2) continue;
        std::memcpy(file, folder, n * 2);
        file[n] = u'\\';
        std::memcpy(file + n + 1, found->cFileName, (m + 1) * 2);
        // Only a plain file of this folder: a link or a second name of a
        // file elsewhere would carry the reset out of the folder.
        plat::FileNode node;
        if (!plat::FileNodeGet(file, node) || node.link || !node.regular || node.links != 1) continue;
        SetFileSecurityW(file, information, security->lpSecurityDescriptor);
      } while (FindNextFileW(find, found));
      FindClose(find);
    }
  }
  GlobalFree(found);
  GlobalFree(file);
  GlobalFree(pattern);
}
