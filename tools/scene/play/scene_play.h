// Plays a scene page's drawing statements into the rendering library
// through the engine's objects, as the engine turns an application's
// drawing into driver calls: paths, clips, brushes and pens, with the
// engine drawing what the driver hands back.
#pragma once

#include <string>

#include "plat/driver_print.h"
#include "scene.h"

struct ScenePlayer {
  const Scene *scene = nullptr;
  std::string folder;  // where the scene's pattern files are found
  plat::DriverHost *host = nullptr;
  const plat::DriverPrintReport *report = nullptr;  // the device: resolution and printable offset
  int calls = 0;        // drawing calls made to the driver
  int handedBack = 0;   // calls the driver gave back to the engine (FALSE)
  int failed = 0;       // calls the driver failed hard, or the engine could not draw
  std::string error;    // the first picture that could not be read
};

// A DriverPageDraw: draws page `page` of the player's scene on the surface,
// whose top-left is `bandOrigin` on the page.
void ScenePlayPage(void *player, SURFOBJ *surface, POINTL bandOrigin, int page);
