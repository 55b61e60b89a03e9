// The two-page sample job, written with the encoders: every kind of element
// and a record of every type the encoders make.
#pragma once

#include <cstdint>
#include <vector>

namespace grtest {

std::vector<uint8_t> WriteSampleJob();

}  // namespace grtest
