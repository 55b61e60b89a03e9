// Owners and access-control lists of files: each request read out of its
// descriptor, recorded (file_security_records.cpp) and applied in its safe
// Linux form. The node is opened once without following a final link and
// every check and change goes through that descriptor, so a file swapped
// for a link between the check and the change is not reached.
#include "plat/file_security.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "file_security_internal.h"
#include "files_internal.h"
#include "plat/machine.h"

namespace plat {
namespace {

constexpr unsigned kSharedFolderMode = 02770 | S_ISVTX;
constexpr unsigned kSharedFileMode = 0660;
constexpr unsigned kOwnerFolderMode = 0700;
constexpr unsigned kOwnerFileMode = 0600;

// SIDs whose entries stand for every user of the machine.
bool IsSharedSid(const std::string &sid) {
  return sid == "S-1-1-0" || sid == "S-1-5-11" || sid == "S-1-5-32-545";
}

constexpr ACCESS_MASK kWriteRights = FILE_WRITE_DATA | 0x40000000 /* generic write */ | 0x10000000 /* generic all */;

bool ReadDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD information, SecurityRequest &request) {
  auto *sd = static_cast<const SECURITY_DESCRIPTOR *>(descriptor);
  if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION) return false;
  if (information & OWNER_SECURITY_INFORMATION) {
    request.owner = SidText(sd->Owner);
    if (request.owner.empty()) return false;
  }
  if (!(information & DACL_SECURITY_INFORMATION)) return true;
  request.daclSet = true;
  // No list at all is full access for everyone, as on Windows.
  if (!(sd->Control & SE_DACL_PRESENT) || sd->Dacl == nullptr) {
    request.nullDacl = true;
    return true;
  }
  const ACL *acl = sd->Dacl;
  if (acl->AclSize < sizeof(ACL)) return false;
  const BYTE *base = reinterpret_cast<const BYTE *>(acl);
  DWORD at = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (at + sizeof(ACE_HEADER) > acl->AclSize) return false;
    ACE_HEADER header;
    std::memcpy(&header, base + at, sizeof header);
    if (header.AceSize < sizeof(ACE_HEADER) || at + header.AceSize > acl->AclSize) return false;
    SecurityAce ace;
    ace.type = header.AceType;
    ace.flags = header.AceFlags;
    if (header.AceSize >= offsetof(ACCESS_ALLOWED_ACE, SidStart) + 8) {
      std::memcpy(&ace.mask, base + at + offsetof(ACCESS_ALLOWED_ACE, Mask), sizeof ace.mask);
      const BYTE *sid = base + at + offsetof(ACCESS_ALLOWED_ACE, SidStart);
      const DWORD room = header.AceSize - offsetof(ACCESS_ALLOWED_ACE, SidStart);
      if (8 + 4u * sid[1] <= room) ace.sid = SidText(const_cast<BYTE *>(sid));
    }
    request.aces.push_back(ace);
    at += header.AceSize;
  }
  return true;
}

bool SharedWrite(const SecurityRequest &request) {
  if (request.nullDacl) return true;
  for (const SecurityAce &ace : request.aces)
    if (ace.type == ACCESS_ALLOWED_ACE_TYPE && (ace.mask & kWriteRights) && IsSharedSid(ace.sid)) return true;
  return false;
}

