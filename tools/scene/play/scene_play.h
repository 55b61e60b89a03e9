// Plays a scene page's drawing statements into the rendering library
// through the engine's objects, as the engine turns an application's
// drawing into driver calls: paths, clips, brushes and pens, with the
// engine drawing what the driver hands back.
#pragma once

#include <map>
#include <string>

#include <vector>

#include "plat/driver_print.h"
#include "plat/engine_text.h"
#include "plat/engine_vector.h"
#include "scene.h"

// The driver's drawing calls, for a player that calls them directly instead
// of through a host's table.
struct ScenePlayCalls {
  BOOL (*realizeBrush)(BRUSHOBJ *, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG) = nullptr;
  BOOL (*strokePath)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX) = nullptr;
  BOOL (*fillPath)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG) = nullptr;
  BOOL (*strokeAndFillPath)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, LINEATTRS *, BRUSHOBJ *,
                            POINTL *, MIX, FLONG) = nullptr;
  BOOL (*textOut)(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *, POINTL *,
                  MIX) = nullptr;
};

struct ScenePlayer {
  const Scene *scene = nullptr;
  std::string folder;  // where the scene's pattern files are found
  plat::DriverHost *host = nullptr;
  const ScenePlayCalls *direct = nullptr;  // set: these calls instead of the host's
  // Set: the page's paths, clips and brushes are kept here for the caller
  // (ScenePlayRelease frees them) instead of deleted after their call.
  bool keepObjects = false;
  std::vector<PATHOBJ *> keptPaths;
  std::vector<CLIPOBJ *> keptClips;
  std::vector<BRUSHOBJ *> keptBrushes;
  // The job's fonts by face, size and style: they live across pages, as an
  // application's fonts do (ScenePlayRelease frees them).
  std::map<std::string, FONTOBJ *> fonts;
  const plat::DriverPrintReport *report = nullptr;  // the device: resolution and printable offset
  int calls = 0;        // drawing calls made to the driver
  int handedBack = 0;   // calls the driver gave back to the engine (FALSE)
  int failed = 0;       // calls the driver failed hard, or the engine could not draw
  std::vector<ULONG> escapeAnswers;  // what the driver answered each escape, in order
  std::string error;    // the first picture or font file that could not be read
  int errorLine = 0;    // the line of its statement
  // Draws image `image` of page `page` where its statement stands, inside
  // the scene's clip at that point (null: none); images are not drawn
  // without it.
  void (*drawImage)(void *context, SURFOBJ *surface, POINTL bandOrigin, CLIPOBJ *clip, int page,
                    size_t image) = nullptr;
  void *imageContext = nullptr;
  // By page: the devmode its resets give (empty: the page keeps the device).
  std::vector<std::vector<BYTE>> resetDevmodes;
};

// A DriverPageDraw: draws page `page` of the player's scene on the surface,
// whose top-left is `bandOrigin` on the page.
void ScenePlayPage(void *player, SURFOBJ *surface, POINTL bandOrigin, int page);
// Sends the scene's escapes made before its first page, outside any page.
void ScenePlayDocumentEscapes(ScenePlayer *player, SURFOBJ *surface);
// A DriverPageReset: the devmode the host made for the resets before page
// `page` of the player's scene (resetDevmodes), or null for none.
const DEVMODEW *ScenePlayResetBefore(void *player, int page);
// Frees what a player kept.
void ScenePlayRelease(ScenePlayer *player);
