// Finding an installed face by name: file stems, families with a style,
// and the looks of the names the driver and scenes use.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "plat/outline_font.h"

namespace plat {
namespace {

constexpr const char *kFolders[] = {"/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/opentype/urw-base35"};
constexpr const char *kExtensions[] = {".t1", ".otf", ".pfb", ".ttf"};

// The families that stand for each look.
const char *LookFamily(OutlineLook look) {
  switch (look) {
    case OutlineLook::Serif: return "NimbusRoman";
    case OutlineLook::Mono: return "NimbusMonoPS";
    case OutlineLook::Sans: break;
  }
  return "NimbusSans";
}

// Names known by their look rather than as a face of their own.
struct LookName {
  const char *name;  // compared as Key() gives it
  OutlineLook look;
};
constexpr LookName kLookNames[] = {
    {"serif", OutlineLook::Serif},
    {"sans", OutlineLook::Sans},
    {"sans-serif", OutlineLook::Sans},
    {"mono", OutlineLook::Mono},
    {"monospace", OutlineLook::Mono},
    {"arial", OutlineLook::Sans},                          // the driver's default face name
    {"\xE6\x98\x8E\xE6\x9C\x9D", OutlineLook::Serif},      // 明朝
    {"@\xE6\x98\x8E\xE6\x9C\x9D", OutlineLook::Serif},     // @明朝
    {"\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8", OutlineLook::Sans},   // ｺﾞｼｯｸ
    {"@\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8", OutlineLook::Sans},  // @ｺﾞｼｯｸ
};

// Style words of the base-35 file names, by bold and italic.
constexpr const char *kRegular[] = {"regular", "roman", "book", "light", "medium"};
constexpr const char *kBold[] = {"bold", "demi"};
constexpr const char *kItalic[] = {"italic", "oblique", "bookoblique", "lightitalic", "mediumitalic"};
constexpr const char *kBoldItalic[] = {"bolditalic", "boldoblique", "bdita", "demiitalic", "demioblique"};

// Lower case (ASCII only), blanks dropped.
std::string Key(const std::string &s) {
  std::string k;
  for (char c : s)
    if (c != ' ' && c != '\t') k.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  return k;
}

struct FaceFile {
  std::string key, path;
};

std::vector<FaceFile> FaceFiles(const std::vector<std::string> &folders) {
  std::vector<FaceFile> files;
  for (const std::string &folder : folders) {
    std::error_code ec;
    std::vector<FaceFile> here;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path p = it->path();
      const std::string ext = Key(p.extension().string());
      if (std::find(std::begin(kExtensions), std::end(kExtensions), ext) == std::end(kExtensions)) continue;
      here.push_back({Key(p.stem().string()), p.string()});
    }
    // Within a folder by name, then by the order of kExtensions, so that the
    // same name always finds the same file.
    const auto rank = [](const std::string &path) {
      const std::string ext = Key(std::filesystem::path(path).extension().string());
      return std::find(std::begin(kExtensions), std::end(kExtensions), ext) - std::begin(kExtensions);
    };
    std::sort(here.begin(), here.end(), [&](const FaceFile &a, const FaceFile &b) {
      return a.key != b.key ? a.key < b.key : rank(a.path) < rank(b.path);
    });
    files.insert(files.end(), here.begin(), here.end());
  }
  return files;
}

std::string Stem(const std::vector<FaceFile> &files, const std::string &key) {
  for (const FaceFile &f : files)
    if (f.key == key) return f.path;
  return "";
}

// A family's file for the style: the style words in turn, then any face of
// the family, then the family as a file of its own.
std::string FamilyFile(const std::vector<FaceFile> &files, const std::string &family, bool bold, bool italic) {
  const auto Try = [&](const auto &words) {
    for (const char *w : words) {
      const std::string path = Stem(files, family + "-" + w);
      if (!path.empty()) return path;
    }
    return std::string();
  };
  std::string path = bold && italic ? Try(kBoldItalic) : bold ? Try(kBold) : italic ? Try(kItalic) : Try(kRegular);
  if (path.empty()) path = Try(kRegular);
  if (!path.empty()) return path;
  for (const FaceFile &f : files)
    if (f.key.compare(0, family.size() + 1, family + "-") == 0) return f.path;
  return Stem(files, family);
}

}  // namespace

std::vector<std::string> OutlineFontFolders() { return {std::begin(kFolders), std::end(kFolders)}; }

std::string OutlineFindFace(const std::string &name, bool bold, bool italic, OutlineLook fallback, bool *substituted,
                            const std::vector<std::string> &folders) {
  if (substituted) *substituted = false;
  const std::vector<FaceFile> files = FaceFiles(folders.empty() ? OutlineFontFolders() : folders);
  const std::string key = Key(name);
  if (!key.empty()) {
    std::string path = Stem(files, key);
    if (path.empty()) path = FamilyFile(files, key, bold, italic);
    if (!path.empty()) return path;
    for (const LookName &l : kLookNames)
      if (key == l.name) return FamilyFile(files, Key(LookFamily(l.look)), bold, italic);
  }
  if (substituted) *substituted = true;
  return FamilyFile(files, Key(LookFamily(fallback)), bold, italic);
}

}  // namespace plat
