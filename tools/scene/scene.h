// A scene: a document to print, one statement a line.
//
//   # a comment (also after a statement)
//   document "Quarterly report"     the document's name (quotes: \" and \\)
//   set KEY=VALUE                   a job setting, by the item's key name
//   page                            starts the next page
//   image X Y W H FILE              a binary PBM, PGM or PPM file (a bare or
//                                   quoted name) drawn into the box; a
//                                   negative W or H mirrors it
//
// Lengths of the drawing statements are points (1/72 inch) measured from the
// paper's top-left corner; the player turns them into device pixels of the
// printable area (ScenePointsToDevice).
#pragma once

#include <string>
#include <vector>

struct SceneSetting {
  std::string key;
  std::string value;
  int line = 0;
};

struct SceneImage {
  double x = 0, y = 0, width = 0, height = 0;  // points
  std::string file;
  int line = 0;
};

struct ScenePage {
  int line = 0;  // the line of its "page" statement
  std::vector<SceneImage> images;
};

struct Scene {
  std::string document;
  std::vector<SceneSetting> settings;
  std::vector<ScenePage> pages;
};

struct SceneError {
  int line = 0;  // 1-based; 0 when not tied to a line
  std::string message;
};

// Reads a scene; false with the first error's line and message.
bool SceneParse(const std::string &text, Scene *scene, SceneError *error);
// "<file>:<line>: <message>" (or "<file>: <message>" without a line).
std::string SceneErrorText(const std::string &file, const SceneError &error);

// A length in points from the paper's edge as a device pixel of the
// printable area: points * dpi / 72 less the printable area's offset in
// pixels, rounded to the nearest pixel.
long ScenePointsToDevice(double points, int dpi, long offsetPixels);
