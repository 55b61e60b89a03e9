// A scene: a document to print, one statement a line.
//
//   # a comment (also after a statement)
//   document "Quarterly report"     the document's name (quotes: \" and \\)
//   set KEY=VALUE                   a job setting, by the item's key name
//   page                            starts the next page
//   image X Y W H FILE              a binary PBM, PGM or PPM file (a bare or
//                                   quoted name) drawn into the box; a
//                                   negative W or H mirrors it. Images and
//                                   shapes are drawn in statement order;
//                                   an image inside the clip set then
//
// Drawing statements, on the page opened last (see scene_drawing.cpp):
//   color R G B                     the colour of brushes and pens (0-255)
//   moveto X Y / lineto X Y / curveto X1 Y1 X2 Y2 X3 Y3 / closepath
//   rect X Y W H                    a closed rectangle figure
//   fill [winding] / stroke / fillstroke [winding]   draw the path, then
//                                   start a new one
//   linewidth W (0: the thinnest)   dash [A B ...] / cap butt|round|square
//   join miter|round|bevel          miterlimit M
//   clip / clip rect X Y W H / noclip   clip to the path (which is then
//                                   spent), to a rectangle, or not at all
//   brush solid | hatch N (0-5) | pattern FILE (binary PBM, PGM or PPM,
//                                   relative to the scene's folder)
//   font NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]   the face
//                                   of later text, by name (bare or quoted)
//                                   or from a font file, its lines turned
//                                   counter-clockwise by the angle;
//                                   SIZE in points, above 0 to 1000
//   text X Y "..."                  UTF-8 text whose first character's
//                                   baseline starts at X Y, in the font set
//                                   last on its page (one must be set)
//   escape N "data"                 the escape N with the bytes; before the
//                                   first page, made outside any page
//
// Between pages:
//   reset [KEY=VALUE ...]           the device is reset with these settings
//                                   changed before the next page (before the
//                                   first: before the document)
//
// Quoted texts of font, text, escape and reset take \" \\ and \xHH (a byte).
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

enum class SceneOpKind {
  Color, MoveTo, LineTo, CurveTo, ClosePath, Rect, Fill, Stroke, FillStroke, LineWidth, Dash, Cap, Join,
  MiterLimit, Clip, ClipRect, NoClip, BrushSolid, BrushHatch, BrushPattern, Font, Text, Escape,
  Image  // its number: the index of the page's image
};

// One drawing statement: its numbers (lengths in points; a font's size; an
// escape's number), its word (the fill rule, cap, join, file name, face
// name, text or escape data) and its line.
struct SceneOp {
  SceneOpKind kind = SceneOpKind::ClosePath;
  std::vector<double> numbers;
  std::string text;
  int line = 0;
  // A font's style and file ("": the face is found by its name).
  bool bold = false, italic = false;
  std::string file;
};

// A device reset made before a page starts, with the settings it changes.
struct SceneReset {
  std::vector<SceneSetting> settings;
  int line = 0;
};

struct ScenePage {
  int line = 0;  // the line of its "page" statement
  std::vector<SceneOp> ops;
  std::vector<SceneImage> images;
  std::vector<SceneReset> resets;  // in order, before the page starts
};

struct Scene {
  std::string document;
  std::vector<SceneSetting> settings;
  std::vector<ScenePage> pages;
  std::vector<SceneOp> escapes;  // escape statements before the first page
};

struct SceneError {
  int line = 0;  // 1-based; 0 when not tied to a line
  std::string message;
};

// A drawing statement into `op`; false when the word is none (error
// untouched) or, with `error` set, when its arguments are wrong.
bool SceneParseDrawing(const std::string &word, const std::string &args, int line, SceneOp *op,
                       SceneError *error, bool *known);

// A font, text or escape statement, as SceneParseDrawing.
bool SceneParseTextStatement(const std::string &word, const std::string &args, int line, SceneOp *op,
                             SceneError *error, bool *known);

// The words of a statement: split at blanks; quoted sections (taking \",
// \\ and \xHH) join the word they touch. False on an unclosed quote or an
// unknown escape.
struct SceneWord {
  std::string text;
  bool quoted = false;  // the word is one quoted section alone
};
bool SceneWords(const std::string &args, std::vector<SceneWord> *words);

// Reads a scene; false with the first error's line and message.
bool SceneParse(const std::string &text, Scene *scene, SceneError *error);
// "<file>:<line>: <message>" (or "<file>: <message>" without a line).
std::string SceneErrorText(const std::string &file, const SceneError &error);

// A length in points from the paper's edge as a device pixel of the
// printable area: points * dpi / 72 less the printable area's offset in
// pixels, rounded to the nearest pixel.
long ScenePointsToDevice(double points, int dpi, long offsetPixels);
