// vorn decode [--png DIR [--dpi N]] FILE: checks a job stream and lists it;
// a damaged file names the byte at fault and exits 1. With --png the pages
// are drawn as the printer prints them into DIR/page-N.png, at 150 dots per
// inch unless --dpi says otherwise; a page that cannot be drawn or written
// is listed and makes the exit 1.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "checked_file.h"
#include "job_decoder.h"
#include "page_print.h"
#include "vorn_command.h"

namespace {

void Print(void *, const std::string &line) { std::printf("%s\n", line.c_str()); }

constexpr int kMaxDpi = 9600;

int Usage(const char *why) {
  if (why) std::fprintf(stderr, "vorn decode: %s\n", why);
  std::fprintf(stderr, "usage: vorn decode [--png DIR [--dpi N]] FILE\n");
  return 2;
}

// The largest job stream read.
constexpr size_t kMaxJobBytes = size_t(1) << 30;

bool ReadFile(const char *path, std::vector<uint8_t> &data) {
  std::string bytes, error;
  if (!CheckedReadFile(path, &bytes, &error, kMaxJobBytes)) {
    std::fprintf(stderr, "vorn decode: %s\n", error.c_str());
    return false;
  }
  data.assign(bytes.begin(), bytes.end());
  return true;
}

bool WritePage(void *context, const PageRaster &page, std::string *note) {
  const std::string path = *static_cast<const std::string *>(context) + "/page-" + std::to_string(page.number) + ".png";
  if (!PageRasterWritePng(page, path, note)) return false;
  *note = "written to " + path;
  return true;
}

}  // namespace

int VornCmdDecode(int argc, char **argv) {
  const char *file = nullptr;
  const char *dir = nullptr;
  int dpi = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" || a == "--dpi") {
      if (i + 1 >= argc) return Usage((a + " needs a value").c_str());
      const char *value = argv[++i];
      if (a == "--png") {
        dir = value;
        continue;
      }
      char *end = nullptr;
      const long n = std::strtol(value, &end, 10);
      if (*value == '\0' || *end != '\0' || n < 1 || n > kMaxDpi)
        return Usage(("--dpi '" + std::string(value) + "' is not a resolution from 1 to " + std::to_string(kMaxDpi))
                         .c_str());
      dpi = int(n);
    } else if (file == nullptr && (a.empty() || a[0] != '-')) {
      file = argv[i];
    } else {
      return Usage(("unexpected argument '" + a + "'").c_str());
    }
  }
  if (file == nullptr) return Usage(nullptr);
  if (dpi && dir == nullptr) return Usage("--dpi needs --png");
  std::vector<uint8_t> data;
  if (!ReadFile(file, data)) return 1;
  if (dir == nullptr) return JobDecode(data.data(), data.size(), Print, nullptr).valid ? 0 : 1;

  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "vorn decode: --png %s: cannot make the folder (%s)\n", dir,
                 error ? error.message().c_str() : "a file of that name is in the way");
    return 1;
  }
  PagePrintOptions options;
  if (dpi) options.dpi = dpi;
  std::string folder = dir;
  const PagePrintResult r = PagePrint(data.data(), data.size(), options, WritePage, &folder, Print, nullptr);
  return r.decode.valid && r.failed == 0 ? 0 : 1;
}
