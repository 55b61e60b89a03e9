// The statements of scenes that carry texts: fonts, text strings, escapes
// and the words of resets. Their quoted texts take \" \\ and \xHH (a byte).
#include <cmath>
#include <cstdlib>

#include "scene.h"

namespace {

// A font's size in points; larger faces are no page's text.
constexpr double kMaxFontSize = 1000;
// Number applies this to sizes and angles too, ahead of their own ranges: a font size of 2000 gets
// the message about sizes, one of 200000 the usage message.
constexpr double kMaxLength = 100000;
// The largest signed 32-bit value, which a double holds exactly.
constexpr double kMaxEscape = 2147483647.0;

bool Fail(SceneError *error, int line, const std::string &message) {
  if (error) *error = {line, message};
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The quoted section starting at s[*at] (a '"') appended to `out`; *at ends
// past its closing quote.
bool QuotedSection(const std::string &s, size_t *at, std::string *out) {
  for (size_t i = *at + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i + 1 >= s.size()) return false;
    const char e = s[++i];
    if (e == '"' || e == '\\') {
      out->push_back(e);
    } else if (e == 'x') {
      // Exactly two digits are read, each only if the text reaches that far. "\x412" gives the
      // byte 0x41 (4 << 4 | 1) and then a plain 2.
      const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
      const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      out->push_back(char(hi << 4 | lo));
      // Stops on the second digit; the loop's own step moves past it.
      i += 2;
    } else {
      return false;
    }
  }
  return false;
}

// A quoted number is refused, so font NAME "12" fails.
bool Number(const SceneWord &w, double *value) {
  if (w.quoted || w.text.empty()) return false;
  char *end = nullptr;
  *value = std::strtod(w.text.c_str(), &end);
  return end && *end == 0 && std::isfinite(*value) && std::fabs(*value) <= kMaxLength;
}

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(const std::string &s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned long v;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1, v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, v = c & 0x07;
    } else {
      return false;
    }
    // The sequence takes n + 1 bytes, so n or fewer left means it is cut short.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC runs 0x2, 0x82, 0x20AC.
      v = v << 6 | (t & 0x3F);
    }
    // Examples of what is refused: E0 80 80 (0, overlong), ED A0 80 (0xD800, a surrogate) and F4
    // 90 80 80 (0x110000, too large).
    if ((n == 2 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (n == 3 && (v < 0x10000 || v > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

// font NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]
bool Font(const std::vector<SceneWord> &w, int line, SceneOp *op, SceneError *error) {
  op->kind = SceneOpKind::Font;
  const char *usage = "font wants NAME SIZE [bold] [italic] [angle DEGREES] [file PATH]";
  if (w.size() < 2 || w[0].text.empty()) return Fail(error, line, usage);
  op->text = w[0].text;
  double size;
  if (!Number(w[1], &size)) return Fail(error, line, usage);
  if (!(size > 0 && size <= kMaxFontSize)) return Fail(error, line, "a font's size runs above 0 to 1000 points");
  op->numbers = {size};
  // The options are tried once each in this fixed order. After "italic bold", i still points at
  // bold, so the final test against w.size() fails. A quoted "bold" is not taken as an option.
  size_t i = 2;
  if (i < w.size() && !w[i].quoted && w[i].text == "bold") op->bold = true, ++i;
  if (i < w.size() && !w[i].quoted && w[i].text == "italic") op->italic = true, ++i;
  if (i < w.size() && !w[i].quoted && w[i].text == "angle") {
    double angle;
    if (i + 1 >= w.size() || !Number(w[i + 1], &angle)) return Fail(error, line, usage);
    if (!(angle >= -360 && angle <= 360)) return Fail(error, line, "a font's angle runs from -360 to 360 degrees");
    // The second number exists only when an angle was given, so readers of the op must check the
    // count first.
    op->numbers.push_back(angle);
    i += 2;
  }
  if (i < w.size() && !w[i].quoted && w[i].text == "file") {
    if (i + 1 >= w.size() || w[i + 1].text.empty()) return Fail(error, line, usage);
    op->file = w[i + 1].text;
    i += 2;
  }
  if (i != w.size()) return Fail(error, line, usage);
  return true;
}

// text X Y "..."
bool Text(const std::vector<SceneWord> &w, int line, SceneOp *op, SceneError *error) {
  op->kind = SceneOpKind::Text;
  double x, y;
  // The string must be a single quoted section: "a""b" has two, which makes quoted false. An empty
  // "" passes.
  if (w.size() != 3 || !Number(w[0], &x) || !Number(w[1], &y) || !w[2].quoted)
    return Fail(error, line, "text wants X Y \"TEXT\"");
  // The \xHH bytes are already decoded here, so "\xC3\xA9" passes and "\xE9" alone does not.
  if (!IsUtf8(w[2].text)) return Fail(error, line, "the text is not UTF-8");
  op->numbers = {x, y};
  op->text = w[2].text;
  return true;
}

// escape N "data"
bool Escape(const std::vector<SceneWord> &w, int line, SceneOp *op, SceneError *error) {
  op->kind = SceneOpKind::Escape;
  if (w.size() != 2 || w[0].quoted || !w[1].quoted) return Fail(error, line, "escape wants N \"DATA\"");
  // Decimal digits only: no sign, fraction, exponent or hex.
  double n = 0;
  for (char c : w[0].text) {
    // Testing n in the loop keeps a long run of digits from growing without end. 2147483648
    // crosses the limit only with its last digit and is caught after the loop.
    if (c < '0' || c > '9' || n > kMaxEscape) return Fail(error, line, "an escape's number runs from 0 to 2147483647");
    n = n * 10 + (c - '0');
  }
  // The word can be empty though not marked quoted: """" is two empty sections.
  if (w[0].text.empty() || n > kMaxEscape) return Fail(error, line, "an escape's number runs from 0 to 2147483647");
  op->numbers = {n};
  // The data may be any bytes; unlike a text's string, it is not checked as UTF-8.
  op->text = w[1].text;
  return true;
}

}  // namespace

bool SceneWords(const std::string &args, std::vector<SceneWord> *words) {
  words->clear();
  size_t i = 0;
  while (true) {
    while (i < args.size() && IsBlank(args[i])) ++i;
    if (i >= args.size()) return true;
    SceneWord word;
    size_t sections = 0;
    bool bare = false;
    // A blank ends the word only outside quotes, because QuotedSection moves i past a whole
    // section. KEY="a b" is thus one word, KEY=a b, with quoted false.
    while (i < args.size() && !IsBlank(args[i])) {
      if (args[i] == '"') {
        if (!QuotedSection(args, &i, &word.text)) return false;
        ++sections;
      } else {
        word.text.push_back(args[i++]);
        bare = true;
      }
    }
    word.quoted = sections == 1 && !bare;
    words->push_back(std::move(word));
  }
}

bool SceneParseTextStatement(const std::string &word, const std::string &args, int line, SceneOp *op,
                             SceneError *error, bool *known) {
  const bool font = word == "font", text = word == "text", escape = word == "escape";
  *known = font || text || escape;
  // Leaves before the arguments are split, so an unknown word with an unclosed quote is still
  // reported as unknown.
  if (!*known) return false;
  std::vector<SceneWord> w;
  if (!SceneWords(args, &w)) return Fail(error, line, "a quoted text is not closed, or has an unknown \\ escape");
  if (font) return Font(w, line, op, error);
  if (text) return Text(w, line, op, error);
  return Escape(w, line, op, error);
}
