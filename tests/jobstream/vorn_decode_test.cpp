// vorn decode as a user runs it: the listing's last line and the exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "decoder_fixture.h"
#include "vorn_tool.h"

namespace {

struct Outcome {
  int exit;
  std::string output;
};

Outcome Vorn(const std::string &arguments) {
  Outcome r{-1, ""};
  r.exit = vorntest::RunVorn(arguments, &r.output);
  return r;
}

TEST(VornDecode, TheSampleIsValidAndItsCutCopyIsNot) {
  const Outcome ok = Vorn("decode " VORN_SOURCE_DIR "/tests/gr/jobs/sample.vjs");
  EXPECT_EQ(ok.exit, 0) << ok.output;
  EXPECT_NE(ok.output.find("\nvalid: 2 pages, 10 elements\n"), std::string::npos) << ok.output;

  jstest::Bytes cut = jstest::SampleJob();
  cut.resize(100);
  const std::string path = testing::TempDir() + "cut.vjs";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(cut.data()), cut.size());
  const Outcome bad = Vorn("decode " + path);
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.output.find("error at byte 59: "), std::string::npos) << bad.output;

  EXPECT_EQ(Vorn("").exit, 2);
  EXPECT_EQ(Vorn("nosuchcommand").exit, 2);
  const Outcome missing = Vorn("decode /nonexistent/job.vjs");
  EXPECT_NE(missing.exit, 0);
  EXPECT_NE(missing.output.find("/nonexistent/job.vjs"), std::string::npos);
}

}  // namespace
