// The install stamps and driver versions a settings INI holds, of any form:
// each comparison reads only its two texts (each in a block of exactly its
// size) and answers consistently.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui/setup/upgrade_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t split = data[0] % 40;
  ++data;
  --size;
  std::vector<char16_t> a, b;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | data[i + 1] << 8);
    if (c == 0) continue;
    (a.size() < split ? a : b).push_back(c);
  }
  a.push_back(0);
  b.push_back(0);
  const int ab = InstStampCompare(a.data(), b.data()), ba = InstStampCompare(b.data(), a.data());
  if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0)) std::abort();
  if (InstVersionIsOlder(a.data(), b.data()) && InstVersionIsOlder(b.data(), a.data())) std::abort();
  return 0;
}
