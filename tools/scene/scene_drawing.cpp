// The drawing statements of scenes: a table of words, their argument
// counts and the checks of their values.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "scene.h"

namespace {

// Sixteen lengths pass and a seventeenth is refused. The message in SceneParseDrawing spells the
// 16 out, so the two change together.
constexpr size_t kMaxDashes = 16;
// Lengths beyond this many points (about 35 metres) are no page's.
constexpr double kMaxLength = 100000;

// Covers the statements that take numbers alone or nothing; those with a word among their
// arguments go through Worded.
struct Statement {
  const char *word;
  SceneOpKind kind;
  int numbers;  // -1: any count up to kMaxDashes
};

constexpr Statement kStatements[] = {
    {"color", SceneOpKind::Color, 3},         {"moveto", SceneOpKind::MoveTo, 2},
    {"lineto", SceneOpKind::LineTo, 2},       {"curveto", SceneOpKind::CurveTo, 6},
    {"closepath", SceneOpKind::ClosePath, 0}, {"rect", SceneOpKind::Rect, 4},
    {"stroke", SceneOpKind::Stroke, 0},       {"linewidth", SceneOpKind::LineWidth, 1},
    {"dash", SceneOpKind::Dash, -1},          {"miterlimit", SceneOpKind::MiterLimit, 1},
    {"noclip", SceneOpKind::NoClip, 0},
};

bool Fail(SceneError *error, int line, const std::string &message) {
  if (error) *error = {line, message};
  return false;
}

// Splits at white space only. Quotes mean nothing here, so a pattern file's name with a blank in
// it counts as two words and the brush is refused.
std::vector<std::string> Words(const std::string &args) {
  std::istringstream in(args);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// strtod must use up the whole word: "1e5" passes as 100000, "12pt" stops at the p, and "1e6" is
// over the limit. Infinities and NaN, which strtod can read, are refused too.
bool Number(const std::string &text, double *value) {
  char *end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end && *end == 0 && !text.empty() && std::isfinite(*value) && std::fabs(*value) <= kMaxLength;
}

// Values read before a bad word stay in op->numbers, so the op of a failed statement is not to be
// used.
bool Numbers(const std::vector<std::string> &words, size_t from, SceneOp *op) {
  for (size_t i = from; i < words.size(); ++i) {
    double v;
    if (!Number(words[i], &v)) return false;
    op->numbers.push_back(v);
  }
  return true;
}

// The statements that take a word: fill rules, caps, joins, clips, brushes.
bool Worded(const std::string &word, const std::vector<std::string> &w, int line, SceneOp *op, SceneError *error) {
  const auto Rule = [&](SceneOpKind kind) {
    op->kind = kind;
    if (w.size() > 1 || (w.size() == 1 && w[0] != "winding")) return Fail(error, line, word + " takes only \"winding\"");
    op->text = w.empty() ? "" : "winding";
    return true;
  };
  if (word == "fill") return Rule(SceneOpKind::Fill);
  if (word == "fillstroke") return Rule(SceneOpKind::FillStroke);
  if (word == "cap" || word == "join") {
    op->kind = word == "cap" ? SceneOpKind::Cap : SceneOpKind::Join;
    const bool ok = w.size() == 1 && (word == "cap" ? (w[0] == "butt" || w[0] == "round" || w[0] == "square")
                                                     : (w[0] == "miter" || w[0] == "round" || w[0] == "bevel"));
    if (!ok) return Fail(error, line, word == "cap" ? "cap wants butt, round or square" : "join wants miter, round or bevel");
    op->text = w[0];
    return true;
  }
  if (word == "clip") {
    if (w.empty()) return op->kind = SceneOpKind::Clip, true;
    op->kind = SceneOpKind::ClipRect;
    // w is not empty here, so w[0] can be read. Reading starts after "rect", which leaves the
    // numbers as X Y W H.
    if (w[0] != "rect" || w.size() != 5 || !Numbers(w, 1, op)) return Fail(error, line, "clip wants nothing or rect X Y W H");
    return true;
  }
  // brush
  if (w.size() == 1 && w[0] == "solid") return op->kind = SceneOpKind::BrushSolid, true;
  if (w.size() == 2 && w[0] == "hatch") {
    op->kind = SceneOpKind::BrushHatch;
    // The style can be looked at only once Numbers has stored it. 2.5 fails because its floor is
    // 2.
    if (!Numbers(w, 1, op) || op->numbers[0] != std::floor(op->numbers[0]) || op->numbers[0] < 0 || op->numbers[0] > 5)
      return Fail(error, line, "hatch wants a style from 0 to 5");
    return true;
  }
  if (w.size() == 2 && w[0] == "pattern") {
    op->kind = SceneOpKind::BrushPattern;
    op->text = w[1];
    return true;
  }
  return Fail(error, line, "brush wants solid, hatch N or pattern FILE");
}

}  // namespace

bool SceneParseDrawing(const std::string &word, const std::string &args, int line, SceneOp *op, SceneError *error,
                       bool *known) {
  *known = true;
  *op = SceneOp{};
  op->line = line;
  const std::vector<std::string> w = Words(args);
  // Worded takes a word it does not test for as a brush, so a word added to this condition needs
  // its own branch there, ahead of the brush part.
  if (word == "fill" || word == "fillstroke" || word == "cap" || word == "join" || word == "clip" || word == "brush")
    return Worded(word, w, line, op, error);
  for (const Statement &s : kStatements) {
    if (word != s.word) continue;
    op->kind = s.kind;
    // A bare "dash" passes with no numbers, as a count of -1 sets no lower bound.
    const bool countOk = s.numbers < 0 ? w.size() <= kMaxDashes : w.size() == size_t(s.numbers);
    if (!countOk || !Numbers(w, 0, op)) {
      if (s.numbers < 0) return Fail(error, line, word + " wants up to 16 lengths");
      return Fail(error, line, word + " wants " + std::to_string(s.numbers) + " numbers");
    }
    // Colours need not be whole: 127.5 passes, 255.5 does not.
    for (double v : op->numbers) {
      if (s.kind == SceneOpKind::Color && (v < 0 || v > 255)) return Fail(error, line, "colors run from 0 to 255");
      if ((s.kind == SceneOpKind::Dash || s.kind == SceneOpKind::LineWidth) && v < 0)
        return Fail(error, line, word + " wants lengths of 0 or more");
    }
    return true;
  }
  // For a word it does not have either, the text parser sets known to false and leaves the error
  // alone, so that SceneParse can write the message.
  return SceneParseTextStatement(word, args, line, op, error, known);
}
