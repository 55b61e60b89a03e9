// Text geometry over the generated tables.
#include "text_geometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plat/engine.h"
#include "trig_tables.h"

ULONG GrHypot(LONG a, LONG b) {
  // Widened to 64 bits first, so that -2147483648 has an absolute value and the sum of the squares
  // cannot wrap.
  const uint64_t x = uint64_t(std::llabs(a)), y = uint64_t(std::llabs(b));
  if (x == 0) return ULONG(y);
  if (y == 0) return ULONG(x);
  // The running sum of the odd numbers from max(|a|, |b|) reaches min² at
  // the ceiling of the square root: computed directly, not step by step.
  const uint64_t sum = x * x + y * y;
  // The floating-point root is only a start; the loops settle it on the ceiling. For 1 and 1 the
  // sum is 2, r starts at 1 and ends at 2.
  uint64_t r = uint64_t(std::sqrt(double(sum)));
  while (r * r > sum) --r;
  while (r * r < sum) ++r;
  return ULONG(r);
}

LONG GrScaleFloat(float x, LONG n) {
  const float product = x * float(n);
  // The negated comparison also catches NaN, for which a plain "less or equal" would be false.
  if (!(product > -2147483648.0f)) return product != product ? 0 : INT32_MIN;  // NaN gives 0
  if (!(product < 2147483648.0f)) return INT32_MAX;
  return LONG(product);
}

int GrAngleSearch(int lo, int hi, int t) {
  for (;;) {
    if (std::abs(lo - hi) < 2) return lo;
    const int q3 = (lo + 3 * hi) >> 2;
    if (t > kGrTangentTable[q3]) {
      lo = q3;
      continue;
    }
    const int mid = (lo + hi) >> 1;
    if (t > kGrTangentTable[mid]) {
      lo = mid;
      hi = q3;
      continue;
    }
    const int q1 = (3 * lo + hi) >> 2;
    if (t > kGrTangentTable[q1]) {
      lo = q1;
      hi = mid;
    } else {
      hi = q1;
    }
  }
}

SHORT GrVectorAngle(SHORT sx, SHORT sy) {
  int x = sx, y = sy;
  if (y == 0) return x < 0 ? 180 : 0;
  if (x == 0) return y < 0 ? -90 : 90;
  int base = 0;
  // The other three quadrants are turned into the first and the turn is kept in base: (-3, 3)
  // becomes (3, 3) with base 90 and gives 135.
  if (y > 0 && x < 0) {
    base = 90;
    const int t = x;
    x = y, y = -t;
  } else if (y < 0 && x > 0) {
    base = -90;
    const int t = y;
    y = x, x = -t;
  } else if (y < 0 && x < 0) {
    base = -180;
    x = -x, y = -y;
  }
  if (x == y) return SHORT(base + 45);
  int k = 32767 / x < 32767 / y ? 32767 / x : 32767 / y;
  if (k < 1) k = 1;  // -32768 folded to 32768 stays as it is
  x *= k, y *= k;
  // The search covers 0 to 450 tenths only, so a steeper vector is mirrored at 45 degrees and its
  // angle taken from 900.
  const bool swapped = y > x;
  if (swapped) {
    const int t = x;
    x = y, y = t;
  }
  const int t = MulDiv(y, 32767, x);
  int a = GrAngleSearch(0, 450, t);
  if (swapped) a = 900 - a;
  return SHORT(base + (a + 5) / 10);
}

LONG GrSin(LONG d) {
  if (d < 0) d = 0;
  const LONG n = d / 90, r = d - 90 * n;
  // Odd quarters read the table backwards and the second half turn is negative: 120 reads entry
  // 60, 210 gives minus entry 30.
  const LONG v = (n & 1) ? kGrSineTable[90 - r] : kGrSineTable[r];
  return (n & 2) ? -v : v;
}

LONG GrCos(LONG d) { return GrSin(d < 0 ? 90 : d + 90); }
