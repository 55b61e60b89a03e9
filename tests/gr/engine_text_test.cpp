// The engine's arithmetic and code-page services.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "plat/engine.h"

namespace {

// These tests pin down the rounding and failure results of MulDiv, and the conversion of UTF-16
// text into the code page set in the machine profile.
class EngineTest : public vorntest::MachineTest {};

// 10 * 3 / 4 is 7.5 and gives 8. A zero divisor gives -1, as does 0x40000000 * 4, whose result
// exceeds 32 bits.
TEST_F(EngineTest, MulDivRoundsHalfAwayFromZeroAndRefusesWhatCannotBe) {
  struct Case {
    INT a, b, c, want;
  } cases[] = {{10, 3, 4, 8},   {-10, 3, 4, -8}, {5, 1, 2, 3},      {-5, 1, 2, -3},        {7, 1, -2, -4},
               {1, 1, 0, -1},   {0x40000000, 4, 1, -1}, {INT32_MIN, 1, 1, INT32_MIN}, {32767, 32767, 32767, 32767}};
  for (const Case &c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
}

TEST_F(EngineTest, TheEnginesCodePageIsTheMachines) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 932);
  char out[4];
  ULONG written = 0;
  // The last argument counts bytes, so 4 means two UTF-16 units.
  EngUnicodeToMultiByteN(out, 4, &written, u"\u3042A", 4);
  EXPECT_EQ(std::string(out, written), "\x82\xA0" "A");
  EngUnicodeToMultiByteN(out, 1, &written, u"\u3042", 2);  // a character is never split
  EXPECT_EQ(written, 0u);
}

}  // namespace
