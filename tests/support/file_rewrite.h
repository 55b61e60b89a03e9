// Changing a file as a careless writer in another process may.
#pragma once

#include <string>

namespace vorntest {

// Rewrites a host file in place with bytes of the same length and puts its
// modification time back: only the change time tells. 0 on success.
int RewriteInPlaceKeepingTimes(const std::string &path, const std::string &bytes);

}  // namespace vorntest
