// Kept tray lines. A line's pixels are a function of its look and of its
// picture's bytes: the look holds every value the drawing reads, the bytes
// are compared whole, so a changed value, font, colour, size or picture
// library draws the line anew. The pixels are kept as the window's entry
// among the context's drawn cells, keyed by the look's bytes (head) and the
// picture's (tail), with the picture drawn kept beside to be noted again
// at each copy.
#include "ui/framework/tray_line_memo.h"

#include <cstring>
#include <span>
#include <vector>

#include "plat/resources.h"
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// The picture drawn, as a copy notes it again.
struct Noted {
  PictureDrawCall call{};
  bool called = false;
};

// The picture's packed bytes as the library holds them now; none without a
// picture.
std::span<const BYTE> PictureBytes(DriverContext *context, DWORD picture) {
  DWORD size = 0;
  HGLOBAL resource = picture ? UiLoadPictureResource(context, picture, &size) : nullptr;
  const auto *bytes = resource ? static_cast<const BYTE *>(LockResource(resource)) : nullptr;
  return bytes ? std::span<const BYTE>(bytes, size) : std::span<const BYTE>();
}

// Pictures are composed over the face colour the work area keeps, and go
// elsewhere while an off-screen buffer is pending.
bool Keepable(DriverContext *context, HDC dc) {
  const UiWorkArea *ui = UiWork(context);
  return ui && !ui->offscreenPending && !ui->offscreenStretch && !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

template <typename T>
void Put(std::vector<uint8_t> *out, const T &value) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(&value);
  out->insert(out->end(), bytes, bytes + sizeof value);
}

void Put(std::vector<uint8_t> *out, const std::u16string &text) {
  Put(out, text.size());
  const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
  out->insert(out->end(), bytes, bytes + text.size() * sizeof(char16_t));
}

// The look and the work area's face colour the picture is composed over,
// field by field (no padding), each text after its length: equal bytes are
// an equal look.
std::vector<uint8_t> LookBytes(DriverContext *context, const TrayLineLook &look) {
  std::vector<uint8_t> out;
  out.reserve(64 + (look.name.size() + look.size.size() + look.type.size()) * sizeof(char16_t));
  auto put = [&out](const auto &...values) { (Put(&out, values), ...); };
  put(look.font, look.text, look.face, look.width, look.height, look.style, look.bare, look.sizes, look.types,
      look.picture, look.name, look.size, look.type, UiWork(context)->faceColor);
  return out;
}

struct Drawing {
  DriverContext *context;
  const TrayLineLook *look;
  void (*draw)(DriverContext *, const TrayLineLook &, HDC, void *, PictureDrawCall *, bool *);
  void *arg;
  Noted noted;
};

void DrawOnCanvas(HDC canvas, void *arg) {
  auto *d = static_cast<Drawing *>(arg);
  d->draw(d->context, *d->look, canvas, d->arg, &d->noted.call, &d->noted.called);
}

}  // namespace

bool TrayLineMemoDraw(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc) {
  if (!Keepable(context, dc)) return false;
  const std::vector<uint8_t> head = LookBytes(context, look);
  const std::span<const BYTE> picture = PictureBytes(context, look.picture);
  Noted noted;
  if (!DrawnCellShowWindow(context, window, {head.data(), head.size(), picture.data(), picture.size()}, dc,
                           {look.width, look.height}, &noted, sizeof noted))
    return false;
  if (noted.called) PictureDrawCallNote(noted.call);
  return true;
}

bool TrayLineMemoCompose(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc,
                         void (*draw)(DriverContext *, const TrayLineLook &, HDC, void *, PictureDrawCall *, bool *),
                         void *arg) {
  if (!Keepable(context, dc)) return false;
  const std::vector<uint8_t> head = LookBytes(context, look);
  const std::span<const BYTE> picture = PictureBytes(context, look.picture);
  Drawing drawing{context, &look, draw, arg, {}};
  return DrawnCellComposeWindow(context, window, {head.data(), head.size(), picture.data(), picture.size()}, dc,
                                {look.width, look.height}, DrawOnCanvas, &drawing,
                                &drawing.noted, sizeof drawing.noted);
}
