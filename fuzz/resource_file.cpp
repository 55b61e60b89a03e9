// Resource files are outside input: the parser must refuse anything
// malformed without reading outside the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  plat::ResourceTable table;
  std::string error;
  if (plat::ResourceFileRecognised(text)) plat::ResourceFileParse(text, "fuzz.dll", table, &error);
  for (const auto &[id, dib] : table.bitmaps) plat::PackedDibCheck(dib.data(), dib.size());
  plat::PackedDibCheck(data, size);
  return 0;
}
