// A job cut between two elements, as a print killed before its output was
// complete leaves it, is whole only where no page is open: with its job
// start and every page closed by its page-end text.
#include <gtest/gtest.h>

#include <fstream>

#include "decoder_fixture.h"
#include "vorn_tool.h"

using namespace jstest;

namespace {

TEST(JobDecoderTruncation, ACutJobIsValidOnlyBetweenPages) {
  const Bytes job = SampleJob();
  ASSERT_TRUE(Decode(job).result.valid);
  int pagesClosed = 0, cuts = 0, validCuts = 0;
  uint8_t lastType = 0;
  for (size_t at = 0;;) {
    Bytes cut(job.begin(), job.begin() + ptrdiff_t(at));
    const Decoded d = Decode(cut);
    // After the job start (and its name line or snapshot) or after a page's
    // page-end text the job is whole; after anything else a page is open.
    const bool whole = lastType == 0xF3 || lastType == 0xF7 || lastType == 0xF1;
    EXPECT_EQ(d.result.valid, whole) << "cut at " << at << " after 0x" << std::hex << int(lastType) << "\n"
                                     << d.listing.substr(d.listing.size() > 300 ? d.listing.size() - 300 : 0);
    if (whole) {
      EXPECT_EQ(d.result.pages, pagesClosed) << at;
      ++validCuts;
    } else {
      EXPECT_EQ(d.result.errorOffset, at) << "the fault is the missing end: " << d.result.reason;
    }
    ++cuts;
    if (at == job.size()) break;
    lastType = job[at];
    if (lastType == 0xF1) ++pagesClosed;
    at += 8 + (job[at + 4] | job[at + 5] << 8 | job[at + 6] << 16 | size_t(job[at + 7]) << 24);
  }
  EXPECT_GT(cuts, 8);
  EXPECT_GE(validCuts, 3) << "the job start and at least two pages";
}

TEST(JobDecoderTruncation, AJobWithoutItsStartIsNotValid) {
  const Bytes kPage = Concat({Element(0xF4, {}), Element(0xF0, {}),
                              Element(0xF5, {0x60, 0, 0, 0, 0x98, 0x12, 0, 0, 0x9E, 0x1A, 0, 0, 0x58, 2, 0x58, 2,
                                             0x61, 0, 0, 0}),
                              Element(0xF1, {})});
  struct Case {
    const char *name;
    Bytes job;
    bool valid;
    const char *reason;
  } cases[] = {
      {"empty file", {}, false, "empty"},
      {"a page alone", kPage, false, "job-start text"},
      {"snapshot first", Concat({Element(0xF7, {}), Element(0xF3, {}), kPage}), false, "job-start text"},
      {"job start alone", Element(0xF3, {'@'}), true, ""},
      {"job start and a page", Concat({Element(0xF3, {}), kPage}), true, ""},
      {"a page started twice",
       Concat({Element(0xF3, {}), Element(0xF4, {}), Element(0xF0, {}), kPage}), false, "page-end text"},
  };
  for (const Case &c : cases) {
    const Decoded d = Decode(c.job);
    EXPECT_EQ(d.result.valid, c.valid) << c.name << "\n" << d.listing;
    EXPECT_NE(d.result.reason.find(c.reason), std::string::npos) << c.name << ": " << d.result.reason;
  }
}

// vorn decode says so too: an empty file, or one cut inside a page, is no
// job (exit 1), one cut between pages lists the pages it has.
TEST(JobDecoderTruncation, VornDecodeCallsAnEmptyOrCutJobInvalid) {
  const Bytes job = SampleJob();
  // The file offset of the first page's page-end text: cut there, the page
  // has its records but not its end.
  const std::string listing = Decode(job).listing;
  const size_t line = listing.rfind("element at ", listing.find(": 0xF1 page-end text"));
  ASSERT_NE(line, std::string::npos);
  const size_t firstPageEnd = std::stoul(listing.substr(line + 11));
  struct Case {
    const char *name;
    size_t size;
    int exit;
    const char *said;
  } cases[] = {
      {"empty", 0, 1, "error at byte 0: the file is empty"},
      {"cut before the first page's end", firstPageEnd, 1,
       "error at byte FIRST: file ends before the page-end text of the page at byte "},
      {"whole", job.size(), 0, "\nvalid: 2 pages"},
  };
  for (const Case &c : cases) {
    const std::string path = testing::TempDir() + "cut-" + std::to_string(c.size) + ".vjs";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(job.data()), std::streamsize(c.size));
    std::string out, said = c.said;
    if (const size_t at = said.find("FIRST"); at != std::string::npos) said.replace(at, 5, std::to_string(c.size));
    EXPECT_EQ(vorntest::RunVorn("decode " + path, &out), c.exit) << c.name << "\n" << out;
    EXPECT_NE(out.find(said), std::string::npos) << c.name << "\n" << out;
  }
}

}  // namespace
