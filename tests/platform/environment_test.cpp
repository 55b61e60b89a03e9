// The process-local environment block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "machine_fixture.h"
#include "plat/environment.h"

namespace {

class EnvironmentTest : public vorntest::MachineTest {};

TEST_F(EnvironmentTest, VariablesAreSetReadAndRemovedWithoutTouchingTheLinuxEnvironment) {
  char16_t buffer[16];
  ASSERT_TRUE(SetEnvironmentVariableW(u"VornTestVar", u"abc"));
  EXPECT_EQ(GetEnvironmentVariableW(u"VORNTESTVAR", buffer, 16), 3u);  // names without case
  EXPECT_EQ(std::u16string(buffer), u"abc");
  // The two results differ by the terminator: a successful read returns 3 for the three letters, a
  // short buffer returns the 4 units needed.
  EXPECT_EQ(GetEnvironmentVariableW(u"VornTestVar", buffer, 3), 4u);  // too small: size with terminator
  EXPECT_EQ(GetEnvironmentVariableW(u"VornTestVar", nullptr, 0), 4u);
  EXPECT_EQ(std::getenv("VornTestVar"), nullptr);
  // A null value removes the variable, so the next read must fail with its own error and not
  // return an empty value.
  ASSERT_TRUE(SetEnvironmentVariableW(u"VornTestVar", nullptr));
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"VornTestVar", buffer, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  // A name may not be empty or hold an equals sign, which parts name from value.
  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // PATH exists from the start, without the host's value.
  char16_t path[4096];
  // The returned length bounds the string, so the buffer needs no initial value.
  const DWORD n = GetEnvironmentVariableW(u"Path", path, 4096);
  EXPECT_EQ(std::u16string(path, n).find(u"/usr"), std::u16string::npos);
}

}  // namespace
