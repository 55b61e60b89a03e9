// A document of any name (UTF-16 from the input: long, double-byte,
// quotes, control characters) printed as one page through the output
// library: the job-name line stays within 255 bytes with no byte that could
// end its value or line, and the job-start text keeps to whole PJL lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device_enable.h"
#include "doc_flow.h"
#include "fuzz_gr.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "rendering_variants.h"
#include "settings/driver_context.h"

namespace {

HANDLE Printer() { return vornfuzz::ModelContext()->printer; }

GrPdev *g_device;
DWORD g_job;

std::vector<std::pair<int, std::string>> Elements() {
  std::ifstream in(plat::SpoolerJobOutputPath(Printer(), g_job), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<int, std::string>> out;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 4, 4);
    if (length > bytes.size() - at - 8) std::abort();
    out.emplace_back(uint8_t(bytes[at]), bytes.substr(at + 8, length));
    at += 8 + size_t(length);
  }
  return out;
}

void CheckJobName(const std::string &line) {
  const std::string head = "@PJL SET JOBNAME = \"", tail = "\"\r\n";
  if (line.size() > 255 || line.size() < head.size() + tail.size()) std::abort();
  if (line.compare(0, head.size(), head) != 0 || line.compare(line.size() - 3, 3, tail) != 0) std::abort();
  for (size_t i = head.size(); i < line.size() - 3; ++i) {
    const auto b = uint8_t(line[i]);
    if (b < 0x20 || b == '"') std::abort();
  }
}

// Whole lines: every CR is followed by LF, every LF follows a CR, and no
// other control byte than the universal exit's escape appears.
void CheckHeader(const std::string &text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = uint8_t(text[i]);
    if (b == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) std::abort();
    if (b == '\n' && (i == 0 || text[i - 1] != '\r')) std::abort();
    if (b < 0x20 && b != '\r' && b != '\n' && b != 0x1B) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::GrFuzzInit();
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll")) std::abort();
  GDIINFO gdi;
  DEVINFO dev;
  g_device = static_cast<GrPdev *>(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi,
                                                 reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                                 nullptr, Printer()));
  if (g_device == nullptr) std::abort();
  g_device->EmfSpool = 0;
  plat::JobSpec job;
  job.document = u"Fuzz";
  if (plat::SpoolerAddJob(u"Model Printer", job, &g_job) != ERROR_SUCCESS) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::u16string name(size / 2, u'\0');
  if (!name.empty()) std::memcpy(name.data(), data, name.size() * 2);
  // The engine's name ends at its first zero.
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  SURFOBJ surface{};
  surface.dhpdev = g_device;
  if (!DrvStartDoc(&surface, reinterpret_cast<LPWSTR>(name.data()), g_job)) std::abort();
  if (!DrvStartPage(&surface) || !DrvSendPage(&surface)) std::abort();
  DrvEndDoc(&surface, 0);
  const auto elements = Elements();
  if (elements.empty() || elements[0].first != 0xF3) std::abort();
  CheckHeader(elements[0].second);
  const bool named = elements.size() > 1 && elements[1].first == 0xF3;
  if (named) CheckJobName(elements[1].second);
  if (named && name.empty()) std::abort();
  return 0;
}
