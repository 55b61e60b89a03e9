// Colour adjustment of previews: lightness, contrast, saturation and
// channel offsets, 50 meaning no change, in integer arithmetic.
#include <algorithm>

#include "settings/item_store.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kItemMachineTypeColor = 234;

// Scales d by s/128 around 0: d 64 with s 64 gives 64 * 192 / 128 = 96. Above 128 it moves toward
// 255 instead, so a large difference does not overshoot.
int Saturated(int d, int s) { return d <= 128 ? d * (s + 128) / 128 : ((128 - s) * d + 255 * s) / 128; }

}  // namespace

BOOL UiGreyMode(DriverContext *context) {
  return context && ItemGetOptionId(context, kItemMachineTypeColor) == 0 ? TRUE : FALSE;
}

COLORREF UiAdjustColor(DriverContext *context, COLORREF colour, BOOL grey) {
  const UiWorkArea *ui = UiWork(context);
  if (!ui) return colour;
  const int lv = int(ui->colorAdjust[0]), cv = int(ui->colorAdjust[1]), sv = int(ui->colorAdjust[2]);
  const int rv = int(ui->colorAdjust[3]), gv = int(ui->colorAdjust[4]), bv = int(ui->colorAdjust[5]);
  if (lv == 50 && cv == 50 && sv == 50 && rv == 50 && gv == 50 && bv == 50) return colour;
  int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  int l = (30 * r + 59 * g + 11 * b) / 100;
  if (lv != 50 || sv != 50) {
    int dr = r - l, db = b - l;
    if (lv != 50) {
      // Maps 0..100 to -75..75 with 50 at 0.
      const int k = (3 * lv - 150) / 2;
      l = l > 128 ? ((128 - k) * l + 255 * k) / 128 : l * (k + 128) / 128;
    }
    if (sv != 50) {
      const int s = (3 * sv - 150) / 2;
      dr = Saturated(dr, s);
      db = Saturated(db, s);
    }
    b = std::max(0, l + db);
    // Green follows from the luma weights: 30r + 59g + 11b = 100l fixes g - l once dr and db are
    // known.
    g = std::max(0, l - dr * 30 / 59 - db * 11 / 59);
    r = std::max(0, l + dr);
  }
  if (grey) {
    // Grey takes the lightness-adjusted luma and ignores the channel offsets.
    r = g = b = l;
  } else {
    b += bv - 50;
    g += gv - 50;
    r += rv - 50;
  }
  if (cv != 50) {
    // Contrast pivots on 128: cv 100 gives c 150 and m 356, and 128 becomes 178 - 150 + 100 = 128
    // again.
    const int c = cv + 50, m = 2 * c + 56;
    r = m * r / 256 - c + 100;
    g = m * g / 256 - c + 100;
    b = m * b / 256 - c + 100;
  }
  return RGB(BYTE(std::clamp(r, 0, 255)), BYTE(std::clamp(g, 0, 255)), BYTE(std::clamp(b, 0, 255)));
}