// The group id of the profile's print group; the process's own group when
// the profile names none or one this machine does not know.
gid_t PrintGroupId(std::string &name) {
  name = MachineGet().printGroup;
  if (!name.empty()) {
    if (const group *g = ::getgrnam(name.c_str())) return g->gr_gid;
  }
  const gid_t own = ::getegid();
  const group *g = ::getgrgid(own);
  name = g ? g->gr_name : std::to_string(own);
  return own;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Applies the mode of the request to the node the descriptor holds.
// ERROR_SUCCESS, or why nothing was changed.
DWORD ApplyToNode(int fd, const SecurityRequest &request, unsigned &mode, std::string &groupName) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return ErrnoToWin(errno);
  mode = st.st_mode & 07777;
  if (S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!folder && st.st_nlink != 1) return ERROR_ACCESS_DENIED;
  if (!request.daclSet) return ERROR_SUCCESS;
  const bool shared = SharedWrite(request);
  if (shared) {
    const gid_t gid = PrintGroupId(groupName);
    // A group this process is no member of is kept as it is.
    if (st.st_gid != gid && ::fchownat(fd, "", uid_t(-1), gid, AT_EMPTY_PATH) != 0) {
      const group *g = ::getgrgid(st.st_gid);
      groupName = g ? g->gr_name : std::to_string(st.st_gid);
    }
  }
  const unsigned wanted = folder ? (shared ? kSharedFolderMode : kOwnerFolderMode)
                                 : (shared ? kSharedFileMode : kOwnerFileMode);
  // An O_PATH descriptor takes no fchmod; its /proc name reaches the same node.
  if (::chmod(ProcPath(fd).c_str(), wanted) != 0) return ErrnoToWin(errno);
  if (::fstat(fd, &st) == 0) mode = st.st_mode & 07777;
  return ERROR_SUCCESS;
}

DWORD Apply(LPCWSTR winPath, const SecurityRequest &request, unsigned &mode, std::string &groupName) {
  std::string host;
  if (!ToHostPath(winPath, host)) return GetLastError();
  const int fd = ::open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ErrnoToWin(errno);
  const DWORD result = ApplyToNode(fd, request, mode, groupName);
  ::close(fd);
  return result;
}

BOOL Request(LPCWSTR winPath, DWORD information, PSECURITY_DESCRIPTOR descriptor) {
  if (winPath == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  SecurityRequest request;
  if (!ReadDescriptor(descriptor, information, request)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  request.information = information;
  unsigned mode = 0;
  std::string group;
  const DWORD result = Apply(winPath, request, mode, group);
  RecordRequest(winPath, request, result, mode, group);
  if (result != ERROR_SUCCESS) return Fail(result);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

std::string SidText(PSID sid) {
  if (sid == nullptr) return {};
  const auto *s = static_cast<const BYTE *>(sid);
  if (s[0] != 1 || s[1] > 15) return {};
  unsigned long long authority = 0;
  for (int i = 2; i < 8; ++i) authority = authority << 8 | s[i];
  std::string text = "S-1-" + std::to_string(authority);
  for (int i = 0; i < s[1]; ++i) {
    DWORD sub;
    std::memcpy(&sub, s + 8 + 4 * i, sizeof sub);
    text.append(1, '-').append(std::to_string(sub));
  }
  return text;
}

void FileSecurityApplyCreated(LPCWSTR winPath, PSECURITY_DESCRIPTOR descriptor) {
  auto *sd = static_cast<const SECURITY_DESCRIPTOR *>(descriptor);
  if (sd == nullptr) return;
  DWORD information = 0;
  if (sd->Owner) information |= OWNER_SECURITY_INFORMATION;
  if (sd->Control & SE_DACL_PRESENT) information |= DACL_SECURITY_INFORMATION;
  if (information == 0) return;
  const DWORD saved = GetLastError();
  Request(winPath, information, descriptor);
  SetLastError(saved);
}

bool FileNodeGet(LPCWSTR winPath, FileNode &node) {
  node = FileNode{};
  std::string host;
  if (!ToHostPath(winPath, host)) return false;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return true;
  node.exists = true;
  node.link = S_ISLNK(st.st_mode);
  node.directory = S_ISDIR(st.st_mode);
  node.regular = S_ISREG(st.st_mode);
  node.links = DWORD(st.st_nlink);
  node.device = uint64_t(st.st_dev);
  node.mode = st.st_mode & 07777;
  return true;
}

}  // namespace plat

extern "C" BOOL SetFileSecurityW(LPCWSTR fileName, DWORD information, PSECURITY_DESCRIPTOR descriptor) {
  return plat::Request(fileName, information, descriptor);
}
