// The machine's font catalogue: one family a line, "type charset pitch
// face", numbers in C notation, the face the rest of the line (UTF-8).
#include "plat/fonts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plat/atomic_file.h"
#include "plat/machine.h"
#include "plat/wstr.h"

namespace plat {
namespace {

std::string CataloguePath() { return MachineRoot() + "/fonts.conf"; }

std::vector<MachineFontFamily> StandardSet() {
  return {
      {u"Arial", TRUETYPE_FONTTYPE, 0, 0x22},
      {u"Courier New", TRUETYPE_FONTTYPE, 0, 0x31},
      {u"Times New Roman", TRUETYPE_FONTTYPE, 0, 0x12},
      {u"Symbol", TRUETYPE_FONTTYPE, 2, 0x12},
      {u"System", RASTER_FONTTYPE, 0, 0x22},
      {u"@Arial", TRUETYPE_FONTTYPE, 0, 0x22},
  };
}

// Reads one number and the blanks after it; false when there is none.
bool Number(const char *&p, unsigned long &value) {
  char *end = nullptr;
  value = std::strtoul(p, &end, 0);
  if (end == p) return false;
  p = end;
  while (*p == ' ' || *p == '\t') ++p;
  return true;
}

}  // namespace

std::vector<MachineFontFamily> MachineFontsGet() {
  std::ifstream in(CataloguePath());
  if (!in) return StandardSet();
  std::vector<MachineFontFamily> families;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const char *p = line.c_str();
    unsigned long type = 0, charSet = 0, pitch = 0;
    if (!Number(p, type) || !Number(p, charSet) || !Number(p, pitch) || !*p) continue;  // not a family
    families.push_back({Utf8ToWide(p), DWORD(type), BYTE(charSet), BYTE(pitch)});
  }
  return families;
}

bool MachineFontsSave(const std::vector<MachineFontFamily> &families) {
  std::ostringstream text;
  text << "# font type (1 raster, 4 TrueType), character set, pitch and family, face name\n";
  for (const MachineFontFamily &f : families)
    text << f.fontType << ' ' << unsigned(f.charSet) << " 0x" << std::hex << unsigned(f.pitchAndFamily) << std::dec
         << ' ' << WideToUtf8(f.face) << '\n';
  const std::string bytes = text.str();
  return RewriteHostFile(CataloguePath(), [&](const std::string *, std::string &replacement) -> DWORD {
           replacement = bytes;
           return ERROR_SUCCESS;
         }) == ERROR_SUCCESS;
}

}  // namespace plat
