// Whether a settings file holds the whole of what an export of this driver
// writes: a file cut short (its writer killed, a copy broken off) keeps a
// header that passes and loses the lines after the cut.
#include <set>
#include <string>

#include "data/model_constants.h"
#include "settings/driver_context.h"
#include "storage/ini_text.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace {

constexpr int32_t kAbsent = 0xFFFF;

std::string Lower(const char *text, size_t length) {
  std::string out(text, length);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string Lower(const std::u16string &key) {
  std::string out;
  for (char16_t c : key) out += c < 0x80 ? char(c) : '?';
  return Lower(out.data(), out.size());
}

// The keys of the section's lines ("key=value"), lower case.
std::set<std::string> SectionKeys(const char *body) {
  std::set<std::string> keys;
  for (const char *line = body; line && *line && *line != '[';) {
    uint32_t length = 0;
    const char *next = TextNextLine(line, &length);
    const char *eq = line;
    while (eq < next && *eq != '=' && *eq != '\n') ++eq;
    if (eq < next && *eq == '=') keys.insert(Lower(line, size_t(eq - line)));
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
  for (const std::u16string &key : RstPlainExportItemKeys(context))
    if (!present.count(Lower(key))) return false;
  return true;
}
