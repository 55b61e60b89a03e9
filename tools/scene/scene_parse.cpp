/*
 * Turns a scene's text into a Scene, one line at a time, and stops at the first error. Each line
 * loses its comment and outer blanks, then its first word picks the branch: document, set, page,
 * reset and image are handled in SceneParse, other words go to SceneParseDrawing. Drawing
 * statements and images land on the page opened last, while resets wait in a list until the next
 * page takes them. The caller's Scene is written only after the whole text has passed.
 * SceneErrorText and ScenePointsToDevice work apart from the parser, on an error and on a length.
 */
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "scene.h"

namespace {

// Limits that keep a scene of any text cheap to read.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxPages = 10000;
// Holds for the set statements of the scene and, counted apart, for each single reset.
constexpr size_t kMaxSettings = 4096;
// Counted over the whole scene, with the escapes before the first page; images have their own
// count.
constexpr size_t kMaxOps = 1000000;
constexpr size_t kMaxImages = 10000;
constexpr size_t kMaxResets = 10000;
constexpr double kMaxPoints = 1e6;

bool Fail(SceneError *error, int line, const std::string &message) {
  if (error) *error = {line, message};
  return false;
}

// '\r' is a blank so that files with CRLF line ends parse: getline leaves it at the end of the
// line, and Trim takes it off.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A quoted text at the start of `s`; the rest after it in `rest`.
bool Quoted(const std::string &s, std::string *text, std::string *rest) {
  if (s.empty() || s[0] != '"') return false;
  text->clear();
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
      text->push_back(s[++i]);
    } else if (s[i] == '"') {
      *rest = s.substr(i + 1);
      return true;
    } else {
      text->push_back(s[i]);
    }
  }
  return false;
}

// The statement without a comment; a '#' inside quotes is text.
std::string StripComment(const std::string &line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Skips the character after a backslash, so that the inner quote of "a\"#b" does not end the
    // quoted text and the # stays in it.
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

bool ValidKey(const std::string &key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// "X Y W H FILE" of an image statement.
bool ImageArgs(const std::string &args, SceneImage *image) {
  std::istringstream in(args);
  double *values[] = {&image->x, &image->y, &image->width, &image->height};
  for (double *v : values) {
    std::string word;
    if (!(in >> word)) return false;
    char *end = nullptr;
    *v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(*v) || std::fabs(*v) > kMaxPoints) return false;
  }
  std::string rest;
  // The rest of the line is taken whole, so a quoted file name may hold blanks; a bare one may
  // not.
  std::getline(in, rest);
  rest = Trim(rest);
  std::string tail;
  if (Quoted(rest, &image->file, &tail)) return Trim(tail).empty() && !image->file.empty();
  if (rest.empty() || rest.find_first_of(" \t\"") != std::string::npos) return false;
  image->file = rest;
  return true;
}

// "KEY=VALUE ..." of a reset statement.
bool ResetArgs(const std::string &args, int line, SceneReset *reset, SceneError *error) {
  std::vector<SceneWord> words;
  if (!SceneWords(args, &words)) return Fail(error, line, "a quoted text is not closed, or has an unknown \\ escape");
  reset->line = line;
  for (const SceneWord &w : words) {
    // Splits at the first '=': A=b=c sets A to b=c. A word quoted as a whole is refused, but
    // KEY="two words" passes, as its bare part makes quoted false.
    const size_t eq = w.text.find('=');
    if (w.quoted || eq == std::string::npos) return Fail(error, line, "reset wants KEY=VALUE ...");
    const std::string key = w.text.substr(0, eq), value = w.text.substr(eq + 1);
    if (!ValidKey(key)) return Fail(error, line, "not a setting's key: \"" + key + "\"");
    if (value.empty()) return Fail(error, line, "reset " + key + " wants a value");
    if (reset->settings.size() >= kMaxSettings) return Fail(error, line, "too many settings");
    reset->settings.push_back({key, value, line});
  }
  return true;
}

}  // namespace

