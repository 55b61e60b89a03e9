// The page printer over arbitrary bytes: every input ends as the decoder
// ends it, every page drawn stays inside its raster, and no page above the
// bound is allocated. Pages are drawn small so that a run stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "page_print.h"

namespace {

bool Touch(void *context, const PageRaster &page, std::string *) {
  uint32_t sum = 0;
  for (int y = 0; y < page.height; y += 7)
    for (int x = 0; x < page.width; x += 5) sum += PageRasterPixel(page, x, y);
  *static_cast<uint32_t *>(context) += sum;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PagePrintOptions options;
  options.dpi = 24;
  options.pixelBound = 1'000'000;
  uint32_t sum = 0;
  const PagePrintResult r = PagePrint(data, size, options, Touch, &sum);
  const JobDecodeResult plain = JobDecode(data, size);
  if (r.decode.valid != plain.valid || r.decode.errorOffset != plain.errorOffset) std::abort();
  if (r.decode.valid && r.written + r.failed != r.decode.pages) std::abort();
  return 0;
}
