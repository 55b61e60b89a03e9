// Owners and access-control lists of files and folders.
//
// The machine has no Windows security on its disk, so each request is kept
// as asked (path, owner, entries) for whoever wants to know what a program
// asked for, and applied as the closest safe Linux form:
//   - an access-control list that lets a shared group of users (Everyone,
//     Users, Authenticated Users) write gives the print group of the
//     machine profile: folders 2770 plus sticky, files 0660; otherwise the
//     owner alone (0700, 0600). Nothing becomes world-writable.
//   - the owner is recorded only: this process cannot give files away.
//   - symbolic links, files that are neither regular files nor folders and
//     files with more than one link are never changed (a link planted in a
//     shared folder must not carry a privileged reset elsewhere).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/base.h"
#include "plat/security.h"

constexpr DWORD OWNER_SECURITY_INFORMATION = 0x1;
constexpr DWORD GROUP_SECURITY_INFORMATION = 0x2;
constexpr DWORD DACL_SECURITY_INFORMATION = 0x4;

constexpr BYTE OBJECT_INHERIT_ACE = 0x1;
constexpr BYTE CONTAINER_INHERIT_ACE = 0x2;

constexpr ACCESS_MASK FILE_ALL_ACCESS = 0x001F01FF;
constexpr ACCESS_MASK FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

extern "C" {
// Records the request and applies its safe form (see above). FALSE with
// ERROR_ACCESS_DENIED for a link, a special file or a file with several
// links; ERROR_INVALID_SECURITY_DESCR for a descriptor that cannot be read.
BOOL SetFileSecurityW(LPCWSTR fileName, DWORD information, PSECURITY_DESCRIPTOR descriptor);
}

namespace plat {

// One access-control entry as asked: the SID as text ("S-1-1-0").
struct SecurityAce {
  BYTE type = 0;
  BYTE flags = 0;
  ACCESS_MASK mask = 0;
  std::string sid;
};

// What was asked last for a path: the owner (empty when never set), the
// access-control list (daclSet false when never set), and the Linux mode
// and group the request left.
struct SecurityRecord {
  std::string owner;
  bool daclSet = false;
  std::vector<SecurityAce> aces;
  unsigned mode = 0;
  std::string group;
};

// The record of a path (a Windows path, compared without regard to case);
// false when nothing was asked for it.
bool FileSecurityGet(LPCWSTR winPath, SecurityRecord &record);

// Every request in order, one line each: "path|information|owner|entries|outcome".
std::vector<std::string> FileSecurityLog();
void FileSecurityLogClear();

// Applies a descriptor to a file just created (CreateFileW with security
// attributes); the same record and mapping as SetFileSecurityW.
void FileSecurityApplyCreated(LPCWSTR winPath, PSECURITY_DESCRIPTOR descriptor);

// What a path itself is on disk, without following a final link.
struct FileNode {
  bool exists = false;
  bool link = false;
  bool directory = false;
  bool regular = false;
  DWORD links = 0;
  uint64_t device = 0;
  unsigned mode = 0;
};
bool FileNodeGet(LPCWSTR winPath, FileNode &node);

// The SID of a descriptor part as text; empty for none.
std::string SidText(PSID sid);

}  // namespace plat
