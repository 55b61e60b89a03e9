// Damaged streams never crash the decoder: flipped bytes, cuts, altered
// lengths and spliced elements of valid output always end as valid or as an
// error inside the file. Seeded, so a failure repeats; bounded in time.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "decoder_fixture.h"

using namespace jstest;

namespace {

// Offsets of the element headers of a valid stream.
std::vector<size_t> Elements(const Bytes &job) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 8 <= job.size();) {
    at.push_back(i);
    i += 8 + (job[i + 4] | job[i + 5] << 8 | job[i + 6] << 16 | size_t(job[i + 7]) << 24);
  }
  return at;
}

TEST(JobDecoderMutation, DamagedStreamsEndAsValidOrAnErrorInsideTheFile) {
  const Bytes job = SampleJob();
  ASSERT_FALSE(job.empty());
  const std::vector<size_t> elements = Elements(job);
  std::mt19937 random(20261213);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0, errors = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    Bytes b = job;
    auto pick = [&](size_t n) { return size_t(random() % n); };
    switch (pick(4)) {
      case 0:  // flip bytes
        for (size_t k = 1 + pick(8); k--;) b[pick(b.size())] ^= uint8_t(1 + pick(255));
        break;
      case 1:  // cut
        b.resize(pick(b.size()));
        break;
      case 2: {  // alter a length: of an element or of a record-sized field
        const size_t at = pick(3) ? elements[pick(elements.size())] + 4 : pick(b.size() - 4);
        Put32(b, at, uint32_t(random()) >> pick(32));
        break;
      }
      default: {  // splice: an element copied over another place
        const size_t from = elements[pick(elements.size())], to = pick(b.size());
        const size_t n = std::min(b.size() - from, 8 + pick(200));
        Bytes piece(b.begin() + from, b.begin() + from + n);
        b.insert(b.begin() + to, piece.begin(), piece.end());
        break;
      }
    }
    const JobDecodeResult r = JobDecode(b.data(), b.size());
    ++runs;
    if (!r.valid) {
      ++errors;
      ASSERT_LE(r.errorOffset, b.size());
      ASSERT_FALSE(r.reason.empty());
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_GT(errors, runs / 2);
}

}  // namespace
