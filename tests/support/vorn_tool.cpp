#include "vorn_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace vorntest {

int RunVorn(const std::string &args, std::string *out) {
  const std::string command = std::string(VORN_BUILD_DIR) + "/bin/vorn " + args + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorntest
