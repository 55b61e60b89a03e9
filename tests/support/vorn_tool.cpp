/*
 * Starts shell command lines through popen and collects what they print; RunVorn puts the
 * program's path before its arguments and hands the line to RunCommand.
 */
#include "vorn_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace vorntest {

int RunCommand(const std::string &command, std::string *out) {
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunVorn(const std::string &args, std::string *out, const std::string &folder) {
  // With && a failed cd keeps vorn from running in the wrong folder.
  const std::string in = folder.empty() ? "" : "cd '" + folder + "' && ";
  return RunCommand(in + std::string(VORN_BUILD_DIR) + "/bin/vorn " + args, out);
}

}  // namespace vorntest
