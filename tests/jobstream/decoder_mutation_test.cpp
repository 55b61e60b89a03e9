// Damaged streams never crash the decoder: flipped bytes, cuts, altered
// lengths and spliced elements of valid output always end as valid or as an
// error inside the file. Seeded, so a failure repeats; bounded in time.
#include <gtest/gtest.h>

#include <random>

#include "decoder_fixture.h"
#include "page_print.h"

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

// One damage of a valid stream, chosen at random.
Bytes Damage(const Bytes &job, const std::vector<size_t> &elements, std::mt19937 &random) {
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
  return b;
}

TEST(JobDecoderMutation, DamagedStreamsEndAsValidOrAnErrorInsideTheFile) {
  const Bytes job = SampleJob();
  ASSERT_FALSE(job.empty());
  const std::vector<size_t> elements = Elements(job);
  std::mt19937 random(20261213);
  constexpr int kRuns = 1000;
  int runs = 0, errors = 0;
  while (runs < kRuns) {
    const Bytes b = Damage(job, elements, random);
    const JobDecodeResult r = JobDecode(b.data(), b.size());
    ++runs;
    if (!r.valid) {
      ++errors;
      ASSERT_LE(r.errorOffset, b.size());
      ASSERT_FALSE(r.reason.empty());
    }
  }
  EXPECT_GT(errors, runs / 2);
}

// The page printer follows the decoder over the same damage: it ends where
// the decoder ends, and every page that ended was drawn or refused.
TEST(JobDecoderMutation, ThePagePrinterEndsDamagedStreamsAsTheDecoderDoes) {
  const Bytes job = SampleJob();
  ASSERT_FALSE(job.empty());
  const std::vector<size_t> elements = Elements(job);
  std::mt19937 random(20261214);
  PagePrintOptions options;
  options.dpi = 20;
  options.pixelBound = 200'000;
  constexpr int kRuns = 150;
  int runs = 0, pages = 0;
  while (runs < kRuns) {
    const Bytes b = Damage(job, elements, random);
    const JobDecodeResult plain = JobDecode(b.data(), b.size());
    const PagePrintResult r = PagePrint(b.data(), b.size(), options, nullptr, nullptr);
    ++runs;
    ASSERT_EQ(r.decode.valid, plain.valid);
    ASSERT_EQ(r.decode.errorOffset, plain.errorOffset);
    ASSERT_EQ(r.decode.pages, plain.pages);
    // A page refused at its start may be the one the damage broke off.
    ASSERT_GE(r.written + r.failed, r.decode.pages);
    ASSERT_LE(r.written + r.failed, r.decode.pages + 1);
    pages += r.written;
  }
  EXPECT_GT(pages, 0);
}

}  // namespace
