// Where vorn print writes: only the job's file the user named (job.vjs in
// the current folder without --out), and a file it cannot write is named
// with the system's reason before the driver starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using PrintOutputTest = vorntest::MachineTest;

TEST_F(PrintOutputTest, AnOutputThatCannotBeWrittenIsNamedWithItsReason) {
  struct Case {
    std::string out;
    const char *reason;
  } cases[] = {
      {Root(), "Is a directory"},
      {Root() + "/missing/job.vjs", "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case &c : cases) {
    std::string out;
    EXPECT_EQ(vorntest::RunVorn("print --out " + c.out, &out), 1) << c.out << "\n" << out;
    EXPECT_NE(out.find("vorn print: --out " + c.out + ": " + c.reason + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("vorn-demo-picture"), std::string::npos) << "no file the user did not name\n" << out;
    EXPECT_EQ(out.find("  Drv"), std::string::npos) << "no driver trace\n" << out;
  }
  EXPECT_FALSE(std::filesystem::exists(Root() + "/missing")) << "a missing folder is not made";
}

TEST_F(PrintOutputTest, WithoutOutTheJobIsTheOnlyFileLeft) {
  const std::string here = Root() + "/here";
  std::filesystem::create_directories(here);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  std::string out;
  const int exit = vorntest::RunVorn("print", &out);
  std::filesystem::current_path(before);
  ASSERT_EQ(exit, 0) << out;
  std::vector<std::string> left;
  for (const auto &entry : std::filesystem::directory_iterator(here)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"job.vjs"});
}

}  // namespace
