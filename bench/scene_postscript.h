// A scene's first page as PostScript, for the peer of the rendering
// comparison: the same paths, pens, clips and text in points, the page
// drawn `copies` times. Scene lengths run down from the paper's top-left;
// PostScript's run up from its bottom-left, so y becomes height - y.
#pragma once

#include <cstdio>
#include <string>

#include "scene.h"

namespace bench {

inline std::string PsNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// A PostScript string: parentheses and backslashes escaped, other bytes
// outside printable ASCII as octal.
inline std::string PsString(const std::string &s) {
  std::string out = "(";
  for (unsigned char c : s) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c > 126) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += char(c);
    }
  }
  return out + ")";
}

inline std::string ScenePagePostScript(const ScenePage &page, double height) {
  std::string ps;
  const auto xy = [&](double x, double y) { return PsNumber(x) + " " + PsNumber(height - y) + " "; };
  // The scene player's pen before any statement: the thinnest line, round
  // caps and joins, miter limit 10.
  ps += "0 setlinewidth 1 setlinecap 1 setlinejoin 10 setmiterlimit 0 setgray\n";
  for (const SceneOp &op : page.ops) {
    const std::vector<double> &n = op.numbers;
    switch (op.kind) {
      case SceneOpKind::Color:
        ps += PsNumber(n[0] / 255) + " " + PsNumber(n[1] / 255) + " " + PsNumber(n[2] / 255) + " setrgbcolor\n";
        break;
      case SceneOpKind::MoveTo: ps += xy(n[0], n[1]) + "moveto\n"; break;
      case SceneOpKind::LineTo: ps += xy(n[0], n[1]) + "lineto\n"; break;
      case SceneOpKind::CurveTo: ps += xy(n[0], n[1]) + xy(n[2], n[3]) + xy(n[4], n[5]) + "curveto\n"; break;
      case SceneOpKind::ClosePath: ps += "closepath\n"; break;
      case SceneOpKind::Rect:
        ps += xy(n[0], n[1]) + "moveto " + xy(n[0] + n[2], n[1]) + "lineto " + xy(n[0] + n[2], n[1] + n[3]) +
              "lineto " + xy(n[0], n[1] + n[3]) + "lineto closepath\n";
        break;
      // A scene fills by the even-odd rule unless it says winding.
      case SceneOpKind::Fill: ps += op.text == "winding" ? "fill\n" : "eofill\n"; break;
      case SceneOpKind::Stroke: ps += "stroke\n"; break;
      case SceneOpKind::FillStroke: ps += op.text == "winding" ? "gsave fill grestore stroke\n" : "gsave eofill grestore stroke\n"; break;
      case SceneOpKind::LineWidth: ps += PsNumber(n[0]) + " setlinewidth\n"; break;
      case SceneOpKind::Dash: {
        ps += "[";
        for (double d : n) ps += PsNumber(d) + " ";
        ps += "] 0 setdash\n";
        break;
      }
      case SceneOpKind::Cap: ps += op.text == "butt" ? "0 setlinecap\n" : op.text == "square" ? "2 setlinecap\n" : "1 setlinecap\n"; break;
      case SceneOpKind::Join: ps += op.text == "miter" ? "0 setlinejoin\n" : op.text == "bevel" ? "2 setlinejoin\n" : "1 setlinejoin\n"; break;
      case SceneOpKind::MiterLimit: ps += PsNumber(n[0]) + " setmiterlimit\n"; break;
      case SceneOpKind::Clip: ps += "initclip clip newpath\n"; break;
      case SceneOpKind::ClipRect:
        ps += "initclip " + PsNumber(n[0]) + " " + PsNumber(height - n[1] - n[3]) + " " + PsNumber(n[2]) + " " +
              PsNumber(n[3]) + " rectclip\n";
        break;
      case SceneOpKind::NoClip: ps += "initclip\n"; break;
      case SceneOpKind::Font: ps += "/" + op.text + " findfont " + PsNumber(n[0]) + " scalefont setfont\n"; break;
      case SceneOpKind::Text: ps += xy(n[0], n[1]) + "moveto " + PsString(op.text) + " show\n"; break;
      // Brushes other than solid, escapes and images have no part in the anchor page.
      case SceneOpKind::BrushSolid:
      case SceneOpKind::BrushHatch:
      case SceneOpKind::BrushPattern:
      case SceneOpKind::Escape:
      case SceneOpKind::Image: break;
    }
  }
  return ps;
}

// The whole document: the page once as a procedure, then shown `copies`
// times on A4.
inline std::string ScenePostScript(const Scene &scene, int copies) {
  constexpr double kA4Width = 595, kA4Height = 842;
  std::string ps = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 595 842\n%%Pages: " + std::to_string(copies) +
                   "\n%%EndComments\n<< /PageSize [" + PsNumber(kA4Width) + " " + PsNumber(kA4Height) +
                   "] >> setpagedevice\n/anchorpage {\n" + ScenePagePostScript(scene.pages.at(0), kA4Height) +
                   "} bind def\n";
  for (int i = 0; i < copies; ++i) ps += "gsave anchorpage grestore showpage\n";
  return ps + "%%EOF\n";
}

}  // namespace bench
