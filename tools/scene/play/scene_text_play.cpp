/*
 * Draws a scene's text through the driver's text call, with the engine as fallback. SceneTextFont
 * finds or makes a font in the player's map, and SceneTextDraw uses it with a string and a solid
 * brush that last for one call. Fonts stay in the map until SceneTextRelease, so it must come
 * after the last drawing that uses them.
 */
#include "scene_text_play.h"

#include <cmath>
#include <cstdint>

#include "checked_file.h"
#include "plat/driver_host.h"

namespace {

constexpr ULONG kIndexTextOut = 23;
constexpr MIX kCopy = 0x0D0D;
constexpr USHORT kBold = 700, kRegular = 400;
constexpr double kPi = 3.14159265358979323846;

using TextOutFn = BOOL (*)(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *,
                           POINTL *, MIX);

}  // namespace

// Decodes UTF-8 strictly. A bad sequence gives one U+FFFD for its first byte and decoding resumes
// at the next byte, so C0 80 yields two. E2 82 AC builds up as 2, 0x82, 0x20AC.
std::u16string SceneUtf16(const std::string &utf8) {
  std::u16string out;
  const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xC0) != 0x80) ok = false;
      else c = c << 6 | (s[i + size_t(k)] & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Rejects values written in more bytes than they need, surrogates and anything past U+10FFFF.
    // `ok` is tested first because `extra` is -1 for a bad lead byte and must not index the table.
    if (ok && (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
    i += size_t(extra) + 1;
  }
  return out;
}

FONTOBJ *SceneTextFont(ScenePlayer *player, const SceneOp &op, int dpi) {
  if (player == nullptr || op.numbers.empty() || (op.text.empty() && op.file.empty())) return nullptr;
  const double size = op.numbers[0];
  const double angle = op.numbers.size() > 1 ? op.numbers[1] : 0;
  const std::string file = op.file.empty() || op.file[0] == '/' || player->folder.empty()
                               ? op.file
                               : player->folder + "/" + op.file;
  // Whatever changes the finished font must be in the key, dpi included, or a statement would get
  // a font made for another.
  const std::string key = op.text + '\n' + file + '\n' + std::to_string(size) + (op.bold ? "b" : "") +
                          (op.italic ? "i" : "") + '/' + std::to_string(angle) + '@' + std::to_string(dpi);
  // A new key starts as a null entry. After a failure it stays null, so the next statement with
  // that key tries again.
  FONTOBJ *&font = player->fonts[key];
  if (font == nullptr && !file.empty()) {
    // A font file that cannot be read fails the job, as a picture does,
    // rather than draw in whatever face the engine finds instead.
    std::string bytes, why;
    if (!CheckedReadFile(file, &bytes, &why)) {
      if (player->error.empty()) player->error = why, player->errorLine = op.line;
      return nullptr;
    }
  }
  if (font == nullptr) {
    plat::EngFaceSpec face;
    face.family = face.face = SceneUtf16(op.text.empty() ? file : op.text);
    face.file = file;
    face.installed = true;
    face.weight = op.bold ? kBold : kRegular;
    face.italic = op.italic;
    // Pixels per font unit: 12 points at 600 dpi are 100 pixels, divided by the units of the em.
    const float scale = float(size * dpi / 72.0 / face.unitsPerEm);
    // Turned counter-clockwise on the page, whose y axis points down.
    const double turn = angle * kPi / 180;
    const float c = float(std::cos(turn)) * scale, s = float(std::sin(turn)) * scale;
    // At 90 degrees c is about 0 and s is the scale, so the baseline runs along (0, -s), up the
    // page.
    const XFORML m{c, -s, s, c, 0, 0};
    font = plat::EngFontCreate(face, m, (op.bold ? FO_SIM_BOLD : 0) | (op.italic ? FO_SIM_ITALIC : 0));
    // A file the engine cannot take as a face would draw in a stand-in.
    if (font && !file.empty() && !plat::EngFontIsOutline(font)) {
      plat::EngFontDelete(font);
      font = nullptr;
      if (player->error.empty()) player->error = file + ": not a font file", player->errorLine = op.line;
    }
  }
  return font;
}

void SceneTextDraw(ScenePlayer *player, SURFOBJ *surface, FONTOBJ *font, CLIPOBJ *clip, ULONG colour, POINTL origin,
                   const std::string &text) {
  if (player == nullptr || surface == nullptr || font == nullptr) return;
  plat::EngStringSpec spec;
  spec.text = SceneUtf16(text);
  spec.origin = origin;
  STROBJ *string = plat::EngStringCreate(font, spec);
  plat::EngBrushSpec brushSpec;
  brushSpec.solidColor = colour;
  brushSpec.target = surface;
  BRUSHOBJ *brush = plat::EngBrushCreate(brushSpec);
  POINTL zero{0, 0};
  auto fn = player->direct ? player->direct->textOut
                           : reinterpret_cast<TextOutFn>(plat::DriverHostEntry(player->host, kIndexTextOut));
  player->calls += 1;
  // Without a string nothing is drawn: the call is counted and failed, but not handed back. A
  // missing driver entry does go to the engine.
  BOOL answer = fn && string ? fn(surface, string, font, clip, nullptr, nullptr, brush, nullptr, &zero, kCopy) : FALSE;
  if (answer == FALSE && string) {
    player->handedBack += 1;
    answer = EngTextOut(surface, string, font, clip, nullptr, nullptr, brush, nullptr, &zero, kCopy);
  }
  if (answer != TRUE) player->failed += 1;
  plat::EngBrushDelete(brush);
  plat::EngStringDelete(string);
}

// Font pointers handed out earlier are dead after this. Clearing the map makes a repeated call
// harmless and lets later statements create fonts anew.
void SceneTextRelease(ScenePlayer *player) {
  if (player == nullptr) return;
  for (auto &entry : player->fonts) plat::EngFontDelete(entry.second);
  player->fonts.clear();
}
