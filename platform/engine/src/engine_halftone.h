// What halftoning does to colours besides placing them: the colour
// adjustment a stretching call hands over, made into a table once a call.
#pragma once

#include "plat/engine_bitmap.h"

namespace engvec {

// A colour adjustment ready to apply. Each channel first goes through its
// curve (reference black and white, gamma, contrast, brightness); then the
// colourfulness and the red-green tint move the channels against each
// other, the log filter lifts dark tones and the negative flag inverts.
struct Adjustment {
  bool identity = true;  // colours stay exactly as they are
  BYTE curve[3][256] = {};  // red, green, blue
  double colourfulness = 1;  // 0 grey, 1 as it is, 2 twice as far from grey
  double tint = 0;           // added to red and taken from green, of full scale
  bool logFilter = false;
  bool negative = false;
};

// The adjustment of the fields (null: none). Out-of-range fields count as
// the nearest value of their range; the illuminant is not used.
void MakeAdjustment(const COLORADJUSTMENT *fields, Adjustment *out);
// A colour 0xRRGGBB through the adjustment.
ULONG AdjustColour(const Adjustment &adjustment, ULONG rgb);

}  // namespace engvec
