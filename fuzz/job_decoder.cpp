// The job decoder over arbitrary bytes: it must end every input as valid or
// as an error inside the input, never read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "job_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const JobDecodeResult r = JobDecode(data, size);
  if (!r.valid && (r.errorOffset > size || r.reason.empty())) std::abort();
  return 0;
}
