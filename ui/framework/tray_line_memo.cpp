// Kept tray lines. A line's pixels are a function of its look and of its
// picture's bytes: the look holds every value the drawing reads, the bytes
// are compared whole, so a changed value, font, colour, size or picture
// library draws the line anew. The kept copy is composed on a DC of
// default state and copied onto the paint DC, whose clip cuts it as it
// cuts a drawing made there.
#include "ui/framework/tray_line_memo.h"

#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "plat/resources.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

struct KeptLine {
  HWND window = nullptr;
  TrayLineLook look;
  std::vector<BYTE> pictureBytes;
  COLORREF workFace = 0;  // the work area's face colour the picture was composed over
  PictureDrawCall call{};  // the picture drawn, noted again at each copy
  bool called = false;
  HDC dc = nullptr;  // holds the composed bitmap
  HGDIOBJ old = nullptr;
  ~KeptLine() {
    if (!dc) return;
    if (HGDIOBJ bitmap = SelectObject(dc, old)) DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// Lines of windows long gone are dropped, the oldest first, beyond this.
constexpr size_t kMostLines = 64;

struct KeptLines {
  std::vector<std::unique_ptr<KeptLine>> lines;
};

KeptLines *Lines(DriverContext *context, bool make) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return nullptr;
  if (!ui->trayLines && make) ui->trayLines = new (std::nothrow) KeptLines;
  return static_cast<KeptLines *>(ui->trayLines);
}

// The picture's packed bytes as the library holds them now; none without a
// picture.
std::span<const BYTE> PictureBytes(DriverContext *context, DWORD picture) {
  DWORD size = 0;
  HGLOBAL resource = picture ? UiLoadPictureResource(context, picture, &size) : nullptr;
  const auto *bytes = resource ? static_cast<const BYTE *>(LockResource(resource)) : nullptr;
  return bytes ? std::span<const BYTE>(bytes, size) : std::span<const BYTE>();
}

bool SameBytes(DriverContext *context, DWORD picture, const std::vector<BYTE> &kept) {
  const std::span<const BYTE> now = PictureBytes(context, picture);
  return now.size() == kept.size() && (kept.empty() || std::memcmp(now.data(), kept.data(), kept.size()) == 0);
}

// Pictures are composed over the face colour the work area keeps, and go
// elsewhere while an off-screen buffer is pending.
bool Keepable(DriverContext *context, HDC dc) {
  const UiWorkArea *ui = UiWork(context);
  return ui && !ui->offscreenPending && !ui->offscreenStretch && !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

KeptLine *Find(KeptLines *lines, HWND window) {
  for (auto &line : lines->lines)
    if (line->window == window) return line.get();
  return nullptr;
}

void Copy(const KeptLine &line, HDC dc) {
  BitBlt(dc, 0, 0, line.look.width, line.look.height, line.dc, 0, 0, SRCCOPY);
}

}  // namespace

bool TrayLineMemoDraw(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc) {
  KeptLines *lines = Lines(context, false);
  KeptLine *line = lines ? Find(lines, window) : nullptr;
  if (!line || !(line->look == look) || !Keepable(context, dc) || UiWork(context)->faceColor != line->workFace ||
      !SameBytes(context, look.picture, line->pictureBytes))
    return false;
  Copy(*line, dc);
  if (line->called) PictureDrawCallNote(line->call);
  return true;
}

bool TrayLineMemoCompose(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc,
                         void (*draw)(DriverContext *, const TrayLineLook &, HDC, void *, PictureDrawCall *, bool *),
                         void *arg) {
  if (look.width <= 0 || look.height <= 0 || !Keepable(context, dc)) return false;
  KeptLines *lines = Lines(context, true);
  if (!lines) return false;
  auto line = std::make_unique<KeptLine>();
  line->window = window;
  line->look = look;
  line->workFace = UiWork(context)->faceColor;
  const std::span<const BYTE> bytes = PictureBytes(context, look.picture);
  line->pictureBytes.assign(bytes.begin(), bytes.end());
  line->dc = CreateCompatibleDC(dc);
  HBITMAP bitmap = line->dc ? CreateCompatibleBitmap(dc, look.width, look.height) : nullptr;
  BITMAP held{};
  // Only a bitmap of full colours draws the same pixels as the DC would.
  if (!bitmap || !GetObjectW(bitmap, sizeof held, &held) || held.bmBitsPixel != 32) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  line->old = SelectObject(line->dc, bitmap);
  draw(context, look, line->dc, arg, &line->call, &line->called);
  Copy(*line, dc);
  for (auto &kept : lines->lines)
    if (kept->window == window) {
      kept = std::move(line);
      return true;
    }
  if (lines->lines.size() >= kMostLines) lines->lines.erase(lines->lines.begin());
  lines->lines.push_back(std::move(line));
  return true;
}

void TrayLineMemoRelease(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  delete static_cast<KeptLines *>(ui->trayLines);
  ui->trayLines = nullptr;
}
