/*
 * Turns the image statements of a scene into engine bitmaps and draws them through the driver's
 * own stretch call. Loading fills the player's pages in the order of the scene's pages and images,
 * so the page and image numbers given to a draw index straight into what was loaded. Loading
 * therefore comes first, and the player's host and report must be set before a draw. A draw
 * returns nothing: its outcome goes to the host's log, and the first failure is also kept in the
 * player.
 */
#include "scene_images.h"

#include <filesystem>

#include "checked_file.h"

namespace {

// The number under which the driver's function table is searched for the stretch call. The entry
// found is cast to the type below, so the two have to agree.
constexpr ULONG kIndexStretchBlt = 20;
using StretchBltFn = BOOL (*)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *, POINTL *,
                              RECTL *, RECTL *, POINTL *, ULONG);

// A depth other than 1 or 8 is taken as 24 bits.
ULONG FormatOf(int bits) { return bits == 1 ? BMF_1BPP : bits == 8 ? BMF_8BPP : BMF_24BPP; }

// The bitmap of a read file; its grey levels through a ramp, so that the
// driver sends them without palette.
bool MakeBitmap(SceneBitmap *b) {
  const NetpbmImage &p = b->pixels;
  // The engine is handed the address of the rows inside b->pixels, so they must not be reallocated
  // or freed while the handle exists.
  b->handle = EngCreateBitmap({LONG(p.width), LONG(p.height)}, LONG(p.rowBytes), FormatOf(p.bits), BMF_TOPDOWN,
                              const_cast<uint8_t *>(p.rows.data()));
  b->surface = b->handle ? EngLockSurface(b->handle) : nullptr;
  if (b->surface == nullptr) return false;
  const ULONG entries = p.bits == 1 ? 2 : 256;
  for (ULONG i = 0; i < entries; ++i) {
    // Spreads the entries from black to white: with two entries they become 0 and 255, with 256
    // each index is its own grey, so 0x80 gives 0x808080.
    const ULONG g = i * 255 / (entries - 1);
    b->grey[i] = g | g << 8 | g << 16;
  }
  // The table points into the same object, so a SceneBitmap must stay where it is; the player
  // holds each through a unique_ptr for that.
  b->colours = {1, XO_TABLE, 0, 0, entries, b->grey};
  return true;
}

// Returns false in every case, so a caller can set the error and leave in one statement.
bool Refuse(const SceneImage &image, const std::string &why, SceneError *error) {
  *error = {image.line, why};
  return false;
}

}  // namespace

// Unlocks before deleting, and while the pixel rows still exist, as members go only after this
// body. Either pointer may be null when MakeBitmap failed part way.
SceneBitmap::~SceneBitmap() {
  if (surface) EngUnlockSurface(surface);
  if (handle) EngDeleteSurface(handle);
}

bool SceneImagesLoad(const Scene &scene, const std::string &folder, SceneImagePlayer *player, SceneError *error) {
  player->pages.clear();
  // A page without images keeps an empty entry, so that later pages stay at their own number.
  player->pages.resize(scene.pages.size());
  for (size_t page = 0; page < scene.pages.size(); ++page) {
    for (const SceneImage &image : scene.pages[page].images) {
      std::string bytes, why;
      if (auto held = player->held.find(image.file); held != player->held.end()) {
        bytes.assign(held->second.begin(), held->second.end());
      } else {
        std::filesystem::path path(image.file);
        // With an empty folder a relative name is left as it is and resolves against the current
        // directory.
        if (path.is_relative() && !folder.empty()) path = std::filesystem::path(folder) / path;
        if (!CheckedReadFile(path.string(), &bytes, &why, kNetpbmMaxFileBytes)) return Refuse(image, why, error);
      }
      auto bitmap = std::make_unique<SceneBitmap>();
      if (!NetpbmRead(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &bitmap->pixels, &why))
        return Refuse(image, image.file + ": " + why, error);
      if (!MakeBitmap(bitmap.get())) return Refuse(image, image.file + ": no bitmap could be made", error);
      bitmap->where = image;
      player->pages[page].push_back(std::move(bitmap));
    }
  }
  return true;
}

void SceneImageDraw(void *context, SURFOBJ *surface, POINTL band, CLIPOBJ *clip, int page, size_t image) {
  auto *player = static_cast<SceneImagePlayer *>(context);
  if (page < 0 || size_t(page) >= player->pages.size() || player->host == nullptr ||
      image >= player->pages[size_t(page)].size())
    return;
  StretchBltFn stretch = nullptr;
  // If the driver offers no such function the pointer stays null, and the draw is logged as FALSE
  // like a refused one.
  for (ULONG i = 0; i < player->host->table.c; ++i)
    if (player->host->table.pdrvfn[i].iFunc == kIndexStretchBlt)
      stretch = reinterpret_cast<StretchBltFn>(player->host->table.pdrvfn[i].pfn);
  const GDIINFO &gdi = player->report->device.gdi;
  SceneBitmap *bitmap = player->pages[size_t(page)][image].get();
  const SceneImage &at = bitmap->where;
  const int dpiX = int(gdi.ulLogPixelsX), dpiY = int(gdi.ulLogPixelsY);
  const long offX = gdi.ptlPhysOffset.x, offY = gdi.ptlPhysOffset.y;
  // Both edges are converted from points, not one edge and a size, so pictures that touch on the
  // page round to the same edge. Subtracting the band's origin makes the result relative to the
  // surface: a top edge at device row 1500 in a band starting at 1000 becomes 500.
  RECTL target{LONG(ScenePointsToDevice(at.x, dpiX, offX) - band.x),
               LONG(ScenePointsToDevice(at.y, dpiY, offY) - band.y),
               LONG(ScenePointsToDevice(at.x + at.width, dpiX, offX) - band.x),
               LONG(ScenePointsToDevice(at.y + at.height, dpiY, offY) - band.y)};
  RECTL source{0, 0, LONG(bitmap->pixels.width), LONG(bitmap->pixels.height)};
  // Pixels of 24 bits carry their colours themselves and need no table.
  XLATEOBJ *colours = bitmap->pixels.bits == 24 ? nullptr : &bitmap->colours;
  const BOOL done = stretch && stretch(surface, bitmap->surface, nullptr, clip, colours, nullptr, nullptr,
                                       &target, &source, nullptr, COLORONCOLOR);
  char line[160];
  std::snprintf(line, sizeof line, "DrvStretchBlt(%s, line %d) -> %s", at.file.c_str(), at.line,
                done ? "TRUE" : "FALSE");
  player->host->log.emplace_back(line);
  if (!done && player->refused.empty()) player->refused = line;
}
