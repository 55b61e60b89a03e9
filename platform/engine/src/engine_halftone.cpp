// The colour adjustment of halftoning stretches. Levels are taken as
// fractions of full scale (0 to 1) and rounded back to 0-255 at the end;
// the per-channel steps are made into a table once a call, so that a
// pixel costs a look-up per channel and a few sums.
#include "engine_halftone.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

int Within(int v, int low, int high) { return std::clamp(v, low, high); }

BYTE Level(double v) { return BYTE(std::lround(Clamp01(v) * 255)); }

}  // namespace

void engvec::MakeAdjustment(const COLORADJUSTMENT *ca, Adjustment *out) {
  *out = Adjustment{};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) out->curve[c][v] = BYTE(v);
  if (ca == nullptr) return;
  // The fields' ranges: gamma 2500-65000 (10000 none), reference black
  // 0-4000 and white 6000-10000 (of 10000), the others -100 to 100.
  const int gamma[3] = {Within(ca->caRedGamma, 2500, 65000), Within(ca->caGreenGamma, 2500, 65000),
                        Within(ca->caBlueGamma, 2500, 65000)};
  const int black = Within(ca->caReferenceBlack, 0, 4000), white = Within(ca->caReferenceWhite, 6000, 10000);
  const int contrast = Within(ca->caContrast, -100, 100), brightness = Within(ca->caBrightness, -100, 100);
  const int colourfulness = Within(ca->caColorfulness, -100, 100), tint = Within(ca->caRedGreenTint, -100, 100);
  out->negative = ca->caFlags & CA_NEGATIVE;
  out->logFilter = ca->caFlags & CA_LOG_FILTER;
  out->colourfulness = (100 + colourfulness) / 100.0;
  out->tint = tint / 200.0;
  const bool curves = gamma[0] != 10000 || gamma[1] != 10000 || gamma[2] != 10000 || black != 0 || white != 10000 ||
                      contrast != 0 || brightness != 0;
  out->identity = !curves && colourfulness == 0 && tint == 0 && !out->negative && !out->logFilter;
  if (!curves) return;
  const double b = black / 10000.0, w = white / 10000.0;
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      double x = Clamp01((v / 255.0 - b) / (w - b));
      x = std::pow(x, 10000.0 / gamma[c]);  // above 10000 lightens
      x = 0.5 + (x - 0.5) * (100 + contrast) / 100.0;
      x += brightness / 200.0;
      out->curve[c][v] = Level(x);
    }
  }
}

ULONG engvec::AdjustColour(const Adjustment &a, ULONG rgb) {
  if (a.identity) return rgb & 0xFFFFFF;
  double r = a.curve[0][rgb >> 16 & 0xFF] / 255.0, g = a.curve[1][rgb >> 8 & 0xFF] / 255.0,
         b = a.curve[2][rgb & 0xFF] / 255.0;
  if (a.colourfulness != 1) {
    const double grey = 0.299 * r + 0.587 * g + 0.114 * b;
    r = grey + (r - grey) * a.colourfulness;
    g = grey + (g - grey) * a.colourfulness;
    b = grey + (b - grey) * a.colourfulness;
  }
  r = Clamp01(r + a.tint);
  g = Clamp01(g - a.tint);
  b = Clamp01(b);
  if (a.logFilter) {
    // log10(1 + 9x): black and white stay, the dark end is stretched.
    r = std::log10(1 + 9 * r), g = std::log10(1 + 9 * g), b = std::log10(1 + 9 * b);
  }
  if (a.negative) r = 1 - r, g = 1 - g, b = 1 - b;
  return ULONG(Level(r)) << 16 | ULONG(Level(g)) << 8 | Level(b);
}
