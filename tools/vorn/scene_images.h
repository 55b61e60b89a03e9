// The images of a scene as the engine hands them to the driver: each file
// read into an engine bitmap before the job starts, then drawn on its page
// (or on each band of it) through the driver's stretching transfer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "netpbm.h"
#include "plat/driver_print.h"
#include "plat/engine_bitmap.h"
#include "scene.h"

struct SceneBitmap {
  NetpbmImage pixels;
  HSURF handle = nullptr;
  SURFOBJ *surface = nullptr;
  ULONG grey[256] = {};
  XLATEOBJ colours{};
  SceneImage where;
  ~SceneBitmap();
};

struct SceneImagePlayer {
  // Pictures the program holds in memory, by the name the scene gives
  // them; taken before a file of that name.
  std::map<std::string, std::vector<uint8_t>> held;
  std::vector<std::vector<std::unique_ptr<SceneBitmap>>> pages;
  plat::DriverHost *host = nullptr;
  const plat::DriverPrintReport *report = nullptr;
  // The first drawing call the driver refused, for the message.
  std::string refused;
};

// Reads every image file of the scene (a relative name from the scene's
// folder); false with the image statement's line and "<file>: <reason>"
// for the first that cannot be read.
bool SceneImagesLoad(const Scene &scene, const std::string &folder, SceneImagePlayer *player, SceneError *error);
// Draws image `image` of page `page` inside the clip (a scene player's
// drawImage; the context is the image player).
void SceneImageDraw(void *context, SURFOBJ *surface, POINTL bandOrigin, CLIPOBJ *clip, int page, size_t image);
