// The printer's faces: a font-select record's face name found among the
// installed outline faces (by its look when the name is none of theirs),
// opened once a job.
#include <cmath>
#include <cstring>
#include <map>

#include "page_text.h"
#include "plat/outline_font.h"
#include "record_rules.h"

namespace pageprint {

struct TextFaces {
  std::map<std::string, plat::OutlineFace *> byRequest;  // null: nothing could be opened
  std::map<std::string, plat::OutlineFace *> byFile;
};

namespace {

// More different requests than this in one job reuse no new face.
constexpr size_t kMaxRequests = 256;

// The device faces' names arrive in the Japanese code page.
struct CodePageName {
  const char *bytes;
  const char *utf8;
};
constexpr CodePageName kCodePageNames[] = {
    {"\x96\xBE\x92\xA9", "\xE6\x98\x8E\xE6\x9C\x9D"},                                            // 明朝
    {"\xBA\xDE\xBC\xAF\xB8", "\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8"},  // ｺﾞｼｯｸ
};

// The name as the face finder takes it: ASCII as it stands, the device
// faces (with or without '@') in UTF-8, any other name none.
std::string FaceName(const std::string &bytes) {
  const bool at = !bytes.empty() && bytes[0] == '@';
  for (const CodePageName &n : kCodePageNames)
    if (bytes.compare(at ? 1 : 0, std::string::npos, n.bytes) == 0) return std::string(at ? "@" : "").append(n.utf8);
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return "";
  return bytes;
}

// The look a pitch-and-family byte asks for: roman families are serif,
// modern ones and fixed pitch monospaced.
plat::OutlineLook Look(uint8_t pitchAndFamily) {
  const uint8_t family = pitchAndFamily & 0xF0;
  if (family == 0x10) return plat::OutlineLook::Serif;
  if (family == 0x30 || (family == 0 && (pitchAndFamily & 3) == 1)) return plat::OutlineLook::Mono;
  return plat::OutlineLook::Sans;
}

plat::OutlineFace *Open(TextFaces *faces, const std::string &name, bool bold, bool italic, plat::OutlineLook look) {
  const std::string request = name + '\0' + char('0' + bold) + char('0' + italic) + char('0' + int(look));
  const auto known = faces->byRequest.find(request);
  if (known != faces->byRequest.end()) return known->second;
  if (faces->byRequest.size() >= kMaxRequests) return nullptr;
  const std::string file = plat::OutlineFindFace(name, bold, italic, look);
  plat::OutlineFace *&face = faces->byFile[file];
  if (face == nullptr && !file.empty()) face = plat::OutlineOpenFile(file);
  faces->byRequest[request] = face;
  return face;
}

}  // namespace

TextFaces *TextFacesNew() { return new TextFaces; }

void TextFacesDelete(TextFaces *faces) {
  if (faces == nullptr) return;
  for (auto &[file, face] : faces->byFile) plat::OutlineClose(face);
  delete faces;
}

DeviceFont ReadDeviceFont(const uint8_t *r) {
  const bool bitmapRecord = r[0] == 0x56;
  const uint16_t flags = jobstream::Read16(r + 4), weight = jobstream::Read16(r + 6);
  DeviceFont f;
  f.rotation = ((int16_t(jobstream::Read16(r + 8)) % 360) + 360) % 360;
  f.emWidth = std::abs(int16_t(jobstream::Read16(r + 10)));
  f.emHeight = std::abs(int16_t(jobstream::Read16(r + 12)));
  if (f.emWidth == 0) f.emWidth = f.emHeight;
  f.vertical = flags & 0x0080;
  f.glyphIndices = flags & 0x0010;
  // The decoder checked that the name is terminated within the record.
  f.name = FaceName(reinterpret_cast<const char *>(r + (bitmapRecord ? 32 : 24)));
  f.bold = weight >= 600 || (flags & 0x0002);
  f.italic = flags & 0x0001;
  f.look = int(Look(bitmapRecord ? r[2] : r[3]));
  f.valid = f.emHeight > 0;
  return f;
}

bool OpenDeviceFont(TextFaces *faces, DeviceFont *f) {
  if (!f->opened && f->valid && faces) {
    f->face = Open(faces, f->name, f->bold, f->italic, plat::OutlineLook(f->look));
    const plat::OutlineFaceInfo info = plat::OutlineInfo(f->face);
    f->ascender = info.unitsPerEm > 0 ? double(info.ascender) * f->emHeight / info.unitsPerEm : 0;
  }
  f->opened = true;
  return f->face != nullptr;
}

}  // namespace pageprint
