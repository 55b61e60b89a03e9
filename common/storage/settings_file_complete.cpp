// Whether a settings file holds the whole of what an export of this driver
// writes: a file cut short (its writer killed, a copy broken off) keeps a
// header that passes and loses the lines after the cut.
#include <set>
#include <string>

#include "data/model_constants.h"
#include "model/md_log.h"
#include "settings/driver_context.h"
#include "storage/ini_text.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace {

constexpr int32_t kAbsent = 0xFFFF;

std::string Lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Key names are ASCII.
std::string Ansi(const std::u16string &key) {
  std::string out;
  for (char16_t c : key) out += c < 0x80 ? char(c) : '?';
  return out;
}

// The keys of the section's lines ("key=value"), lower case.
std::set<std::string> SectionKeys(const char *body) {
  std::set<std::string> keys;
  for (const char *line = body; line && *line && *line != '[';) {
    uint32_t length = 0;
    const char *next = TextNextLine(line, &length);
    const char *eq = line;
    while (eq < next && *eq != '=' && *eq != '\n') ++eq;
    if (eq < next && *eq == '=') keys.insert(Lower(std::string(line, eq)));
    line = next;
  }
  return keys;
}

}  // namespace

bool RstSectionComplete(LPCWSTR path, LPCWSTR section, DriverContext *context) {
  if (!context || !RstPathUsable(path)) return true;
  RstText text;
  text.data = IniTextLoadFile(path, FALSE);
  const char *body = text.data ? IniTextFindSection(section, text.data) : nullptr;
  // No file or no section: the transfer reports those.
  if (!body) return true;
  // Only this driver's own version says which keys a whole file holds.
  uint32_t offset = 0;
  const ModelConstants &c = context->constants ? *context->constants : kModelConstants;
  if (IniTextGetInt(u"RstVersion", kAbsent, body, &offset) != int32_t(c.slot[kMcSettingsFileVersion].value))
    return true;
  const std::set<std::string> present = SectionKeys(body);
  for (const std::u16string &key : RstPlainExportItemKeys(context)) {
    const std::string name = Ansi(key);
    if (present.count(Lower(name))) continue;
    MdLog("a settings file cut short: its section lacks \"%s\"", name.c_str());
    return false;
  }
  return true;
}
