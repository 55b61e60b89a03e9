// Shared by the security sources: a request as read from its descriptor.
#pragma once

#include <string>
#include <vector>

#include "plat/file_security.h"

namespace plat {

struct SecurityRequest {
  DWORD information = 0;
  std::string owner;
  bool daclSet = false;
  bool nullDacl = false;
  std::vector<SecurityAce> aces;
};

// Appends the request and its outcome to the machine's record.
void RecordRequest(LPCWSTR winPath, const SecurityRequest &request, DWORD outcome, unsigned mode,
                   const std::string &group);

}  // namespace plat
