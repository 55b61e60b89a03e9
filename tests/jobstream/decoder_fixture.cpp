/*
 * Makes job streams by hand or from the sample file, and runs the decoder over them. Tests join
 * Element pieces with Concat, then Decode keeps both the result and the listing, from which
 * RecordOffset finds where to plant a fault.
 */
#include "decoder_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace jstest {

Bytes SampleJob() {
  std::ifstream in(VORN_SOURCE_DIR "/tests/gr/jobs/sample.vjs", std::ios::binary);
  EXPECT_TRUE(in);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian, over bytes that must already exist: 600 is stored as 58 02 00 00.
void Put32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

Bytes Element(uint8_t type, const Bytes &payload) {
  Bytes e = {type, 0, 0, 0, 0, 0, 0, 0};
  Put32(e, 4, uint32_t(payload.size()));
  e.insert(e.end(), payload.begin(), payload.end());
  return e;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Decoded Decode(const Bytes &job) {
  Decoded d;
  d.result = JobDecode(job.data(), job.size(), [](void *c, const std::string &line) {
    *static_cast<std::string *>(c) += line + "\n";
  }, &d.listing);
  return d;
}

size_t RecordOffset(const Bytes &job, const std::string &type, int n) {
  std::istringstream lines(Decode(job).listing);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("record at ");
    if (at == std::string::npos || line.find(": " + type + " ") == std::string::npos) continue;
    // Skips 10 characters, the length of "record at ", to reach the decimal offset; n counts down
    // over the matches.
    if (n-- == 0) return std::strtoull(line.c_str() + at + 10, nullptr, 10);
  }
  ADD_FAILURE() << "no record " << type;
  return 0;
}

}  // namespace jstest
