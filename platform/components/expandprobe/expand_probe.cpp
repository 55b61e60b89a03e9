// An install command of the model: appends a line with its own file name
// and its working directory (as Windows paths of the machine) to
// C:\Windows\Temp\VORNEXP.log, then ends with 0 (1 when it could not).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "plat/files.h"
#include "plat/wstr.h"

int main(int argc, char **argv) {
  if (argc < 1 || !argv[0]) return 1;
  std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string name = slash == std::string::npos ? self : self.substr(slash + 1);
  char folder[4096];
  if (!::getcwd(folder, sizeof folder)) return 1;
  WString where;
  if (!plat::FromHostPath(folder, where)) return 1;
  std::string log;
  if (!plat::ToHostPath(u"C:\\Windows\\Temp\\VORNEXP.log", log)) return 1;
  std::FILE *out = std::fopen(log.c_str(), "a");
  if (!out) return 1;
  std::fprintf(out, "%s %s\n", name.c_str(), plat::WideToUtf8(where).c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
