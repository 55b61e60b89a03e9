// Integer geometry of the text path: hypotenuse, vector angle in whole
// degrees, and sine and cosine of whole degrees in 1/16384 units.
#pragma once

#include "plat/base.h"

// The smallest r ≥ max(|a|, |b|) with r × r ≥ a × a + b × b.
ULONG GrHypot(LONG a, LONG b);
// trunc(x × n) in single precision, held within 32 bits.
LONG GrScaleFloat(float x, LONG n);
// The direction of (x, y) in whole degrees, -180 to 180.
SHORT GrVectorAngle(SHORT x, SHORT y);
// Binary search of the tangent table: tenths of a degree whose tangent
// (× 32767) is just below t, between lo and hi.
int GrAngleSearch(int lo, int hi, int t);
// sin and cos of d whole degrees (d ≥ 0) × 16384.
LONG GrSin(LONG d);
LONG GrCos(LONG d);
