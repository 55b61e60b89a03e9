// The font families installed on the simulated machine: a catalogue kept
// beside the machine profile ("fonts.conf" under the machine root), which
// the font enumeration of the drawing layer answers from and which tests
// edit through MachineFontsSave. Without the file the machine has a small
// standard set: TrueType faces, one raster face and one vertical ("@") face.
#pragma once

#include <string>
#include <vector>

#include "plat/base.h"

// Font types as the enumeration reports them.
constexpr DWORD RASTER_FONTTYPE = 0x1;
constexpr DWORD DEVICE_FONTTYPE = 0x2;
constexpr DWORD TRUETYPE_FONTTYPE = 0x4;

namespace plat {

struct MachineFontFamily {
  std::u16string face;  // at most 31 characters are reported
  DWORD fontType = TRUETYPE_FONTTYPE;
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0;
};

// The catalogue, read from the machine root each time (the standard set
// when there is no file).
std::vector<MachineFontFamily> MachineFontsGet();
// Stores the catalogue under the machine root; false when it cannot be
// written.
bool MachineFontsSave(const std::vector<MachineFontFamily> &families);

}  // namespace plat
