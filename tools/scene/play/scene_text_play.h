// The text statements of a scene played into the rendering library: the
// font of later text, and strings drawn in it as the engine hands an
// application's text to a driver.
#pragma once

#include <string>

#include "plat/engine_text.h"
#include "scene_play.h"

// The engine font of a "font" statement at the device's resolution. One
// font per face, size and style serves the whole job, so that its glyphs
// are made once and the driver sees the same font on every page; null
// when the statement names nothing.
FONTOBJ *SceneTextFont(ScenePlayer *player, const SceneOp &op, int dpi);
// Draws UTF-8 text in the font with its first glyph's baseline point at
// `origin` (device pixels of the surface), in the colour, cut to the clip.
// What the driver gives back, the engine draws.
void SceneTextDraw(ScenePlayer *player, SURFOBJ *surface, FONTOBJ *font, CLIPOBJ *clip, ULONG colour, POINTL origin,
                   const std::string &text);
// Frees the player's fonts.
void SceneTextRelease(ScenePlayer *player);
// UTF-8 as UTF-16; a malformed sequence becomes U+FFFD.
std::u16string SceneUtf16(const std::string &utf8);
