// Font enumeration over the machine's font catalogue (plat/fonts.h): every
// device context sees the families installed on the machine.
#include <algorithm>

#include "gdi_internal.h"
#include "plat/fonts.h"
#include "plat/wstr.h"

namespace plat::ui::gdi {
namespace {

bool IsDc(HDC dc) {
  std::lock_guard g(Lock());
  return FindDc(dc) != nullptr;
}

// The records a family is reported with: a 16-pixel regular face.
void Describe(const MachineFontFamily &family, LOGFONTW &font, TEXTMETRICW &metrics) {
  font = LOGFONTW{};
  font.lfHeight = 16;
  font.lfWeight = 400;
  font.lfCharSet = family.charSet;
  font.lfPitchAndFamily = family.pitchAndFamily;
  font.lfOutPrecision = family.fontType & TRUETYPE_FONTTYPE ? 7 : 1;  // OUT_TT_PRECIS / OUT_STRING_PRECIS
  const size_t n = std::min<size_t>(family.face.size(), LF_FACESIZE - 1);
  std::copy_n(family.face.data(), n, font.lfFaceName);
  metrics = TEXTMETRICW{};
  metrics.tmHeight = 16;
  metrics.tmAscent = 13;
  metrics.tmDescent = 3;
  metrics.tmAveCharWidth = 7;
  metrics.tmMaxCharWidth = 16;
  metrics.tmWeight = 400;
  metrics.tmPitchAndFamily = family.pitchAndFamily;
  metrics.tmCharSet = family.charSet;
}

}  // namespace
}  // namespace plat::ui::gdi

extern "C" int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW callback, LONG_PTR data) {
  using namespace plat::ui::gdi;
  if (!callback || !IsDc(dc)) return 0;
  int answer = 1;
  for (const plat::MachineFontFamily &f : plat::MachineFontsGet()) {
    if (family && family[0] && lstrcmpiW(f.face.c_str(), family) != 0) continue;
    LOGFONTW font;
    TEXTMETRICW metrics;
    Describe(f, font, metrics);
    answer = callback(&font, &metrics, f.fontType, data);
    if (answer == 0) break;
  }
  return answer;
}
