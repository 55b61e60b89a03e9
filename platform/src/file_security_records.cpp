// The record of security requests: one line per request in the machine's
// "security/requests" file, so that every process of the machine sees what
// was asked for a path. Fields are separated by '|': the full Windows path,
// the information bits, the owner, the entries ("type:flags:mask:SID" joined
// by ','), the outcome (a system error code), the mode left (octal) and the
// group.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "file_security_internal.h"
#include "plat/atomic_file.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/wstr.h"

namespace plat {
namespace {

std::string Folder() { return MachineRoot() + "/security"; }
std::string RecordPath() { return Folder() + "/requests"; }

// Requests and lookups both build their key here, so a relative and a full spelling of one path
// meet. A path that cannot be completed is used as given, and null becomes an empty key.
std::string PathKey(LPCWSTR winPath) {
  WString full;
  if (!FullWinPath(winPath, full)) full = winPath ? WString(winPath) : WString();
  return WideToUtf8(full);
}

// An allow entry of type 0 with flags 3 for everyone reads 0:3:0x1F01FF:S-1-1-0. ParseAces reads
// this form back, so the two must change together.
std::string AcesText(const std::vector<SecurityAce> &aces) {
  std::string text;
  for (const SecurityAce &a : aces) {
    char head[40];
    std::snprintf(head, sizeof head, "%u:%u:0x%X:", unsigned(a.type), unsigned(a.flags), unsigned(a.mask));
    if (!text.empty()) text += ',';
    text += head + a.sid;
  }
  return text;
}

std::vector<SecurityAce> ParseAces(const std::string &text) {
  std::vector<SecurityAce> aces;
  std::stringstream in(text);
  std::string one;
  while (std::getline(in, one, ',')) {
    SecurityAce a;
    unsigned type = 0, flags = 0, mask = 0;
    int used = 0;
    // The %n is not counted in the result and is stored only if the colon before it matched, so
    // used == 0 catches an entry cut off after its mask. Such entries are skipped and the rest
    // still parsed.
    if (std::sscanf(one.c_str(), "%u:%u:0x%X:%n", &type, &flags, &mask, &used) < 3 || used == 0) continue;
    a.type = BYTE(type);
    a.flags = BYTE(flags);
    a.mask = mask;
    a.sid = one.substr(size_t(used));
    aces.push_back(a);
  }
  return aces;
}

// getline yields no field after a final '|', so a line with an empty group splits into six.
// Padding to seven lets FileSecurityGet index every field unchecked.
std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, '|')) fields.push_back(f);
  while (fields.size() < 7) fields.emplace_back();
  return fields;
}

}  // namespace

void RecordRequest(LPCWSTR winPath, const SecurityRequest &request, DWORD outcome, unsigned mode,
                   const std::string &group) {
  std::string owner = request.owner;
  // Three cases stay distinct in the file: "-" when the request had no list, "null" for full
  // access to everyone, and an empty field for a list without entries.
  std::string aces = !request.daclSet   ? std::string(1, '-')
                     : request.nullDacl ? std::string("null")
                                        : AcesText(request.aces);
  char tail[48];
  std::snprintf(tail, sizeof tail, "|%u|%o|", unsigned(outcome), mode);
  const std::string line = PathKey(winPath) + "|" + std::to_string(request.information) + "|" + owner + "|" +
                           aces + tail + group + "\n";
  ::mkdir(Folder().c_str(), 0700);
  // Appends by rewriting the file with its old contents plus the line; current is null when there
  // is nothing to carry over.
  RewriteHostFile(RecordPath(), [&](const std::string *current, std::string &replacement) -> DWORD {
    replacement = current ? *current : std::string();
    replacement += line;
    return ERROR_SUCCESS;
  });
}

std::vector<std::string> FileSecurityLog() {
  std::vector<std::string> lines;
  std::ifstream in(RecordPath());
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

void FileSecurityLogClear() {
  RewriteHostFile(RecordPath(), [](const std::string *current, std::string &replacement) -> DWORD {
    // Without a record there is nothing to clear, so no empty file is created.
    if (!current) return kRewriteUnchanged;
    replacement.clear();
    return ERROR_SUCCESS;
  });
}

// Replays the lines for the path from oldest to newest, so later requests override earlier ones.
// The result can combine the owner from one request with the entries of another.
bool FileSecurityGet(LPCWSTR winPath, SecurityRecord &record) {
  record = SecurityRecord{};
  const WString key = Utf8ToWide(PathKey(winPath));
  bool found = false;
  for (const std::string &line : FileSecurityLog()) {
    std::vector<std::string> f = Fields(line);
    if (!EqualNoCase(Utf8ToWide(f[0]), key)) continue;
    found = true;
    const DWORD information = DWORD(std::strtoul(f[1].c_str(), nullptr, 10));
    if (information & OWNER_SECURITY_INFORMATION) record.owner = f[2];
    if (information & DACL_SECURITY_INFORMATION) {
      record.daclSet = true;
      // A null list and an empty one both come back as no entries with daclSet true.
      record.aces = f[3] == "null" ? std::vector<SecurityAce>() : ParseAces(f[3]);
    }
    record.mode = unsigned(std::strtoul(f[5].c_str(), nullptr, 8));
    // Only a request that named a group replaces the one found so far.
    if (!f[6].empty()) record.group = f[6];
  }
  return found;
}

}  // namespace plat
