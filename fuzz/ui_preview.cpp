// Stamp and copy-guard items come from settings files anyone can hand
// over: both page-picture overlays are drawn from items filled with the
// input (numbers and codes of any value, texts without a terminator, a
// stamp image of the input's bytes, the picture's size), and nothing may
// be written outside the picture's work area.
// Input: a picture size (2 bytes), a flags byte, then records of {item
// index, 4 value bytes} or, for the texts and the image, {index, length,
// bytes}.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/model_tables.h"
#include "fuzz_machine.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/pages/stamp_module.h"

namespace {

const WORD kNumbers[] = {60,  117, 955, 957, 958, 959, 960, 964, 966, 967, 971, 972, 38,  47,
                         48,  79,  512, 513, 515, 517, 519, 520, 523, 526, 527, 528, 529};
const WORD kTexts[] = {949, 965, 524, 525};
constexpr WORD kItemImage = 950;
const WORD kStampList[15] = {8, 949, 965, 971, 958, 967, 957, 964, 966, 950, 972, 959, 960, 955, 961};
constexpr char16_t kImagePath[] = u"C:\\fuzz\\stamp.bmp";

// An item's bytes replaced by the input's, unterminated when they fill it.
void FillText(DriverContext *context, WORD id, const uint8_t *data, size_t length) {
  const ItemRuntimeDescriptor *item = ItemFindDescriptor(context, id);
  BYTE *bytes = item ? ItemCurrentAddress(context, item) : nullptr;
  if (!bytes) return;
  const size_t size = ItemSize(*item);
  std::memset(bytes, 0, size);
  std::memcpy(bytes, data, length < size ? length : size);
}

constexpr uint32_t kSentinel = 0x123456;
constexpr int kBorder = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  const int width = 3 + vornfuzz::TakeByte(data, size) % 90;
  const int height = 3 + vornfuzz::TakeByte(data, size) % 90;
  const uint8_t flags = vornfuzz::TakeByte(data, size);
  // A plain stamp to start from: every record changes one thing.
  ItemSetByOptionId(context, 60, 1);
  ItemSetByOptionId(context, 79, 1);
  ItemSetValue(context, 38, 600);
  ItemSetValue(context, 47, 1200);
  ItemSetValue(context, 48, 1500);
  ItemSetString(context, ItemFindDescriptor(context, kItemImage), flags & 1 ? kImagePath : u"");
  while (size >= 2) {
    const uint8_t which = vornfuzz::TakeByte(data, size);
    const size_t numbers = sizeof kNumbers / sizeof kNumbers[0], texts = sizeof kTexts / sizeof kTexts[0];
    if (which % (numbers + texts + 1) < numbers) {
      uint32_t value = 0;
      for (int i = 0; i < 4; ++i) value = value << 8 | vornfuzz::TakeByte(data, size);
      ItemSetValue(context, kNumbers[which % (numbers + texts + 1)], int32_t(value));
      continue;
    }
    size_t length = vornfuzz::TakeByte(data, size);
    if (length > size) length = size;
    const size_t slot = which % (numbers + texts + 1) - numbers;
    if (slot < texts) FillText(context, kTexts[slot], data, length);
    else vornfuzz::PutFile(kImagePath, data, length);
    data += length;
    size -= length;
  }

  const int cw = width + 2 * kBorder, ch = height + 2 * kBorder;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), cw, -ch, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  vornfuzz::Check(dc && bitmap && bits);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto *pixels = static_cast<uint32_t *>(bits);
  std::fill_n(pixels, cw * ch, kSentinel);

  const RECT rect{kBorder, kBorder, kBorder + width, kBorder + height};
  ItemControl control{};
  control.ControlId = flags & 2 ? 2943 : 2931;
  control.TypeData = kStampList;
  PreviewDrawStamp(context, &control, width, height, dc, &rect);
  PreviewDrawCopyGuard(context, &control, width, height, dc, &rect);

  // The work area lies within three pixels of the picture's rectangle.
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      const bool near = x >= rect.left - 3 && x < rect.right + 3 && y >= rect.top - 3 && y < rect.bottom + 3;
      if (!near) vornfuzz::Check(pixels[y * cw + x] == kSentinel);
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
