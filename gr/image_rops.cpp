// Raster-operation codes of the image and fill calls.
#include "images.h"

namespace {

// ROP3 to ROP2: the sixteen codes that use only pattern and target.
struct Rop2Table {
  BYTE values[256] = {};
  constexpr Rop2Table() {
    constexpr BYTE kRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    for (int i = 0; i < 16; ++i) values[kRop3[i]] = BYTE(i + 1);
  }
};
constexpr Rop2Table kRop2;

}  // namespace

// The raster operation of a 32-bit code: its bits 16-23.
BYTE GrRop3FromCode(DWORD code) { return BYTE(code >> 16); }

WORD GrRop4ToRop2Pair(ROP4 rop4) {
  return WORD(kRop2.values[rop4 & 0xFF] | kRop2.values[(rop4 >> 8) & 0xFF] << 8);
}
