// vorn decode FILE: checks a job stream and lists it; a damaged file names
// the byte at fault and exits 1.
#include <cstdio>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "vorn_command.h"

namespace {

void Print(void *, const std::string &line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int VornCmdDecode(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorn decode FILE\n");
    return 2;
  }
  FILE *f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "vorn decode: cannot open '%s'\n", argv[1]);
    return 2;
  }
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.insert(data.end(), buffer, buffer + n);
  const bool readFailed = std::ferror(f);
  std::fclose(f);
  if (readFailed) {
    std::fprintf(stderr, "vorn decode: cannot read '%s'\n", argv[1]);
    return 2;
  }
  const JobDecodeResult result = JobDecode(data.data(), data.size(), Print, nullptr);
  return result.valid ? 0 : 1;
}
