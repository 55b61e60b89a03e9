// Job streams for the decoder's tests: the committed sample, hand-made
// elements and records, and the offsets the listing names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job_decoder.h"

namespace jstest {

using Bytes = std::vector<uint8_t>;

Bytes SampleJob();
// An element {type, 0, 0, 0, length} with its payload.
Bytes Element(uint8_t type, const Bytes &payload);
Bytes Concat(std::initializer_list<Bytes> parts);
void Put32(Bytes &b, size_t at, uint32_t v);

struct Decoded {
  JobDecodeResult result;
  std::string listing;
};
Decoded Decode(const Bytes &job);
// File offset of the n-th record of a type in a valid job's listing.
size_t RecordOffset(const Bytes &job, const std::string &type, int n = 0);

}  // namespace jstest
