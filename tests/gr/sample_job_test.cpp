// The committed sample job is what the encoders write, byte for byte, and
// the decoder accepts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "job_decoder.h"
#include "sample_job.h"

namespace {

const char kSamplePath[] = VORN_SOURCE_DIR "/tests/gr/jobs/sample.vjs";

TEST(SampleJob, TheCommittedFileIsWhatTheEncodersWrite) {
  const std::vector<uint8_t> job = grtest::WriteSampleJob();
  // VORN_WRITE_SAMPLE=1 writes the file anew after a deliberate change.
  if (const char *w = std::getenv("VORN_WRITE_SAMPLE"); w && *w == '1') {
    std::ofstream(kSamplePath, std::ios::binary).write(reinterpret_cast<const char *>(job.data()), job.size());
  }
  std::ifstream in(kSamplePath, std::ios::binary);
  ASSERT_TRUE(in) << kSamplePath;
  const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, job);
}

TEST(SampleJob, TheDecoderAcceptsItAsTwoPages) {
  const std::vector<uint8_t> job = grtest::WriteSampleJob();
  std::string listing;
  const JobDecodeResult r = JobDecode(job.data(), job.size(), [](void *c, const std::string &line) {
    *static_cast<std::string *>(c) += line + "\n";
  }, &listing);
  EXPECT_TRUE(r.valid) << r.errorOffset << ": " << r.reason << "\n" << listing;
  EXPECT_EQ(r.pages, 2);
  EXPECT_EQ(r.elements, 10);
  // Every record type the encoders make is in it.
  for (const char *type : {"0x10", "0x12", "0x20", "0x30", "0x31", "0x32", "0x33", "0x34", "0x35", "0x36", "0x37",
                           "0x40", "0x50", "0x51", "0x52", "0x53", "0x54", "0x55", "0x56", "0x60", "0x61"})
    EXPECT_NE(listing.find(std::string(": ") + type), std::string::npos) << type;
}

}  // namespace
