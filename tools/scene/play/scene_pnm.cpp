/*
 * Reads a binary netpbm picture into unpadded rows, with channels in the file's order.
 * ScenePictureRead loads the file and passes its bytes to ScenePictureParse, which moves one
 * offset through the header to the first pixel. The result is built in a local, so a failure
 * leaves *picture untouched.
 */
#include "scene_pnm.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

constexpr int kMaxSide = 16384;
constexpr uint64_t kMaxBytes = uint64_t(1) << 28;

bool Fail(std::string *why, const std::string &reason) {
  if (why) *why = reason;
  return false;
}

// The next header number, skipping white space and comments.
bool HeaderNumber(const std::string &b, size_t &at, int *value) {
  // Goes round again after each comment, since blanks or another comment may follow it.
  for (;;) {
    while (at < b.size() && std::isspace(static_cast<unsigned char>(b[at]))) ++at;
    if (at < b.size() && b[at] == '#') {
      while (at < b.size() && b[at] != '\n') ++at;
      continue;
    }
    break;
  }
  int64_t v = 0;
  const size_t start = at;
  while (at < b.size() && std::isdigit(static_cast<unsigned char>(b[at])) && v <= 1000000) v = v * 10 + (b[at++] - '0');
  if (at == start || v > 1000000) return false;
  *value = int(v);
  return true;
}

}  // namespace

bool ScenePictureParse(const std::string &b, ScenePicture *picture, std::string *why) {
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '4' && b[1] != '5' && b[1] != '6'))
    return Fail(why, "not a binary PBM, PGM or PPM picture");
  size_t at = 2;
  ScenePicture p;
  int maxValue = 1;
  if (!HeaderNumber(b, at, &p.width) || !HeaderNumber(b, at, &p.height) ||
      (b[1] != '4' && !HeaderNumber(b, at, &maxValue)))
    return Fail(why, "the picture's header is cut short");
  if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide)
    return Fail(why, "the picture's size is out of range");
  // Above 255 the format uses two bytes a sample, which the row size below does not allow for.
  // Smaller maximums are stretched: with 15, a sample of 7 becomes 7 * 255 / 15 = 119.
  if (maxValue < 1 || maxValue > 255) return Fail(why, "only pictures of up to 8 bits a sample are read");
  if (at >= b.size() || !std::isspace(static_cast<unsigned char>(b[at]))) return Fail(why, "the picture's header is cut short");
  ++at;
  p.bits = b[1] == '4' ? 1 : b[1] == '5' ? 8 : 24;
  const uint64_t row = p.bits == 1 ? (uint64_t(p.width) + 7) / 8 : uint64_t(p.width) * (p.bits / 8);
  const uint64_t bytes = row * uint64_t(p.height);
  // The side limit alone is not enough: 16384 by 16384 in grey is exactly the 2^28 bytes allowed,
  // but in colour three times that.
  if (bytes > kMaxBytes) return Fail(why, "the picture is too large");
  if (b.size() - at < bytes) return Fail(why, "the picture's pixels are cut short");
  p.pixels.assign(b.begin() + at, b.begin() + at + bytes);
  // Samples scaled to 0-255 when the picture's maximum is less.
  if (p.bits != 1 && maxValue != 255)
    for (uint8_t &v : p.pixels) v = uint8_t(v >= maxValue ? 255 : v * 255 / maxValue);
  *picture = std::move(p);
  return true;
}

bool ScenePictureRead(const std::string &path, ScenePicture *picture, std::string *why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(why, path + ": cannot be read");
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!ScenePictureParse(bytes.str(), picture, why)) {
    // Parsing has already stored its reason here, so only the path is put in front.
    if (why) *why = path + ": " + *why;
    return false;
  }
  return true;
}
