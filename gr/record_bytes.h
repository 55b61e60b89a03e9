// Little-endian field writers for the encoders.
#pragma once

#include <cstring>

#include "plat/base.h"
#include "plat/engine.h"

namespace gr {

inline void Put16(BYTE *p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Put32(BYTE *p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void PutRect(BYTE *p, const RECTL &r) {
  Put32(p, uint32_t(r.left));
  Put32(p + 4, uint32_t(r.top));
  Put32(p + 8, uint32_t(r.right));
  Put32(p + 12, uint32_t(r.bottom));
}
// A colour as three bytes, the low byte first.
inline void PutColour(BYTE *p, DWORD c) {
  p[0] = BYTE(c);
  p[1] = BYTE(c >> 8);
  p[2] = BYTE(c >> 16);
}
// The head most variable-length records share: type, flag byte 2, length
// at 4-7, bytes 1 and 3 reserved.
inline void PutHead(BYTE *r, BYTE type, BYTE flags, uint32_t length) {
  r[0] = type;
  r[1] = 0;
  r[2] = flags;
  r[3] = 0;
  Put32(r + 4, length);
}
constexpr uint64_t Round4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

}  // namespace gr
