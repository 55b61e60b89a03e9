// Runs the vorn program of this build as a user would from a shell.
#pragma once

#include <string>

namespace vorntest {

// Runs "vorn ARGS" (ARGS as shell text) with its error output merged into
// its output, which is appended to *out; answers the exit code, -1 when the
// program did not run or did not exit. With a folder, it runs there.
int RunVorn(const std::string &args, std::string *out, const std::string &folder = "");
// The same for any shell command line.
int RunCommand(const std::string &command, std::string *out);

}  // namespace vorntest
