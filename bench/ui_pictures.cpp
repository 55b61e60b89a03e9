// A 4-bit 64 x 64 picture of the language library drawn with its mask on
// the face colour, beside the floor of the raster work it must do: the
// decode into a 32-bit bitmap, the mask, the AND, the background, the OR and
// the final copy, made directly with the platform's calls on the same
// sizes. "x_floor" is the ratio. Goal: at most 1.5.
#include <benchmark/benchmark.h>

#include "bench_beside.h"

#include <cstring>
#include <vector>

#include "bench_model_printer.h"
#include "plat/dib_check.h"
#include "settings/context_cache.h"
#include "settings/resource_strings.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/framework/ui_work_area.h"

namespace {


constexpr DWORD kPicture = 6239;  // 64 x 64, 4 bits
constexpr int kSide = 64;

struct Floor {
  const BITMAPINFO *info = nullptr;
  const uint8_t *bits = nullptr;
  std::vector<uint32_t> mask, face;  // header and colour table
};

// The two colour tables of the picture: its transparent colour black (the
// rest white), and its transparent colour the face colour (the rest black).
bool Prepare(DriverContext *context, Floor &f) {
  DWORD size = 0;
  HGLOBAL resource = UiLoadPictureResource(context, kPicture, &size);
  if (!resource) return false;
  const auto *bytes = static_cast<const uint8_t *>(LockResource(resource));
  f.info = reinterpret_cast<const BITMAPINFO *>(bytes);
  f.bits = bytes + plat::PackedDibCheck(bytes, size);
  if (f.info->bmiHeader.biBitCount != 4) return false;
  const RGBQUAD *table = f.info->bmiColors;
  const RGBQUAD key = table[f.bits[0] >> 4];
  const DWORD face = UiWork(context)->faceColor;
  f.mask.assign(10 + 16, 0);
  std::memcpy(f.mask.data(), f.info, 40);
  f.face = f.mask;
  for (int i = 0; i < 16; ++i) {
    const bool transparent = std::memcmp(&table[i], &key, 3) == 0;
    f.mask[10 + size_t(i)] = transparent ? 0 : 0xFFFFFF;
    f.face[10 + size_t(i)] = transparent ? ((face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF)) : 0;
  }
  return true;
}

void FloorDraw(const Floor &f, HDC dc, DWORD face) {
  const auto *mask = reinterpret_cast<const BITMAPINFO *>(f.mask.data());
  const auto *faced = reinterpret_cast<const BITMAPINFO *>(f.face.data());
  HDC work = CreateCompatibleDC(dc);
  HBITMAP workBitmap = CreateCompatibleBitmap(dc, kSide, kSide);
  HGDIOBJ oldWork = SelectObject(work, workBitmap);
  HDC picture = CreateCompatibleDC(dc);
  HBITMAP pictureBitmap = CreateDIBitmap(dc, &f.info->bmiHeader, CBM_INIT, f.bits, f.info, DIB_RGB_COLORS);
  HGDIOBJ oldPicture = SelectObject(picture, pictureBitmap);
  PatBlt(work, 0, 0, kSide, kSide, BLACKNESS);
  SetDIBitsToDevice(work, 0, 0, kSide, kSide, 0, 0, 0, kSide, f.bits, mask, DIB_RGB_COLORS);
  BitBlt(picture, 0, 0, kSide, kSide, work, 0, 0, SRCAND);
  const RECT all{0, 0, kSide, kSide};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(work, &all, brush);
  DeleteObject(brush);
  SetDIBitsToDevice(work, 0, 0, kSide, kSide, 0, 0, 0, kSide, f.bits, faced, DIB_RGB_COLORS);
  BitBlt(work, 0, 0, kSide, kSide, picture, 0, 0, SRCPAINT);
  BitBlt(dc, 0, 0, kSide, kSide, work, 0, 0, SRCCOPY);
  SelectObject(picture, oldPicture);
  DeleteObject(pictureBitmap);
  DeleteDC(picture);
  SelectObject(work, oldWork);
  DeleteObject(workBitmap);
  DeleteDC(work);
}

void BM_DrawPictureThemed(benchmark::State &state) {
  HANDLE printer = bench::PrepareModelMachine();
  UiVariantsInstall();
  DriverContext *context = printer ? UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET) : nullptr;
  Floor floor;
  if (!context || !Prepare(context, floor)) {
    if (context) UiContextClose(context, UI_RELEASE_NOW);
    UiVariantsRemove();
    return state.SkipWithError("no context or no 4-bit picture 6239");
  }
  UiWork(context)->faceColor = GetSysColor(COLOR_BTNFACE);
  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(target, bitmap);
  const RECT rect{0, 0, kSide, kSide};
  bench::TimeBeside(
      state, {"ours_us", "floor_us", "x_floor"},
      [&] {
        benchmark::DoNotOptimize(
            UiDrawPictureThemed(context, nullptr, nullptr, target, &rect, 0, 0, kPicture, 0, FALSE));
      },
      [&] { FloorDraw(floor, target, UiWork(context)->faceColor); });
  SelectObject(target, old);
  DeleteObject(bitmap);
  DeleteDC(target);
  UiContextClose(context, UI_RELEASE_NOW);
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}
BENCHMARK(BM_DrawPictureThemed)->Unit(benchmark::kMicrosecond);

}  // namespace