bool SceneParse(const std::string &text, Scene *scene, SceneError *error) {
  Scene result;
  bool named = false;
  size_t ops = 0;
  size_t images = 0;
  std::vector<SceneReset> resets;  // waiting for the next page
  bool pageHasFont = false;        // text draws in the page's last font
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    // Measured before the comment is cut, so a long comment counts as well.
    if (raw.size() > kMaxLine) return Fail(error, line, "line longer than 4096 bytes");
    const std::string statement = Trim(StripComment(raw));
    if (statement.empty()) continue;
    size_t end = 0;
    while (end < statement.size() && !IsBlank(statement[end])) ++end;
    const std::string word = statement.substr(0, end);
    const std::string args = Trim(statement.substr(end));
    if (word == "document") {
      if (named) return Fail(error, line, "the document is named twice");
      std::string name, rest;
      if (!Quoted(args, &name, &rest)) return Fail(error, line, "document wants a quoted name");
      if (!Trim(rest).empty()) return Fail(error, line, "unexpected text after the document's name");
      if (!result.pages.empty()) return Fail(error, line, "the document is named after its first page");
      result.document = name;
      named = true;
    } else if (word == "set") {
      // The value is all that follows the first '=', with inner blanks and any quotes kept: "set A
      // = b c" sets A to "b c".
      const size_t eq = args.find('=');
      if (eq == std::string::npos) return Fail(error, line, "set wants KEY=VALUE");
      const std::string key = Trim(args.substr(0, eq));
      const std::string value = Trim(args.substr(eq + 1));
      if (!ValidKey(key)) return Fail(error, line, "not a setting's key: \"" + key + "\"");
      if (value.empty()) return Fail(error, line, "set " + key + " wants a value");
      if (result.settings.size() >= kMaxSettings) return Fail(error, line, "too many settings");
      result.settings.push_back({key, value, line});
    } else if (word == "page") {
      if (!args.empty()) return Fail(error, line, "page takes nothing after it");
      if (result.pages.size() >= kMaxPages) return Fail(error, line, "more than 10000 pages");
      result.pages.push_back({line});
      pageHasFont = false;
      result.pages.back().resets = std::move(resets);
      // A moved-from vector has no certain contents, so it is emptied before it collects resets
      // for the next page.
      resets.clear();
    } else if (word == "reset") {
      SceneReset reset;
      if (!ResetArgs(args, line, &reset, error)) return false;
      if (resets.size() >= kMaxResets) return Fail(error, line, "more than 10000 resets before one page");
      resets.push_back(std::move(reset));
    } else if (word == "image") {
      SceneImage image;
      if (!ImageArgs(args, &image)) return Fail(error, line, "image wants X Y W H FILE");
      if (result.pages.empty()) return Fail(error, line, "an image before the first page");
      if (++images > kMaxImages) return Fail(error, line, "more than 10000 images");
      image.line = line;
      ScenePage &page = result.pages.back();
      SceneOp op;
      op.kind = SceneOpKind::Image;
      // The index is taken before the image is added, so the page's first image gets 0.
      op.numbers = {double(page.images.size())};
      op.line = line;
      page.ops.push_back(std::move(op));
      page.images.push_back(image);
    } else {
      SceneOp op;
      bool known = false;
      if (!SceneParseDrawing(word, args, line, &op, error, &known)) {
        // known tells wrong arguments, whose error is already written, from a word that no parser
        // has.
        if (known) return false;
        return Fail(error, line, "unknown statement \"" + word + "\"");
      }
      // Only an escape may stand before the first page. This is settled before the op is stored,
      // since pages.back() on an empty vector is undefined.
      const bool outside = result.pages.empty() && op.kind == SceneOpKind::Escape;
      if (result.pages.empty() && !outside) return Fail(error, line, word + " before the first page");
      pageHasFont = pageHasFont || op.kind == SceneOpKind::Font;
      if (op.kind == SceneOpKind::Text && !pageHasFont) return Fail(error, line, "text before any font on its page");
      if (++ops > kMaxOps) return Fail(error, line, "more than 1000000 drawing statements");
      (outside ? result.escapes : result.pages.back().ops).push_back(std::move(op));
    }
  }
  if (result.pages.empty()) return Fail(error, 0, "the scene has no page");
  if (!resets.empty()) return Fail(error, resets.back().line, "a reset with no page after it");
  if (scene) *scene = std::move(result);
  return true;
}

std::string SceneErrorText(const std::string &file, const SceneError &error) {
  if (error.line == 0) return file + ": " + error.message;
  return file + ":" + std::to_string(error.line) + ": " + error.message;
}

long ScenePointsToDevice(double points, int dpi, long offsetPixels) {
  if (!std::isfinite(points)) return 0;
  // 72 points at 600 dpi with an offset of 100 pixels give 72 * 600 / 72 - 100 = 500.
  const double pixels = points * dpi / 72.0 - double(offsetPixels);
  // The bounds fit a 32-bit long, so lround is not handed a value it cannot return.
  if (pixels > 2e9) return 2000000000L;
  if (pixels < -2e9) return -2000000000L;
  return std::lround(pixels);
}
