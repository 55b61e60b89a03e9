// The demo document that `vorn print` prints without a scene: two pages
// that show the driver's work, with its pictures held in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The scene text (tools/scene/scene.h).
extern const char kDemoScene[];
// The pictures the scene names, by those names (binary PPM and PGM).
std::map<std::string, std::vector<uint8_t>> DemoPictures();
